#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "rules/DecisionMaker.h"
#include "rules/HandCalculator.h"
#include "tests/rules/DecisionMakerTestTable.h"

namespace {

// The player: run 401-403, the eights, deadwood 305 306 211 313 (31 points). Cards that feed it:
// 404 and 408 (31 points with them), 304 and 307 (20). Every other card is safe.
const Cards kPlayer = {401, 402, 403, 108, 208, 308, 305, 306, 211, 313};

// Deadwood 404 408 209 310 113: feeding 408, 404 (31 each, higher rank first); safe 113 and 310
// (41 each, higher rank first), then 209 (40).
const Cards kMixed = {102, 103, 104, 207, 307, 407, 404, 408, 209, 310, 113};
// Deadwood 304 404 408, all feeding: 408 and 404 (31), then 304 (20).
const Cards kAllFeeding = {102, 103, 104, 105, 106, 207, 307, 407, 404, 408, 304};
// Deadwood 404 110 112: 404 feeds the player; 110 and 112, both safe (41), start a run with
// each other that the stock's 111 would complete.
const Cards kRunToCome = {102, 103, 104, 105, 107, 207, 307, 407, 404, 110, 112};
// Deadwood 209 310 113 only, all safe.
const Cards kAllSafe = {102, 103, 104, 105, 106, 207, 307, 407, 209, 310, 113};

struct DiscardCase {
  const char* name;
  std::vector<int> levels;
  Cards computer;
  int score;
  GMode mode;
  // Draws after the two shuffle passes, which keep the candidates in rank order.
  std::vector<int> draws;
  CardNumber expected;
};

class DecisionMakerDiscardTest : public DecisionMakerTest {
 protected:
  void SetUp() override {
    DecisionMakerTest::SetUp();
    table.stock = {111, 206, 409, 412};
  }

  void expectCase(const DiscardCase& c) {
    for (int level : c.levels) {
      std::string name = std::string(c.name) + ", level " + std::to_string(level);
      settings.difficulty = level;
      table.opponentScore = c.score;
      table.detail.gameMode = c.mode;
      DecisionMaker& m = deal(kPlayer, c.computer);
      size_t candidates = deadwoodCount(c.computer);
      scriptExactly(concat(keepOrder(candidates), c.draws));
      EXPECT_EQ(c.expected, m.getOpponentDiscard(table)) << name;
      EXPECT_TRUE(madeExactlyTheScriptedDraws()) << name << ": other draws than scripted";
      eng::Random::reset();
    }
  }

  static size_t deadwoodCount(const Cards& hand) {
    auto analysis = HandCalculator::createWithHand(hand);
    return analysis->getVecDeadwoods().size();
  }
};

TEST_F(DecisionMakerDiscardTest, SoftLine) {
  // Without the soft line the mixed hand throws its king: every candidate has no meld
  // potential, and the highest rank goes first.
  const DiscardCase cases[] = {
      {"score 60: no soft line is drawn", {0, 1, 2}, kMixed, 60, GModeClassic, {}, 113},
      {"score 61 easy, chance 0.4 met, the 0.1 met: the feeding card that helps least", {0},
       kMixed, 61, GModeClassic, {39, 9}, 408},
      {"score 61 easy, chance 0.4 met, the 0.1 missed: the safe card that leaves the player "
       "lowest",
       {0}, kMixed, 61, GModeClassic, {39, 10}, 209},
      {"score 61 easy, chance 0.4 missed", {0}, kMixed, 61, GModeClassic, {40}, 113},
      {"Oklahoma plays it too", {0}, kMixed, 70, GModeOklahoma, {0, 99}, 209},
      {"Straight draws the chance but never plays it", {0, 1, 2}, kMixed, 99, GModeStraight,
       {0}, 113},
      {"Hollywood draws the chance but never plays it", {0, 1, 2}, kMixed, 99, GModeHollywood,
       {0}, 113},
      {"score 91 medium: chance 0.5 met", {1}, kMixed, 91, GModeClassic, {49, 99}, 209},
      {"score 90 medium: chance 0.4 missed", {1}, kMixed, 90, GModeClassic, {40}, 113},
      {"score 71 hard: chance 0.05 met", {2}, kMixed, 71, GModeClassic, {4, 99}, 209},
      {"score 80 hard: chance 0.05 missed", {2}, kMixed, 80, GModeClassic, {5}, 113},
      {"score 81 hard: chance 0.1 met", {2}, kMixed, 81, GModeClassic, {9, 99}, 209},
      {"a level outside 0..2 uses the hard chances: 0.2 at 91", {-1, 3}, kMixed, 95,
       GModeClassic, {19, 99}, 209},
      {"a level outside 0..2 uses the hard chances: 0.2 missed", {-1, 3}, kMixed, 95,
       GModeClassic, {20}, 113},
      {"no feeding card: the last safe card even when the 0.1 is met", {0}, kAllSafe, 95,
       GModeClassic, {0, 0}, 209},
      // Rank order 304, 404, 408; the random draw 1 picks 404.
      {"no safe card and the 0.1 missed: a random candidate", {0}, kAllFeeding, 95,
       GModeClassic, {0, 99, 1}, 404},
  };
  for (const DiscardCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerDiscardTest, SoftLineChanceByScoreBandAndLevel) {
  // Chances in hundredths, easy, medium and hard; any other level takes the hard column.
  const struct {
    int lowest, highest;  // the band's scores (the top band is open)
    int percent[3];
  } bands[] = {{91, 130, {70, 50, 20}},
               {81, 90, {60, 40, 10}},
               {71, 80, {50, 30, 5}},
               {61, 70, {40, 20, 5}}};
  for (const auto& band : bands) {
    for (int level : {0, 1, 2, 3}) {
      const int percent = band.percent[std::min(level, 2)];
      for (int score : {band.lowest, band.highest}) {
        const std::string name = "score " + std::to_string(score);
        // Just below the chance: the soft line (the 0.1 missed: the last safe card); at it: the
        // usual choice, the king.
        expectCase({(name + ", soft line").c_str(), {level}, kMixed, score, GModeClassic,
                    {percent - 1, 99}, 209});
        expectCase({(name + ", usual").c_str(), {level}, kMixed, score, GModeClassic, {percent},
                    113});
      }
    }
  }
}

TEST_F(DecisionMakerDiscardTest, FeedingReachByLevel) {
  // Feeding list 408, 404, 304: from the card that helps the player least to the one that helps
  // most. The index is k = rand() % 3 plus nothing (easy), a third (medium) or twice the third
  // (hard), capped at the last card.
  const DiscardCase cases[] = {
      {"easy, k 0", {0}, kAllFeeding, 0, GModeClassic, {0}, 408},
      {"easy, k 1", {0}, kAllFeeding, 0, GModeClassic, {4}, 404},
      {"easy, k 2", {0}, kAllFeeding, 0, GModeClassic, {2}, 304},
      {"medium, k 0: one third down", {1}, kAllFeeding, 0, GModeClassic, {3}, 404},
      {"medium, k 2: capped", {1}, kAllFeeding, 0, GModeClassic, {2}, 304},
      {"hard, k 0: twice the third, the card that helps most", {2}, kAllFeeding, 0,
       GModeClassic, {0}, 304},
      {"outside 0..2: the easy index", {-1, 4}, kAllFeeding, 0, GModeClassic, {0}, 408},
      {"a single feeding card at every level", {0, 1, 2, 3},
       {102, 103, 104, 105, 207, 307, 407, 110, 210, 310, 404}, 0, GModeClassic, {2}, 404},
  };
  for (const DiscardCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerDiscardTest, MeldPotential) {
  const DiscardCase cases[] = {
      // All candidates weighed: 110 and 112 each start a run the stock completes, 404 nothing.
      {"easy and medium throw the feeding card with the lowest potential", {0, 1}, kRunToCome, 0,
       GModeClassic, {}, 404},
      {"hard weighs only safe cards: the higher of the two equal potentials", {2}, kRunToCome, 0,
       GModeClassic, {}, 112},
      {"outside 0..2: all candidates weighed", {-1, 3}, kRunToCome, 0, GModeClassic, {}, 404},
      // 204 and 309, both safe, no potential: the 9 goes, not the 4.
      {"equal potential: the higher rank is thrown", {0, 1, 2},
       {102, 103, 104, 207, 307, 407, 112, 212, 312, 204, 309}, 0, GModeClassic, {}, 309},
      // 209 and 309 with the stock's 409: a card's own copy does not count toward its set, so
      // neither has potential, and the 9 of higher value goes.
      {"a pair does not start a set for either card", {0},
       {102, 103, 104, 105, 107, 207, 307, 407, 209, 309, 201}, 0, GModeClassic, {}, 309},
      // 210 and 212 make a run with the player's deadwood 211, which only hard pools.
      {"hard pools the player's deadwood: the ace without potential goes", {2},
       {102, 103, 104, 105, 107, 207, 307, 407, 210, 212, 201}, 0, GModeClassic, {}, 201},
      {"easy and medium do not: the queen goes", {0, 1},
       {102, 103, 104, 105, 107, 207, 307, 407, 210, 212, 201}, 0, GModeClassic, {}, 212},
  };
  for (const DiscardCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerDiscardTest, NeverThrowsBackTheCardJustTakenUp) {
  // 406 is the computer's only deadwood once it takes it: the candidates become the other ten.
  const Cards computer = {102, 103, 104, 105, 207, 307, 407, 110, 210, 310};
  for (int level : {0, 1, 2}) {
    for (int seed = 0; seed < 20; ++seed) {
      settings.difficulty = level;
      DecisionMaker& m = deal(kPlayer, computer, {406});
      m.fromDiscardedToOpponentHand(406);
      eng::Clock::setVirtual(true);
      eng::Clock::setWallEpoch(1700000000.0 + seed);
      CardNumber discard = m.getOpponentDiscard(table);
      eng::Clock::reset();
      EXPECT_NE(406, discard) << "level " << level << ", second " << seed;
      EXPECT_EQ(1, std::count(computer.begin(), computer.end(), discard));
    }
  }
}

TEST_F(DecisionMakerDiscardTest, ReseedsWithTheCurrentSecond) {
  eng::Clock::setVirtual(true);
  eng::Clock::setWallEpoch(1234567.0);
  DecisionMaker& m = deal(kPlayer, kMixed);
  CardNumber first = m.getOpponentDiscard(table);
  CardNumber second = m.getOpponentDiscard(table);
  eng::Clock::reset();
  ASSERT_FALSE(eng::Random::srandHistory().empty());
  EXPECT_EQ(1234567u, eng::Random::srandHistory().back());
  EXPECT_EQ(2u, eng::Random::srandHistory().size());
  // Within one second the same draws repeat.
  EXPECT_EQ(first, second);
}

TEST_F(DecisionMakerDiscardTest, FallsBackToTheWholeHandAndAnswersNoCardForAnEmptyOne) {
  // Eleven cards melded (gin, which the table declares itself): any card of the hand.
  const Cards gin = {102, 103, 104, 105, 106, 207, 307, 407, 110, 210, 310};
  DecisionMaker& m = deal(kPlayer, gin);
  CardNumber discard = m.getOpponentDiscard(table);
  EXPECT_EQ(1, std::count(gin.begin(), gin.end(), discard));

  DecisionMaker& empty = deal(kPlayer, {});
  LogCapture log;
  EXPECT_EQ(kNoCard, empty.getOpponentDiscard(table));
  EXPECT_TRUE(log.contains("empty hand"));
}

}  // namespace
