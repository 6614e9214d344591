// Login, sign-up and profile upload, and the handlers of the login's answers.
#include <boost/make_shared.hpp>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "facebook/Plugin.h"
#include "gameserver/wire/SFSValidationError.h"
#include "online/BaseGameServer.h"
#include "online/ServerValue.h"
#include "protocol/ServerCommand.h"
#include "ui/GeneralMessageBox.h"

namespace {

using ValidationError = boost::shared_ptr<gs::SFSValidationError>;

BaseGameServer* instance() { return BaseGameServer::getInstance(); }
AppGlobal* global() { return AppGlobal::getInstance(); }
GeneralFunction* services() { return GeneralFunction::sharedGeneralFunction(); }
// Picks the path in several places: which login is sent, whether a login's answer syncs a profile,
// and whether submitUserStatistic sends anything. The flag must therefore be right before login
// runs.
bool isRegistered() { return global()->getIsRegisteredUser(true) != 0; }

eng::CallbackAction* action(std::function<void()> fn) {
  return eng::CallbackAction::create(std::move(fn));
}

void showFacebookFailBox(const std::string& message, eng::CallbackAction* ok) {
  GeneralMessageBox::showOKMessageBox(BaseGameServer::kFbFailTitle, message, ok);
}

}  // namespace

// ---- login --------------------------------------------------------------------------------------

void BaseGameServer::login() {
  // Set below just before the request goes out and cleared by finishLoginWait, which both the
  // accepting and the refusing answer call first.
  if (loginWaiting) {
    eng::log("KorvaneLog: a login is waiting for its answer: no second one is sent");
    return;
  }
  // Returns before the wait is marked or timed, so a later call, once connected, is not turned
  // away as a second login.
  if (!client->IsConnected()) {
    eng::log("KorvaneLog: not connected: no login is sent");
    return;
  }
  auto params = gs::SFSObject::NewInstance();
  boost::shared_ptr<gs::LoginRequest> request;
  if (isRegistered()) {
    services()->showLoadingBox("");
    loginOpenedBox = true;
    params->PutText(kRoleKey, kRoleUser);
    params->PutText(kAccessTokenKey, fb::Plugin::getInstance()->getAccessToken());
    request = boost::make_shared<gs::LoginRequest>(global()->getRegisterdUserName(true),
                                                   registeredPassword(), kZone, params);
  } else {
    params->PutText(kRoleKey, kRoleGuest);
    request = boost::make_shared<gs::LoginRequest>("", "", kZone, params);
  }
  loginWaiting = true;
  scheduleOnce(kLoginTimeOutKey, kLoginTimeOut, [this] { onLoginTimeOut(); });
  send(request);
}

// Must give the same text at sign-up and at later logins: sendSignUp registers it and login sends
// it. Changing the id it is built from, or accountWord, would make login send a different password
// from the one an existing account was signed up with. accountWord also goes out as the sign-up's
// "appGroup".
std::string BaseGameServer::registeredPassword() const {
  return global()->getFBUserID(true) + GeneralFunction::settings().accountWord;
}

void BaseGameServer::finishLoginWait() {
  loginWaiting = false;
  unscheduleKey(kLoginTimeOutKey);
  // Only a box that login itself opened is closed here. A guest login opens none, so a loading box
  // that some other step put up stays.
  if (loginOpenedBox) {
    loginOpenedBox = false;
    if (GeneralFunction* shared = GeneralFunction::peekInstance()) shared->closeLoadingBox();
  }
}

void BaseGameServer::onLoginTimeOut() {
  // A server that does not answer a login is not there for anything else either.
  eng::log("KorvaneLog: the login got no answer in %.0f s: the connection is dropped",
           static_cast<double>(kLoginTimeOut));
  doConnectionLost();
}

void BaseGameServer::OnSmartFoxLoginOK(void*, EventPtr event) {
  BaseGameServer* server = instance();
  server->finishLoginWait();
  // A success gives the next refusal its full set of retries, and a retry still scheduled from an
  // earlier refusal has nothing left to do.
  server->loginRetries = 0;
  server->unscheduleKey(kLoginRetryKey);
  server->loggedIn = true;
  if (const gs::UserPtr user = event->GetUser("user")) {
    server->mySelf = user;
    server->myUserId = user->Id();
  } else {
    eng::log("KorvaneLog: LOGIN without its user: the user id stays %d", server->myUserId);
  }
  boost::shared_ptr<gs::SFSObject> data = event->GetSFSObject("data");
  if (!data) {
    eng::log("KorvaneLog: LOGIN without its data: counters and profile stay as they were");
    // An empty object lets the steps below run as usual: the readers find no fields, so the local
    // values stand, and the daily bonus check still happens.
    data = gs::SFSObject::NewInstance();
  }
  // Read before the profile sync, because that may call submitUserStatistic, which sends
  // accessCode along.
  ServerValue::readUtfString(*data, "ac", server->accessCode);
  server->onPlayerCounter(*data);
  if (isRegistered()) {
    server->syncRegisteredProfile(*data);
  } else {
    services()->checkAndShowDailyBonus();
  }
  server->pendingQuickJoin = false;
  server->client->EnableLagMonitor(true, 2);
}

void BaseGameServer::syncRegisteredProfile(const gs::SFSObject& data) {
  // Cleared before asking, so one sign-up leads to one question. The box does not hold up this
  // method: the sync below finishes first, and the player's answer is applied later by the box's
  // callbacks.
  if (showTransferPrompt) {
    showTransferPrompt = false;
    showTransferQuestion();
  }
  AppGlobal* state = global();
  std::string displayName;
  if (ServerValue::readUtfString(data, "displayname", displayName)) {
    state->setRegisterdUserDisplayName(displayName);
  }
  int64_t registerDate = 0;
  if (ServerValue::readLong(data, "dateregister", registerDate)) {
    state->setRegisteredUserRegisterDate(registerDate);
  }
  // Starts from the local figures so that a count the server leaves out keeps its present value
  // when the whole record is stored back.
  GameStatistics stats = state->getCurrentLeveStats();
  using ServerValue::readCount;
  readCount(data, "gameWon", stats.gamesWon);
  readCount(data, "gameLost", stats.gamesLost);
  readCount(data, "gameGins", stats.gins);
  readCount(data, "gameBigGins", stats.bigGins);
  readCount(data, "gameUndercut", stats.undercuts);
  readCount(data, "gameHighScore", stats.highScore);
  const int localCoins = state->getRegisteredUserCoins(true);
  const float localLevel = state->getRegisteredUserLevel(true);
  // Seeded with the local values, so an absent field compares as equal and causes no upload.
  // Example: with 900 coins here, 1200 in "chip" and equal levels, a pending Facebook login stores
  // 1200, while any other login uploads this device's profile. Without "chip", coins stays 900
  // and, at equal levels, nothing is sent. Differing game counts alone do not start an upload.
  int32_t coins = localCoins;
  float level = localLevel;
  const bool hasCoins = ServerValue::readCoins(data, "chip", coins);
  const bool hasLevel = ServerValue::readLevel(data, "gameLevel", level);

  GeneralFunction* shared = services();
  if (shared->fbLoginPending) {
    // Right after a Facebook login the server's record of the account wins.
    if (hasLevel) state->setRegisteredUserLevel(level);
    if (hasCoins) state->setRegisteredUserCoins(coins);
    state->setCurrentLeveStats(stats);
  } else if (coins != localCoins || level != localLevel) {
    // At any other login this device's profile wins.
    submitUserStatistic();
  }
  // Cleared once the choice above is made, so later logins, such as those after a reconnect, let
  // the device's profile win again.
  shared->fbLoginPending = false;
  // Raised after the values are stored, so listeners that read the profile see the synced one.
  raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
  UserController::getInstance()->downloadMainUserAvatar();
  shared->checkAndShowDailyBonus();
}

void BaseGameServer::showTransferQuestion() {
  GeneralMessageBox::showYesNoMessageBox(
      kTransferTitle, kTransferMessage, action([] {
        // The account took the guest's progress: the guest starts afresh.
        AppGlobal* state = global();
        state->setUserLevel(1.0f);
        state->setUserCoins(0);
        state->resetGuestGameStatistic();
      }),
      action([] {
        AppGlobal* state = global();
        state->setRegisteredUserLevel(kFreshAccountLevel);
        state->setRegisteredUserCoins(kFreshAccountCoins);
        state->resetRegisteredUserGameStatistic();
        raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
        // Comes after the setters because the upload reads the profile from local state. The Yes
        // answer sends nothing: it only resets the guest's local record.
        instance()->submitUserStatistic();
      }));
}

void BaseGameServer::OnSmartFoxLoginError(void*, EventPtr event) {
  BaseGameServer* server = instance();
  // Must come before a retry: login returns at once while loginWaiting is set.
  server->finishLoginWait();
  const std::string message = event->GetString("errorMessage").value_or("");
  // A refusal without a code becomes -1, which is not kLoginErrorAskUser, so it is retried like
  // other refusals.
  const int32_t code = event->GetInt("errorCode").value_or(-1);
  eng::log("Login Failed. Reason: %s", message.c_str());
  server->loggedIn = false;
  if (code == kLoginErrorAskUser) {
    server->showLoginRefusedBox(message, true);
  } else if (server->loginRetries < kLoginRetries) {
    server->retryLoginLater();
  } else {
    server->loginRetries = 0;
    server->showLoginRefusedBox(message, false);
  }
}

// Doubles the delay for each retry already made: refusals one to three are retried after 1, 2 and
// 4 seconds. The fourth finds loginRetries at 3, so OnSmartFoxLoginError resets the count and
// shows the box instead.
void BaseGameServer::retryLoginLater() {
  float delay = kLoginRetryFirstDelay;
  for (int i = 0; i < loginRetries; ++i) delay *= 2.0f;
  ++loginRetries;
  eng::log("KorvaneLog: login refused: try %d of %d in %.0f s", loginRetries, kLoginRetries,
           static_cast<double>(delay));
  scheduleOnce(kLoginRetryKey, delay, [this] {
    // Checked again when the timer fires, since the connection may have dropped or another login
    // may have succeeded during the delay.
    if (client->IsConnected() && !loggedIn) login();
  });
}

void BaseGameServer::showLoginRefusedBox(const std::string& message, bool askUser) {
  if (isOpen(refusalBox)) {
    eng::log("KorvaneLog: a login-refusal box is open already: no second one");
    return;
  }
  if (!askUser) {
    refusalBox = GeneralMessageBox::showOKMessageBox(kLoginFailTitle, message, nullptr);
    return;
  }
  refusalBox = GeneralMessageBox::showYesNoMessageBox(
      kLoginFailTitle, message, action([] {
        BaseGameServer* server = instance();
        server->disconnectToServer();
        server->connectToServer();
      }),
      action([] {
        // The log-out comes before the reconnect so that the new connection does not log in with
        // the account just left. Here the reconnect is done by hand, whereas a failed sign-up
        // passes true and leaves the new guest login to the log-out.
        services()->doLogOutFB(false);
        BaseGameServer* server = instance();
        server->disconnectToServer();
        server->connectToServer();
      }));
  if (refusalBox) {
    refusalBox->setYesButtonTitle(kRetryTitle);
    refusalBox->setNoButtonTitle(kLogOutTitle);
  }
}

// ---- sign-up ------------------------------------------------------------------------------------

void BaseGameServer::registerUser(const std::string& email) {
  // Each sign-up has its own retries.
  registerUserRetryCount = 0;
  // Drops a retry left from an earlier sign-up, which would carry the old email and use up this
  // one's count.
  unscheduleKey(kRegisterUserKey);
  tryRegisterUser(email);
}

void BaseGameServer::tryRegisterUser(const std::string& email) {
  if (isConnectionAlive()) {
    sendSignUp(email);
    return;
  }
  // Calls 1 to 20 find the count at 0 to 19 and each schedule another try half a second later. The
  // 21st, about 10 seconds after the first, gives up. The email is captured by value because the
  // reference would not outlive this call.
  if (registerUserRetryCount++ < kRegisterUserRetries) {
    scheduleOnce(kRegisterUserKey, kRegisterUserRetryDelay,
                 [this, email] { tryRegisterUser(email); });
    return;
  }
  registerUserRetryCount = 0;
  eng::log("KorvaneLog: the sign-up found no login to go with: given up");
  services()->closeLoadingBox();
  showFacebookFailBox(kFbFailMessage, nullptr);
}

void BaseGameServer::sendSignUp(const std::string& email) {
  AppGlobal* state = global();
  // The validation error is thrown as a shared pointer, so the handler has to name that pointer
  // type; catching std::exception would miss it. The early return keeps the time-out from being
  // scheduled, which would show a second failure box.
  try {
    boost::shared_ptr<gs::SFSObject> params = createUserInfoSFSObject(nullptr);
    params->PutText("username", state->getRegisterdUserName(true));
    params->PutText("password", registeredPassword());
    params->PutText(kAccessTokenKey, fb::Plugin::getInstance()->getAccessToken());
    params->PutUtfString("displayname", state->getRegisterdUserDisplayName(true));
    params->PutText("email", email);
    params->PutText("appGroup", GeneralFunction::settings().accountWord);
    params->PutText("avartar", state->getRegisterdUserAvatar(true));
    params->PutText("ac", accessCode);
    sendExtension(ServerCommand::kSignUpReq, params);
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: the sign-up could not be built: %s", error->what());
    services()->closeLoadingBox();
    showFacebookFailBox(kFbFailMessage, nullptr);
    return;
  }
  scheduleOnce(kSignUpTimeOutKey, kSignUpTimeOut, [this] { onSignUpTimeOut(); });
}

void BaseGameServer::onSignUpTimeOut() {
  eng::log("KorvaneLog: the sign-up got no answer in %.1f s", static_cast<double>(kSignUpTimeOut));
  services()->closeLoadingBox();
  showFacebookFailBox(kFbFailMessage, nullptr);
}

void BaseGameServer::onSignUpAnswer(const gs::SFSObject& params) {
  eng::log("SIGNUP_REQ");
  int32_t result = kSignUpFailed;
  // Must stay ahead of the unscheduling below: an answer without "result" leaves the time-out
  // running, and that later closes the loading box and tells the player.
  if (!ServerValue::readInt(params, "result", result)) {
    eng::log("KorvaneLog: \"sreq\" without \"result\": ignored");
    return;
  }
  std::string message;
  ServerValue::readText(params, "msg", message);
  unscheduleKey(kSignUpTimeOutKey);
  services()->closeLoadingBox();
  if (result == kSignUpDone || result == kSignUpTransfer) {
    // Set before the delayed login so that it takes the registered branch. The guest session is
    // logged out first, and the new login follows one second later.
    global()->setIsRegisteredUser(1);
    raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
    logout();
    scheduleOnce(kDelayLoginKey, kDelayLogin, [this, result] {
      // Raised right before the login whose answer will ask the question. Result 1 logs in the
      // same way but leaves the flag alone.
      if (result == kSignUpTransfer) showTransferPrompt = true;
      login();
    });
    return;
  }
  if (result != kSignUpFailed) eng::log("KorvaneLog: \"sreq\" result %d taken as a failure", result);
  // The log-out logs in again as a guest by itself; OK only reconnects if that was lost.
  services()->doLogOutFB(true);
  showFacebookFailBox(message, action([] { instance()->connectToServer(); }));
}

// ---- profile ------------------------------------------------------------------------------------

boost::shared_ptr<gs::ISFSObject> BaseGameServer::createUserInfoSFSObject(
    boost::shared_ptr<gs::ISFSObject> target) {
  // A given object is filled in place and returned, so callers can add their own fields to it. The
  // keys below are the ones syncRegisteredProfile reads from the login data, so a renamed key has
  // to change in both methods.
  if (!target) target = gs::SFSObject::NewInstance();
  const GameStatistics totals = global()->getTotalStats();
  target->PutDouble("gameLevel", static_cast<double>(UserController::getMainUserLevel()));
  target->PutInt("chip", UserController::getMainUserCoins());
  target->PutBool("isRegistered", isRegistered());
  target->PutInt("gameWon", totals.gamesWon);
  target->PutInt("gameLost", totals.gamesLost);
  target->PutInt("gameGins", totals.gins);
  target->PutInt("gameBigGins", totals.bigGins);
  target->PutInt("gameUndercut", totals.undercuts);
  target->PutInt("gameHighScore", totals.highScore);
  return target;
}

void BaseGameServer::submitUserStatistic() {
  // Nothing is queued for later when this returns early. A registered profile that missed its
  // upload is sent at a later login if its coins or level differ from the server's and no Facebook
  // login is pending.
  if (!isRegistered() || !client->IsConnected()) return;
  boost::shared_ptr<gs::SFSObject> params = createUserInfoSFSObject(nullptr);
  params->PutText("ac", accessCode);
  sendExtension(ServerCommand::kSubmitUserStatisticReq, params);
}
