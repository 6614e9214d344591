// The start of a match: the offline detail of a variant, the loading box and the new table
// 0.7 s later, the in-game flag of a start from a running table, the coin check, and the
// pending mark that keeps a second start out.
#include "MainMenuTestFixture.h"
#include "engine/ui/Button.h"

class GameModeLayerStartTest : public MenuFixture {
 protected:
  GameModeLayerStartTest() { setCoins(100000); }
};

TEST_F(GameModeLayerStartTest, OfflineDetailTakesTheVariantsStoredWagerAndTarget) {
  struct Case {
    GMode mode;
    int storedIndex;  // the record used
  } cases[] = {{GModeClassic, 0}, {GModeStraight, 1}, {GModeOklahoma, 2}, {GModeHollywood, 3},
               {7, 0}, {GModeOnePlayer, 0}};
  AppGlobal* global = AppGlobal::getInstance();
  for (int i = 0; i < 4; ++i) {
    global->defaultSettings[i].gameBet = 1000 + i;
    global->defaultSettings[i].gamePoints = 10 + i;
  }
  int dealer = 0;
  for (const Case& c : cases) {
    std::shared_ptr<GameDetail> detail = GameModeLayer::createOfflineDetail(c.mode);
    EXPECT_EQ(detail->gameMode, c.mode);
    EXPECT_EQ(detail->minimumBet, 1000 + c.storedIndex) << c.mode;
    EXPECT_EQ(detail->winPoint, 10 + c.storedIndex) << c.mode;
    EXPECT_FALSE(detail->isOnline);
    dealer += detail->isPlayerDealer;
  }
  // The dealer flag is drawn with one chance in two.
  int dealt = 0;
  for (int i = 0; i < 200; ++i) {
    std::shared_ptr<GameDetail> detail = GameModeLayer::createOfflineDetail(GModeClassic);
    dealt += detail->isPlayerDealer;
  }
  EXPECT_GT(dealt, 60);
  EXPECT_LT(dealt, 140);
}

TEST_F(GameModeLayerStartTest, TheLoadingBoxShowsThenANewSceneHoldsTheTable) {
  eng::Scene* old = scene;
  GameModeLayer::onClickStraight(nullptr);
  ASSERT_EQ(loadingBoxes(), 1);
  GeneralMessageBox* box = boxes()[0];
  EXPECT_EQ(box->getLocalZOrder(), GeneralMessageBox::kDepth);
  EXPECT_FALSE(box->getButtonCancel()->isVisible());
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Loading...");
  host.runFor(0.65);
  EXPECT_EQ(engine()->getRunningScene(), old);
  host.runFor(0.1);
  ASSERT_NE(engine()->getRunningScene(), old);
  ASSERT_NE(table(), nullptr);
  // The new scene holds the table alone: the box went with the old scene.
  EXPECT_TRUE(childrenOf<GeneralMessageBox>(engine()->getRunningScene()).empty());
  EXPECT_FALSE(GameModeLayer::isStartPending());
}

TEST_F(GameModeLayerStartTest, StartingFromARunningTableSetsTheInGameFlagAgainHalfASecondLater) {
  GeneralFunction* services = GeneralFunction::sharedGeneralFunction();
  // From the menu no timer is needed: the new table sets the flag itself when it deals.
  services->inGamePlayScene = false;
  GameModeLayer::onClickClassic(nullptr);
  host.runFor(0.75);
  ASSERT_NE(table(), nullptr);
  EXPECT_FALSE(engine()->getRunningScene()->isScheduled(GameModeLayer::kDelayInitKey));
  host.runFor(1.0);
  EXPECT_TRUE(services->inGamePlayScene);

  // From a table: the old table clears the flag as it goes, the new scene sets it again half a
  // second later.
  GameModeLayer::onClickClassic(nullptr);
  host.runFor(0.75);
  EXPECT_TRUE(engine()->getRunningScene()->isScheduled(GameModeLayer::kDelayInitKey));
  services->inGamePlayScene = false;
  host.runFor(0.4);
  EXPECT_TRUE(engine()->getRunningScene()->isScheduled(GameModeLayer::kDelayInitKey));
  host.runFor(0.2);
  EXPECT_FALSE(engine()->getRunningScene()->isScheduled(GameModeLayer::kDelayInitKey));
  EXPECT_TRUE(services->inGamePlayScene);
}

TEST_F(GameModeLayerStartTest, AnOfflineWagerThePlayerCannotPayIsRefusedWithTheCoinBox) {
  struct Case {
    int coins;
    int wager;
    bool online;
    bool starts;
  } cases[] = {{600, 600, false, true},  {599, 600, false, false}, {0, 0, false, false},
               {1, 0, false, true},      {1, -5, false, true},     {0, 600, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, wager " + std::to_string(c.wager));
    restart();
    setCoins(c.coins);
    engine()->runWithScene(scene = eng::Scene::create());
    host.step();
    std::shared_ptr<GameDetail> detail = GameDetail::create(GModeClassic, {}, {}, true);
    detail->minimumBet = c.wager;
    detail->isOnline = c.online;
    GameModeLayer::startGameWithGameDetail(detail);
    EXPECT_EQ(loadingBoxes(), c.starts ? 1 : 0);
    EXPECT_EQ(noCoinsBoxShown(), !c.starts);
    host.runFor(0.8);
    EXPECT_EQ(table() != nullptr, c.starts);
    EXPECT_FALSE(GameModeLayer::isStartPending());
  }
}

TEST_F(GameModeLayerStartTest, ASecondStartWhileOneIsPendingIsDropped) {
  GameModeLayer::onClickClassic(nullptr);
  EXPECT_TRUE(GameModeLayer::isStartPending());
  GameModeLayer::onClickHollywood(nullptr);
  GameModeLayer::startGameWithGameDetail(GameDetail::create(GModeOklahoma, {}, {}, false));
  EXPECT_EQ(loadingBoxes(), 1);
  eng::Scene* old = engine()->getRunningScene();
  host.runFor(0.75);
  eng::Scene* started = engine()->getRunningScene();
  EXPECT_NE(started, old);
  host.runFor(1.0);
  EXPECT_EQ(engine()->getRunningScene(), started);
  // Once the table is up, the next start goes through.
  GameModeLayer::onClickClassic(nullptr);
  EXPECT_TRUE(GameModeLayer::isStartPending());
}

TEST_F(GameModeLayerStartTest, AStartCutShortByASceneChangeEndsItsMarkAndShowsNoTable) {
  GameModeLayer::onClickClassic(nullptr);
  host.runFor(0.3);
  eng::Scene* other = eng::Scene::create();
  engine()->replaceScene(other);
  host.runFor(1.0);
  EXPECT_EQ(engine()->getRunningScene(), other);
  EXPECT_EQ(table(), nullptr);
  EXPECT_FALSE(GameModeLayer::isStartPending());
  GameModeLayer::onClickClassic(nullptr);
  host.runFor(0.8);
  EXPECT_NE(table(), nullptr);
}
