/*
 * Runs the Facebook sign-in as a chain: doLoginFB opens the loading box and starts the plug-in's
 * login, the answers come back through the listener, and a valid id leads to doSignUpOnGameServer,
 * which gives the profile about 3 seconds to arrive before registering the player.
 * fbLoginInProgress gates the answers, so those arriving after a failure or logout are dropped.
 * Failure and logout both cancel a waiting sign-up. Logout returns to guest, optionally with a
 * delayed game-server login, and a reported share earns coins.
 */
#include "app/GeneralFunction.h"

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"
#include "facebook/Plugin.h"
#include "online/BaseGameServer.h"
#include "screens/MainMenu.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr const char* kShareTitle = "Tavrelo";
constexpr const char* kShareText =
    "#ginrummy Tavrelo - Play Basic Rummy Card Game Free. Get it here";
constexpr const char* kSharedTitle = "       Shared Success       ";
// The amount is part of the text and must match kShareRewardCoins.
constexpr const char* kSharedMessage = "Congratulation!\nYou're rewarded 50 coins.";
constexpr const char* kPicturePath = "/%s/picture";
constexpr const char* kPictureQuery = "?type=large";

fb::Plugin* plugin() { return fb::Plugin::getInstance(); }

}  // namespace

// Hears the plug-in's answers for the services object (the others keep the empty defaults).
class GeneralFunction::FacebookListener : public fb::Listener {
 public:
  explicit FacebookListener(GeneralFunction* owner) : owner(owner) {}
  void onLogin(bool ok, const std::string& message) override { owner->onLogin(ok, message); }
  void onGetUserInfo(const fb::User& user) override { owner->onGetUserInfo(user); }
  void onSharedSuccess(const std::string& message) override { owner->onSharedSuccess(message); }

 private:
  GeneralFunction* owner;  // non-owning: the owner deletes this listener
};

void GeneralFunction::initFacebook() {
  facebookListener = new FacebookListener(this);
  plugin()->init();
  plugin()->setListener(facebookListener);
}

GeneralFunction::~GeneralFunction() {
  if (menuClickListener) {
    eng::Engine::getInstance()->getEventDispatcher()->removeListener(menuClickListener);
  }
  // The delayed re-login started by doLogOutFB has the game server as its target and is not
  // covered here, so its callback checks whether this object still exists.
  eng::Engine::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  if (facebookListener) {
    // Another listener may have been registered since, so only this one is taken off, and that
    // before it is deleted.
    if (plugin()->getListener() == facebookListener) plugin()->setListener(nullptr);
    delete facebookListener;
  }
}

// ---- ids and names -----------------------------------------------------------------------------

bool GeneralFunction::isValidFbUserId(const std::string& id) {
  if (id.empty() || id.size() > kMaxFbUserIdLength) return false;
  for (char c : id) {
    // The id goes unescaped into a URL path and a user name, so characters such as '/', '?' and
    // '.' must fail. Plain ranges keep the test independent of the locale.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string GeneralFunction::registeredUserNameFor(const std::string& id) {
  return settings().accountWord + "." + id;
}

std::string GeneralFunction::profilePictureUrlFor(const std::string& id) {
  // The id 123 gives the host followed by /123/picture?type=large.
  return settings().profilePictureHost + AppGlobal::stringf(kPicturePath, id.c_str()) +
         kPictureQuery;
}

// ---- sign-in ------------------------------------------------------------------------------------

void GeneralFunction::cancelPendingSignUp() {
  eng::Engine::getInstance()->getScheduler()->unschedule(kSignUpRetryKey, this);
  signUpRetries = 0;
}

void GeneralFunction::doLoginFB() {
  // Both flags are set before the plug-in is called, so an answer delivered from inside login() is
  // accepted.
  fbLoginPending = true;
  fbLoginInProgress = true;
  // Every attempt starts afresh: what an earlier attempt received never counts for this one.
  fbUserInfoReceived = false;
  fbEmail.clear();
  cancelPendingSignUp();
  showLoadingBox("");
  plugin()->logout();
  plugin()->login();
}

void GeneralFunction::onLogin(bool ok, const std::string& message) {
  if (!fbLoginInProgress) {
    eng::log("KorvaneLog: a Facebook login answer with no login waiting for it was ignored");
    return;
  }
  const std::string id = plugin()->getUserID();
  // The id itself is never logged.
  eng::log("KorvaneLog: cpp %s : %d : userID: %s", message.c_str(), ok ? 1 : 0,
           id.empty() ? "(none)" : "(given)");
  // A refusal counts only while no profile has arrived; with a profile the id decides. An empty
  // message or "cancelled" ends the login without a failure box.
  if (!ok && !fbUserInfoReceived) {
    failLogin(message, !message.empty() && message != kFbCancelled);
    return;
  }
  if (!isValidFbUserId(id)) {
    eng::log("KorvaneLog: Facebook id is empty or malformed (%zu characters); login failed",
             id.size());
    failLogin(message, true);
    return;
  }
  fbUserId = id;
  doSignUpOnGameServer();
}

void GeneralFunction::failLogin(const std::string& message, bool showBox) {
  // The state is reset before the event, so listeners already find no login in progress. The
  // failure box comes after the loading box is gone.
  fbLoginPending = false;
  fbLoginInProgress = false;
  cancelPendingSignUp();
  closeLoadingBox();
  raiseCustomEvent(CustomEventName::kFbLoginFail);
  if (showBox) GeneralMessageBox::showOKMessageBox(kFbFailTitle, kFbFailMessage, nullptr);
}

void GeneralFunction::onGetUserInfo(const fb::User& user) {
  if (!fbLoginInProgress) {
    eng::log("KorvaneLog: a Facebook profile with no login waiting for it was ignored");
    return;
  }
  // When the login answer came first, this ends the waiting in doSignUpOnGameServer at its next
  // retry.
  fbUserInfoReceived = true;
  AppGlobal::getInstance()->setRegisterdUserDisplayName(user.getName());
  fbEmail = user.getEmail();
}

void GeneralFunction::doSignUpOnGameServer() {
  if (!fbUserInfoReceived) {
    // Wait for the profile: at most kSignUpRetries retries, then sign up without it.
    if (signUpRetries++ < kSignUpRetries) {
      scheduleOnceOwn([] { sharedGeneralFunction()->doSignUpOnGameServer(); }, kSignUpRetryDelay,
                      kSignUpRetryKey);
      return;
    }
  }
  signUpRetries = 0;
  if (!isValidFbUserId(fbUserId)) {
    // Only checked ids are kept, so this is a sign-up without any login.
    eng::log("KorvaneLog: no Facebook id to sign up with");
    failLogin("", true);
    return;
  }
  AppGlobal* global = AppGlobal::getInstance();
  // registerUser is passed only the e-mail, which is empty when no profile came; the other account
  // data is put into AppGlobal beforehand.
  global->setRegisterdUserName(registeredUserNameFor(fbUserId));
  global->setRegisterdUserAvatar(profilePictureUrlFor(fbUserId));
  global->setFBUserID(fbUserId);
  BaseGameServer::getInstance()->registerUser(fbEmail);
}

void GeneralFunction::doLogOutFB(bool reconnect) {
  if (reconnect) {
    showLoadingBox("");
  } else if (fbLoginInProgress) {
    // The box of the login being abandoned has no cancel button: it must not stay open.
    closeLoadingBox();
  }
  plugin()->logout();
  fbLoginPending = false;
  fbLoginInProgress = false;
  fbUserInfoReceived = false;
  fbEmail.clear();
  cancelPendingSignUp();
  AppGlobal* global = AppGlobal::getInstance();
  global->setFBUserID("");
  global->setIsRegisteredUser(0);
  // Raised on both routes, once the account is back to guest; without reconnect no game-server
  // logout or login follows.
  raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
  if (!reconnect) return;
  BaseGameServer* server = BaseGameServer::getInstance();
  server->logout();
  // A log-out tapped while the sign-up's own re-login waits replaces it: the timer under this
  // key would otherwise keep that callback, which neither closes this box nor forgets a
  // pending transfer question.
  eng::Scheduler* scheduler = eng::Engine::getInstance()->getScheduler();
  scheduler->unschedule(kDelayLoginKey, server);
  scheduler->schedule(
      [](float) {
        // The box has no visible cancel button, so it is closed here. login() runs even when the
        // services object is gone.
        if (GeneralFunction* shared = peekInstance()) shared->closeLoadingBox();
        BaseGameServer::getInstance()->login();
      },
      server, kDelayLogin, 0, kDelayLogin, false, kDelayLoginKey);
}

// ---- sharing ------------------------------------------------------------------------------------

void GeneralFunction::doShareFBDialogLink() {
  fb::ShareLinkContent info;
  info.link = settings().storePageUrl;
  info.title = kShareTitle;
  info.text = kShareText;
  info.image = settings().sharePictureUrl;
  plugin()->shareLink(info);
}

void GeneralFunction::onSharedSuccess(const std::string&) {
  GeneralMessageBox::showOKMessageBox(kSharedTitle, kSharedMessage, nullptr);
  // Credited as soon as the plug-in reports the share, whereas the reward video credits its coins
  // only on OK.
  UserController::addMainUserCoins(kShareRewardCoins);
  BaseGameServer::getInstance()->submitUserStatistic();
}
