/*
 * Chooses the computer's declaration by testing the certain outcomes first, and draws on chance
 * only for a knock that is allowed but not forced.
 */
#include "table/ComputerKnock.h"

#include <algorithm>

namespace {

float knockChance(int level) {
  if (level == 0) return kKnockChanceEasy;
  if (level == 1) return kKnockChanceMedium;
  return kKnockChanceHard;
}

}  // namespace

GAME_STATUS decideComputerKnock(const ComputerKnockView& view,
                                const std::function<int(const std::vector<CardNumber>&)>& layOffValue,
                                const std::function<bool(float)>& chance) {
  if (view.handSize == kHandSize + 1 && view.deadwoodCards.empty()) return STATUS_OPPONENT_BIG_GIN;
  if (view.deadwoodCards.size() == 1) return STATUS_OPPONENT_GIN;
  if (view.straight) return STATUS_NONE;

  // With 14 points and a discard worth 6, 8 remain, which a knock point of 10 allows.
  const int after = view.deadwoodPoints - cardDeadwood(view.discard);
  if (after > view.knockPoint) return STATUS_NONE;
  if (view.stockCount <= kLastStockCards) return STATUS_OPPONENT_KNOCK;

  std::vector<CardNumber> kept = view.deadwoodCards;
  auto thrown = std::find(kept.begin(), kept.end(), view.discard);
  if (thrown != kept.end()) kept.erase(thrown);
  const int layOff = layOffValue ? layOffValue(kept) : 0;

  const bool hit = chance(knockChance(view.level));
  // With 8 left against a player's 12 less a lay-off of 3, 8 <= 9 holds. The hard level then
  // knocks with 0.8 + 0.2 * 0.5 = 0.9.
  if (after <= view.playerDeadwood - layOff && hit) return STATUS_OPPONENT_KNOCK;
  return chance(kKnockCoinToss) ? STATUS_OPPONENT_KNOCK : STATUS_NONE;
}
