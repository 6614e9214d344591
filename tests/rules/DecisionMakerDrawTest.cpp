#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "rules/DecisionMaker.h"
#include "tests/rules/DecisionMakerTestTable.h"

namespace {

// The computer: run 102-104, the sevens, deadwood 209 311 412 113 (39 points, the king highest).
const Cards kComputer = {102, 103, 104, 207, 307, 407, 209, 311, 412, 113};
// The player: run 401-403, the eights, deadwood 305 406 211 313 (31 points). The deadwood gap
// of 8 and a level match leave the stock alone.
const Cards kPlayer = {401, 402, 403, 108, 208, 308, 305, 406, 211, 313};

// The computer's first and second draws: the coin, then (medium and above hard) whether the
// player's deadwood joins the pool. 0 comes out true, 99 false.
constexpr int kYes = 0;
constexpr int kNo = 99;

struct DrawCase {
  const char* name;
  std::vector<int> levels;
  CardNumber upCard;
  // Bottom to top.
  Cards stock;
  std::vector<int> draws;
  bool takesUpCard;
};

class DecisionMakerDrawTest : public DecisionMakerTest {
 protected:
  void expectCase(const DrawCase& c) {
    for (int level : c.levels) {
      std::string name = std::string(c.name) + ", level " + std::to_string(level);
      settings.difficulty = level;
      table.stock = c.stock;
      DecisionMaker& m = deal(kPlayer, kComputer, {c.upCard});
      scriptExactly(c.draws);
      EXPECT_EQ(c.takesUpCard, m.opponentShouldPickDiscardOrDeck(c.upCard, table)) << name;
      EXPECT_TRUE(madeExactlyTheScriptedDraws()) << name << ": other draws than scripted";
      EXPECT_EQ(c.stock, table.stock) << name << ": the stock moved";
      EXPECT_EQ(kComputer, m.getOpponentHand()) << name;
      eng::Random::reset();
    }
  }
};

TEST_F(DecisionMakerDrawTest, WorkedExamples) {
  const DrawCase cases[] = {
      {"an up-card that extends a meld is taken, the coin drawn first",
       {0, 1, 2, -1, 3}, 105, {206, 309, 213}, {kNo}, true},
      {"up-card 2 against a stock 9: the value gap of 7 takes it",
       {0, 1, 2, -1, 3}, 202, {206, 309}, {kNo}, true},
      {"up-card 9 against a stock 2: the value gap of 7 draws",
       {0, 1, 2, -1, 3}, 309, {206, 202}, {kYes}, false},
      {"easy, queen against king of equal value: the lower rank is taken",
       {0}, 312, {206, 213}, {kNo}, true},
      {"easy, king against queen: draws", {0}, 213, {206, 312}, {kNo}, false},
      {"easy, two fives: equal ranks draw", {0}, 205, {206, 405}, {kNo}, false},
      {"below easy the coin decides: yes", {-1}, 205, {206, 405}, {kYes}, true},
      {"below easy the coin decides: no", {-1}, 312, {206, 213}, {kNo}, false},
      // 312 sits next to the computer's 311 and the stock holds 313: a run to come.
      {"a stock card that extends a meld: easy goes by rank and draws",
       {0}, 312, {313, 105}, {kNo}, false},
      {"a stock card that extends a meld: medium takes the up-card for its run",
       {1}, 312, {313, 105}, {kNo, kNo}, true},
      {"a stock card that extends a meld: hard draws it before weighing melds",
       {2}, 312, {313, 105}, {kNo}, false},
      {"medium with neither meld test true for the up-card: draws",
       {1}, 206, {309, 210}, {kNo, kYes}, false},
      // Hard: 310 (next to 311, with 312 in the stock) scores 1 + king above it; 206 only the
      // king above it.
      {"hard, the up-card's meld potential beats the stock card's", {2}, 310, {312, 206},
       {kNo}, true},
      {"easy, the same cards go by rank: draws", {0}, 310, {312, 206}, {kNo}, false},
      // Hard, equal scores (the king above both): the lower rank is taken below ten only.
      {"hard, equal scores, up-card 9 below stock queen: takes", {2}, 109, {206, 212}, {kNo},
       true},
      {"hard, equal scores, up-card 10 below stock queen: draws", {2}, 410, {206, 212}, {kNo},
       false},
      // 312 next to the computer's 311 and the player's deadwood 313: a run only with the
      // player's cards in the pool. Scores 2 (run, king above) against 206's 1.
      {"hard always pools the player's deadwood: takes", {2}, 312, {205, 206}, {kNo}, true},
      {"medium pools it on the coin: yes, takes", {1}, 312, {205, 206}, {kNo, kYes}, true},
      {"medium pools it on the coin: no, draws", {1}, 312, {205, 206}, {kNo, kNo}, false},
      // The highest deadwood card is a king: an up-card king earns nothing for it.
      {"hard, a king against a king: equal scores of 0, draws", {2}, 213, {206, 413}, {kNo},
       false},
      {"above hard: the hard comparison, the player's deadwood on the coin", {3}, 109,
       {206, 212}, {kNo, kYes}, true},
  };
  for (const DrawCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerDrawTest, AValueGapOfSixDecidesByValueAtMediumAndHard) {
  // 410 and 411 each make a run to come with the computer's 412 and the other one; 204 and
  // 205 make nothing. At a gap of 6 the value decides against what the melds would say; at 5
  // the melds decide.
  const DrawCase cases[] = {
      {"gap 6, up-card 4 against stock jack: takes", {1, 2}, 204, {410, 411}, {kNo}, true},
      {"gap 5, up-card 5 against stock jack, medium: no meld, draws", {1}, 205, {410, 411},
       {kNo, kNo}, false},
      {"gap 5, up-card 5 against stock jack, hard: the jack's run wins, draws", {2}, 205,
       {410, 411}, {kNo}, false},
      {"gap 6, up-card 10 against stock 4: draws", {1, 2}, 410, {411, 204}, {kNo}, false},
      {"gap 5, up-card 10 against stock 5, medium: its run, takes", {1}, 410, {411, 205},
       {kNo, kNo}, true},
      {"gap 5, up-card 10 against stock 5, hard: its run wins, takes", {2}, 410, {411, 205},
       {kNo}, true},
  };
  for (const DrawCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerDrawTest, TheStockArrangementDecidesBeforeTheCardsAreCompared) {
  // Four hands to one for the player: the standing is lopsided, and with a full stock the
  // arrangement answers at once that the computer draws, although the up-card 2 against a
  // stock 9 would be taken.
  table.standing = {4, 1, {10, 10, 10, 10}, {10}};
  Cards stock;
  for (CardNumber card : makeFullDeck()) {
    bool used = std::count(kPlayer.begin(), kPlayer.end(), card) ||
                std::count(kComputer.begin(), kComputer.end(), card) || card == 202 ||
                card == 309 || card == 105;
    if (!used) {
      stock.push_back(card);
    }
  }
  stock.push_back(309);
  // Above 1.05 x 26 cards, the hard limit.
  ASSERT_GT(stock.size(), 27u);
  expectCase({"lopsided standing", {0, 1, 2}, 202, stock, {kNo}, false});
  // The up-card that melds is taken before the arrangement is asked.
  expectCase({"lopsided standing, melding up-card", {0, 1, 2}, 105, stock, {kNo}, true});
}

TEST_F(DecisionMakerDrawTest, ComparesTheTopCardReadBeforeTheStockWasArranged) {
  // A level match with a deadwood gap of 38 (computer 39, player 1): the computer, behind, is
  // helped at easy when the chance of 0.7 of no help comes out false. The helping card (105,
  // extending its run) goes on top, the answer stays false (deadwood case), and the comparison
  // then weighs the former top 213 against up-card 312 at easy: 12 below 13 takes the up-card
  // (against the new top 105 it would draw).
  const Cards ginPlayer = {401, 402, 403, 108, 208, 308, 210, 211, 212, 301};
  settings.difficulty = 0;
  table.stock = {105, 206, 213};
  DecisionMaker& m = deal(ginPlayer, kComputer, {312});
  // The coin, two shuffle passes over three stock cards keeping their order, the no-help chance.
  scriptExactly(concat(concat({kNo}, keepOrder(3)), {70}));
  EXPECT_TRUE(m.opponentShouldPickDiscardOrDeck(312, table));
  EXPECT_EQ((Cards{206, 213, 105}), table.stock);
  EXPECT_TRUE(madeExactlyTheScriptedDraws());
}

TEST_F(DecisionMakerDrawTest, AnEmptyStockLeavesThePileAndABadUpCardLeavesTheStock) {
  table.stock = {};
  DecisionMaker& m = deal(kPlayer, kComputer, {309});
  EXPECT_TRUE(m.opponentShouldPickDiscardOrDeck(309, table));

  table.stock = {206, 309};
  LogCapture log;
  for (CardNumber bad : {kNoCard, 0, 114}) {
    EXPECT_FALSE(m.opponentShouldPickDiscardOrDeck(bad, table)) << bad;
  }
  EXPECT_TRUE(log.contains("not a card"));
}

}  // namespace
