#pragma once

#include <string>

#include "rules/GameDetail.h"

// The Java class that hosts the app's side of the bridge, in JNI form.
constexpr const char* kJavaBridgeClass = "GeneralXBridge/GeneralXBridge";
// Stored once the player chose to rate the app; the review prompt then never shows again.
constexpr const char* kAlreadyReviewKey = "ALREADY_REVIEW";

// Static facade over the app's Java side: alerts, rating, feedback, sharing, reward videos,
// vibration, analytics and rotation locking go to Java through the GeneralXBridge_* bridge
// functions; a few device questions are answered natively. Main thread only.
class GeneralXBridge {
 public:
  // The one (empty) object; every member is static.
  static GeneralXBridge* sharedGeneralXBridge();

  // --- calls into Java ---------------------------------------------------------------------
  // Sends Java gameLoaded the first time in the process only.
  static void gameLoaded();
  static void setEnableRotaion(bool enable);
  static void rateApp();
  static void sendMailFeedback();
  // Java shareMessageToFBWithImage, then the analytics pair "Tap Share Game Button".
  static void shareMessageToFBWithImage(const std::string& message, const std::string& imagePath);
  static void shareMessageToFB(const std::string& message);
  static void showMoreGames();
  static void getFreeGame();
  static void showRewardVideo();
  // Only while "VIBRATE_ON" is set.
  static void vibrate();
  // logEventWithValue(event, contentType, 0.0): taps ("Buttons Tracked"), screens ("Screen Tracked").
  static void logEventWithContenType(const std::string& event, const std::string& contentType);
  static void logEventWithValue(const std::string& event, const std::string& contentType, float value);
  static void showTutorial();
  static void showMenu();
  static void showAlert(const std::string& title, const std::string& message);
  static void showAlertConfirmForfeitgame();
  static void showAlertConfirmNewgame(GMode mode);
  static void showAlertConfirmResetStatistics();

  // --- answered natively -------------------------------------------------------------------
  // True for a tablet-sized scaled frame (wider than 1024 and taller than 768, or the reverse).
  static bool isIpad();
  static bool isIPhoneX();
  static bool hasNotch();
  static bool isRetina();
  static std::string getDeviceID();
  // Adds a new tutorial screen to the running scene at depth 300.
  static void showInstruction();
  static void setVibrateOn(bool on);
  static bool getVibrateOn();
  static void setAiEasy(float value);
  static void setAiMedium(float value);
  static void setAiHard(float value);
  // Unless the player already rated: a yes/no box "Rate" / "Later"; "Rate" stores
  // "ALREADY_REVIEW" and sends Java rateApp.
  static void askForReview();

  // --- kept for callers; they do nothing ---------------------------------------------------
  static void showStats() {}
  static void showSetting() {}
  static void playerLogin() {}
  static void showLeaderboard() {}
  static void submitScore(int score) {}
  static void iRateLogEvent() {}

  // Test support: forget that gameLoaded was sent.
  static void resetForTest();

  // Depth at which showInstruction adds the tutorial screen.
  static constexpr int kInstructionDepth = 300;
};

// Bridge functions: each calls the static void Java method of kJavaBridgeClass named after the
// part behind "GeneralXBridge_" (a missing class or method makes the call do nothing).
void GeneralXBridge_gameLoaded();
void GeneralXBridge_setEnableRotaion(bool enable);  // enableRotaion / disableRotaion
void GeneralXBridge_rateApp();
void GeneralXBridge_actionGetFreeGame();
void GeneralXBridge_playGameWithMode(int mode);
void GeneralXBridge_onClickMenuInGamePlayScreen();
void GeneralXBridge_showAlert(const std::string& title, const std::string& message,
                              const std::string& tag);
void GeneralXBridge_sendMailFeedback();
void GeneralXBridge_shareMessageToFBWithImage(const std::string& message, const std::string& image);
void GeneralXBridge_showMoreGames();
void GeneralXBridge_showRewardVideo();
void GeneralXBridge_vibrate();
void GeneralXBridge_getFreeGame();
void GeneralXBridge_logEventWithValue(const std::string& event, const std::string& contentType,
                                      float value);
void GeneralXBridge_showInstruction();
void GeneralXBridge_showTutorial();
