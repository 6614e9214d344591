// Start-up, the connection timer, the level-up listener, background, foreground and the end.
#include <memory>

#include "app/CustomEventName.h"
#include "app/GameApplication.h"
#include "app/GeneralFunction.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "gameserver/client/LocalServer.h"
#include "online/BaseGameServer.h"
#include "rules/RulesSettings.h"
#include "screens/LevelUpLayer.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"
#include "tests/app/AppGlobalTestSupport.h"

namespace {

class GameApplicationTest : public AppGlobalFixture {
 protected:
  // Connections go to an in-process server, never to whatever listens on this machine.
  GameApplicationTest() { gsServer = gs::LocalServer::install(); }
  // The order matters: the application ends first, then the client disconnects, and the in-process
  // server is removed last, so that nothing is still connected to it when it goes.
  ~GameApplicationTest() override {
    app.reset();
    BaseGameServer::getInstance()->disconnectToServer();
    gs::LocalServer::uninstall();
  }

  // Launches on a device of the frame size: the engine has no view yet, as on a device, unless
  // the test made one.
  void launch(const eng::Size& frame = eng::Size(1080, 1920)) {
    if (!keepView) engine()->setView(nullptr);
    app = std::make_unique<GameApplication>();
    ASSERT_TRUE(eng::launch(*app, frame));
  }
  // A connection was asked for: under way, or made (the in-process server answers at once).
  static bool connecting() {
    BaseGameServer* server = BaseGameServer::getInstance();
    return server->isConnecting() || server->isConnected();
  }
  // Looks at the direct children of the running scene and, while counting, also checks that each
  // popup sits at the popup depth.
  static int levelUpPopups() {
    const std::vector<LevelUpLayer*> popups =
        childrenOf<LevelUpLayer>(engine()->getRunningScene());
    for (LevelUpLayer* popup : popups) EXPECT_EQ(popup->getLocalZOrder(), LevelUpLayer::kDepth);
    return static_cast<int>(popups.size());
  }

  // Owned here so that a test can end the application early with reset() and go on checking the
  // engine afterwards.
  std::unique_ptr<GameApplication> app;
  boost::shared_ptr<gs::LocalServer> gsServer;
  // Has to be set before launch(), which otherwise clears the engine's view.
  bool keepView = false;
};

TEST_F(GameApplicationTest, LaunchBringsUpTheGlobalStateAndRunsTheMainMenu) {
  launch();
  const eng::ContextAttributes attributes = eng::View::getContextAttributes();
  EXPECT_EQ(attributes.redBits, 8);
  EXPECT_EQ(attributes.greenBits, 8);
  EXPECT_EQ(attributes.blueBits, 8);
  EXPECT_EQ(attributes.alphaBits, 8);
  EXPECT_EQ(attributes.depthBits, 24);
  EXPECT_EQ(attributes.stencilBits, 8);
  EXPECT_EQ(attributes.multisamplingCount, 0);

  ASSERT_NE(engine()->getView(), nullptr);
  EXPECT_EQ(engine()->getView()->getName(), "MyGame");
  EXPECT_FALSE(engine()->isDisplayStats());
  // The expected value is computed in float and then widened, because this comparison is exact:
  // 1.0 / 60.0 worked out in double is a slightly different number.
  EXPECT_EQ(engine()->getFrameInterval(), static_cast<double>(1.0f / 60.0f));
  EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"res"});
  EXPECT_EQ(engine()->getView()->getFrameSize(), eng::Size(1080, 1920));
  EXPECT_NE(GeneralFunction::peekInstance(), nullptr);

  // The global state exists with its metrics and first-run values before the first screen.
  EXPECT_NEAR(global()->uiScale, 1920.0f / 1136, 1e-4);
  EXPECT_EQ(global()->getUserCoins(), 4000);
  // The timer is registered with the application as its target, so a lookup needs both the key and
  // that pointer.
  EXPECT_TRUE(engine()->getScheduler()->isScheduled(GameApplication::kAppLaunchTimerKey,
                                                    app.get()));
  host.step();
  EXPECT_NE(AppGlobal::getMainMenuScene(), nullptr);
}

// The values are changed after the launch, so rules that had copied the settings at start-up would
// return the old ones.
TEST_F(GameApplicationTest, TheRulesReadThePlayersCurrentSettings) {
  launch();
  global()->setDifficulty(2);
  global()->setHardShufflingAmount(9);
  global()->setMeldsMode(1);
  global()->setSortByMode(1);
  const RulesSettings* settings = RulesSettings::getInstance();
  EXPECT_EQ(settings->getDifficulty(), 2);
  EXPECT_EQ(settings->getHardShufflingAmount(), 9);
  EXPECT_EQ(settings->getMeldsMode(), 1);
  EXPECT_EQ(settings->getSortByMode(), 1);
  // Takes the installed settings away again, as the rules would otherwise keep this object beyond
  // the test.
  RulesSettings::setInstance(nullptr);
}

TEST_F(GameApplicationTest, AnExistingViewIsKept) {
  eng::View* view = eng::View::create("host");
  engine()->setView(view);
  keepView = true;
  launch();
  EXPECT_EQ(engine()->getView(), view);
}

TEST_F(GameApplicationTest, TheServerConnectionIsAskedForOnceAfterOneAndAHalfSeconds) {
  launch();
  // Stops just short of 1.5 s; the next 0.1 s crosses it.
  host.runFor(1.45);
  EXPECT_FALSE(connecting());
  host.runFor(0.1);
  EXPECT_TRUE(connecting());
  EXPECT_FALSE(engine()->getScheduler()->isScheduled(GameApplication::kAppLaunchTimerKey,
                                                     app.get()));
  // With the connection dropped, a repeating timer would show itself, since the next 5 s have room
  // for three more periods of 1.5 s.
  BaseGameServer::getInstance()->disconnectToServer();
  host.runFor(5.0);
  EXPECT_FALSE(connecting()) << "a one-shot timer";
}

TEST_F(GameApplicationTest, BackgroundStopsTheFramesAndForegroundConnectsAtOnce) {
  launch();
  host.runFor(0.5);
  // At this point 0.5 s of the timer's 1.5 s has passed and 1.0 s is left.
  app->applicationDidEnterBackground();
  EXPECT_FALSE(engine()->isAnimating());
  host.runFor(3.0);
  // If background time counted, the clock would stand at 3.5 s and the timer would have fired long
  // ago.
  EXPECT_FALSE(connecting()) << "timers do not advance in the background";

  app->applicationWillEnterForeground();
  EXPECT_TRUE(engine()->isAnimating());
  // No frame has run since the return, so this connection comes from the foreground call and not
  // from the timer.
  EXPECT_TRUE(connecting());
  // The timer still fires 1.5 s of running time after launch; asking again changes nothing.
  host.runFor(1.1);
  EXPECT_FALSE(engine()->getScheduler()->isScheduled(GameApplication::kAppLaunchTimerKey,
                                                     app.get()));
  EXPECT_TRUE(connecting());

  // Every return asks again.
  BaseGameServer::getInstance()->disconnectToServer();
  app->applicationDidEnterBackground();
  app->applicationWillEnterForeground();
  EXPECT_TRUE(connecting());
}

TEST_F(GameApplicationTest, LevelUpShowsOnePopupButNotForTheFirstRunsLevel) {
  // Created before the launch, because the first run raises its level event during start-up.
  EventRecorder events({CustomEventName::kLevelUp});
  launch();
  host.runFor(0.5);
  EXPECT_EQ(events.count(CustomEventName::kLevelUp), 1) << "the first run's level 1";
  EXPECT_EQ(levelUpPopups(), 0);

  // Each call adds a whole level and raises one event, which takes the count from 1 to 3.
  global()->addUserLevel(1.0f);
  global()->addUserLevel(1.0f);
  EXPECT_EQ(events.count(CustomEventName::kLevelUp), 3);
  EXPECT_EQ(levelUpPopups(), 1) << "a second level-up finds the popup showing";
  EXPECT_TRUE(LevelUpLayer::isShowing());
}

// A run killed in the last reveal of a won match left its winnings owed: the next launch pays
// them, and the launch after that pays nothing more. Owed amounts a sound run never writes are
// dropped unpaid.
TEST_F(GameApplicationTest, WinningsLeftOwedArePaidOnceAtTheNextLaunch) {
  struct Owed {
    const char* name;
    int coins;
    float experience;
    int paidCoins;
  };
  // Experience equal to one match win is accepted and twice that is refused, and then the coins
  // stored beside it are dropped too, even though 1000 is a good amount by itself.
  const Owed cases[] = {
      {"a won match's winnings", 1000, GamePlayScene::kMatchWinExperience, 1000},
      {"negative coins", -1000, GamePlayScene::kMatchWinExperience, 0},
      {"more experience than a match gives", 1000, 2 * GamePlayScene::kMatchWinExperience, 0},
  };
  for (const Owed& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, since the first one leaves the player 1000 coins and some
    // experience richer.
    const int coins = global()->getUserCoins();
    const float level = global()->getUserLevel();
    store()->setInt(GamePlayScene::kKeyPendingWinCoins, c.coins);
    store()->setFloat(GamePlayScene::kKeyPendingWinExperience, c.experience);
    // Written out before restart(), so that the next run finds the amounts as a killed run would
    // have left them.
    store()->flush();
    restart();
    // Both launches are held to the same total: a second payment would give coins + 2000 where
    // coins + 1000 is expected.
    for (int run = 0; run < 2; ++run) {
      launch();
      EXPECT_EQ(global()->getUserCoins(), coins + c.paidCoins);
      EXPECT_FLOAT_EQ(global()->getUserLevel(), level + (c.paidCoins ? c.experience : 0.0f));
      // The debt is cleared for refused amounts as well, so they are not looked at again on a
      // later launch.
      EXPECT_EQ(store()->getInt(GamePlayScene::kKeyPendingWinCoins), 0);
      app.reset();
      restart();
    }
  }
}

TEST_F(GameApplicationTest, TheEndDisconnectsWithoutTouchingTheScenes) {
  launch();
  // Goes past the 1.5 s timer, so there is a connection for the end to close.
  host.runFor(2.0);
  ASSERT_TRUE(connecting());
  // A table replaces the main menu, so that a menu built during or after the shutdown would be
  // noticed.
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(GamePlayScene::newInstance());
  engine()->replaceScene(scene);
  host.step();
  ASSERT_NE(AppGlobal::getGamePlayScene(), nullptr);

  app.reset();
  EXPECT_FALSE(connecting());
  EXPECT_EQ(engine()->getNextScene(), nullptr);
  host.runFor(1.0);
  EXPECT_NE(AppGlobal::getGamePlayScene(), nullptr) << "no main menu is built";
}

// The application goes at 0.5 s and the clock runs on to 2.5 s, past the 1.5 s at which its timer
// was due. The timer has to be cancelled with its target, or it would call into a destroyed
// object.
TEST_F(GameApplicationTest, AnApplicationEndedBeforeItsTimerNeverConnects) {
  launch();
  host.runFor(0.5);
  app.reset();
  host.runFor(2.0);
  EXPECT_FALSE(connecting());
}

}  // namespace
