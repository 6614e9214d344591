/*
 * Exercises GameDetail in two ways: plain tests set its fields directly and check the values
 * derived from them, while the store tests pass it through saving and loading. The derived values
 * are the knock point, the spade flag, the target score, the dealer flag and the point totals. The
 * store tests check the exact bytes and keys as well as the restored fields, so a change of format
 * fails here even if save() and load() still agree with each other.
 */
#include "rules/GameDetail.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rules/AICalculator.h"
#include "rules/OnlineTableView.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

// In Oklahoma the up-card's rank, capped at 10, is the knock point, and an ace gives 0: 105 gives
// 5, 313 has rank 13 and gives 10, 401 gives 0. The other variants listed expect 10 whatever the
// up-card, which the rows with 101 and 202 show.
TEST(GameDetailTest, KnockPointByVariantAndUpCard) {
  struct Case {
    GMode mode;
    CardNumber upCard;
    int knockPoint;
  } cases[] = {
      {GModeOklahoma, 105, 5},  {GModeOklahoma, 110, 10}, {GModeOklahoma, 111, 10},
      {GModeOklahoma, 212, 10}, {GModeOklahoma, 313, 10}, {GModeOklahoma, 413, 10},
      {GModeOklahoma, 402, 2},  {GModeOklahoma, 101, 0},  {GModeOklahoma, 401, 0},
      {GModeClassic, 101, 10},  {GModeClassic, 403, 10},  {GModeStraight, 101, 10},
      {GModeStraight, 405, 10}, {GModeHollywood, 101, 10}, {GModeHollywood, 202, 10},
  };
  for (const Case& c : cases) {
    GameDetail detail;
    detail.gameMode = c.mode;
    detail.firstDiscard = c.upCard;
    EXPECT_EQ(detail.getKnockPoint(), c.knockPoint)
        << "variant " << c.mode << ", up-card " << c.upCard;
  }
}

TEST(GameDetailTest, OnlySpadesCountAsSpadeUpCards) {
  GameDetail detail;
  for (CardNumber card : makeFullDeck()) {
    detail.firstDiscard = card;
    EXPECT_EQ(detail.isFirstCardSpade(), cardSuit(card) == kSuitSpades) << card;
  }
}

// The server's target counts only when the match is online and the table has a record; otherwise
// winPoint is used. The sign is checked after that choice, so 0 or -20 from the server becomes 100
// and not the stored 150, and the replacement is logged.
TEST(GameDetailTest, TargetScoreComesFromTheTableOnlineAndIsNeverZeroOrLess) {
  struct Case {
    const char* name;
    bool online;
    bool tableRecord;
    int serverPoints;
    int winPoint;
    int expected;
    bool logged;
  } cases[] = {
      {"offline", false, true, 250, 150, 150, false},
      {"online takes the server's target", true, true, 250, 150, 250, false},
      {"online without a table record", true, false, 250, 150, 150, false},
      {"a server target of 0", true, true, 0, 150, 100, true},
      {"a negative server target", true, true, -20, 150, 100, true},
      {"a stored target of 0", false, true, 250, 0, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The detail is never handed this table, so getWinGamePoint() has to find it on its own; the
    // table must exist before the call.
    FakeOnlineTable table;
    table.hasRecord = c.tableRecord;
    table.gamePoints = c.serverPoints;
    GameDetail detail;
    detail.isOnline = c.online;
    detail.winPoint = c.winPoint;
    LogCapture log;
    EXPECT_EQ(detail.getWinGamePoint(), c.expected);
    EXPECT_EQ(!log.lines.empty(), c.logged);
  }
}

TEST(GameDetailTest, OnlineWithoutAnyTableViewUsesTheMatchTarget) {
  GameDetail detail;
  detail.isOnline = true;
  // 75 differs from the fallback of 100, so the result shows which of the two was used.
  detail.winPoint = 75;
  EXPECT_EQ(detail.getWinGamePoint(), 75);
}

TEST(GameDetailTest, FactoriesAndDealerFlag) {
  FakeRulesSettings settings;
  // Level 1 differs from the 2 expected of the longer create() below, so the test tells apart the
  // form that takes the level from the settings and the one that does not.
  settings.difficulty = 1;
  std::shared_ptr<GameDetail> plain = GameDetail::create(GModeStraight);
  EXPECT_EQ(plain->gameMode, GModeStraight);
  EXPECT_EQ(plain->aiLevel, 1);
  EXPECT_EQ(plain->minimumBet, 500);
  EXPECT_EQ(plain->winPoint, 100);
  EXPECT_FALSE(plain->isOnline);

  std::shared_ptr<GameDetail> match = GameDetail::create(GModeOklahoma, {10, 25}, {7}, true);
  EXPECT_EQ(match->gameMode, GModeOklahoma);
  EXPECT_EQ(match->aiLevel, 2);
  EXPECT_EQ(match->getPlayerPoint(), 35);
  EXPECT_EQ(match->getOpponentPoint(), 7);
  EXPECT_TRUE(match->getPlayerDealer());
  match->switchDealer();
  EXPECT_FALSE(match->getPlayerDealer());
  match->switchDealer();
  EXPECT_TRUE(match->getPlayerDealer());
  // Each setter starts from the opposite state, so one that did nothing would fail.
  match->setOpponentDealer();
  EXPECT_FALSE(match->getPlayerDealer());
  match->setPlayerDealer();
  EXPECT_TRUE(match->getPlayerDealer());
}

TEST(GameDetailTest, CalculatorKeepsTheMatchWithoutOwningIt) {
  auto detail = std::make_unique<GameDetail>();
  detail->winPoint = 250;
  std::unique_ptr<AICalculator> calculator = AICalculator::createWithGameDetail(detail.get());
  ASSERT_NE(calculator, nullptr);
  EXPECT_EQ(calculator->getGameDetail(), detail.get());
  // Were the calculator to delete the detail, the read below would touch freed memory and the
  // unique_ptr would free it a second time.
  calculator.reset();
  // The match outlives the calculator.
  EXPECT_EQ(detail->getWinGamePoint(), 250);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the store have a
// fixture name of their own.
class GameDetailStoreTest : public RulesStoreTest {};

TEST_F(GameDetailStoreTest, SaveAndLoadRoundTripByteExact) {
  GameDetail saved;
  saved.gameMode = GModeHollywood;
  saved.firstDiscard = 409;
  saved.minimumBet = 5000;
  saved.winPoint = 50;
  saved.isPlayerDealer = true;
  saved.isOnline = true;
  saved.aiLevel = 0;
  saved.vecPlayerPoints = {12, -3, 0x01020304};
  saved.vecOpponentPoints = {};
  // Compared as a difference, so earlier flushes do not matter: one save() flushes once, not once
  // per key.
  int flushesBefore = store()->flushCount();
  saved.save();
  EXPECT_EQ(store()->flushCount(), flushesBefore + 1);
  // Each number takes four bytes, lowest first: -3 is FD FF FF FF and 0x01020304 is 4 3 2 1. The
  // keys are spelled out because matches already stored depend on them.
  EXPECT_EQ(store()->getData("GameDetail_vecPlayerPoints"),
            eng::Bytes(std::vector<uint8_t>{12, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
  EXPECT_EQ(store()->getData("GameDetail_vecOpponentPoints").getSize(), 0u);
  EXPECT_EQ(store()->getInt("GameDetail_gameMode"), GModeHollywood);
  EXPECT_TRUE(store()->getBool("GameDetail_isPlayerDealer"));
  EXPECT_EQ(store()->getInt("GameDetail_firstDiscard"), 409);
  EXPECT_EQ(store()->getInt("GameDetail_minimumBet"), 5000);
  EXPECT_EQ(store()->getInt("GameDetail_winPoint"), 50);

  restart();
  GameDetail restored;
  restored.load();
  // Each key must be read with the type it was written with.
  EXPECT_EQ(store()->typeMismatchCount(), 0);
  EXPECT_EQ(restored.vecPlayerPoints, saved.vecPlayerPoints);
  EXPECT_TRUE(restored.vecOpponentPoints.empty());
  EXPECT_EQ(restored.gameMode, GModeHollywood);
  EXPECT_EQ(restored.firstDiscard, 409);
  EXPECT_TRUE(restored.isPlayerDealer);
  EXPECT_EQ(restored.minimumBet, 5000);
  EXPECT_EQ(restored.winPoint, 50);
  // Only offline matches are saved: the level and the online flag are not stored.
  EXPECT_EQ(restored.aiLevel, 2);
  EXPECT_FALSE(restored.isOnline);
}

TEST_F(GameDetailStoreTest, LoadingNothingGivesZerosAndAFallbackTarget) {
  GameDetail restored;
  // The leftover entry shows that load() replaces the list even when nothing is stored, rather
  // than appending to it.
  restored.vecPlayerPoints = {4};
  restored.load();
  EXPECT_TRUE(restored.vecPlayerPoints.empty());
  EXPECT_TRUE(restored.vecOpponentPoints.empty());
  EXPECT_EQ(restored.gameMode, 0);
  EXPECT_EQ(restored.firstDiscard, 0);
  EXPECT_FALSE(restored.isPlayerDealer);
  EXPECT_EQ(restored.minimumBet, 0);
  EXPECT_EQ(restored.winPoint, 0);
  LogCapture log;
  EXPECT_EQ(restored.getWinGamePoint(), 100);
}

// Ten bytes hold two whole numbers, 5 and 9; the last two bytes are too few for a third and are
// dropped.
TEST_F(GameDetailStoreTest, PointListsIgnoreTrailingBytes) {
  store()->setData("GameDetail_vecOpponentPoints",
                   eng::Bytes(std::vector<uint8_t>{5, 0, 0, 0, 9, 0, 0, 0, 1, 2}));
  GameDetail restored;
  restored.load();
  EXPECT_EQ(restored.vecOpponentPoints, (std::vector<int>{5, 9}));
}

// Only the final total is clamped to the range of int. For {kMax, 1, -1}, clamping after each
// addition would end at kMax - 1 instead of kMax, and adding in plain int would overflow, which is
// undefined behaviour.
TEST_F(GameDetailStoreTest, PointTotalsOfHugeStoredListsSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    std::vector<int> points;
    int total;
  } cases[] = {
      {"two of the largest", {kMax, kMax}, kMax},
      {"one past the largest", {kMax, 1}, kMax},
      {"exactly the largest", {kMax - 1, 1}, kMax},
      {"the total fits though a partial sum does not", {kMax, 1, -1}, kMax},
      {"one past the smallest", {kMin, -1}, kMin},
      {"exactly the smallest", {kMin + 1, -1}, kMin},
      {"both ends", {kMin, kMax}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store()->setData(GameDetail::kKeyPlayerPoints, encodeIntList(c.points));
    store()->setData(GameDetail::kKeyOpponentPoints, encodeIntList(c.points));
    GameDetail restored;
    restored.load();
    EXPECT_EQ(restored.vecPlayerPoints, c.points) << "the lists load as stored";
    EXPECT_EQ(restored.getPlayerPoint(), c.total);
    EXPECT_EQ(restored.getOpponentPoint(), c.total);
  }
}

}  // namespace
