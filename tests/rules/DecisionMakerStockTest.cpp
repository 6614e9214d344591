#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "rules/DecisionMaker.h"
#include "tests/rules/DecisionMakerTestTable.h"

namespace {

// The computer: run 102-104, the sevens, deadwood 209 311 412 113: 39 points.
const Cards kComputer39 = {102, 103, 104, 207, 307, 407, 209, 311, 412, 113};
// The same with 210 for 209: 40 points.
const Cards kComputer40 = {102, 103, 104, 207, 307, 407, 210, 311, 412, 113};

// Players: run 401-403, the eights and four deadwood cards; their deadwood gap to kComputer39
// (or to kComputer40 for kPlayer15) in the name.
Cards player(std::vector<CardNumber> deadwood) {
  Cards hand = {401, 402, 403, 108, 208, 308};
  hand.insert(hand.end(), deadwood.begin(), deadwood.end());
  return hand;
}
const Cards kGap8 = player({305, 406, 211, 313});
const Cards kGap16 = player({305, 406, 202, 310});
const Cards kGap17 = player({305, 406, 201, 310});
const Cards kGap18 = player({305, 406, 201, 309});
const Cards kGap21 = player({305, 406, 201, 206});
const Cards kGap22 = player({305, 406, 201, 405});
const Cards kPlayer15 = player({305, 406, 201, 203});
// Deadwood 110 210 305 306: each of 304, 307, 310 lowers it.
const Cards kPlayerWithPairs = player({110, 210, 305, 306});

// What the stock cards add to the computer's hands: 106 +6, 409 +9, 105 0 (extends its run),
// 213 +10. Helping puts 105 on top; hindering 409, the first at 2/3 of the largest weight (6 is
// below 6.67).
const Cards kComputerStock = {106, 409, 105, 213};
// The same for the players: 404 extends their run.
const Cards kPlayerStock = {106, 409, 404, 213};

const MatchStanding kLevel = {};

struct ArrangeCase {
  const char* name;
  MatchStanding standing;
  GMode mode;
  int level;
  Cards player;
  Cards computer;
  bool forOpponent;
  // Bottom first; filled with other cards above these up to stockSize (0: as given).
  Cards stock;
  size_t stockSize;
  // Whether the candidates are shuffled (two passes that keep their order are scripted).
  bool shuffles;
  // Draws after the shuffle.
  std::vector<int> draws;
  bool result;
  // The card put on top; kNoCard when the stock stays as it was.
  CardNumber movedToTop;
};

// The standing case arranges once the stock holds no more than factor x limit cards (the
// whole part). The largest stock a hand has is 31 cards, after the deal.
constexpr size_t kFullStock = 31;

size_t arrangeableStock(int factorPercent, int limit) {
  return std::min<size_t>(kFullStock, static_cast<size_t>(factorPercent * limit / 100));
}

class DecisionMakerStockTest : public DecisionMakerTest {
 protected:
  static Cards fillStock(const ArrangeCase& c) {
    Cards stock = c.stock;
    for (CardNumber card : makeFullDeck()) {
      if (stock.size() >= c.stockSize) {
        break;
      }
      auto holds = [card](const Cards& cards) {
        return std::find(cards.begin(), cards.end(), card) != cards.end();
      };
      if (!holds(c.player) && !holds(c.computer) && !holds(stock)) {
        stock.push_back(card);
      }
    }
    return stock;
  }

  void expectCase(const ArrangeCase& c) {
    settings.difficulty = c.level;
    table.detail.gameMode = c.mode;
    table.standing = c.standing;
    table.stock = fillStock(c);
    const Cards before = table.stock;
    DecisionMaker& m = deal(c.player, c.computer);
    scriptExactly(concat(c.shuffles ? keepOrder(before.size()) : std::vector<int>(),
                                   c.draws));
    EXPECT_EQ(c.result, m.cheatPickFromDeck(table, &table.detail, c.forOpponent)) << c.name;
    EXPECT_TRUE(madeExactlyTheScriptedDraws()) << c.name << ": other draws than scripted";
    Cards expected = before;
    if (c.movedToTop != kNoCard) {
      expected.erase(std::find(expected.begin(), expected.end(), c.movedToTop));
      expected.push_back(c.movedToTop);
    }
    EXPECT_EQ(expected, table.stock) << c.name;
    eng::Random::reset();
  }

  // Serving the computer while the player is `hands` ahead in Straight (always the standing
  // case, imbalance = hands won): at `stockSize` cards the computer is helped, one card more
  // leaves the stock alone.
  void expectArrangesUpTo(const std::string& name, int hands, int level, size_t stockSize) {
    SCOPED_TRACE(name + ", " + std::to_string(stockSize) + " cards");
    const MatchStanding standing = {hands, 0, {}, {}};
    // The draw 70 helps at every level (the chance of no help is 0.5 to 0.7).
    expectCase({"arranged", standing, GModeStraight, level, kGap8, kComputer39, true,
                kComputerStock, stockSize, true, {70}, true, 105});
    if (stockSize < kFullStock) {
      expectCase({"one card too many", standing, GModeStraight, level, kGap8, kComputer39, true,
                  kComputerStock, stockSize + 1, false, {}, true, kNoCard});
    }
  }
};

TEST_F(DecisionMakerStockTest, WhenTheArrangementActs) {
  const ArrangeCase cases[] = {
      {"level match, deadwood gap 8: nothing", {1, 1, {20}, {30}}, GModeClassic, 0, kGap8,
       kComputer39, true, kComputerStock, 0, false, {}, false, kNoCard},
      {"points gap 14 is level, and a deadwood gap of 18 is below 22", {1, 1, {34}, {20}},
       GModeClassic, 0, kGap18, kComputer39, true, kComputerStock, 0, false, {}, false, kNoCard},
      {"points gap 15 is unbalanced; the deadwood gap of 18 makes it the standing case",
       {1, 1, {35}, {20}}, GModeClassic, 0, kGap18, kComputer39, true, kComputerStock, 0, true,
       {70}, true, 105},
      {"3 to 1, deadwood gap 17: unbalanced, but 2.0 is not above 2.0", {3, 1, {10, 10, 10}, {10}},
       GModeClassic, 0, kGap17, kComputer39, true, kComputerStock, 0, false, {}, false, kNoCard},
      {"3 to 1, deadwood gap 18: the standing case", {3, 1, {10, 10, 10}, {10}}, GModeClassic, 0,
       kGap18, kComputer39, true, kComputerStock, 0, true, {70}, true, 105},
      {"Classic, level, deadwood gap 21: nothing", kLevel, GModeClassic, 0, kGap21, kComputer39,
       true, kComputerStock, 0, false, {}, false, kNoCard},
      {"Classic, level, deadwood gap 22: the deadwood case, false even when a card moves", kLevel,
       GModeClassic, 0, kGap22, kComputer39, true, kComputerStock, 0, true, {70}, false, 105},
      {"Straight, level, deadwood gap 16: nothing", kLevel, GModeStraight, 0, kGap16, kComputer39,
       true, kComputerStock, 0, false, {}, false, kNoCard},
      {"Straight, level, deadwood gap 17: the deadwood case", kLevel, GModeStraight, 0, kGap17,
       kComputer39, true, kComputerStock, 0, true, {70}, false, 105},
      {"Straight counts hands only: a points gap of 90 is level", {1, 1, {100}, {10}},
       GModeStraight, 0, kGap8, kComputer39, true, kComputerStock, 0, false, {}, false, kNoCard},
      {"a hands-won count beyond the stored points sums only what is stored",
       {5, 4, {20, 20}, {10}}, GModeClassic, 0, kGap8, kComputer39, true, kComputerStock, 0, true, {70}, true, 105},
  };
  for (const ArrangeCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerStockTest, StockSizeLimits) {
  const MatchStanding fourToOne = {4, 1, {10, 10, 10, 10}, {10}};
  const ArrangeCase cases[] = {
      {"4 to 1, easy: 24 cards exceed 1.05 x 22, true and nothing moves", fourToOne, GModeClassic,
       0, kGap8, kComputer39, true, kComputerStock, 24, false, {}, true, kNoCard},
      {"4 to 1, easy, 23 cards: the chance 0.7 of no help met", fourToOne, GModeClassic, 0, kGap8,
       kComputer39, true, kComputerStock, 23, true, {69}, false, kNoCard},
      {"4 to 1, easy, 23 cards: helped", fourToOne, GModeClassic, 0, kGap8, kComputer39, true,
       kComputerStock, 23, true, {70}, true, 105},
      {"4 to 1, medium: 26 cards exceed 1.05 x 24", fourToOne, GModeClassic, 1, kGap8,
       kComputer39, true, kComputerStock, 26, false, {}, true, kNoCard},
      {"4 to 1, medium, 25 cards: helped with chance 0.4", fourToOne, GModeClassic, 1, kGap8,
       kComputer39, true, kComputerStock, 25, true, {60}, true, 105},
      {"4 to 1, hard, 27 cards: helped with chance 0.5", fourToOne, GModeClassic, 2, kGap8,
       kComputer39, true, kComputerStock, 27, true, {49}, false, kNoCard},
      {"4 to 1, a level outside 0..2 has the hard limit and chance", fourToOne, GModeClassic, 5,
       kGap8, kComputer39, true, kComputerStock, 27, true, {50}, true, 105},
      {"imbalance 10: 31 cards exceed 1.4 x 22", {10, 0, {}, {}}, GModeClassic, 0, kGap8,
       kComputer39, true, kComputerStock, 31, false, {}, true, kNoCard},
      {"imbalance 11: 1.5 x 22 covers the full stock", {11, 0, {}, {}}, GModeClassic, 0, kGap8,
       kComputer39, true, kComputerStock, 31, true, {70}, true, 105},
      {"an imbalance beyond the table uses 2.0", {40, 0, {}, {}}, GModeClassic, 2, kGap8,
       kComputer39, true, kComputerStock, 31, true, {50}, true, 105},
  };
  for (const ArrangeCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerStockTest, HelpsTheSideBehindAndHindersTheSideAhead) {
  const MatchStanding computerAhead = {1, 1, {35}, {60}};
  const MatchStanding computerOneUp = {0, 1, {}, {10}};
  const MatchStanding playerAhead = {4, 1, {10, 10, 10, 10}, {10}};
  const MatchStanding playerBehind = {1, 4, {10}, {10, 10, 10, 10}};
  const ArrangeCase cases[] = {
      {"computer ahead on points: hindered at the limit, no chance drawn", computerAhead,
       GModeClassic, 0, kGap8, kComputer39, true, kComputerStock, 22, true, {}, true, 409},
      {"computer ahead on points, one card over the limit", computerAhead, GModeClassic, 0, kGap8,
       kComputer39, true, kComputerStock, 23, false, {}, true, kNoCard},
      {"Straight, computer one hand up, above the hard limit: true", computerOneUp, GModeStraight,
       2, kGap8, kComputer39, true, kComputerStock, 27, false, {}, true, kNoCard},
      {"Straight, computer one hand up, at the limit: never hindered", computerOneUp,
       GModeStraight, 2, kGap8, kComputer39, true, kComputerStock, 26, true, {}, false, kNoCard},
      {"Straight, the player one hand down, above the limit: true", computerOneUp, GModeStraight,
       2, kGap8, kComputer39, false, kPlayerStock, 27, false, {}, true, kNoCard},
      {"Straight, the player one hand down, at the limit: never helped", computerOneUp,
       GModeStraight, 2, kGap8, kComputer39, false, kPlayerStock, 26, true, {}, false, kNoCard},
      {"the player ahead on a robot table: hindered, no chance drawn", playerAhead, GModeClassic,
       1, kGap8, kComputer39, false, kPlayerStock, 0, true, {}, true, 409},
      {"the player behind, easy: chance 0.5 of no help met", playerBehind, GModeClassic, 0, kGap8,
       kComputer39, false, kPlayerStock, 0, true, {49}, false, kNoCard},
      {"the player behind, easy: helped", playerBehind, GModeClassic, 0, kGap8, kComputer39, false,
       kPlayerStock, 0, true, {50}, true, 404},
      {"the player behind, hard: chance 0.7 of no help met", playerBehind, GModeClassic, 2, kGap8,
       kComputer39, false, kPlayerStock, 0, true, {69}, false, kNoCard},
      {"the player behind, hard: helped", playerBehind, GModeClassic, 2, kGap8, kComputer39, false,
       kPlayerStock, 0, true, {70}, true, 404},
      {"deadwood case, computer 40 against 15, hard: chance 0.5 of no help met", kLevel,
       GModeClassic, 2, kPlayer15, kComputer40, true, kComputerStock, 0, true, {49}, false,
       kNoCard},
      {"deadwood case, computer 40 against 15, hard: helped, still false", kLevel, GModeClassic, 2,
       kPlayer15, kComputer40, true, kComputerStock, 0, true, {50}, false, 105},
      {"deadwood case serving the player, who is ahead: hindered, false", kLevel, GModeClassic, 2,
       kPlayer15, kComputer40, false, kPlayerStock, 0, true, {}, false, 409},
      // 404 keeps the deadwood; 304 would lower it by 11 but comes later.
      {"helping takes the first card that does not raise the deadwood", playerBehind,
       GModeClassic, 0, kPlayerWithPairs, kComputer39, false, {404, 304}, 0, true, {50}, true,
       404},
      // No card keeps the deadwood; every one adds 10: the lowest rank, 310, goes on top.
      {"helping without a card that keeps the deadwood: the lower rank among tens", kLevel,
       GModeClassic, 2, kPlayer15, kComputer40, true, {413, 310, 212}, 0, true, {50}, false, 310},
      // 304 and 307 lower the deadwood by 11, 310 by 20: 304, the first that lowers it least.
      {"hindering when every card lowers the deadwood", playerAhead, GModeClassic, 0,
       kPlayerWithPairs, kComputer39, false, {310, 304, 307}, 0, true, {}, true, 304},
  };
  for (const ArrangeCase& c : cases) {
    expectCase(c);
  }
}

TEST_F(DecisionMakerStockTest, StockFactorByMatchImbalance) {
  // Each entry by the whole part of the imbalance. An imbalance below 1 is never unbalanced, so
  // entry 0 is never read; from entry 11 on every factor covers the full stock.
  const struct {
    int index;
    int factorPercent;
  } factors[] = {{1, 100},  {2, 100},  {3, 105},  {4, 110},  {5, 115},  {6, 120},  {7, 125},
                 {8, 130},  {9, 135},  {10, 140}, {11, 150}, {12, 200}, {13, 200}, {14, 200},
                 {15, 200}, {16, 200}, {17, 200}, {18, 200}, {19, 200}, {25, 200}};
  // Each level's limit tells the factor apart from its neighbours a little more finely.
  const struct {
    int level;
    int limit;
  } levels[] = {{0, 22}, {1, 24}, {2, 26}};
  for (const auto& f : factors) {
    for (const auto& l : levels) {
      expectArrangesUpTo(
          "imbalance " + std::to_string(f.index) + ", level " + std::to_string(l.level),
          f.index, l.level, arrangeableStock(f.factorPercent, l.limit));
    }
  }
}

TEST_F(DecisionMakerStockTest, StockLimitByLevel) {
  // At an imbalance of 1 (factor 1.0) the limit itself.
  const struct {
    int level;
    size_t limit;
  } limits[] = {{0, 22}, {1, 24}, {2, 26}, {3, 26}, {-1, 26}};
  for (const auto& l : limits) {
    expectArrangesUpTo("level " + std::to_string(l.level), 1, l.level, l.limit);
  }
}

TEST_F(DecisionMakerStockTest, ChanceThatTheSideBehindIsNotHelped) {
  const MatchStanding playerAhead = {4, 1, {10, 10, 10, 10}, {10}};
  const MatchStanding playerBehind = {1, 4, {10}, {10, 10, 10, 10}};
  const struct {
    bool forOpponent;
    int level;
    int noHelpPercent;
  } chances[] = {{true, 0, 70},  {true, 1, 60},  {true, 2, 50},  {true, 3, 50},
                 {false, 0, 50}, {false, 1, 60}, {false, 2, 70}, {false, 3, 70}};
  for (const auto& c : chances) {
    const MatchStanding standing = c.forOpponent ? playerAhead : playerBehind;
    const Cards& stock = c.forOpponent ? kComputerStock : kPlayerStock;
    const CardNumber helping = c.forOpponent ? 105 : 404;
    const std::string name = std::string(c.forOpponent ? "the computer" : "the player") +
                             " behind, level " + std::to_string(c.level);
    SCOPED_TRACE(name);
    // The draw just below the chance leaves the side alone, the draw at it helps.
    expectCase({"not helped", standing, GModeClassic, c.level, kGap8, kComputer39,
                c.forOpponent, stock, 0, true, {c.noHelpPercent - 1}, false, kNoCard});
    expectCase({"helped", standing, GModeClassic, c.level, kGap8, kComputer39, c.forOpponent,
                stock, 0, true, {c.noHelpPercent}, true, helping});
  }
}

TEST_F(DecisionMakerStockTest, ThePlayerAndComputerFormsServeTheirSide) {
  settings.difficulty = 0;
  table.standing = {1, 4, {10}, {10, 10, 10, 10}};
  table.stock = kPlayerStock;
  DecisionMaker& m = deal(kGap8, kComputer39);
  // The player is behind and helped; the computer, ahead, is hindered.
  scriptExactly(concat(keepOrder(4), {50}));
  EXPECT_TRUE(m.cheatPickFromDeckForPlayer(table, &table.detail));
  EXPECT_EQ(404, table.stock.back());
  EXPECT_TRUE(madeExactlyTheScriptedDraws());
  eng::Random::reset();
  scriptExactly(keepOrder(4));
  EXPECT_TRUE(m.cheatPickFromDeckForOpponent(table, &table.detail));
  EXPECT_EQ(409, table.stock.back());
  EXPECT_TRUE(madeExactlyTheScriptedDraws());
}

}  // namespace
