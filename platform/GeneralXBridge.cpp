/*
 * Passes the game's requests to static Java methods and answers some questions natively. A request
 * usually goes from a facade method to a GeneralXBridge_* function and on to callJava, which finds
 * the Java method by name and signature. The added rules, such as sending gameLoaded once, obeying
 * the vibration setting and logging a share, sit in the facade, so calling a bridge function
 * directly bypasses them. The settings live in AppGlobal and the review choice in the key-value
 * store.
 */
#include "platform/GeneralXBridge.h"

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "engine/base/KeyValueStore.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/jni/JniHelper.h"
#include "screens/IntroLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

// JNI signatures: the parameter types stand in the brackets and V means a void result. The
// arguments given to callJava must match them in order and type, because the template accepts
// whatever it is given and the compiler cannot compare the two.
constexpr const char* kNoArgs = "()V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTwoTextsAndFloat = "(Ljava/lang/String;Ljava/lang/String;F)V";
constexpr const char* kOneInt = "(I)V";

constexpr const char* kShareEvent = "Tap Share Game Button";
constexpr const char* kReviewTitle = "Show us some stars!";
constexpr const char* kReviewMessage = "Rate this cool game and win award";

bool gameLoadedSent = false;  // Java gameLoaded goes out once per process

// Calls one static void method of the Java bridge class; nothing when it cannot be found.
template <typename... Args>
void callJava(const char* method, const char* signature, const Args&... args) {
  eng::jni::StaticMethod target;
  if (!eng::jni::getStaticMethod(target, kJavaBridgeClass, method, signature)) return;
  eng::jni::callStaticVoid(target, args...);
}

}  // namespace

// ---- bridge functions -------------------------------------------------------------------------

void GeneralXBridge_gameLoaded() { callJava("gameLoaded", kNoArgs); }
// The flag picks one of two Java methods and is not passed on. The spelling "Rotaion" is part of
// the looked-up names, so correcting it on this side alone would make the lookup fail.
void GeneralXBridge_setEnableRotaion(bool enable) {
  callJava(enable ? "enableRotaion" : "disableRotaion", kNoArgs);
}
void GeneralXBridge_rateApp() { callJava("rateApp", kNoArgs); }
void GeneralXBridge_actionGetFreeGame() { callJava("actionGetFreeGame", kNoArgs); }
void GeneralXBridge_playGameWithMode(int mode) { callJava("playGameWithMode", kOneInt, mode); }
void GeneralXBridge_onClickMenuInGamePlayScreen() {
  callJava("onClickMenuInGamePlayScreen", kNoArgs);
}
// The three texts have the same type, so swapping two of them would compile and still match the
// signature; keep the order title, message, tag.
void GeneralXBridge_showAlert(const std::string& title, const std::string& message,
                              const std::string& tag) {
  callJava("showAlert", kThreeTexts, title, message, tag);
}
void GeneralXBridge_sendMailFeedback() { callJava("sendMailFeedback", kNoArgs); }
void GeneralXBridge_shareMessageToFBWithImage(const std::string& message,
                                              const std::string& image) {
  callJava("shareMessageToFBWithImage", kTwoTexts, message, image);
}
void GeneralXBridge_showMoreGames() { callJava("showMoreGames", kNoArgs); }
void GeneralXBridge_showRewardVideo() { callJava("showRewardVideo", kNoArgs); }
void GeneralXBridge_vibrate() { callJava("vibrate", kNoArgs); }
void GeneralXBridge_getFreeGame() { callJava("getFreeGame", kNoArgs); }
void GeneralXBridge_logEventWithValue(const std::string& event, const std::string& contentType,
                                      float value) {
  callJava("logEventWithValue", kTwoTextsAndFloat, event, contentType, value);
}
void GeneralXBridge_showInstruction() { callJava("showInstruction", kNoArgs); }
void GeneralXBridge_showTutorial() { callJava("showTutorial", kNoArgs); }

// ---- facade -------------------------------------------------------------------------------------

GeneralXBridge* GeneralXBridge::sharedGeneralXBridge() {
  // Created on the first call and never deleted, so the pointer stays valid until the process
  // ends.
  static GeneralXBridge* shared = new GeneralXBridge();
  return shared;
}

void GeneralXBridge::gameLoaded() {
  if (gameLoadedSent) return;
  // Set before the call and regardless of its outcome: if the Java method cannot be found, later
  // calls do not try again.
  gameLoadedSent = true;
  GeneralXBridge_gameLoaded();
}

// Makes the next gameLoaded() send again; nothing else is reset.
void GeneralXBridge::resetForTest() { gameLoadedSent = false; }

void GeneralXBridge::setEnableRotaion(bool enable) { GeneralXBridge_setEnableRotaion(enable); }
void GeneralXBridge::rateApp() { GeneralXBridge_rateApp(); }
void GeneralXBridge::sendMailFeedback() { GeneralXBridge_sendMailFeedback(); }

void GeneralXBridge::shareMessageToFBWithImage(const std::string& message,
                                               const std::string& imagePath) {
  GeneralXBridge_shareMessageToFBWithImage(message, imagePath);
  // Logged as soon as the Java call returns. That call gives no result, so the event counts taps
  // on the button, not completed shares.
  logEventWithContenType(kShareEvent, GeneralFunction::kButtonsTracked);
}

void GeneralXBridge::shareMessageToFB(const std::string& message) {
  // Goes through the image variant with an empty path, so a share of text alone is logged as well.
  shareMessageToFBWithImage(message, "");
}

void GeneralXBridge::showMoreGames() { GeneralXBridge_showMoreGames(); }
void GeneralXBridge::getFreeGame() { GeneralXBridge_getFreeGame(); }
void GeneralXBridge::showRewardVideo() { GeneralXBridge_showRewardVideo(); }

void GeneralXBridge::vibrate() {
  // The setting is checked here and not in GeneralXBridge_vibrate, so code that must respect the
  // player's choice has to come this way.
  if (AppGlobal::getInstance()->getVibrateOn(true)) GeneralXBridge_vibrate();
}

void GeneralXBridge::logEventWithContenType(const std::string& event,
                                            const std::string& contentType) {
  // Events without a number share the Java method of those with one and send 0.
  GeneralXBridge_logEventWithValue(event, contentType, 0.0f);
}

void GeneralXBridge::logEventWithValue(const std::string& event, const std::string& contentType,
                                       float value) {
  GeneralXBridge_logEventWithValue(event, contentType, value);
}

void GeneralXBridge::showTutorial() { GeneralXBridge_showTutorial(); }
void GeneralXBridge::showMenu() { GeneralXBridge_onClickMenuInGamePlayScreen(); }

void GeneralXBridge::showAlert(const std::string& title, const std::string& message) {
  // An ordinary alert carries an empty tag; the confirmations below each send a tag of their own.
  GeneralXBridge_showAlert(title, message, "");
}

void GeneralXBridge::showAlertConfirmForfeitgame() {
  // Here the title is empty and the tag names the question. The tag is a fixed text handed to
  // Java, so it must not be changed on this side alone.
  GeneralXBridge_showAlert("", GeneralFunction::kForfeitMessage, "ConfirmForfeitgame");
}

void GeneralXBridge::showAlertConfirmNewgame(GMode) {
  GeneralXBridge_showAlert("", "Do you want to resume playing?", "ConfirmNewgame");
}

void GeneralXBridge::showAlertConfirmResetStatistics() {
  GeneralXBridge_showAlert("", "Do you want to reset?", "ResetStatistics");
}

// ---- answered natively --------------------------------------------------------------------------

bool GeneralXBridge::isIpad() {
  const eng::Size& frame = AppGlobal::getInstance()->scaledFrameSize;
  // Both sides must exceed their limit, in either orientation: 1280x800 and 800x1280 count as a
  // tablet, 1024x768 does not because the comparisons are strict, and 1920x720 fails on its
  // height.
  return (frame.width > 1024 && frame.height > 768) || (frame.width > 768 && frame.height > 1024);
}

// These answers are constants and ask neither Java nor the engine; getDeviceID gives the same text
// on every device, so it cannot tell two devices apart.
bool GeneralXBridge::isIPhoneX() { return false; }
bool GeneralXBridge::hasNotch() { return false; }
bool GeneralXBridge::isRetina() { return false; }
std::string GeneralXBridge::getDeviceID() { return "002"; }

// Shows the native screen and does not call GeneralXBridge_showInstruction, the Java route of the
// same name. Without a running scene it does nothing, and each successful call adds another layer.
void GeneralXBridge::showInstruction() {
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return;
  if (IntroLayer* intro = IntroLayer::newInstance()) scene->addChild(intro, kInstructionDepth);
}

// Changes the setting that vibrate() checks, so it takes effect from the next vibration on.
void GeneralXBridge::setVibrateOn(bool on) { AppGlobal::getInstance()->setVibrateOn(on); }
bool GeneralXBridge::getVibrateOn() { return AppGlobal::getInstance()->getVibrateOn(true); }
void GeneralXBridge::setAiEasy(float value) { AppGlobal::getInstance()->setAiEasy(value); }
void GeneralXBridge::setAiMedium(float value) { AppGlobal::getInstance()->setAiMedium(value); }
void GeneralXBridge::setAiHard(float value) { AppGlobal::getInstance()->setAiHard(value); }

void GeneralXBridge::askForReview() {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  // Once the key is stored, no box is made at all.
  if (store->getBool(kAlreadyReviewKey)) return;
  // The yes callback runs later, when the player answers, so it captures nothing and fetches the
  // store anew. "Later" has no callback: nothing is stored and the next askForReview asks again.
  GeneralMessageBox* box = GeneralMessageBox::showYesNoMessageBox(
      kReviewTitle, kReviewMessage, eng::CallbackAction::create([] {
        eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
        kv->setBool(kAlreadyReviewKey, true);
        // The choice is stored and flushed before Java takes over, so it does not depend on what
        // happens during rateApp.
        kv->flush();
        GeneralXBridge_rateApp();
      }),
      nullptr);
  // Without a box there are no buttons to rename, and nothing has been stored.
  if (!box) return;
  box->setYesButtonTitle("Rate");
  box->setNoButtonTitle("Later");
}
