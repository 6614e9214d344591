/*
 * Checks the arithmetic behind the table's pictures and the computer's decision to knock, without
 * a scene or widgets. The geometry tests call plain functions for the fan, the flat row, the meld
 * columns, the lifted card and the pile's scatter, and compare them with worked numbers. The knock
 * tests pass a view of the hand to decideComputerKnock together with two callbacks, one for
 * lay-offs and one for chance. The fixture scripts the answers and records the questions, so a
 * test sees the decision and also how it was reached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rules/CardText.h"
#include "table/ComputerKnock.h"
#include "table/HandGeometry.h"
#include "table/PileScatter.h"

namespace {

// A card panel 600 wide and 160 high centred on (320, 100): the circle's radius is 600 and its
// top (player) or bottom (opponent) touches y = 120.
constexpr float kWidth = 600, kHeight = 160, kCx = 320, kCy = 100;

// The player's circle has its centre at y = -480 and the opponent's at y = 720. Slots lie
// symmetrically about 360 or 180 degrees: eleven cards put index 5 exactly there, while ten put it
// half a step beyond, at 362.3376. The player's slots run left to right and the opponent's right
// to left, so index 0 has x 104.60 for one and 535.40 for the other.
TEST(FanSlotTest, SlotsSplitTheFanEvenlyAroundTheTopOrBottom) {
  struct Case {
    bool opponent;
    int count, index;
    float angle, x, y;
  } cases[] = {
      {false, 10, 0, 338.961f, 104.60f, 80.00f},   {false, 10, 5, 362.3376f, 344.47f, 119.50f},
      {false, 10, 9, 381.0389f, 535.40f, 80.00f},  {false, 11, 0, 338.5714f, 100.80f, 78.52f},
      {false, 11, 5, 360.0f, 320.00f, 120.00f},    {false, 11, 10, 381.4286f, 539.20f, 78.52f},
      {true, 10, 0, 158.961f, 535.40f, 160.00f},   {true, 10, 5, 182.3376f, 295.53f, 120.50f},
      {true, 10, 9, 201.0389f, 104.60f, 160.00f},  {true, 11, 0, 158.5714f, 539.20f, 161.48f},
      {true, 11, 5, 180.0f, 320.00f, 120.00f},     {true, 11, 10, 201.4286f, 100.80f, 161.48f},
  };
  for (const Case& c : cases) {
    const FanSlot slot = fanSlot(c.index, c.count, kWidth, kHeight, kCx, kCy, c.opponent);
    const std::string what = std::string(c.opponent ? "opponent" : "player") + " slot " +
                             std::to_string(c.index) + " of " + std::to_string(c.count);
    EXPECT_NEAR(c.angle, slot.angle, 0.001) << what;
    EXPECT_NEAR(c.x, slot.x, 0.01) << what;
    EXPECT_NEAR(c.y, slot.y, 0.01) << what;
  }
}

// startX is the centre of the first card. Two cards with a step of 70 about the area's centre 250
// start at 215. Eleven cards have to share 400, so the step is (400 - 100) / 10 = 30 and the first
// centre is half a card in, at 100. An empty row returns the area's own start and width.
TEST(FlatRowTest, CentredWhileItFitsThenSqueezedToFillTheArea) {
  // Cards 100 wide in an area from x 50, 400 wide.
  struct Case {
    const char* what;
    int count;
    float areaWidth, startX, step;
  } cases[] = {
      {"no card: the area", 0, 400, 50, 400},
      {"one card stands in the middle", 1, 400, 250, 70},
      {"one card in an area narrower than half a card", 1, 40, 70, 70},
      {"two cards centred", 2, 400, 215, 70},
      // 4 cards: A - 3W = 100 >= W/2, still the centred 0.7 step.
      {"four cards, on the boundary of fitting", 4, 350, 120, 70},
      // 5 cards: A - 4W = 0 < W/2; s = (400 - 100)/4 = 75 > 70: centred.
      {"five cards: squeezed step wider than 0.7", 5, 400, 110, 70},
      // 5 cards in 380: s = 70, not above 0.7 W: the row fills the area.
      {"five cards: squeezed step exactly 0.7", 5, 380, 100, 70},
      {"eleven cards fill the area", 11, 400, 100, 30},
  };
  for (const Case& c : cases) {
    const FlatRow row = flatRow(c.count, 100, 50, c.areaWidth);
    EXPECT_FLOAT_EQ(c.startX, row.startX) << c.what;
    EXPECT_FLOAT_EQ(c.step, row.step) << c.what;
  }
}

// A column is its share of the area less a gap on both sides: two melds get 1000 / 2 - 2 * 20 =
// 460. Three melds differ by orientation. Landscape uses a gap of 8, while portrait uses none and
// makes each column 35 wider than its third, with a shift of 35 per column.
TEST(MeldColumnsTest, GapsAndWidthsPerMeldCountAndOrientation) {
  struct Case {
    int melds;
    bool landscape;
    float gap, width, shift;
  } cases[] = {
      {0, false, 0, 1000, 0},      {1, false, 0, 1000, 0},     {2, false, 20, 460, 0},
      {3, true, 8, 317.3333f, 0},        {3, false, 0, 368.3333f, 35}, {4, false, 20, 210, 0},
  };
  for (const Case& c : cases) {
    const MeldColumns columns = meldColumns(c.melds, 1000, 100, c.landscape);
    const std::string what = std::to_string(c.melds) + (c.landscape ? " landscape" : " portrait");
    EXPECT_FLOAT_EQ(c.gap, columns.gap) << what;
    EXPECT_NEAR(c.width, columns.width, 0.001) << what;
    EXPECT_FLOAT_EQ(c.shift, columns.shiftPerColumn) << what;
  }
}

// The lift is a fifth of the card's height, 30 for 150, turned with the card. At -30 degrees it
// splits into 30 * sin(-30) = -15 across and 30 * cos(-30) = 25.98 up.
TEST(LiftOffsetTest, OutAlongTheCardsOwnDirection) {
  const LiftOffset upright = liftOffset(0, 150);
  EXPECT_NEAR(0, upright.dx, 1e-4);
  EXPECT_NEAR(30, upright.dy, 1e-4);
  const LiftOffset tilted = liftOffset(-30, 150);
  EXPECT_NEAR(-15, tilted.dx, 1e-4);
  EXPECT_NEAR(25.98, tilted.dy, 0.01);
}

// The three draws are reduced by remainder and subtracted from an upper limit: 7 - x % 15, 4 - y %
// 8 and 20 - r % 40. So 14, 7 and 39 give -7, -3 and -19, and 15, 8 and 40 start over at 7, 4 and
// 20. The first two cards drop the scattered turn. The opponent's cards add a full spin and take
// 1.5 times as long, which makes -19 into 341.
TEST(PileLandingTest, ScatterStaysInItsBoundsAndTheFirstTwoLieStraight) {
  struct Case {
    const char* what;
    size_t count;
    bool opponent;
    int x, y, r;
    float dx, dy, turn, factor;
    bool straight;
  } cases[] = {
      {"lowest draws", 3, false, 0, 0, 0, 7, 4, 20, 1, false},
      {"highest remainders", 3, false, 14, 7, 39, -7, -3, -19, 1, false},
      {"draws wrap past the span", 3, false, 15, 8, 40, 7, 4, 20, 1, false},
      {"second card lies straight", 2, false, 14, 7, 39, -7, -3, 0, 1, true},
      {"first card lies straight", 1, false, 3, 3, 3, 4, 1, 0, 1, true},
      {"opponent's third card spins once more", 3, true, 0, 0, 39, 7, 4, 341, 1.5f, false},
      {"opponent's second card spins only", 2, true, 0, 0, 39, 7, 4, 360, 1.5f, true},
  };
  for (const Case& c : cases) {
    const PileLanding landing = pileLanding(c.count, c.opponent, c.x, c.y, c.r);
    EXPECT_FLOAT_EQ(c.dx, landing.dx) << c.what;
    EXPECT_FLOAT_EQ(c.dy, landing.dy) << c.what;
    EXPECT_FLOAT_EQ(c.turn, landing.turn) << c.what;
    EXPECT_FLOAT_EQ(c.factor, landing.durationFactor) << c.what;
    EXPECT_EQ(c.straight, landing.straighten) << c.what;
  }
  // The factors 7 and 13 share no divisor with the spans 8 and 40, so these 200 draws reach every
  // remainder and therefore both ends of each range.
  for (int draw = 0; draw < 200; ++draw) {
    const PileLanding landing = pileLanding(5, false, draw, draw * 7, draw * 13);
    EXPECT_GE(landing.dx, -7);
    EXPECT_LE(landing.dx, 7);
    EXPECT_GE(landing.dy, -3);
    EXPECT_LE(landing.dy, 4);
    EXPECT_GE(landing.turn, -19);
    EXPECT_LE(landing.turn, 20);
  }
}

// The computer's knock with scripted chance: each chance answer is taken in order, and the
// probabilities asked for are recorded.
class ComputerKnockTest : public ::testing::Test {
 protected:
  GAME_STATUS decide(const ComputerKnockView& view, std::vector<bool> answers, int layOff = 0) {
    // The records are cleared first, so after each call they describe that decision alone. A
    // chance question beyond the scripted answers is answered with false.
    asked.clear();
    layOffAskedWith.clear();
    size_t next = 0;
    return decideComputerKnock(
        view,
        [this, layOff](const std::vector<CardNumber>& kept) {
          layOffAskedWith = kept;
          return layOff;
        },
        [&](float p) {
          asked.push_back(p);
          return next < answers.size() ? answers[next++] : false;
        });
  }
  // Eleven cards, deadwood KS 3H 2C and a 6 left after throwing the king... set per case.
  static ComputerKnockView view(std::vector<CardNumber> deadwood, int level, int player, int stock) {
    // The last card of the list is the one to be thrown, and its points are still part of
    // deadwoodPoints. For 202, 304 and 413 the sum is 2 + 4 + 10 = 16, which leaves 6 after the
    // king. An empty list has no discard.
    ComputerKnockView v;
    v.handSize = 11;
    v.deadwoodCards = deadwood;
    for (CardNumber c : deadwood) v.deadwoodPoints += cardDeadwood(c);
    v.discard = deadwood.empty() ? kNoCard : deadwood.back();
    v.level = level;
    v.playerDeadwood = player;
    v.stockCount = stock;
    return v;
  }
  // An empty list after a decision means that it was reached without chance.
  std::vector<float> asked;
  std::vector<CardNumber> layOffAskedWith;
};

// The level's chance is asked first: 0.2, 0.5, or 0.8 from level 2 up. A hit is enough only when
// the computer's remaining points do not exceed the player's; otherwise a toss at 0.5 decides.
// With 6 against 5 a hit still goes on to the toss, with 6 against 6 it knocks. Gin, big gin, a
// count above the knock point and a stock of one card or none are settled before chance is asked.
TEST_F(ComputerKnockTest, DeclaresPerCountChanceAndStock) {
  // Deadwood 2C 4H KS: after throwing the king, 6 points.
  const std::vector<CardNumber> six = {202, 304, 413};
  // 2C 9H KS: after throwing the king 11, one above the knock point.
  const std::vector<CardNumber> eleven = {202, 309, 413};
  // 2C 8H KS: 10 after the king, exactly on the knock point.
  const std::vector<CardNumber> ten = {202, 308, 413};
  struct Case {
    const char* what;
    std::vector<CardNumber> deadwood;
    int level, player, stock;
    std::vector<bool> answers;
    GAME_STATUS expected;
    std::vector<float> chances;
  } cases[] = {
      {"easy, ahead, the level's chance hits", six, 0, 20, 30, {true}, STATUS_OPPONENT_KNOCK, {0.2f}},
      {"easy, ahead, chance and toss miss", six, 0, 20, 30, {false, false}, STATUS_NONE, {0.2f, 0.5f}},
      {"easy, ahead, the toss hits", six, 0, 20, 30, {false, true}, STATUS_OPPONENT_KNOCK, {0.2f, 0.5f}},
      {"medium", six, 1, 20, 30, {true}, STATUS_OPPONENT_KNOCK, {0.5f}},
      {"hard", six, 2, 20, 30, {true}, STATUS_OPPONENT_KNOCK, {0.8f}},
      {"level 3 counts as hard", six, 3, 20, 30, {true}, STATUS_OPPONENT_KNOCK, {0.8f}},
      {"behind: a hit chance still tosses", six, 0, 5, 30, {true, false}, STATUS_NONE, {0.2f, 0.5f}},
      {"after exactly the player's count", six, 0, 6, 30, {true}, STATUS_OPPONENT_KNOCK, {0.2f}},
      {"one above the knock point", eleven, 2, 40, 30, {true, true}, STATUS_NONE, {}},
      {"exactly on the knock point", ten, 2, 40, 30, {true}, STATUS_OPPONENT_KNOCK, {0.8f}},
      {"two cards in the stock: no shortcut", six, 0, 20, 2, {false, false}, STATUS_NONE, {0.2f, 0.5f}},
      {"one card in the stock: always", six, 0, 0, 1, {}, STATUS_OPPONENT_KNOCK, {}},
      {"empty stock: always", six, 0, 0, 0, {}, STATUS_OPPONENT_KNOCK, {}},
      {"one deadwood card: gin", {413}, 0, 0, 30, {}, STATUS_OPPONENT_GIN, {}},
      {"no deadwood with 11 cards: big gin", {}, 0, 0, 30, {}, STATUS_OPPONENT_BIG_GIN, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, decide(view(c.deadwood, c.level, c.player, c.stock), c.answers))
        << c.what << " (" << handText(c.deadwood) << ")";
    EXPECT_EQ(c.chances, asked) << c.what;
  }
}

TEST_F(ComputerKnockTest, LayOffsLowerThePlayersCountAndOklahomaAndStraightLimitIt) {
  const std::vector<CardNumber> six = {202, 304, 413};
  // The player's 10 less 4 it could lay off is 6: just enough for the 6 left after the king.
  EXPECT_EQ(STATUS_OPPONENT_KNOCK, decide(view(six, 0, 10, 30), {true}, 4));
  EXPECT_EQ((std::vector<CardNumber>{202, 304}), layOffAskedWith) << "the discard is not offered";
  // With 5 points laid off the player is left with 5, less than the computer's 6, so the hit is
  // not enough and the missed toss ends it.
  EXPECT_EQ(STATUS_NONE, decide(view(six, 0, 10, 30), {true, false}, 5));

  ComputerKnockView oklahoma = view({202, 301, 413}, 2, 40, 30);  // 3 after the king
  oklahoma.knockPoint = 3;
  EXPECT_EQ(STATUS_OPPONENT_KNOCK, decide(oklahoma, {true}));
  oklahoma.deadwoodCards = {202, 302, 413};  // 4 after the king
  oklahoma.deadwoodPoints = 16;
  EXPECT_EQ(STATUS_NONE, decide(oklahoma, {true, true}));

  // In straight play an ordinary knock is refused before chance is asked, even at 6 points, while
  // a single deadwood card still declares gin.
  ComputerKnockView straight = view(six, 2, 40, 30);
  straight.straight = true;
  EXPECT_EQ(STATUS_NONE, decide(straight, {true, true}));
  EXPECT_TRUE(asked.empty());
  straight.deadwoodCards = {413};
  EXPECT_EQ(STATUS_OPPONENT_GIN, decide(straight, {}));
}

}  // namespace
