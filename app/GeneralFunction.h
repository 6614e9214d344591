#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Action;
class ClipNode;
class EventListener;
class HttpResponse;
class Scene;
class Sprite;
}  // namespace eng
namespace fb {
class User;
}  // namespace fb
class GeneralMessageBox;
class MainMenu;

// Addresses and words the services object uses that an app team sets per build (the host and
// tests set them before start-up). The defaults are what the game uses out of the box.
struct ServiceSettings {
  // Base of the time service; the request goes to timeServiceHost + "/getTime.php".
  std::string timeServiceHost = "https://127.0.0.1:8090";
  // Host of the social network's public profile pictures ("/<id>/picture?type=large").
  std::string profilePictureHost = "https://127.0.0.1:8091";
  // The word joined to the Facebook id for the game-server account ("<word>.<id>").
  std::string accountWord = "velmorix";
  // Shared link and picture of the share dialog.
  std::string storePageUrl = "https://127.0.0.1:8092/app/ginrummy";
  std::string sharePictureUrl = "https://127.0.0.1:8092/app/ginrummy/share.png";
};

// The process-wide services object: the landing point of what the Java side asks (menu
// commands, alert answers, orientation, remote configuration, reward videos), the daily-bonus
// time request, the one loading box, round avatar sprites, and the Facebook sign-in, sharing and
// game-server sign-up flow (it hears the plug-in's answers). It is a layer that is never shown:
// it owns its timers, which run whatever scene is on stage. Main thread only, except the
// fields marked as safe to read from any thread.
class GeneralFunction : public eng::Layer {
 public:
  // --- texts and names ---------------------------------------------------------------------
  static constexpr const char* kMenuMainMenu = "Main Menu";
  static constexpr const char* kMenuNewGame = "New Game";
  static constexpr const char* kMenuSettings = "Settings";
  static constexpr const char* kMenuStatistics = "Statistics";
  static constexpr const char* kMenuHelp = "Help";
  static constexpr const char* kMenuCancel = "Cancel";
  static constexpr const char* kMenuPlayAgain = "PlayAgain";
  static constexpr const char* kButtonsTracked = "Buttons Tracked";
  // Content type of the analytics events of screens shown.
  static constexpr const char* kScreenTracked = "Screen Tracked";
  static constexpr const char* kForfeitMessage = "Forfeit the current game?";
  static constexpr const char* kMenuClickEvent = "JNIonMenuClickCallback";
  static constexpr const char* kLoadingTitle = "            Loading...            ";
  static constexpr const char* kConnectingTitle = "            Connecting...            ";
  static constexpr const char* kTimeRequestTag = "GET Time";
  static constexpr const char* kTimeServicePath = "/getTime.php";
  static constexpr const char* kSignUpRetryKey = "doSignUpOnGameServer";
  static constexpr const char* kDelayLoginKey = "delayLogin";
  static constexpr const char* kFbFailTitle = "       Connect Facebook Fail       ";
  static constexpr const char* kFbFailMessage = "Please try again!";
  static constexpr const char* kFbCancelled = "cancelled";
  static constexpr int kScreenDepthOnTable = 370;
  static constexpr float kMainMenuDelay = 0.4f;
  static constexpr float kSignUpRetryDelay = 0.5f;
  static constexpr int kSignUpRetries = 6;
  static constexpr float kDelayLogin = 1.0f;
  static constexpr int kShareRewardCoins = 50;
  // Longest time-service body: whole seconds since 1970 as decimal text.
  static constexpr size_t kMaxTimeBodyLength = 11;
  // Longest Facebook id accepted (characters of [0-9A-Za-z_-]).
  static constexpr size_t kMaxFbUserIdLength = 64;

  // The instance, created on first use (start-up creates it first of all).
  static GeneralFunction* sharedGeneralFunction();
  // The instance when it exists; safe from any thread.
  static GeneralFunction* peekInstance();
  // The settings of the services (see ServiceSettings).
  static ServiceSettings& settings();
  // Test support: destroys the instance (its timers, listeners and plug-in registration go with
  // it); the next sharedGeneralFunction() makes a fresh one.
  static void destroyInstance();

  ~GeneralFunction() override;
  bool init() override;

  // --- Java side ---------------------------------------------------------------------------
  // Acts only while a table runs: "Main Menu", "New Game", "Settings", "Statistics", "Help",
  // "Cancel", "PlayAgain"; anything else is ignored.
  static void doMenuFunction(const std::string& command);
  // "ResetStatisticsYes", "ConfirmNewgameYes", "ConfirmNewgameNo"; others are ignored.
  static void showAlertCallback(const std::string& result);
  // "landscape" turns the view to landscape; any other text to portrait.
  static void orientationDidChange(const std::string& orientation);
  // One JSON object of remote values ("num_..." keys); bad values are logged and ignored.
  void setFireBaseRemoteConfig(const std::string& json);
  // Offers the coins (numCoinsRewardForWatchedVideo when coins < 1); OK credits them.
  void rewardForWatchedVideo(int coins);
  void setVideoRewardAvailable(int available);

  // --- daily bonus ---------------------------------------------------------------------------
  // Asks the time service for the time and opens the daily-bonus check with it.
  void checkAndShowDailyBonus();
  // The time in seconds carried by a time-service answer, or -1 when it does not count
  // (status not 200, a body longer than 11 characters, anything but digits within white
  // space, or not a plausible time).
  static int64_t parseTimeServiceBody(long status, const std::string& body);

  // --- loading box ---------------------------------------------------------------------------
  // Replaces any open loading box by a waiting box titled text ("Connecting..." when empty)
  // without its cancel button.
  GeneralMessageBox* showLoadingBox(const std::string& text);
  void closeLoadingBox();
  // The open loading box, null when none (or when its scene went away).
  GeneralMessageBox* getLoadingBox() const;

  // --- round avatars ---------------------------------------------------------------------------
  // A clipping node of a circle of that radius at (radius, radius) showing the sprite's frame,
  // or else the file's picture, scaled to 2 x radius; empty when neither can be shown.
  static eng::ClipNode* createCircleSprite(float radius, const std::string& file,
                                           eng::Sprite* sprite);

  // --- Facebook sign-in, sharing, game-server sign-up ------------------------------------------
  void doLoginFB();
  // Back to guest; with reconnect also logs out of the game server and in again as a guest.
  void doLogOutFB(bool reconnect);
  void doSignUpOnGameServer();
  void doShareFBDialogLink();
  // True for a Facebook id that may enter a URL path and a server user name.
  static bool isValidFbUserId(const std::string& id);
  // "<accountWord>.<id>": the game-server user name of a Facebook player.
  static std::string registeredUserNameFor(const std::string& id);
  // The public profile-picture URL of a Facebook player.
  static std::string profilePictureUrlFor(const std::string& id);

  // Answers of the Facebook plug-in (the other answers do nothing).
  void onLogin(bool ok, const std::string& message);
  void onGetUserInfo(const fb::User& user);
  void onSharedSuccess(const std::string& message);

  // --- fields ----------------------------------------------------------------------------------
  // True while a table is in play (set by the table and the variant screen, cleared when the
  // table goes). Safe to read from any thread.
  std::atomic<bool> inGamePlayScene{false};
  int32_t numAskForReviewOnGameWin = 2;        // review prompt on every n-th won game
  int32_t reviewOnWinCounter = 0;              // won games counted for that prompt
  int32_t numMaxLagValue = 1000;               // lag (ms) at which the connection bar is empty
  int32_t numCoinsRewardForWatchedVideo = 300;  // reward-video coins when Java names none
  bool numShowPlayerCounter = true;            // the main menu shows players per variant
  bool fbUserInfoReceived = false;  // the plug-in delivered the profile during this login
  std::string fbUserId;             // the Facebook id of the last successful login
  std::string fbEmail;              // the e-mail of the profile delivered during this login
  bool fbLoginPending = false;      // read and cleared by the game-server client's next login
  // A login started by doLoginFB has neither failed nor been logged out of: only then are the
  // plug-in's login answer and profile taken (an answer after a logout must not sign up).
  bool fbLoginInProgress = false;
  bool videoRewardAvailable = false;  // a reward video can be shown now
  int32_t layoutMode = 2;             // BaseLayer::doScaleChildren's mode; never changed

  // The main menu after a short loading box, from whatever scene runs (also before a table
  // that could not resume was ever shown).
  void showMainMenu() { goToMainMenu(); }
  // The main menu a "Main Menu" command is about to show, or null.
  MainMenu* getPendingMainMenu() const { return pendingMainMenu.get(); }

 private:
  GeneralFunction();

  // Sets up the plug-in and registers this object's listener with it.
  void initFacebook();
  // The menu command on a running table, and its delayed second half.
  void goToMainMenu();
  void showPendingMainMenu();
  void onTimeResponse(eng::HttpResponse* response);
  void failLogin(const std::string& message, bool showBox);
  void cancelPendingSignUp();
  // Runs fn after delay seconds on this object's own clock (on or off stage).
  void scheduleOnceOwn(const std::function<void()>& fn, float delay, const std::string& key);

  eng::Ptr<GeneralMessageBox> loadingBox;  // the open loading box (see getLoadingBox)
  eng::Ptr<MainMenu> pendingMainMenu;      // the menu a "Main Menu" command is about to show
  eng::Ptr<eng::Action> pendingMainMenuAction;  // its delay on the running scene
  int signUpRetries = 0;                   // retries of doSignUpOnGameServer so far
  eng::Ptr<eng::EventListener> menuClickListener;  // "JNIonMenuClickCallback"
  // Registered with the plug-in; forwards its answers to this object. Owned (deleted by the
  // destructor, which first takes it off the plug-in).
  class FacebookListener;
  FacebookListener* facebookListener = nullptr;

  static std::atomic<GeneralFunction*> instance;
};
