// Screen metrics, table panel positions, running-scene lookups and the game-server connection.
#include "engine/base/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "gameserver/client/LocalServer.h"
#include "online/BaseGameServer.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"
#include "tests/app/AppGlobalTestSupport.h"

namespace {

// These tests drive the global state's screen-dependent parts: the scale worked out from the view,
// the lookups that search the running scene, the panel positions and the connection calls. The
// fixture installs an in-process server before a test body runs and removes it afterwards.
// runScene puts a screen under a new scene, behind the scene's camera, and steps the host once, so
// that the lookups can be asked about it. The connection tests build on the same lookups, because
// what a disconnect does depends on whether a table is running.
class AppGlobalScreenTest : public AppGlobalFixture {
 protected:
  // The resources as the application finds them.
  // Connections go to an in-process server, never to whatever listens on this machine.
  AppGlobalScreenTest() {
    eng::FileUtils::getInstance()->addSearchPath("res");
    gsServer = gs::LocalServer::install();
  }
  ~AppGlobalScreenTest() override {
    // The connection is dropped while the in-process server is still installed; the base fixture
    // then discards the global state and the store.
    BaseGameServer::getInstance()->disconnectToServer();
    gs::LocalServer::uninstall();
  }
  boost::shared_ptr<gs::LocalServer> gsServer;

  // Runs a new scene holding root (the scene's camera stays its first child).
  void runScene(eng::Node* root) {
    eng::Scene* scene = eng::Scene::create();
    if (root) scene->addChild(root);
    engine()->runWithScene(scene);
    host.step();
  }
};

TEST_F(AppGlobalScreenTest, ScaleCoversTheScreenWithTheDesignAreaInEitherOrientation) {
  struct Case {
    float width, height;
    float scale;
    float scaledWidth, scaledHeight;
    float offsetX, offsetY;
  };
  // The expected scale is the larger of long side / 1136 and short side / 640. For 1536 x 2048
  // these are 1.803 and 2.4, so 2.4 wins and the scaled height is 2048 / 2.4 = 853.333. The offset
  // is half of what the scaled frame has beyond 640 x 1136, here (853.333 - 1136) / 2 = -141.333.
  // For 1920 x 1080 the offsets are (1136 - 640) / 2 = 248 and (639 - 1136) / 2 = -248.5.
  const std::vector<Case> cases = {
      {640, 1136, 1.0f, 640, 1136, 0, 0},
      {1080, 1920, 1920.0f / 1136, 639.0f, 1136.0f, -0.5f, 0},
      {1920, 1080, 1920.0f / 1136, 1136.0f, 639.0f, 248.0f, -248.5f},
      {1536, 2048, 2.4f, 640.0f, 853.333f, 0, -141.333f},
      {750, 1334, 1334.0f / 1136, 638.68f, 1136.0f, -0.66f, 0},
  };
  for (const Case& c : cases) {
    eng::View* view = eng::View::create("metrics");
    view->setFrameSize(c.width, c.height);
    engine()->setView(view);
    AppGlobal* g = global();
    g->calculateScreen();
    const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_NEAR(g->uiScale, c.scale, 1e-4) << name;
    EXPECT_EQ(g->visibleSize, eng::Size(c.width, c.height)) << name;
    EXPECT_EQ(g->visibleOrigin, eng::Vec2(0, 0)) << name;
    EXPECT_NEAR(g->scaledFrameSize.width, c.scaledWidth, 0.01) << name;
    EXPECT_NEAR(g->scaledFrameSize.height, c.scaledHeight, 0.01) << name;
    EXPECT_NEAR(g->designOffset.x, c.offsetX, 0.01) << name;
    EXPECT_NEAR(g->designOffset.y, c.offsetY, 0.01) << name;
  }
}

TEST_F(AppGlobalScreenTest, ScaleStaysUsableBeforeAnyViewExists) {
  engine()->setView(nullptr);
  eng::test::LogCapture log;
  AppGlobal* g = global();
  g->calculateScreen();
  // The scale falls back to 1 and not to 0, so code that divides by it still gets finite numbers.
  EXPECT_EQ(g->uiScale, 1.0f);
  EXPECT_EQ(g->scaledFrameSize, eng::Size(0, 0));
  EXPECT_TRUE(log.contains("no visible area"));
}

TEST_F(AppGlobalScreenTest, LookupsFindOnlyTheirOwnScreenAsTheRunningScenesSecondChild) {
  EXPECT_EQ(AppGlobal::getGamePlayScene(), nullptr) << "no scene runs";
  EXPECT_EQ(AppGlobal::getMainMenuScene(), nullptr);

  runScene(nullptr);
  EXPECT_EQ(AppGlobal::getGamePlayScene(), nullptr) << "only the camera";

  MainMenu* menu = MainMenu::create();
  runScene(menu);
  EXPECT_EQ(AppGlobal::getMainMenuScene(), menu);
  EXPECT_EQ(AppGlobal::getGamePlayScene(), nullptr);

  GamePlayScene* table = GamePlayScene::newInstance();
  runScene(table);
  EXPECT_EQ(AppGlobal::getGamePlayScene(), table);
  EXPECT_EQ(AppGlobal::getMainMenuScene(), nullptr);

  // A table that is not the second child is not the running table.
  eng::Scene* scene = eng::Scene::create();
  // The plain node takes the second place after the camera and pushes the table to the third,
  // where the lookup must not find it.
  scene->addChild(eng::Node::create());
  scene->addChild(GamePlayScene::newInstance());
  engine()->runWithScene(scene);
  host.step();
  EXPECT_EQ(AppGlobal::getGamePlayScene(), nullptr);
}

TEST_F(AppGlobalScreenTest, PanelPositionsUseTheBoxCentreOrTheWorldPosition) {
  AppGlobal* g = global();
  EXPECT_EQ(g->getPanelPlayerCardsPos(), eng::Vec2::ZERO) << "no table bound yet";
  eng::Node* parent = eng::Node::create();
  parent->setPosition(eng::Vec2(100, 50));
  eng::Node* panel = eng::Node::create();
  panel->setContentSize(eng::Size(200, 80));
  panel->setAnchorPoint(eng::Vec2(0, 0));
  panel->setPosition(eng::Vec2(10, 20));
  parent->addChild(panel);
  g->panelPlayerCards = panel;
  g->panelDeck = panel;
  // The parent's offset is left out and half the size is added: 10 + 200 / 2 = 110 and 20 + 80 / 2
  // = 60.
  EXPECT_EQ(g->getPanelPlayerCardsPos(), eng::Vec2(110, 60)) << "in the parent's space";
  // The size plays no part here; the parent's position is added instead: 100 + 10 = 110 and 50 +
  // 20 = 70.
  EXPECT_EQ(g->getPanelDeckPos(), eng::Vec2(110, 70)) << "in world space";
  g->panelPlayerCards = nullptr;
  g->panelDeck = nullptr;
}

TEST_F(AppGlobalScreenTest, ConnectStartsAConnectionOnceAndDisconnectCancelsIt) {
  BaseGameServer* server = BaseGameServer::getInstance();
  AppGlobal::connectToServer();
  EXPECT_TRUE(server->isConnecting());
  AppGlobal::connectToServer();  // already under way: nothing more
  EXPECT_TRUE(server->isConnecting());

  // Without a table, no main menu is asked for.
  runScene(MainMenu::create());
  AppGlobal::disconnectToServer();
  EXPECT_FALSE(server->isConnecting());
  EXPECT_FALSE(server->isConnected());
  // A second of host time gives a wrongly requested scene change the chance to show up.
  host.runFor(1.0);
  EXPECT_EQ(engine()->getNextScene(), nullptr);
}

TEST_F(AppGlobalScreenTest, DisconnectDuringAMatchReturnsToTheMainMenu) {
  GamePlayScene* table = GamePlayScene::newInstance();
  runScene(table);
  AppGlobal::connectToServer();
  // No frame runs between the two calls, so this cancels an attempt that is still under way.
  AppGlobal::disconnectToServer();
  EXPECT_FALSE(BaseGameServer::getInstance()->isConnecting());
  ASSERT_TRUE(host.runUntil([] { return AppGlobal::getMainMenuScene() != nullptr; }, 2.0));

  // Not connected: nothing happens, not even on a table.
  runScene(GamePlayScene::newInstance());
  // The attempt was cancelled above and no new one was started, so this call finds nothing to end
  // and the table has to stay.
  AppGlobal::disconnectToServer();
  host.runFor(1.0);
  EXPECT_NE(AppGlobal::getGamePlayScene(), nullptr);

  // Asked not to build scenes (the application's end): only the connection goes.
  AppGlobal::connectToServer();
  AppGlobal::disconnectToServer(false);
  EXPECT_FALSE(BaseGameServer::getInstance()->isConnecting());
  host.runFor(1.0);
  EXPECT_NE(AppGlobal::getGamePlayScene(), nullptr);
}

}  // namespace
