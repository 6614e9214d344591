// The main menu's actions: the variant buttons with enough and too few coins, each other button,
// two taps within one frame, resume with and without a saved match, matchmaking requests and
// the debug buttons.
#include <algorithm>

#include "MainMenuTestFixture.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextField.h"
#include "facebook/Plugin.h"
#include "screens/InstructionLayer.h"
#include "screens/SettingsLayer.h"
#include "screens/StatsLayer.h"

namespace {

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Extends the menu fixture with lists of the two popups a variant button can open, a press on a
// button the layout lacks, and a timed check that a match starts. The lists are built anew on each
// call, so a popup that a test removes is gone from the next result.
class MainMenuLayerActionsTest : public MenuFixture {
 protected:
  // A button of that name that is not in the layout, as a layout of another build may hold.
  void clickNamed(const std::string& name) {
    // The button gets no parent and goes straight to the handler, so its name is what tells the
    // handler which action is meant.
    eng::ui::Button* button = eng::ui::Button::create();
    button->setName(name);
    layer->onClick(button);
  }
  std::vector<JoinTableLayer*> matchmaking() const { return onMenu<JoinTableLayer>(); }
  std::vector<GameModeLayer*> popups() const { return onMenu<GameModeLayer>(); }
  // After the loading box's wait: the table of the started match is on the new scene.
  bool startedAfterTheWait() {
    // True needs three things in order: no table now, none 0.05 s before kStartDelay ends, and one
    // by 0.15 s after it. The check moves the clock, so ask once per start: a second call finds
    // the table already there and returns false.
    if (table()) return false;
    host.runFor(GameModeLayer::kStartDelay - 0.05);
    if (table()) return false;
    host.runFor(0.2);
    return table() != nullptr;
  }
};

// A variant is open to a player who has its minimum wager (500 Classic, 1000 Oklahoma, 2000
// Straight, 5000 Hollywood), whatever wager is stored. A stored wager above the coins is lowered
// by the play buttons but left alone by the create buttons, whose popup shows it as it is.
TEST_F(MainMenuLayerActionsTest, VariantButtonsCheckTheCoinsAndLowerAWagerThePlayerCannotPay) {
  // The outcomes exclude each other: a case checks that its own happened and that the other three
  // did not.
  enum Result { kNoCoinsBox, kMatchmaking, kOfflineStart, kPopup };
  struct Case {
    const char* button;
    GMode mode;
    int coins;
    // Saved for the variant before the tap. With 1200 coins and 3000 saved, the play button falls
    // back to the Classic minimum of 500 and not to the 1200 the player has.
    int storedWager;
    Result result;
    // The lowering happens even when the box appears: 300 coins with 1000 saved ends at 500, which
    // the player still cannot pay.
    int storedAfter;
  } cases[] = {
      {"btnPlayClassic", GModeClassic, 300, 1000, kNoCoinsBox, 500},
      {"btnPlayClassic", GModeClassic, 1200, 3000, kMatchmaking, 500},
      {"btnPlayClassic", GModeClassic, 500, 500, kMatchmaking, 500},
      {"btnPlayClassic", GModeClassic, 499, 500, kNoCoinsBox, 500},
      {"btnPlayClassicOffline", GModeClassic, 499, 500, kNoCoinsBox, 500},
      {"btnPlayStraightOffline", GModeStraight, 2500, 2000, kOfflineStart, 2000},
      {"btnPlayStraightOffline", GModeStraight, 2500, 2600, kOfflineStart, 2000},
      {"btnPlayStraight", GModeStraight, 1999, 2000, kNoCoinsBox, 2000},
      {"btnPlayOklahomaOffline", GModeOklahoma, 1000, 1000, kOfflineStart, 1000},
      {"btnPlayOklahoma", GModeOklahoma, 999, 1000, kNoCoinsBox, 1000},
      {"btnPlayHollywood", GModeHollywood, 5000, 5000, kMatchmaking, 5000},
      {"btnPlayHollywoodOffline", GModeHollywood, 4999, 5000, kNoCoinsBox, 5000},
      {"btnCreateHollywood", GModeHollywood, 5000, 6000, kPopup, 6000},
      {"btnCreateHollywood", GModeHollywood, 4999, 6000, kNoCoinsBox, 6000},
      {"btnCreateStraight", GModeStraight, 2000, 2400, kPopup, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.coins) + " coins");
    restart();
    setCoins(c.coins);
    // defaults() gives access to the live settings, so both assignments take effect in place and
    // the save call after them stores the result.
    defaults(c.mode).gameBet = c.storedWager;
    defaults(c.mode).gamePoints = 50;
    AppGlobal::getInstance()->saveDefaultSettingGameMode();
    // A new scene and a new menu keep the popups of the previous case out of the counts below.
    engine()->runWithScene(scene = eng::Scene::create());
    host.step();
    openMenu();
    click(c.button);

    EXPECT_EQ(noCoinsBoxShown(), c.result == kNoCoinsBox);
    EXPECT_EQ(defaults(c.mode).gameBet, c.storedAfter);
    // What was stored survives a restart.
    restart();
    EXPECT_EQ(defaults(c.mode).gameBet, c.storedAfter);
    // The restart above leaves the menu standing, so its popups can still be read here. The check
    // has to be fatal because the next block takes element 0.
    ASSERT_EQ(matchmaking().size(), c.result == kMatchmaking ? 1u : 0u);
    if (c.result == kMatchmaking) {
      const GameDetailOnline& sent = matchmaking()[0]->getGameDetail();
      EXPECT_EQ(sent.gameMode, c.mode);
      // The request carries the wager after lowering: 3000 saved with 1200 coins sends 500.
      EXPECT_EQ(sent.gameBet, c.storedAfter);
      EXPECT_EQ(sent.gamePoints, 50);
      EXPECT_EQ(sent.testGameMode, 0);
      EXPECT_FALSE(sent.isGameCustom);
      EXPECT_FALSE(sent.isPlayAgain);
      EXPECT_EQ(matchmaking()[0]->getQuickJoinCount(), 1);
      EXPECT_EQ(matchmaking()[0]->getLocalZOrder(), MainMenuLayer::kMatchmakingDepth);
    }
    ASSERT_EQ(popups().size(), c.result == kPopup ? 1u : 0u);
    if (c.result == kPopup) {
      GameModeLayer* popup = popups()[0];
      EXPECT_EQ(popup->getLocalZOrder(), MainMenuLayer::kGameModeDepth);
      EXPECT_EQ(popup->getGameDetailOnline().gameMode, c.mode);
      // With 5000 coins and 6000 saved the popup still opens at 6000, since the button compares
      // the coins with the variant's minimum of 5000.
      EXPECT_EQ(popup->getGameDetailOnline().gameBet, c.storedWager);
      EXPECT_TRUE(popup->getGameDetailOnline().isGameCustom);
    }
    EXPECT_EQ(loadingBoxes(), c.result == kOfflineStart ? 1 : 0);
    // This comes last because it runs the clock. For the cases that start nothing offline it also
    // shows that no table turns up late.
    EXPECT_EQ(startedAfterTheWait(), c.result == kOfflineStart);
  }
}

// Both clicks are sent with no frame between them, so the menu cannot rely on a later frame to
// block the second. A start waits before it replaces the scene, and isStartPending() covers that
// span: true after the taps, false once the table is up.
TEST_F(MainMenuLayerActionsTest, TwoTapsWithinOneFrameStartOneMatch) {
  const char* buttons[] = {"btnPlayClassicOffline", "btnPlayGInRummy", "btnResume",
                           "btnResumeLastSaveGame", "btnPlayClassic"};
  for (const char* button : buttons) {
    SCOPED_TRACE(button);
    restart();
    setCoins(5000);
    // The two resume buttons need a save to start anything. The play buttons need coins instead,
    // and 5000 keeps the no-coins box away.
    AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, true);
    engine()->runWithScene(scene = eng::Scene::create());
    host.step();
    openMenu();
    click(button);
    click(button);
    // The online button opens matchmaking where the others begin a delayed start, so one popup is
    // what it is checked for.
    if (std::string(button) == "btnPlayClassic") {
      EXPECT_EQ(matchmaking().size(), 1u);
      continue;
    }
    EXPECT_EQ(loadingBoxes(), 1);
    EXPECT_TRUE(GameModeLayer::isStartPending());
    // Used for comparison only and never dereferenced, because the old scene may be destroyed
    // during the run.
    eng::Scene* before = engine()->getRunningScene();
    host.runFor(1.0);
    EXPECT_NE(engine()->getRunningScene(), before);
    ASSERT_NE(table(), nullptr);
    EXPECT_FALSE(GameModeLayer::isStartPending());
    // Nothing else replaces the new scene.
    eng::Scene* started = engine()->getRunningScene();
    // The run above shows that one second is enough for a whole start, so another queued start
    // would have replaced the scene by the end of this one.
    host.runFor(1.0);
    EXPECT_EQ(engine()->getRunningScene(), started);
  }
}

// The quick match has the same limit as the Classic variant buttons: 499 coins bring the box and
// no table, 500 bring the table and no box.
TEST_F(MainMenuLayerActionsTest, QuickClassicMatchNeedsTheStandardWager) {
  for (int coins : {499, 500}) {
    restart();
    setCoins(coins);
    engine()->runWithScene(scene = eng::Scene::create());
    host.step();
    openMenu();
    tap("btnPlayGInRummy");
    EXPECT_EQ(noCoinsBoxShown(), coins < 500) << coins;
    EXPECT_EQ(startedAfterTheWait(), coins >= 500) << coins;
  }
  // "btnTwoPlayer" without a two-player save is the same quick match.
  restart();
  setCoins(600);
  engine()->runWithScene(scene = eng::Scene::create());
  host.step();
  openMenu();
  clickNamed("btnTwoPlayer");
  EXPECT_EQ(analytics().back(), "Two Player Button");
  EXPECT_TRUE(startedAfterTheWait());
}

// Answering No starts the quick match, as if there were no save, so the player needs at least 500
// coins here; 600 is enough.
TEST_F(MainMenuLayerActionsTest, TwoPlayerSaveAsksWhetherToResume) {
  setCoins(600);
  AppGlobal::getInstance()->setSaveGame(GModeTwoPlayer, true);
  openMenu();
  clickNamed("btnTwoPlayer");
  host.runFor(0.5);  // the box pops in
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_YES_NO);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "A Match is in progress.");
  tap("btnNo");
  EXPECT_TRUE(startedAfterTheWait());
}

TEST_F(MainMenuLayerActionsTest, ResumeWithoutASavedMatchOnlyLogsTheTap) {
  AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, false);
  openMenu();
  // Reading the events also clears them, so the comparison below sees what the tap alone logged.
  analytics();
  tap("btnResume");
  EXPECT_EQ(analytics(), std::vector<std::string>{"Tap Resume Button"});
  EXPECT_TRUE(boxes().empty());
  host.runFor(1.0);
  EXPECT_EQ(table(), nullptr);
}

TEST_F(MainMenuLayerActionsTest, ResumeContinuesTheSavedMatchOnANewTable) {
  AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, true);
  openMenu();
  analytics();
  tap("btnResume");
  // The event is logged twice when there is a save. The test above gets it once without one, so
  // the second comes from the path that goes on to resume.
  EXPECT_EQ(analytics(), (std::vector<std::string>{"Tap Resume Button", "Tap Resume Button"}));
  EXPECT_EQ(loadingBoxes(), 1);
  // With its cancel button hidden, the loading box offers no way to call off the pending start.
  EXPECT_FALSE(boxes()[0]->getButtonCancel()->isVisible());
  EXPECT_TRUE(startedAfterTheWait());
}

TEST_F(MainMenuLayerActionsTest, ADamagedSaveStillOpensTheTableWhichRestoresWhatItCan) {
  AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, true);
  // The save flag stays on while the stored mode is text that names no mode and the points are
  // three bytes. The menu must still start the table, which then has to cope with the bad values.
  store()->setString(GameDetail::kKeyGameMode, "not a mode");
  store()->setData(GameDetail::kKeyPlayerPoints, eng::Bytes("\x01\x02\x03", 3));
  openMenu();
  tap("btnResume");
  EXPECT_TRUE(startedAfterTheWait());
}

// The second click finds the screen open: it logs the tap again but adds no screen.
TEST_F(MainMenuLayerActionsTest, ScreensOpenOnceAtTheirDepthsWithTheirEvents) {
  struct Case {
    const char* button;
    // The order matters. Settings and statistics log the screen before the tap that opened it,
    // while "btnNewGame" logs the tap first; help has no screen event.
    std::vector<std::string> events;  // of the two taps
    int depth;
  } cases[] = {
      {"btnSetting", {"Show Setting Screen", "Tap Setting Button", "Tap Setting Button"}, 300},
      {"btnStatistics",
       {"Show Statistics Screen", "Tap Statistics Button", "Tap Statistics Button"},
       300},
      {"btnHelp", {"Tap Help Button", "Tap Help Button"}, 300},
      {"btnNewGame", {"New Game Button", "Show Game Mode Screen", "New Game Button"}, 370}};
  openMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    analytics();
    click(c.button);
    click(c.button);
    EXPECT_EQ(analytics(), c.events);
    // BaseLayer is the common base of these screens, so one lookup finds whichever the button
    // opened.
    const std::vector<BaseLayer*> opened = onMenu<BaseLayer>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->getLocalZOrder(), c.depth);
    // A screen left open would be counted with the one the next button opens.
    opened[0]->removeFromParent();
  }
  EXPECT_EQ(onMenu<SettingsLayer>().size(), 0u);
  // The variant popup from "btnNewGame" holds no variant yet.
  click("btnNewGame");
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->getMinBet(), 0);
  EXPECT_EQ(popups()[0]->getSelectedBet(), 0);
}

TEST_F(MainMenuLayerActionsTest, JavaSideRequestsAndTheirEvents) {
  struct Case {
    const char* button;
    const char* javaMethod;  // "" for none
    const char* event;       // "" for none
  } cases[] = {{"btnRate", "rateApp", "Tap Rate Button"},
               {"btnMoreGame", "showMoreGames", "Tap More Game Button"},
               {"btnGetFreeGame", "getFreeGame", "Tap Get Free Game Button"},
               {"btnGameCenter", "", "Tap Game Center Button"},
               {"btnWatchNow", "showRewardVideo", ""}};
  openMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Cleared for each button so that the expected count of 1 refers to this click.
    eng::jni::clearRecordedCalls();
    clickNamed(c.button);
    if (*c.javaMethod) {
      EXPECT_EQ(javaCalls(c.javaMethod), 1);
    }
    const std::vector<std::string> events = analytics();
    // An empty event name turns into an empty list, so "btnWatchNow" fails if it logs anything.
    EXPECT_EQ(events, *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
  }
}

TEST_F(MainMenuLayerActionsTest, FacebookButtonsLogInAndShare) {
  openMenu();
  clickNamed("btnConnectFB");
  EXPECT_TRUE(GeneralFunction::sharedGeneralFunction()->fbLoginPending);
  // This is a copy, so its size can be compared with the list read after the share.
  const std::vector<std::string> calls = fb::Plugin::getInstance()->getCalls();
  EXPECT_TRUE(contains(calls, "login")) << calls.size();
  clickNamed("btnShare");
  const std::vector<std::string> after = fb::Plugin::getInstance()->getCalls();
  EXPECT_GT(after.size(), calls.size());
}

// The two routes are told apart by their counters: the request made through the menu counts as a
// play-again, the one through the layer as a quick join.
TEST_F(MainMenuLayerActionsTest, MatchmakingRequestsFromTheRevealAndTheServicesObject) {
  // 3000 coins pay for the wagers of 2000 and 500 but not for the last one of 5000.
  setCoins(3000);
  openMenu();
  menu->joinTableWithDetail({GModeStraight, 2000, 50, 0, true, false});
  ASSERT_EQ(matchmaking().size(), 1u);
  EXPECT_EQ(matchmaking()[0]->getPlayAgainCount(), 1);
  EXPECT_EQ(matchmaking()[0]->getQuickJoinCount(), 0);
  // One matchmaking popup at a time.
  layer->joinTableWithDetail({GModeClassic, 500, 100, 0, false, false});
  EXPECT_EQ(matchmaking().size(), 1u);
  // The open popup made the menu ignore the second request, so it has to go before the same
  // request can succeed below.
  matchmaking()[0]->removeFromParent();

  layer->joinTableWithDetail({GModeClassic, 500, 100, 0, false, false});
  ASSERT_EQ(matchmaking().size(), 1u);
  EXPECT_EQ(matchmaking()[0]->getQuickJoinCount(), 1);
  matchmaking()[0]->removeFromParent();
  // A request the player cannot pay is not sent.
  layer->joinTableWithDetail({GModeHollywood, 5000, 100, 0, true, false});
  EXPECT_TRUE(matchmaking().empty());
  EXPECT_TRUE(noCoinsBoxShown());
}

TEST_F(MainMenuLayerActionsTest, AlertAnswersResumeOrOpenTheVariantPopup) {
  AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, true);
  openMenu();
  GeneralFunction::showAlertCallback("ConfirmNewgameNo");
  EXPECT_EQ(popups().size(), 1u);
  GeneralFunction::showAlertCallback("ConfirmNewgameYes");
  // A repeated answer while the start is pending must not add a second loading box. The variant
  // popup opened by the first answer is still there and does not hold up the resume.
  GeneralFunction::showAlertCallback("ConfirmNewgameYes");
  EXPECT_EQ(loadingBoxes(), 1);
  EXPECT_TRUE(startedAfterTheWait());
}

TEST_F(MainMenuLayerActionsTest, DebugButtonsActOnlyWithTheDebugSettingOn) {
  setCoins(1000);
  openMenu();
  BaseGameServer* server = BaseGameServer::getInstance();
  EXPECT_FALSE(ui.isVisible("PanelDebug"));
  for (const char* button : {"btnSwitchPort", "btnSwitchServer", "btnTestGame", "btnTest1"}) {
    // The panel is hidden, yet the buttons are clicked all the same: the handler itself must
    // refuse them, and port, host, matchmaking and loading boxes stay as they were.
    click(button);
  }
  EXPECT_EQ(server->serverPort, BaseGameServer::kDefaultPort);
  EXPECT_EQ(server->serverHost, "");
  EXPECT_TRUE(matchmaking().empty());
  EXPECT_EQ(loadingBoxes(), 0);

  BaseGameServer::settings().debugServerSwitch = true;
  BaseGameServer::settings().debugHost = "127.0.0.2";
  BaseGameServer::settings().secondHost = "127.0.0.3";
  // The open menu was built with the setting off, so a new one is opened before the panel is
  // expected to show.
  menu->removeFromParent();
  openMenu();
  EXPECT_TRUE(ui.isVisible("PanelDebug"));
  {
    // Disconnected, then a new client connects to the new port (its attempt may already have
    // failed on the network thread, so the attempt is seen in the log).
    eng::test::LogCapture log(false);
    tap("PanelDebug.btnSwitchPort");
    EXPECT_TRUE(log.contains(":9944")) << "no connection attempt to the new port";
  }
  EXPECT_EQ(server->serverPort, 9944);
  EXPECT_EQ(ui.text("PanelDebug.btnSwitchPort"), "CurPort:9944");
  tap("PanelDebug.btnSwitchPort");
  // The port goes to 9944 and then to 9933, and the button's text names the one in use.
  EXPECT_EQ(server->serverPort, 9933);
  tap("PanelDebug.btnSwitchServer");
  EXPECT_EQ(server->serverHost, "127.0.0.2");
  EXPECT_EQ(ui.text("PanelDebug.btnSwitchServer"), "CurSer:127.0.0.2");
  tap("PanelDebug.btnSwitchServer");
  // The host starts out empty, becomes debugHost on the first press and secondHost on the second.
  // The two settings differ so that the order can be seen.
  EXPECT_EQ(server->serverHost, "127.0.0.3");
  tap("PanelDebug.btnTestGame");
  ASSERT_EQ(matchmaking().size(), 1u);
  const GameDetailOnline& sent = matchmaking()[0]->getGameDetail();
  EXPECT_EQ(sent.gameMode, GModeClassic);
  EXPECT_EQ(sent.gameBet, 500);
  EXPECT_EQ(sent.gamePoints, 100);
  // This marks the request as a test game; the variant buttons send 0 here. The 1000 coins set at
  // the start cover its wager of 500.
  EXPECT_EQ(sent.testGameMode, 1);
}
