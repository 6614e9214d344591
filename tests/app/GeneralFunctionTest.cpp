/*
 * Checks the general services behind the screens: menu commands, alert answers, orientation,
 * remote configuration, coin rewards, the time request, the loading box and round pictures. Most
 * tests make one call, let the host run for part of a second and then look at the scene's
 * children, the message box and the analytics calls recorded at the Java bridge. Several tests run
 * a table of cases through a single body, so what one case leaves behind is cleared or measured
 * again before the next. The service object outlives a single call, which is why the remote
 * configuration test builds a new one for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "app/CustomEventName.h"
#include "engine/core/ClipNode.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Sprite.h"
#include "engine/jni/JniHelper.h"
#include "engine/services/HttpFake.h"
#include "engine/services/Image.h"
#include "engine/ui/Button.h"
#include "screens/InstructionLayer.h"
#include "screens/MainMenu.h"
#include "screens/SettingsLayer.h"
#include "screens/StatsLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// Drains the recorder: the list is emptied on the way out, so a call returns just the events since
// the previous call. An event becomes its first two arguments joined by a slash, as in "Tap Help
// Button/Buttons Tracked"; the third argument is left out.
std::vector<std::string> recordedEvents() {
  std::vector<std::string> events;
  for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
    if (call.method == "logEventWithValue" && call.args.size() == 3) {
      events.push_back(call.args[0] + "/" + call.args[1]);
    }
  }
  eng::jni::clearRecordedCalls();
  return events;
}

// The Java call record is global, so it is reset on both sides of a test to keep one test's events
// out of the next one's exact lists.
class GeneralFunctionTest : public ScreenFixture {
 protected:
  GeneralFunctionTest() {
    eng::jni::resetRecording();
    services = GeneralFunction::sharedGeneralFunction();
  }
  ~GeneralFunctionTest() override { eng::jni::resetRecording(); }

  // A table as the running scene's second child, as a match shows it.
  GamePlayScene* openTable() {
    GamePlayScene* table = GamePlayScene::newInstance();
    scene->addChild(table);
    host.step();
    return table;
  }
  // Asks the engine for the running scene and does not use the fixture's own one, so it stays
  // right after a scene change.
  std::vector<GeneralMessageBox*> boxes() const {
    return childrenOf<GeneralMessageBox>(engine()->getRunningScene());
  }
  // Counts direct children of type T at exactly this depth; a screen opened at another depth
  // counts as missing.
  template <typename T>
  static int childrenOfKind(eng::Node* parent, int depth) {
    int n = 0;
    for (T* child : childrenOf<T>(parent)) n += child->getLocalZOrder() == depth ? 1 : 0;
    return n;
  }

  GeneralFunction* services = nullptr;
};

// ---- menu commands -----------------------------------------------------------------------------

TEST_F(GeneralFunctionTest, MenuCommandsDoNothingWithoutATable) {
  for (const char* command : {"Main Menu", "New Game", "Settings", "Statistics", "Help",
                              "Cancel", "PlayAgain"}) {
    GeneralFunction::doMenuFunction(command);
    // Longer than the delay before the main menu is shown, so a switch queued by mistake would
    // have happened by now.
    host.runFor(0.6);
    EXPECT_EQ(engine()->getRunningScene(), scene) << command;
    EXPECT_EQ(scene->getChildrenCount(), 1u) << command;  // the camera only
    EXPECT_TRUE(recordedEvents().empty()) << command;
  }
}

TEST_F(GeneralFunctionTest, ScreenCommandsOpenTheirScreenOnTheTable) {
  GamePlayScene* table = openTable();
  GeneralFunction::doMenuFunction("Settings");
  GeneralFunction::doMenuFunction("Statistics");
  GeneralFunction::doMenuFunction("Help");
  // The screens are children of the table, not of the scene, and all three can be open together.
  EXPECT_EQ(childrenOfKind<SettingsLayer>(table, 370), 1);
  EXPECT_EQ(childrenOfKind<StatsLayer>(table, 370), 1);
  EXPECT_EQ(childrenOfKind<InstructionLayer>(table, 370), 1);
  // Five events for three commands: settings and statistics report both the tap and the screen,
  // help just the tap. The comparison is exact, so the order counts as well.
  EXPECT_EQ(recordedEvents(),
            (std::vector<std::string>{"Tap Setting Button/Buttons Tracked",
                                      "Show Setting Screen/Screen Tracked",
                                      "Tap Statistics Button/Buttons Tracked",
                                      "Show Statistics Screen/Screen Tracked",
                                      "Tap Help Button/Buttons Tracked"}));
}

TEST_F(GeneralFunctionTest, NewGameAsksFirstAndCancelOrUnknownDoNothing) {
  GamePlayScene* table = openTable();
  GeneralFunction::doMenuFunction("Cancel");
  // Commands are matched with their capital letters, so this one is unknown.
  GeneralFunction::doMenuFunction("main menu");
  GeneralFunction::doMenuFunction("PlayAgain");
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(recordedEvents().empty());

  GeneralFunction::doMenuFunction("New Game");
  EXPECT_EQ(recordedEvents(), std::vector<std::string>{"Tap New Game Button/Buttons Tracked"});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_YES_NO);
  EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\nForfeit the current game?\n");
  // The question is asked without a title, so the title panel stays hidden.
  EXPECT_FALSE(ui.isVisible("MessageBox1.PanelWithTitle"));
  // The table goes before the answer: the answer must not reach it.
  table->removeFromParent();
  host.runFor(0.5);
  ASSERT_TRUE(ui.tap("MessageBox1.btnYes")) << ui.lastError();
  host.runFor(0.5);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GeneralFunctionTest, MainMenuCommandShowsTheMenuAfterALoadingBox) {
  openTable();
  GeneralFunction::doMenuFunction("Main Menu");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Loading...");
  EXPECT_FALSE(ui.isVisible("MessageBox1.btnCancel"));
  EXPECT_TRUE(ui.isVisible("MessageBox1.LoadingImageView"));
  // The menu is built at once (its screen event first) and shown after the delay.
  EXPECT_EQ(recordedEvents(), (std::vector<std::string>{"Show Main Menu Screen/Screen Tracked",
                                                         "Tap Main Menu Button/Buttons Tracked"}));
  // The box is still on the old scene at 0.3 s and the menu is showing at 0.6 s, so the switch
  // falls between the two.
  host.runFor(0.3);
  EXPECT_EQ(engine()->getRunningScene(), scene);
  host.runFor(0.3);
  eng::Scene* menuScene = engine()->getRunningScene();
  ASSERT_NE(menuScene, scene);
  // The new scene holds its camera and the menu; the camera comes first, so the menu is child 1.
  ASSERT_EQ(menuScene->getChildrenCount(), 2u);
  EXPECT_NE(dynamic_cast<MainMenu*>(menuScene->getChildren().at(1)), nullptr);
  EXPECT_NE(AppGlobal::getMainMenuScene(), nullptr);
  // The table left with the old scene, and the global pointer to it must not outlive it.
  EXPECT_EQ(AppGlobal::getGamePlayScene(), nullptr);
}

TEST_F(GeneralFunctionTest, MainMenuTwiceWithinTheDelayBuildsOneMenu) {
  openTable();
  GeneralFunction::doMenuFunction("Main Menu");
  host.runFor(0.2);
  // Given 0.2 s after the first, while the switch is still waiting, so it must find one under way
  // and do nothing.
  GeneralFunction::doMenuFunction("Main Menu");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(recordedEvents().size(), 2u);  // one menu built: its screen event and the tap
  host.runFor(0.5);
  eng::Scene* menuScene = engine()->getRunningScene();
  ASSERT_NE(menuScene, scene);
  EXPECT_EQ(menuScene->getChildrenCount(), 2u);
  host.runFor(1.0);
  EXPECT_EQ(engine()->getRunningScene(), menuScene);  // no second switch
}

// The delayed switch dies with the scene it was waiting on and so cannot report that it is over.
// If the command under way were remembered apart from that scene, each later main menu command
// would be taken for a repeat and ignored.
TEST_F(GeneralFunctionTest, AMainMenuCommandCutShortByASceneChangeDoesNotBlockTheNext) {
  openTable();
  GeneralFunction::doMenuFunction("Main Menu");
  eng::Scene* other = eng::Scene::create();
  other->addChild(GamePlayScene::newInstance());
  engine()->replaceScene(other);
  host.runFor(1.0);
  ASSERT_EQ(engine()->getRunningScene(), other);  // the delayed switch went with the old scene

  GeneralFunction::doMenuFunction("Main Menu");
  host.runFor(0.6);
  EXPECT_NE(AppGlobal::getMainMenuScene(), nullptr);
}

// ---- alert answers, orientation -------------------------------------------------------------

TEST_F(GeneralFunctionTest, AlertAnswers) {
  // Listens for the reset event alone; the one entry expected at the end comes from the first
  // answer, and the other four must add nothing.
  EventRecorder events({CustomEventName::kResetStatistics});
  GeneralFunction::showAlertCallback("ResetStatisticsYes");
  GeneralFunction::showAlertCallback("ResetStatisticsNo");
  GeneralFunction::showAlertCallback("ConfirmForfeitgameYes");
  // Without a main menu the main-menu answers are ignored.
  GeneralFunction::showAlertCallback("ConfirmNewgameYes");
  GeneralFunction::showAlertCallback("ConfirmNewgameNo");
  EXPECT_EQ(events.names(), std::vector<std::string>{"ResetStatistics"});
}

TEST_F(GeneralFunctionTest, OrientationTurnsTheViewAndTellsEveryScreen) {
  struct Case {
    const char* orientation;
    eng::Size frame;
  };
  // The word is compared exactly: "Landscape" with a capital and the empty string both give
  // portrait. The third entry turns the view back to landscape first, so that the fourth has
  // something to change.
  const Case cases[] = {{"landscape", eng::Size(1920, 1080)}, {"portrait", eng::Size(1080, 1920)},
                        {"landscape", eng::Size(1920, 1080)}, {"Landscape", eng::Size(1080, 1920)},
                        {"", eng::Size(1080, 1920)}};
  setFrame(1080, 1920);
  EventRecorder events({CustomEventName::kOrientationDidChange});
  int n = 0;
  for (const Case& c : cases) {
    GeneralFunction::orientationDidChange(c.orientation);
    EXPECT_EQ(engine()->getView()->getFrameSize(), c.frame) << "\"" << c.orientation << "\"";
    EXPECT_EQ(engine()->getVisibleSize(), c.frame) << "\"" << c.orientation << "\"";
    // One event for each call, even when nothing turns: the last case asks for portrait while the
    // view is already portrait.
    EXPECT_EQ(events.entries.size(), static_cast<size_t>(++n));
  }
}

// ---- remote configuration -------------------------------------------------------------------

TEST_F(GeneralFunctionTest, RemoteConfigurationTakesOnlyGoodValues) {
  struct Case {
    const char* json;
    int review, lag, reward;
    bool counter;
  };
  // The defaults are 2, 1000, 300 and true, and a value that is refused leaves its own default in
  // place. Strings, fractions, booleans and numbers beyond 32 bits are refused. Zero is refused
  // for the lag and a negative reward too, but zero is taken for the review count and switches the
  // counter off. Text that does not parse as an object changes nothing, even where a good number
  // can be read in it, as in the entry without its closing brace.
  const Case cases[] = {
      {R"({"num_max_lag_value": 500})", 2, 500, 300, true},
      {R"({"num_show_player_counter": 0})", 2, 1000, 300, false},
      {R"({"num_ask_for_review_on_game_win": 4, "num_max_lag_value": 1500,
           "num_coins_reward_for_watched_video": 250, "num_show_player_counter": 7,
           "other": "x"})", 4, 1500, 250, true},
      {R"({"num_max_lag_value": "500", "num_coins_reward_for_watched_video": 2.5,
           "num_show_player_counter": true})", 2, 1000, 300, true},
      {R"({"num_max_lag_value": 0, "num_coins_reward_for_watched_video": -20,
           "num_ask_for_review_on_game_win": 0})", 0, 1000, 300, true},
      {R"({"num_max_lag_value": 99999999999})", 2, 1000, 300, true},
      {R"([1, 2])", 2, 1000, 300, true},
      {R"({"num_max_lag_value": 500)", 2, 1000, 300, true},
      {"", 2, 1000, 300, true},
  };
  eng::test::LogCapture log;
  // Nested 100,000 levels deep, so a parser that calls itself for each level without a limit would
  // run out of stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The case keeps a bare pointer into this string, so the string has to live as long as the list
  // does.
  all.push_back({deep.c_str(), 2, 1000, 300, true});
  for (const Case& c : all) {
    // Values taken from one configuration stay in the object, so each case needs a new one to
    // start from the defaults. The fixture's services pointer refers to the destroyed object from
    // here on and must not be used in this test.
    GeneralFunction::destroyInstance();
    GeneralFunction* fresh = GeneralFunction::sharedGeneralFunction();
    fresh->setFireBaseRemoteConfig(c.json);
    EXPECT_EQ(fresh->numAskForReviewOnGameWin, c.review) << c.json;
    EXPECT_EQ(fresh->numMaxLagValue, c.lag) << c.json;
    EXPECT_EQ(fresh->numCoinsRewardForWatchedVideo, c.reward) << c.json;
    EXPECT_EQ(fresh->numShowPlayerCounter, c.counter) << c.json;
  }
  EXPECT_TRUE(log.contains("is not a 32-bit integer; ignored"));
  EXPECT_TRUE(log.contains("is not a JSON object"));
}

// ---- reward video -------------------------------------------------------------------------------

TEST_F(GeneralFunctionTest, RewardVideoCreditsOnlyOnOK) {
  struct Case {
    int coins;
    int offered;
  };
  // Zero and negative amounts fall back to the standard 300 coins; a positive amount is offered as
  // it is.
  const Case cases[] = {{0, 300}, {-5, 300}, {120, 120}};
  for (const Case& c : cases) {
    const int before = UserController::getMainUserCoins();
    services->rewardForWatchedVideo(c.coins);
    host.runFor(0.5);
    EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Congratulation!");
    EXPECT_EQ(ui.text("MessageBox1.TextMessage"),
              "\n\nYou're rewarded " + std::to_string(c.offered) + " coins.\n Press OK to get it :)\n");
    EXPECT_EQ(UserController::getMainUserCoins(), before) << "nothing before OK";
    ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
    // Checked straight after the tap with no frame in between, so the coins are added by the
    // button itself.
    EXPECT_EQ(UserController::getMainUserCoins(), before + c.offered) << c.coins;
    host.runFor(0.5);
  }
}

TEST_F(GeneralFunctionTest, VideoAvailabilityIsKeptAndAnnounced) {
  EventRecorder events({CustomEventName::kUpdateRewardVideoButton});
  // Just the yes or no is kept, not the number: 3 becomes true and 0 becomes false.
  services->setVideoRewardAvailable(3);
  EXPECT_TRUE(services->videoRewardAvailable);
  services->setVideoRewardAvailable(0);
  EXPECT_FALSE(services->videoRewardAvailable);
  // One announcement for each call, so the button follows the change in both directions.
  EXPECT_EQ(events.entries.size(), 2u);
}

// ---- daily bonus time -----------------------------------------------------------------------------

TEST_F(GeneralFunctionTest, TimeServiceBodies) {
  struct Case {
    long status;
    const char* body;
    int64_t seconds;
  };
  // The expected -1 means refused. A blank or line break on one side is tolerated, but the bodies
  // here of 12 characters or more are refused, so " 1766736000" with 11 passes and the same digits
  // with a blank on both sides, 12 in all, do not. The largest time taken is 32503680000; one
  // second more is refused. A status other than 200 is refused even with a good body, as the 203
  // entry shows.
  const Case cases[] = {
      {200, "1766736000", 1766736000},   {200, " 1766736000", 1766736000},
      {200, "1766736000\n", 1766736000}, {200, " 1766736000\n", -1},
      {200, "1766736000 ", 1766736000}, {200, "  946684800  ", -1},
      {200, "32503680000", 32503680000}, {200, "32503680001", -1},
      {200, "946684799", -1},            {200, "0", -1},
      {200, "", -1},                     {200, "-1766736000", -1},
      {200, "17667360000000", -1},       {200, "1766736000abc", -1},
      {200, "<html>1766736000</html>", -1}, {203, "1766736000", -1},
      {500, "1766736000", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GeneralFunction::parseTimeServiceBody(c.status, c.body), c.seconds)
        << c.status << " \"" << c.body << "\"";
  }
}

TEST_F(GeneralFunctionTest, DailyBonusAsksTheTimeServiceSetting) {
  GeneralFunction::settings().timeServiceHost = "http://127.0.0.1:1/";
  eng::HttpFake* fake = eng::HttpClient::getInstance()->useFake();
  // The host setting ends in a slash and the path is added with a slash of its own, so the
  // expected address has two before the file name.
  const std::string url = "http://127.0.0.1:1//getTime.php";
  struct Case {
    long code;
    const char* body;
    bool refused;
  };
  // The last body is a plain number but has 12 digits, so it is refused like the word before it.
  const Case cases[] = {{200, "1766736000", false}, {200, "tomorrow", true},
                        {200, "123456789012", true}};
  for (const Case& c : cases) {
    // A new capture for each case, so a refusal logged for one body is not found again when the
    // next is checked.
    eng::test::LogCapture log;
    fake->route(url, c.code, c.body);
    // The client keeps its list of sent requests, and the check for exactly one request needs it
    // empty.
    eng::HttpClient::getInstance()->clearSentRequests();
    services->checkAndShowDailyBonus();
    host.runFor(0.1);
    const auto& sent = eng::HttpClient::getInstance()->getSentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, url);
    EXPECT_EQ(sent[0].tag, "GET Time");
    EXPECT_TRUE(log.contains("GET Time completed")) << c.body;
    EXPECT_EQ(log.contains("is not a time"), c.refused) << c.body;
    EXPECT_FALSE(log.contains(c.body)) << "the body is never printed";
  }
  eng::test::LogCapture log;
  // Here the request itself fails and there is no body to judge, which is logged differently from
  // a bad answer.
  fake->routeFailure(url, "connection refused");
  services->checkAndShowDailyBonus();
  host.runFor(0.1);
  EXPECT_TRUE(log.contains("response failed"));
  GeneralFunction::settings() = ServiceSettings();
}

// ---- loading box ----------------------------------------------------------------------------------

TEST_F(GeneralFunctionTest, OneLoadingBoxAtATime) {
  GeneralMessageBox* first = services->showLoadingBox("");
  // Replaces the box that is showing and does not stack a second one on it. The blanks around the
  // title are trimmed, as the text check below shows.
  GeneralMessageBox* second = services->showLoadingBox("   Signing in   ");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], second);
  EXPECT_EQ(services->getLoadingBox(), second);
  // The first box is gone by now, so its pointer may be compared but not followed.
  EXPECT_NE(first, second);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Signing in");
  EXPECT_FALSE(ui.isVisible("MessageBox1.btnCancel"));
  services->closeLoadingBox();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  // Closing with no box open has to be harmless, because a caller may not know that the box is
  // already closed.
  services->closeLoadingBox();

  // An empty text selects the standard title.
  services->showLoadingBox("");
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Connecting...");
}

TEST_F(GeneralFunctionTest, ALoadingBoxGoneWithItsSceneIsNotTouched) {
  services->showLoadingBox("");
  eng::Scene* next = eng::Scene::create();
  // The box is destroyed with the scene it was on, without closeLoadingBox() being called, so the
  // service has to find out by itself that its box is gone.
  engine()->replaceScene(next);
  host.runFor(0.1);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  services->closeLoadingBox();
  services->showLoadingBox("");
  // The new box belongs to the scene now running, which is where boxes() looks.
  EXPECT_EQ(boxes().size(), 1u);
}

// ---- circle sprites -------------------------------------------------------------------------------

TEST_F(GeneralFunctionTest, CircleSpritesFillTheirCircle) {
  const std::string picture = host.writablePath() + "avatar.png";
  // The picture is deliberately not square, with four bytes for each of its 40 by 20 pixels, so
  // that width and height need different scales.
  ASSERT_TRUE(eng::Image::savePNG(picture, 40, 20, std::vector<uint8_t>(40 * 20 * 4, 200)));

  struct Case {
    const char* what;
    std::string file;
    bool withSprite;
    bool filled;
  };
  const Case cases[] = {{"from a file", picture, false, true},
                        {"from a sprite", "", true, true},
                        {"from a missing file", host.writablePath() + "none.png", false, false},
                        {"from nothing", "", false, false}};
  for (const Case& c : cases) {
    eng::Sprite* source = c.withSprite ? eng::Sprite::create(picture) : nullptr;
    // The radius is 30, so the content has to measure 60 by 60: the 40 by 20 picture is scaled by
    // 1.5 across and by 3 upwards, filling the circle without keeping its proportions.
    eng::ClipNode* clip = GeneralFunction::createCircleSprite(30.0f, c.file, source);
    ASSERT_NE(clip, nullptr) << c.what;
    // Placed one radius in from both axes, so the circle reaches from 0 to 60 and its lower left
    // corner lies at the parent's origin.
    EXPECT_EQ(clip->getPosition(), eng::Vec2(30, 30)) << c.what;
    auto* stencil = dynamic_cast<eng::DrawNode*>(clip->getStencil());
    ASSERT_NE(stencil, nullptr) << c.what;
    ASSERT_EQ(stencil->getPrimitives().size(), 1u) << c.what;
    EXPECT_FLOAT_EQ(stencil->getPrimitives()[0].radius, 30.0f);
    EXPECT_EQ(stencil->getPrimitives()[0].segments, 32u);
    // With no usable picture the caller still gets a clip node with its round stencil, just
    // without content, so the result needs no null check.
    ASSERT_EQ(clip->getChildrenCount(), c.filled ? 1u : 0u) << c.what;
    if (!c.filled) continue;
    eng::Node* content = clip->getChildren().at(0);
    // The sprite passed in serves as a source; what ends up in the circle is another node, and the
    // caller's sprite is not moved under the clip.
    EXPECT_NE(content, source);
    EXPECT_EQ(content->getPosition(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(content->getContentSize().width * content->getScaleX(), 60.0f) << c.what;
    EXPECT_FLOAT_EQ(content->getContentSize().height * content->getScaleY(), 60.0f) << c.what;
  }
}

}  // namespace
