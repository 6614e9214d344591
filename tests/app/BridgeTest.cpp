/*
 * Checks the calls between the game and Java in both directions. Outgoing GeneralXBridge calls
 * land in a JNI recorder, whose entries are turned into text lines and compared with the expected
 * ones. Incoming NativeEntryPoints calls are made from the test's thread and from a second one,
 * where setters wait for the next host.step. Recorder and bridge state live as long as the
 * process, so the fixture resets both before each test. Reading the record also empties it, so
 * every comparison covers the calls made since the last read or clear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "engine/base/KeyValueStore.h"
#include "engine/jni/JniHelper.h"
#include "engine/ui/Button.h"
#include "platform/GeneralXBridge.h"
#include "platform/NativeEntryPoints.h"
#include "screens/IntroLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

using eng::jni::JavaCall;

// JNI descriptors list the parameter types in parentheses, then the result, with V for none and F
// for a float. They are part of a method's identity, so they serve both in the expected lines and
// in switching a method off, and must match what the bridge asks for.
constexpr const char* kNoArgs = "()V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kEventSignature = "(Ljava/lang/String;Ljava/lang/String;F)V";

// Puts each argument in brackets, so an empty string shows as " []" and cannot be mistaken for a
// missing argument. For example, a call with an int parameter reads "playGameWithMode(I)V [5]".
std::string describe(const JavaCall& call) {
  std::string text = call.method + call.signature;
  for (const std::string& arg : call.args) text += " [" + arg + "]";
  return text;
}

// Drains the record: a second call with nothing in between returns an empty list. It also checks
// that every call went to the bridge class, since the class name is left out of the text.
std::vector<std::string> recorded() {
  std::vector<std::string> out;
  for (const JavaCall& call : eng::jni::getRecordedCalls()) {
    EXPECT_EQ(call.className, kJavaBridgeClass);
    out.push_back(describe(call));
  }
  eng::jni::clearRecordedCalls();
  return out;
}

class BridgeTest : public ScreenFixture {
 protected:
  // ScreenFixture's constructor has already run and dropped the old services object, so the last
  // line creates a new one. Resetting the bridge clears its once-per-process state; without it the
  // gameLoaded test would depend on which tests ran before.
  BridgeTest() {
    eng::jni::resetRecording();
    GeneralXBridge::resetForTest();
    GeneralFunction::sharedGeneralFunction();  // start-up makes this thread the engine's
  }
  ~BridgeTest() override { eng::jni::resetRecording(); }
};

TEST_F(BridgeTest, EveryFacadeCallReachesItsJavaMethodWithItsArguments) {
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> expected;
  };
  // Shared prefix of the tracking lines. Sharing makes two Java calls in a fixed order, first the
  // share and then an event with value 0. A share without an image uses the same Java method with
  // an empty path.
  const std::string event = std::string("logEventWithValue") + kEventSignature;
  const std::vector<Case> cases = {
      {"rotation on", [] { GeneralXBridge::setEnableRotaion(true); }, {"enableRotaion()V"}},
      {"rotation off", [] { GeneralXBridge::setEnableRotaion(false); }, {"disableRotaion()V"}},
      {"rate", [] { GeneralXBridge::rateApp(); }, {"rateApp()V"}},
      {"feedback", [] { GeneralXBridge::sendMailFeedback(); }, {"sendMailFeedback()V"}},
      {"share with image",
       [] { GeneralXBridge::shareMessageToFBWithImage("Beat me", "/tmp/shot.png"); },
       {std::string("shareMessageToFBWithImage") + kTwoTexts + " [Beat me] [/tmp/shot.png]",
        event + " [Tap Share Game Button] [Buttons Tracked] [0]"}},
      {"share text",
       [] { GeneralXBridge::shareMessageToFB("Come play"); },
       {std::string("shareMessageToFBWithImage") + kTwoTexts + " [Come play] []",
        event + " [Tap Share Game Button] [Buttons Tracked] [0]"}},
      {"more games", [] { GeneralXBridge::showMoreGames(); }, {"showMoreGames()V"}},
      {"free game", [] { GeneralXBridge::getFreeGame(); }, {"getFreeGame()V"}},
      {"reward video", [] { GeneralXBridge::showRewardVideo(); }, {"showRewardVideo()V"}},
      {"tap event",
       [] { GeneralXBridge::logEventWithContenType("Tap Play", "Buttons Tracked"); },
       {event + " [Tap Play] [Buttons Tracked] [0]"}},
      {"timed event",
       [] { GeneralXBridge::logEventWithValue("Time Played", "Seconds", 12.5f); },
       {event + " [Time Played] [Seconds] [12.5]"}},
      {"tutorial", [] { GeneralXBridge::showTutorial(); }, {"showTutorial()V"}},
      {"menu", [] { GeneralXBridge::showMenu(); }, {"onClickMenuInGamePlayScreen()V"}},
      {"alert",
       [] { GeneralXBridge::showAlert("Title", "Message"); },
       {std::string("showAlert") + kThreeTexts + " [Title] [Message] []"}},
      {"forfeit",
       [] { GeneralXBridge::showAlertConfirmForfeitgame(); },
       {std::string("showAlert") + kThreeTexts +
        " [] [Forfeit the current game?] [ConfirmForfeitgame]"}},
      {"resume",
       [] { GeneralXBridge::showAlertConfirmNewgame(GModeClassic); },
       {std::string("showAlert") + kThreeTexts +
        " [] [Do you want to resume playing?] [ConfirmNewgame]"}},
      {"reset",
       [] { GeneralXBridge::showAlertConfirmResetStatistics(); },
       {std::string("showAlert") + kThreeTexts + " [] [Do you want to reset?] [ResetStatistics]"}},
      {"free game action", [] { GeneralXBridge_actionGetFreeGame(); }, {"actionGetFreeGame()V"}},
      {"mode", [] { GeneralXBridge_playGameWithMode(5); }, {"playGameWithMode(I)V [5]"}},
      {"instruction", [] { GeneralXBridge_showInstruction(); }, {"showInstruction()V"}},
      {"nothing", [] {
         // These have no Java counterpart to reach, so the expected list is empty; one stray call
         // from any of the six would fail the case.
         GeneralXBridge::showStats();
         GeneralXBridge::showSetting();
         GeneralXBridge::playerLogin();
         GeneralXBridge::showLeaderboard();
         GeneralXBridge::submitScore(120);
         GeneralXBridge::iRateLogEvent();
       }, {}},
  };
  for (const Case& c : cases) {
    // Cleared before each case so that calls made while setting up do not count as the result of
    // this one.
    eng::jni::clearRecordedCalls();
    c.call();
    EXPECT_EQ(recorded(), c.expected) << c.what;
  }
}

TEST_F(BridgeTest, GameLoadedGoesOutOncePerProcess) {
  GeneralXBridge::gameLoaded();
  GeneralXBridge::gameLoaded();
  // Two calls, one line: the second is dropped before it reaches Java.
  EXPECT_EQ(recorded(), std::vector<std::string>{"gameLoaded()V"});
}

TEST_F(BridgeTest, VibrationFollowsTheSetting) {
  // Switched off through the global object and on again through the bridge, which shows that both
  // work on one setting. While it is off the call never leaves for Java.
  global()->setVibrateOn(false);
  GeneralXBridge::vibrate();
  EXPECT_TRUE(recorded().empty());
  GeneralXBridge::setVibrateOn(true);
  EXPECT_TRUE(GeneralXBridge::getVibrateOn());
  GeneralXBridge::vibrate();
  EXPECT_EQ(recorded(), std::vector<std::string>{"vibrate()V"});
}

TEST_F(BridgeTest, AMissingJavaMethodMakesTheCallANoOp) {
  // A method is looked up by name and descriptor together. Taking out these two must silence their
  // calls without a crash, and enableRotaion must still go through afterwards.
  eng::jni::setMethodPresent("disableRotaion", kNoArgs, false);
  eng::jni::setMethodPresent("showAlert", kThreeTexts, false);
  GeneralXBridge::setEnableRotaion(false);
  GeneralXBridge::showAlert("t", "m");
  EXPECT_TRUE(recorded().empty());
  GeneralXBridge::setEnableRotaion(true);
  EXPECT_EQ(recorded(), std::vector<std::string>{"enableRotaion()V"});
}

TEST_F(BridgeTest, DeviceAnswers) {
  struct Case {
    eng::Size scaledFrame;
    bool ipad;
  };
  // A tablet needs the long side above 1024 and the short side above 768, in either orientation.
  // 1024 x 768 fails because the limits themselves do not count, and 1100 x 700 because its short
  // side is too small.
  const Case cases[] = {{eng::Size(640, 853.33f), false}, {eng::Size(1025, 769), true},
                        {eng::Size(769, 1025), true},     {eng::Size(1024, 768), false},
                        {eng::Size(1100, 700), false}};
  for (const Case& c : cases) {
    global()->scaledFrameSize = c.scaledFrame;
    EXPECT_EQ(GeneralXBridge::isIpad(), c.ipad) << c.scaledFrame.width << "x" << c.scaledFrame.height;
  }
  // What the scale rule gives for a real tablet: never a tablet layout.
  setFrame(1536, 2048);
  // Replaces the size set by hand above with one worked out from the frame. The ratios are 1536 /
  // 640 = 2.4 and 2048 / 1136 = 1.80; dividing by the larger gives 640 x 853.33, the first case of
  // the table.
  global()->calculateScreen();
  EXPECT_FALSE(GeneralXBridge::isIpad());
  EXPECT_FALSE(GeneralXBridge::isIPhoneX());
  EXPECT_FALSE(GeneralXBridge::hasNotch());
  EXPECT_FALSE(GeneralXBridge::isRetina());
  EXPECT_EQ(GeneralXBridge::getDeviceID(), "002");
  EXPECT_EQ(GeneralXBridge::sharedGeneralXBridge(), GeneralXBridge::sharedGeneralXBridge());
}

TEST_F(BridgeTest, ShowInstructionAddsTheTutorialOnTheRunningScene) {
  GeneralXBridge::showInstruction();
  const std::vector<IntroLayer*> intros = childrenOf<IntroLayer>(scene);
  // Must stop the test when nothing was added, because back() on an empty vector is undefined.
  ASSERT_FALSE(intros.empty());
  IntroLayer* intro = intros.back();
  EXPECT_EQ(intro->getLocalZOrder(), GeneralXBridge::kInstructionDepth);
}

TEST_F(BridgeTest, ReviewPromptUntilThePlayerRates) {
  // Two rounds show that answering "Later" stores nothing: the flag stays false and the next
  // request opens the box again.
  for (int round = 0; round < 2; ++round) {
    GeneralXBridge::askForReview();
    host.runFor(0.5);
    ASSERT_EQ(ui.text("MessageBox1.TextTitle"), "Show us some stars!") << "round " << round;
    EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\n\nRate this cool game and win award\n");
    EXPECT_EQ(ui.text("MessageBox1.btnYes.Text"), "Rate");
    EXPECT_EQ(ui.text("MessageBox1.btnNo.Text"), "Later");
    ASSERT_TRUE(ui.tap("MessageBox1.btnNo")) << ui.lastError();
    host.runFor(0.5);
    EXPECT_FALSE(store()->getBool(kAlreadyReviewKey));
  }
  // Throws away whatever was recorded so far, so that the rateApp call can be expected as the
  // single entry.
  recorded();
  GeneralXBridge::askForReview();
  host.runFor(0.5);
  ASSERT_TRUE(ui.tap("MessageBox1.btnYes")) << ui.lastError();
  EXPECT_TRUE(store()->getBool(kAlreadyReviewKey));
  EXPECT_EQ(recorded(), std::vector<std::string>{"rateApp()V"});
  // Gives the answered box time to go away; otherwise the absence check at the end could find the
  // old box instead of proving that no new one opened.
  host.runFor(0.5);
  GeneralXBridge::askForReview();
  host.runFor(0.5);
  EXPECT_EQ(ui.find("MessageBox1"), nullptr);
}

TEST_F(BridgeTest, EntryPointsRunAtOnceOnTheEngineThreadAndArePostedFromOthers) {
  NativeEntryPoints::setEasyShufflingAmount(7);
  EXPECT_EQ(global()->getEasyShufflingAmount(), 7);

  std::thread javaThread([] {
    NativeEntryPoints::setMediumShufflingAmount(9);
    NativeEntryPoints::setHardShufflingAmount(11);
    NativeEntryPoints::setVibrateOn(true);
  });
  // Joining guarantees that all three calls have been posted, not that they have run. The value is
  // still 2 until host.step lets the engine thread work through the queue, and that one step
  // applies all three.
  javaThread.join();
  EXPECT_EQ(global()->getMediumShufflingAmount(), 2);  // still the first-run value
  host.step();
  EXPECT_EQ(global()->getMediumShufflingAmount(), 9);
  EXPECT_EQ(global()->getHardShufflingAmount(), 11);
  EXPECT_TRUE(global()->getVibrateOn());
}

TEST_F(BridgeTest, InGameQueryAnswersFromAnyThread) {
  GeneralFunction* services = GeneralFunction::sharedGeneralFunction();
  // Each answer starts as the opposite of what is expected, so a query that never wrote its result
  // would fail too.
  bool answers[2] = {true, false};
  services->inGamePlayScene = false;
  // The query has to answer on the calling thread. The engine thread is blocked in join and steps
  // no frame, so a query posted there and waited for would never finish.
  std::thread([&answers] { answers[0] = NativeEntryPoints::isInGamePlayScenne(); }).join();
  services->inGamePlayScene = true;
  std::thread([&answers] { answers[1] = NativeEntryPoints::isInGamePlayScenne(); }).join();
  EXPECT_FALSE(answers[0]);
  EXPECT_TRUE(answers[1]);
  EXPECT_TRUE(NativeEntryPoints::isInGamePlayScenne());
}

}  // namespace
