// Native test support of the JVM test class bridgetest.BridgeMain: sets the game up on the
// calling (engine) thread, steps it, reports the state the bridge's entry points change and
// makes the library call every static Java method of the bridge.
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/test/Host.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "screens/MainMenu.h"
#include "screens/SettingsLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// Lives from setUp to tearDown, since the JVM test drives it through many separate native calls.
std::unique_ptr<eng::test::Host> host;
// Nothing sets this back to zero, so it counts on over repeated set-ups.
int resetStatisticsEvents = 0;

eng::Engine* engine() { return eng::Engine::getInstance(); }

// The coins offered by the newest reward box, 0 when none shows.
int rewardOffered() {
  int coins = 0;
  eng::Scene* running = engine()->getRunningScene();
  if (!running) return 0;
  for (eng::Node* child : running->getChildren()) {
    auto* box = dynamic_cast<GeneralMessageBox*>(child);
    auto* text = box ? AppGlobal::getChildByNameRecursively<eng::ui::Text>("TextMessage", box)
                     : nullptr;
    // Text of another form leaves coins as it was, because sscanf stores nothing on a mismatch;
    // "\n\nYou're rewarded 50" gives 50. With several reward boxes the last child wins.
    if (text) std::sscanf(text->getString().c_str(), "\n\nYou're rewarded %d", &coins);
  }
  return coins;
}

// Counts direct children only and gives 0 without a table. A value of 2 would show that the
// settings were opened twice.
int settingsOnTable() {
  GamePlayScene* table = AppGlobal::getGamePlayScene();
  int n = 0;
  if (table) {
    for (eng::Node* child : table->getChildren()) n += dynamic_cast<SettingsLayer*>(child) ? 1 : 0;
  }
  return n;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_setUp(JNIEnv*, jclass) {
  host = std::make_unique<eng::test::Host>();
  const char* source = std::getenv("GR_SOURCE_DIR");
  // Without the variable, resources are looked for from the current directory, so the test must
  // then be started in the source folder.
  eng::FileUtils::getInstance()->setResourceRoot(source ? source : ".");
  eng::FileUtils::getInstance()->addSearchPath("res");
  eng::View* view = eng::View::create("jvm");
  view->setFrameSize(1080, 1920);
  // The view is sized and handed to the engine before any scene is built.
  engine()->setView(view);
  GeneralFunction::sharedGeneralFunction();  // this thread is the engine's from now on
  AppGlobal::getInstance();
  eng::CustomListener* listener = eng::CustomListener::create(
      CustomEventName::kResetStatistics, [](eng::CustomEvent*) { ++resetStatisticsEvents; });
  // A fixed-priority listener hangs on no node, so a change of scene does not take it away.
  engine()->getEventDispatcher()->addListenerWithFixedPriority(listener, kCustomEventPriority);
  eng::Scene* scene = eng::Scene::create();
  // The table goes in as a child of a plain scene, which is also where rewardOffered() looks for
  // message boxes.
  scene->addChild(GamePlayScene::newInstance());
  engine()->runWithScene(scene);
  host->step();
}

// Runs the frames on the calling thread and returns when they are done; zero or a negative count
// does nothing.
JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_step(JNIEnv*, jclass, jint frames) {
  for (jint i = 0; i < frames; ++i) host->step();
}

// Packs the state into one line of name=value pairs, with flags as 0 or 1, for the Java side to
// read. The arguments must follow the order of the format; shuffling=1/2/3 would mean easy 1,
// medium 2 and hard 3. The frame size is cast because %d needs an int.
JNIEXPORT jstring JNICALL Java_bridgetest_BridgeMain_state(JNIEnv* env, jclass) {
  AppGlobal* global = AppGlobal::getInstance();
  GeneralFunction* services = GeneralFunction::sharedGeneralFunction();
  const eng::Size frame = engine()->getView()->getFrameSize();
  const std::string text = AppGlobal::stringf(
      "vibrate=%d shuffling=%d/%d/%d lag=%d review=%d videoCoins=%d playerCounter=%d "
      "videoAvailable=%d resetStatistics=%d settingsOnTable=%d frame=%dx%d rewardOffered=%d "
      "connecting=%d mainMenu=%d",
      global->getVibrateOn(true) ? 1 : 0, global->getEasyShufflingAmount(true),
      global->getMediumShufflingAmount(true), global->getHardShufflingAmount(true),
      services->numMaxLagValue, services->numAskForReviewOnGameWin,
      services->numCoinsRewardForWatchedVideo, services->numShowPlayerCounter ? 1 : 0,
      services->videoRewardAvailable ? 1 : 0, resetStatisticsEvents, settingsOnTable(),
      static_cast<int>(frame.width), static_cast<int>(frame.height), rewardOffered(),
      BaseGameServer::getInstance()->isConnecting() ? 1 : 0,
      AppGlobal::getMainMenuScene() ? 1 : 0);
  // NewStringUTF expects JNI's modified UTF-8; this text is plain ASCII, which is the same in
  // both.
  return env->NewStringUTF(text.c_str());
}

JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_setInGame(JNIEnv*, jclass, jboolean inGame) {
  GeneralFunction::sharedGeneralFunction()->inGamePlayScene = inGame == JNI_TRUE;
}

// The effect can be read from the connecting field of state().
JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_connect(JNIEnv*, jclass) {
  AppGlobal::connectToServer();
}

// Passes fixed arguments, so the Java side can compare what arrives with known values. The
// rotation switch is called with both values.
JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_callEveryBridgeFunction(JNIEnv*, jclass) {
  GeneralXBridge_gameLoaded();
  GeneralXBridge_setEnableRotaion(true);
  GeneralXBridge_setEnableRotaion(false);
  GeneralXBridge_rateApp();
  GeneralXBridge_actionGetFreeGame();
  GeneralXBridge_playGameWithMode(5);
  GeneralXBridge_onClickMenuInGamePlayScreen();
  // The title holds characters of two and three UTF-8 bytes and the message a line break, so a
  // conversion that handles only ASCII would show.
  GeneralXBridge_showAlert("T\xC3\xADtulo \xE2\x9C\x93", "Line one\nline two", "ConfirmNewgame");
  GeneralXBridge_sendMailFeedback();
  // This character takes four UTF-8 bytes. Java holds it as a surrogate pair, which JNI's modified
  // UTF-8 encodes differently from standard UTF-8.
  GeneralXBridge_shareMessageToFBWithImage("Beat me! \xF0\x9F\x83\x8F", "/tmp/shot.png");
  GeneralXBridge_showMoreGames();
  GeneralXBridge_showRewardVideo();
  GeneralXBridge_vibrate();
  GeneralXBridge_getFreeGame();
  GeneralXBridge::logEventWithContenType("Tap Play", "Buttons Tracked");
  // 12.5 is exact in binary, so the value can be compared without a tolerance.
  GeneralXBridge_logEventWithValue("Time Played", "Seconds", 12.5f);
  GeneralXBridge_showInstruction();
  GeneralXBridge_showTutorial();
}

// The host was made before the two singletons and goes after them, so it is still there while they
// are destroyed.
JNIEXPORT void JNICALL Java_bridgetest_BridgeMain_tearDown(JNIEnv*, jclass) {
  GeneralFunction::destroyInstance();
  AppGlobal::destroyInstance();
  host.reset();
}

}  // extern "C"
