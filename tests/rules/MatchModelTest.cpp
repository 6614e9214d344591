/*
 * Checks how a match adds up scored hands and when it ends, by feeding short lists of won hands to
 * a fresh model and reading back scores, bonuses and the winner. The variant and target must be
 * set with init before the first hand is recorded. Classic and Oklahoma end on points, Straight on
 * hands won, and Hollywood on three overlapping games that start one hand apart.
 */
#include <gtest/gtest.h>

#include "rules/MatchModel.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

// A scored hand won by the seat, worth total.
HandResult wonBy(Seat winner, int total) {
  // Only the fields set here differ from a default hand; the winner is also the declarer, so
  // undercuts do not occur in these tests.
  HandResult hand;
  hand.declarer = winner;
  hand.declaration = Declaration::kKnock;
  hand.winner = winner;
  hand.total = total;
  return hand;
}

// Records the hands in order; each entry is {winner, total}.
void recordAll(MatchModel& match, const std::vector<std::pair<Seat, int>>& hands) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the hands after a
  // refused one are not recorded but the test's own checks still run.
  for (const auto& hand : hands) ASSERT_TRUE(match.recordHand(wonBy(hand.first, hand.second)));
}

}  // namespace

TEST(MatchModelTest, WinnerPerVariantOnTheLine) {
  // Classic needs the target reached: 95 + 10 = 105 and 99 + 1 = 100 both end the match, 99 does
  // not. In the first Straight case seat 0 wins hands 1, 3, 5 and 7 with no points against 62, and
  // still takes the match on its fourth hand.
  struct Case {
    const char* name;
    GMode variant;
    int target;
    std::vector<std::pair<Seat, int>> hands;
    Seat winner;
  } cases[] = {
      {"95 : 99, the player wins 10", GModeClassic, 100, {{0, 95}, {1, 99}, {0, 10}}, 0},
      {"95 : 99, the opponent wins 1: exactly the target", GModeClassic, 100,
       {{0, 95}, {1, 99}, {1, 1}}, 1},
      {"one short of the target goes on", GModeClassic, 100, {{0, 99}}, kNoSeat},
      {"Oklahoma plays to its target too", GModeOklahoma, 50, {{1, 49}, {1, 1}}, 1},
      {"Straight: the fourth hand won ends it, whatever the points", GModeStraight, 50,
       {{0, 0}, {1, 60}, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 0}}, 0},
      {"Straight: three hands each go on past the target", GModeStraight, 50,
       {{0, 200}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}}, kNoSeat},
      {"Hollywood ignores the target", GModeHollywood, 50, {{0, 90}, {0, 90}}, kNoSeat},
  };
  for (const Case& c : cases) {
    MatchModel match;
    match.init(c.variant, c.target);
    recordAll(match, c.hands);
    EXPECT_EQ(c.winner, match.getWinner()) << c.name;
    EXPECT_EQ(c.winner != kNoSeat, match.isOver()) << c.name;
  }
}

TEST(MatchModelTest, HollywoodIsDecidedExactlyOnTheThirdGame) {
  MatchModel match;
  // The target of 50 has no effect here, since each Hollywood game is decided at 100.
  match.init(GModeHollywood, 50);
  // Hand 1 decides game 1, hand 2 game 2 (game 1 takes no more); two games to nought go on.
  recordAll(match, {{0, 100}, {0, 100}});
  EXPECT_EQ(2, match.getHollywoodGamesWon(0));
  EXPECT_FALSE(match.isOver());
  // Game 3 counts from hand 3: the opponent needs two hands of 50.
  recordAll(match, {{1, 50}});
  EXPECT_FALSE(match.isOver());
  // Games are numbered from 0, so index 2 is the third game, which missed the first two hands.
  EXPECT_EQ(50, match.getHollywoodGame(2).totals[1]);
  recordAll(match, {{1, 50}});
  EXPECT_TRUE(match.isOver());
  EXPECT_EQ(0, match.getWinner());
  EXPECT_EQ(1, match.getHollywoodGamesWon(1));
  EXPECT_FALSE(match.recordHand(wonBy(1, 10))) << "nothing counts after the match";
  // The score is 50 + 50; the refused hand of 10 must leave no trace in it.
  EXPECT_EQ(100, match.getScore(1));
}

TEST(MatchModelTest, HollywoodGamesTakeHandsFromTheirStartAndScoreTheirBonuses) {
  MatchModel match;
  match.init(GModeHollywood, 50);
  recordAll(match, {{0, 30}});
  EXPECT_EQ(30, match.getHollywoodGame(0).totals[0]);
  EXPECT_EQ(0, match.getHollywoodGame(1).totals[0]);
  recordAll(match, {{0, 40}});
  EXPECT_EQ(70, match.getHollywoodGame(0).totals[0]);
  EXPECT_EQ(40, match.getHollywoodGame(1).totals[0]);
  recordAll(match, {{0, 35}});
  const HollywoodGame& first = match.getHollywoodGame(0);
  EXPECT_TRUE(first.finished);
  EXPECT_EQ(0, first.winner);
  // The points are 30 + 40 + 35 = 105, then 25 for each of three hands won, 100 for the game and
  // 100 because the opponent has nothing. Game 2 lacks the first hand and stands at 75, still
  // without bonuses.
  EXPECT_EQ(105 + 75 + 100 + 100, first.totals[0]) << "box, game and shutout bonuses";
  EXPECT_EQ(0, first.totals[1]);
  EXPECT_EQ(75, match.getHollywoodGame(1).totals[0]);
  EXPECT_EQ(35, match.getHollywoodGame(2).totals[0]);
  EXPECT_EQ(1, match.getHollywoodGamesWon(0));

  // Game 1 won by the opponent 100 to 60 with 3 hands against 2: no shutout.
  MatchModel lost;
  lost.init(GModeHollywood, 50);
  recordAll(lost, {{0, 30}, {1, 40}, {0, 30}, {1, 30}, {1, 30}});
  const HollywoodGame& game = lost.getHollywoodGame(0);
  EXPECT_TRUE(game.finished);
  EXPECT_EQ(1, game.winner);
  // The loser gets the box bonus too, 2 hands at 25, but no game bonus.
  EXPECT_EQ(60 + 50, game.totals[0]);
  EXPECT_EQ(100 + 75 + 100, game.totals[1]);

  // 99 leaves a game open; the next point decides it.
  MatchModel line;
  line.init(GModeHollywood, 50);
  recordAll(line, {{1, 99}});
  EXPECT_FALSE(line.getHollywoodGame(0).finished);
  EXPECT_EQ(99, line.getHollywoodGame(0).totals[1]);
  recordAll(line, {{1, 1}});
  EXPECT_TRUE(line.getHollywoodGame(0).finished);
  EXPECT_FALSE(line.getHollywoodGame(1).finished) << "game 2 holds only the 1";
}

TEST(MatchModelTest, ScoresHandsAndMatchTotal) {
  MatchModel match;
  match.init(GModeClassic, 100);
  // A drawn hand is accepted, so recordHand returns true, yet it changes no count.
  HandResult drawn;
  drawn.drawn = true;
  EXPECT_TRUE(match.recordHand(drawn));
  EXPECT_EQ(0, match.getHandsPlayed()) << "a drawn hand is not scored";
  recordAll(match, {{0, 25}, {0, 25}, {0, 25}, {0, 25}});
  EXPECT_EQ(100, match.getScore(0));
  EXPECT_EQ(4, match.getHandsWon(0));
  EXPECT_EQ(0, match.getWinner());
  // 100 points, 4 hands at 25, and a game bonus of 200 instead of 100 because of the shutout.
  EXPECT_EQ(100 + 100 + 200, match.getMatchTotal(0)) << "the loser scored nothing";

  MatchModel close;
  close.init(GModeClassic, 100);
  recordAll(close, {{1, 1}, {0, 100}});
  // A single point for the loser is enough to bring the game bonus back to 100; one hand won adds
  // 25.
  EXPECT_EQ(100 + 25 + 100, close.getMatchTotal(0));
}

TEST(MatchModelTest, RefusesUnsoundSettingsAndHands) {
  // The capture must exist before init runs, since init logs the settings it replaces.
  LogCapture log;
  MatchModel match;
  match.init(2, 0);
  EXPECT_EQ(GModeClassic, match.getVariant());
  EXPECT_EQ(100, match.getTargetPoints());
  EXPECT_TRUE(log.contains("variant 2 is unknown"));
  EXPECT_TRUE(log.contains("target 0"));
  // A hand without a winner is refused unless it is marked as drawn.
  HandResult noWinner = wonBy(kNoSeat, 10);
  EXPECT_FALSE(match.recordHand(noWinner));
  EXPECT_EQ(0, match.getHandsPlayed());
}
