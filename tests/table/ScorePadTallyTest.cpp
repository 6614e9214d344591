/*
 * Checks how ScorePadTally::count turns the stored hand scores of a round into a score sheet: box
 * bonuses, game bonus, final scores, winner and number of rows. Small builders make its two
 * inputs, and one table of cases runs four variants through the same call. Later tests cover the
 * row count, stored counts outside the slots, sums beyond 32 bits and the saturating addition. In
 * the expected values a final score is the hand points plus 25 per hand won plus the game bonus,
 * and both bonuses stay 0 until a side has won.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "table/ScorePadTally.h"

namespace {

// Fills the leading slots and stores the list lengths as counts, so {30, 50, 24} becomes slots 0
// to 2 with a count of 3. A list must fit in the slots of one side, since the index is not checked
// here.
RoundStatistics handsOf(const std::vector<int32_t>& player, const std::vector<int32_t>& opponent) {
  RoundStatistics stats;
  for (size_t i = 0; i < player.size(); ++i) stats.scores[kSidePlayer][i] = player[i];
  for (size_t i = 0; i < opponent.size(); ++i) stats.scores[kSideOpponent][i] = opponent[i];
  stats.counts[kSidePlayer] = static_cast<int32_t>(player.size());
  stats.counts[kSideOpponent] = static_cast<int32_t>(opponent.size());
  return stats;
}

// The Hollywood cases take their winner from these numbers: 2 to 1 decides the match, while 2 to 0
// leaves it open.
HollywoodRoundStatistics gamesWon(int32_t player, int32_t opponent) {
  HollywoodRoundStatistics hollywood;
  hollywood.playerGamesWon = player;
  hollywood.opponentGamesWon = opponent;
  return hollywood;
}

// A winner of 0 means undecided, 1 the player and 2 the opponent. The arrays box, game and finals
// are indexed by side, player first. In the first case 30 + 50 + 24 is 104, three hands add 75 and
// the game adds 100, which makes 279.
struct Case {
  std::string what;
  GMode variant;
  int target;
  std::vector<int32_t> player, opponent;
  HollywoodRoundStatistics hollywood;
  int winner;
  int64_t box[2], game[2], finals[2];
};

// The rule for winning changes with the variant: points against the target for classic and
// Oklahoma, four hands for straight, games won for Hollywood. That is why 140 points still lose a
// Hollywood sheet at 1 game to 2. When both sides reach the goal, the opponent wins.
TEST(ScorePadTallyTest, BonusesAndFinalScoresPerVariant) {
  const HollywoodRoundStatistics none;
  const std::vector<Case> cases = {
      {"classic decided: the player reaches 100", GModeClassic, 100, {30, 50, 24}, {35, 25}, none,
       1, {75, 50}, {100, 0}, {279, 110}},
      {"classic exactly on the target", GModeClassic, 100, {60, 40}, {35}, none,
       1, {50, 25}, {100, 0}, {250, 60}},
      {"classic one point short: no bonus, finals are the totals", GModeClassic, 100, {60, 39},
       {35}, none, 0, {0, 0}, {0, 0}, {99, 35}},
      {"classic shut-out: the opponent scored nothing", GModeClassic, 100, {104}, {}, none,
       1, {25, 0}, {200, 0}, {329, 0}},
      {"a loser with one point is no shut-out", GModeClassic, 100, {104}, {1}, none,
       1, {25, 25}, {100, 0}, {229, 26}},
      {"both sides on the target: the opponent wins", GModeOklahoma, 100, {100}, {50, 50}, none,
       2, {25, 50}, {0, 100}, {125, 250}},
      {"oklahoma counts like classic", GModeOklahoma, 150, {149}, {20}, none,
       0, {0, 0}, {0, 0}, {149, 20}},
      {"straight: four hands win whatever the points", GModeStraight, 100, {10, 10, 10, 10},
       {90}, none, 1, {100, 25}, {100, 0}, {240, 115}},
      {"straight: three hands do not, even past the target", GModeStraight, 100, {60, 60, 60},
       {5}, none, 0, {0, 0}, {0, 0}, {180, 5}},
      {"straight: both with four hands, the opponent wins", GModeStraight, 100, {1, 1, 1, 1},
       {2, 2, 2, 2, 2}, none, 2, {100, 125}, {0, 100}, {104, 235}},
      {"hollywood sheet: the player took two games of three", GModeHollywood, 100, {40}, {70},
       gamesWon(2, 1), 1, {25, 25}, {100, 0}, {165, 95}},
      {"hollywood sheet: the opponent took two", GModeHollywood, 100, {140}, {70},
       gamesWon(1, 2), 2, {25, 25}, {0, 100}, {165, 195}},
      {"hollywood sheet before the third game is decided", GModeHollywood, 100, {140}, {70},
       gamesWon(2, 0), 0, {0, 0}, {0, 0}, {140, 70}},
      {"hollywood sheet the match loser shut out: no bonus for the loser", GModeHollywood, 100,
       {50}, {}, gamesWon(1, 2), 2, {25, 0}, {0, 100}, {75, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScorePadTotals t =
        ScorePadTally::count(c.variant, c.target, handsOf(c.player, c.opponent), c.hollywood);
    EXPECT_EQ(t.winner, c.winner);
    for (int side : {kSidePlayer, kSideOpponent}) {
      SCOPED_TRACE(side == kSidePlayer ? "player" : "opponent");
      EXPECT_EQ(t.boxBonus[side], c.box[side]);
      EXPECT_EQ(t.gameBonus[side], c.game[side]);
      EXPECT_EQ(t.finalScore[side], c.finals[side]);
    }
  }
}

// The side with more hands sets the number of rows: 3 hands against 1 need 3 rows, and no hands
// need none.
TEST(ScorePadTallyTest, RowsFollowTheLongerColumn) {
  const ScorePadTotals t = ScorePadTally::count(GModeClassic, 100, handsOf({5, 6, 7}, {8}), {});
  EXPECT_EQ(t.rows, 3);
  EXPECT_EQ(t.handsWon[kSidePlayer], 3);
  EXPECT_EQ(t.handsWon[kSideOpponent], 1);
  EXPECT_EQ(t.handPoints[kSidePlayer], 18);
  EXPECT_EQ(ScorePadTally::count(GModeClassic, 100, handsOf({}, {}), {}).rows, 0);
}

// A stored count is held between 0 and 100 before it decides how many slots are read. With 1 in
// each of the player's slots the points equal the slots read, so 101 must give 100 points and -1
// must give 0.
TEST(ScorePadTallyTest, StoredCountsOutsideTheSlotsAreClamped) {
  struct CountCase {
    int32_t stored;
    int used;
  };
  for (const CountCase& c : {CountCase{-1, 0}, CountCase{0, 0}, CountCase{100, 100},
                             CountCase{101, 100}, CountCase{std::numeric_limits<int32_t>::min(), 0},
                             CountCase{std::numeric_limits<int32_t>::max(), 100}}) {
    SCOPED_TRACE(c.stored);
    RoundStatistics stats;
    for (int i = 0; i < kRoundStatisticsSlots; ++i) stats.scores[kSidePlayer][i] = 1;
    stats.counts[kSidePlayer] = c.stored;
    const ScorePadTotals t = ScorePadTally::count(GModeClassic, 1000, stats, {});
    EXPECT_EQ(t.handsWon[kSidePlayer], c.used);
    EXPECT_EQ(t.rows, c.used);
    EXPECT_EQ(t.handPoints[kSidePlayer], c.used);
  }
}

// A hundred slots at the 32-bit maximum add up to 214748364700, so the sums have to be kept in 64
// bits. The hundred hands give each side 2500 in box bonuses, and a negative total counts as a
// shut-out just as 0 does.
TEST(ScorePadTallyTest, TotalsOfHugeStoredPointsDoNotWrap) {
  RoundStatistics stats;
  for (int i = 0; i < kRoundStatisticsSlots; ++i) {
    stats.scores[kSidePlayer][i] = std::numeric_limits<int32_t>::max();
    stats.scores[kSideOpponent][i] = std::numeric_limits<int32_t>::min();
  }
  stats.counts[kSidePlayer] = stats.counts[kSideOpponent] = kRoundStatisticsSlots;
  const ScorePadTotals t = ScorePadTally::count(GModeClassic, 100, stats, {});
  // Widening one factor first makes the multiplication itself run in 64 bits.
  const int64_t most = int64_t{std::numeric_limits<int32_t>::max()} * kRoundStatisticsSlots;
  const int64_t least = int64_t{std::numeric_limits<int32_t>::min()} * kRoundStatisticsSlots;
  EXPECT_EQ(t.handPoints[kSidePlayer], most);
  EXPECT_EQ(t.handPoints[kSideOpponent], least);
  EXPECT_EQ(t.winner, 1);
  EXPECT_EQ(t.gameBonus[kSidePlayer], 200) << "the opponent's total is below 1";
  EXPECT_EQ(t.finalScore[kSidePlayer], most + 2500 + 200);
  EXPECT_EQ(t.finalScore[kSideOpponent], least + 2500);
}

// A sum beyond either end stays at that end, because overflow of a signed integer is undefined
// behaviour. Operands of opposite sign cannot overflow, so max plus min gives the exact -1.
TEST(ScorePadTallyTest, SaturatingAddHoldsAtTheEnds) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(ScorePadTally::saturatingAdd(max - 1, 1), max);
  EXPECT_EQ(ScorePadTally::saturatingAdd(max, 1), max);
  EXPECT_EQ(ScorePadTally::saturatingAdd(min + 1, -1), min);
  EXPECT_EQ(ScorePadTally::saturatingAdd(min, -1), min);
  EXPECT_EQ(ScorePadTally::saturatingAdd(max, min), -1);
}

}  // namespace
