/*
 * Finds the bot's throw by trying each allowed card and scoring the remaining hand with
 * HandCalculator, and judges the pile's top card by running the same search on the hand with that
 * card added.
 */
#include "gametest/BotChoices.h"

#include <algorithm>
#include <memory>

#include "rules/HandCalculator.h"

namespace gametest {
namespace {

int deadwoodOf(const std::vector<CardNumber>& cards) {
  auto calculator = HandCalculator::createWithHand(cards);
  return calculator->getDeadwood();
}

std::vector<CardNumber> without(const std::vector<CardNumber>& hand, CardNumber card) {
  std::vector<CardNumber> rest = hand;
  auto it = std::find(rest.begin(), rest.end(), card);
  if (it != rest.end()) rest.erase(it);
  return rest;
}

// The throw and the deadwood it leaves; kNoCard when every card is `keep`.
std::pair<CardNumber, int> bestThrow(const std::vector<CardNumber>& hand, CardNumber keep) {
  CardNumber best = kNoCard;
  // Also returned when nothing may be thrown, so only kNoCard tells that case from a real 0.
  int bestDeadwood = 0;
  for (CardNumber card : hand) {
    if (card == keep) continue;
    const int deadwood = deadwoodOf(without(hand, card));
    const bool tieWon = deadwood == bestDeadwood &&
                        (cardRank(card) > cardRank(best) ||
                         (cardRank(card) == cardRank(best) && card < best));
    // The kNoCard test lets the first candidate in whatever its deadwood; after that 12 beats 15,
    // and a tie at 12 goes to tieWon.
    const bool better = best == kNoCard || deadwood < bestDeadwood || tieWon;
    if (better) {
      best = card;
      bestDeadwood = deadwood;
    }
  }
  return {best, bestDeadwood};
}

}  // namespace

CardNumber chooseDiscard(const std::vector<CardNumber>& hand, CardNumber keep) {
  return bestThrow(hand, keep).first;
}

int deadwoodAfterDiscard(const std::vector<CardNumber>& hand, CardNumber keep) {
  return bestThrow(hand, keep).second;
}

bool shouldTakePileCard(const std::vector<CardNumber>& hand, CardNumber top) {
  if (top == kNoCard) return false;
  std::vector<CardNumber> taken = hand;
  taken.push_back(top);
  // With top as `keep`, the gain must come from throwing another card; at equal deadwood, say 20
  // and 20, the answer is false.
  return deadwoodAfterDiscard(taken, top) < deadwoodOf(hand);
}

}  // namespace gametest
