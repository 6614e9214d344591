#pragma once

#include <cstdint>

#include "app/StatisticsRecords.h"
#include "rules/GameDetail.h"

// What the score pad shows for one sheet: the rows of won hands, each side's total of hand
// points and, once the match has a winner, the box and game bonuses and the final scores.
// Plain numbers, free of any widget, so that the counting can be checked on its own.
struct ScorePadTotals {
  // 0 while the match goes on, 1 the player won it, 2 the opponent.
  int winner = 0;
  // Rows of the sheet: the larger number of won hands of the two sides.
  int rows = 0;
  // Won hands per side (kSidePlayer, kSideOpponent), brought into 0..kRoundStatisticsSlots.
  int handsWon[2] = {};
  // Sum of the points of the won hands, per side.
  int64_t handPoints[2] = {};
  // 25 per won hand, for both sides, once there is a winner.
  int64_t boxBonus[2] = {};
  // 100 for the winner, and 100 more for a shut-out (the loser scored no points).
  int64_t gameBonus[2] = {};
  // Hand points plus both bonuses.
  int64_t finalScore[2] = {};
};

// The score pad's counting for every variant.
class ScorePadTally {
 public:
  static constexpr int kBoxBonusPerHand = 25;
  static constexpr int kGameBonus = 100;
  static constexpr int kShutOutBonus = 100;
  // Hands a side must win to take a Straight match.
  static constexpr int kStraightHandsToWin = 4;

  // Counts the sheet of `stats` in `variant` with the match's target points. Hollywood sheets
  // take their winner from the whole match: decided once the two sides have won three games
  // between them, by the side with more games. Straight is won by four hands, whatever the
  // points; the other variants by reaching the target. When both sides qualify the opponent is
  // the winner.
  static ScorePadTotals count(GMode variant, int targetPoints, const RoundStatistics& stats,
                              const HollywoodRoundStatistics& hollywood);

  // Won hands of a side as a stored record may hold them, brought into 0..100.
  static int clampedHands(int32_t stored);
  // a + b, held at the ends of the 64-bit range instead of wrapping.
  static int64_t saturatingAdd(int64_t a, int64_t b);

 private:
  static int winnerOf(GMode variant, int targetPoints, const ScorePadTotals& totals,
                      const HollywoodRoundStatistics& hollywood);
};
