/*
 * Builds a score sheet's numbers in a fixed order, because each step needs the one before: won
 * hands and their points, then the winner, then the bonuses, then the final scores. The work keeps
 * no state between calls, and the winner is judged from the partly filled totals. Clamped hand
 * counts and saturating sums keep odd stored records from reading outside the slots or wrapping a
 * total.
 */
#include "table/ScorePadTally.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kNoWinner = 0;
constexpr int kPlayerWins = 1;
constexpr int kOpponentWins = 2;

}  // namespace

int ScorePadTally::clampedHands(int32_t stored) {
  return std::clamp<int32_t>(stored, 0, kRoundStatisticsSlots);
}

int64_t ScorePadTally::saturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Two numbers overflow together only when they have the same sign, so the sign of b alone tells
  // which end was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

ScorePadTotals ScorePadTally::count(GMode variant, int targetPoints, const RoundStatistics& stats,
                                    const HollywoodRoundStatistics& hollywood) {
  ScorePadTotals totals;
  for (int side : {kSidePlayer, kSideOpponent}) {
    // The clamped count bounds the loop below: a stored -3 reads no slot, and a count above
    // kRoundStatisticsSlots stops at the last one.
    totals.handsWon[side] = clampedHands(stats.counts[side]);
    for (int i = 0; i < totals.handsWon[side]; ++i) {
      totals.handPoints[side] = saturatingAdd(totals.handPoints[side], stats.scores[side][i]);
    }
  }
  totals.rows = std::max(totals.handsWon[kSidePlayer], totals.handsWon[kSideOpponent]);
  totals.winner = winnerOf(variant, targetPoints, totals, hollywood);

  if (totals.winner != kNoWinner) {
    const int winnerSide = totals.winner == kPlayerWins ? kSidePlayer : kSideOpponent;
    const int loserSide = winnerSide == kSidePlayer ? kSideOpponent : kSidePlayer;
    for (int side : {kSidePlayer, kSideOpponent}) {
      totals.boxBonus[side] = int64_t{kBoxBonusPerHand} * totals.handsWon[side];
    }
    // The shut-out bonus belongs to the winner: a loser whose opponent scored nothing (a
    // Hollywood game sheet the loser of the match won) gets no bonus.
    totals.gameBonus[winnerSide] = kGameBonus;
    // A loser with 0 points makes this 100 + 100 = 200; with 1 point or more it stays 100.
    if (totals.handPoints[loserSide] < 1) totals.gameBonus[winnerSide] += kShutOutBonus;
  }
  for (int side : {kSidePlayer, kSideOpponent}) {
    totals.finalScore[side] = saturatingAdd(
        saturatingAdd(totals.handPoints[side], totals.boxBonus[side]), totals.gameBonus[side]);
  }
  return totals;
}

int ScorePadTally::winnerOf(GMode variant, int targetPoints, const ScorePadTotals& totals,
                            const HollywoodRoundStatistics& hollywood) {
  int winner = kNoWinner;
  if (variant == GModeStraight) {
    if (totals.handsWon[kSidePlayer] >= kStraightHandsToWin) winner = kPlayerWins;
    if (totals.handsWon[kSideOpponent] >= kStraightHandsToWin) winner = kOpponentWins;
  } else if (variant == GModeHollywood) {
    // Widened before adding, so large stored counts cannot wrap. Games of 2 and 1 decide the
    // match, while 2 and 0 leave it open.
    const int64_t decided = int64_t{hollywood.playerGamesWon} + hollywood.opponentGamesWon;
    if (decided == kHollywoodGames) {
      winner = hollywood.playerGamesWon > hollywood.opponentGamesWon ? kPlayerWins
                                                                      : kOpponentWins;
    }
  } else {
    if (totals.handPoints[kSidePlayer] >= targetPoints) winner = kPlayerWins;
    if (totals.handPoints[kSideOpponent] >= targetPoints) winner = kOpponentWins;
  }
  return winner;
}
