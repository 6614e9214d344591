/*
 * Keeps one client object for the game server and turns its queued events into state changes,
 * custom events and listener calls. The constructor copies the settings, then initServer builds a
 * client and registers static handlers, which look up the singleton themselves. Handlers run from
 * updateEvent, so nothing progresses unless it is pumped. A successful connection leads to login;
 * a failed or lost one passes through disconnectToServer, which clears the session, ends the match
 * and installs a fresh, unconnected client. After that, connectToServer has to be called before
 * any request can go out.
 */
#include "online/BaseGameServer.h"

#include <boost/make_shared.hpp>
#include <cstdlib>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "gameserver/wire/SFSValidationError.h"
#include "online/OnlineTableRecordView.h"
#include "ui/GeneralMessageBox.h"

// The core: the client object and its handlers, the listeners, the connection's life and the
// pump, and the handlers of the connection, room and lag events.

namespace {

using ValidationError = boost::shared_ptr<gs::SFSValidationError>;

BaseGameServer* instance() { return BaseGameServer::getInstance(); }

std::string nameOf(const gs::RoomPtr& room) { return room ? room->Name() : std::string(); }

}  // namespace

// The constructor copies host and port from here once, so changes must be made before the first
// getInstance. Later, serverHost and serverPort decide where a new client connects, while
// clientDebugOutput is read again at each initServer.
GameServerSettings& BaseGameServer::settings() {
  static GameServerSettings current;
  return current;
}

BaseGameServer::BaseGameServer() {
  serverHost = settings().host;
  serverPort = settings().port;
  client.reset();
  currentRoom.reset();
  listeners.clear();
  nextListenerKey = 0;
  tableView = new OnlineTableRecordView(this);
  OnlineTableView::setInstance(tableView);
  initServer();
}

BaseGameServer::~BaseGameServer() {
  // Timers go first because their callbacks capture this object.
  eng::Engine::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  // The shared view is cleared only while it is still this object's own, so a view registered
  // later by someone else is kept.
  if (OnlineTableView::getInstance() == tableView) OnlineTableView::setInstance(nullptr);
  delete tableView;
  if (client) {
    client->RemoveAllEventListeners();
    client->Disconnect();
  }
}

// Overwrites client without closing the previous one, so a caller replacing a live client must
// detach and disconnect it first, as disconnectToServer does. The new client starts unconnected.
void BaseGameServer::initServer() {
  eng::log("KorvaneLog: BaseGameServer::initServer() begin");
  client = gs::Client::create(settings().clientDebugOutput);
  client->ThreadSafeMode(true);
  client->Config().host = serverHost;
  client->Config().port = static_cast<uint16_t>(serverPort);
  const struct {
    const char* type;
    gs::Client::Listener handler;
  } handlers[] = {
      {gs::ClientEvent::CONNECTION, &OnSmartFoxConnection},
      {gs::ClientEvent::CONNECTION_LOST, &OnSmartFoxConnectionLost},
      {gs::ClientEvent::CONNECTION_RETRY, &OnConnectionRetry},
      {gs::ClientEvent::CONNECTION_RESUME, &OnConnectionResumed},
      {gs::ClientEvent::DISCONNECT, &OnSmartFoxDisconnection},
      {gs::ClientEvent::ROOM_JOIN, &OnSmartFoxRoomJoin},
      {gs::ClientEvent::ROOM_JOIN_ERROR, &OnSmartFoxRoomJoinError},
      {gs::ClientEvent::USER_EXIT_ROOM, &OnUserExitRoom},
      {gs::ClientEvent::EXTENSION_RESPONSE, &OnExtensionResponse},
      {gs::ClientEvent::PUBLIC_MESSAGE, &OnSmartFoxPublicMessage},
      {gs::ClientEvent::LOGIN_ERROR, &OnSmartFoxLoginError},
      {gs::ClientEvent::LOGIN, &OnSmartFoxLoginOK},
      {gs::ClientEvent::USER_VARIABLES_UPDATE, &OnSmartFoxUserVariableUpdate},
      {gs::ClientEvent::PING_PONG, &OnSmartFoxPingPong},
      {gs::ClientEvent::ROOM_REMOVE, &OnSmartFoxRoomRemove},
      {gs::ClientEvent::ROOM_ADD, &OnSmartFoxRoomAdd},
  };
  // Every client needs its own registration, because the handlers belong to the client object and
  // are lost when it is replaced.
  for (const auto& entry : handlers) client->AddEventListener(entry.type, entry.handler, this);
  eng::log("KorvaneLog: BaseGameServer::initServer() end");
}

// ---- listeners ----------------------------------------------------------------------------------

void BaseGameServer::addListeners(PlayerCallBack* listener) {
  if (listener == nullptr || hasListener(listener)) return;
  // Keys only grow and are not reused after a removal, so the map's key order stays the
  // registration order.
  listeners[nextListenerKey++] = listener;
}

void BaseGameServer::removeListeners(PlayerCallBack* listener) {
  if (listener == nullptr) return;
  for (auto it = listeners.begin(); it != listeners.end();) {
    // erase returns the iterator after the removed entry; advancing the erased iterator instead
    // would be undefined behaviour.
    it = it->second == listener ? listeners.erase(it) : std::next(it);
  }
}

bool BaseGameServer::hasListener(const PlayerCallBack* listener) const {
  for (const auto& entry : listeners) {
    if (entry.second == listener) return true;
  }
  return false;
}

// ---- connection ---------------------------------------------------------------------------------

bool BaseGameServer::isConnected() const { return client && client->IsConnected(); }
bool BaseGameServer::isConnecting() const { return client && client->IsConnecting(); }
// A connection alone is not enough: between the connection event and the login answer this is
// still false, which is what makes tryRegisterUser wait.
bool BaseGameServer::isConnectionAlive() const { return isConnected() && loggedIn; }

// Serves as a general "get me online" call. A fresh client starts connecting and
// OnSmartFoxConnection logs in later; a connected client without a login goes straight to login,
// which itself refuses a second attempt while one is waiting. The library throws its validation
// errors as shared pointers, hence the catch type.
void BaseGameServer::connectToServer() {
  try {
    if (!client->IsConnected() && !client->IsConnecting()) {
      client->Connect();
    } else if (client->IsConnected() && !loggedIn) {
      login();
    }
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: connectToServer refused: %s", error->what());
  }
}

void BaseGameServer::connectToServer(const char* host, const char* port) {
  if (host == nullptr || port == nullptr) return;
  try {
    client->Config().host = host;
    // atoi gives 0 for text that does not start with a number. These values go to the current
    // client only; serverHost and serverPort are untouched, so the next initServer returns to the
    // stored address.
    client->Config().port = static_cast<uint16_t>(std::atoi(port));
    client->Connect();
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: connectToServer refused: %s", error->what());
  }
}

// Session state is cleared before the client is touched, so it is reset even when the library
// throws. The catch ends before initServer, so a new client is installed in that case too.
// Reconnecting is left to the caller.
void BaseGameServer::disconnectToServer() {
  loggedIn = false;
  currentRoom.reset();
  // Whatever waited for an answer of this connection gets none.
  finishLoginWait();
  endOnlineMatch();
  try {
    // The handlers come off before the disconnect, so that closing the old client cannot call back
    // into this object while it is being reset.
    client->RemoveAllEventListeners();
    client->Disconnect();
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: disconnectToServer: %s", error->what());
  }
  // The old client may be delivering this very event: the pump holds it until it returns.
  initServer();
}

void BaseGameServer::doConnectionLost() {
  disconnectToServer();
  // Raised last, so whoever reacts to it already finds the fresh client and can call
  // connectToServer at once.
  raiseCustomEvent(CustomEventName::kSfsConnectionLost);
}

// The match ends here at once, even if the request is refused. currentRoom stays set until the
// server reports the own user's exit to OnUserExitRoom.
void BaseGameServer::leaveRoom() {
  endOnlineMatch();
  try {
    client->Send(boost::make_shared<gs::LeaveRoomRequest>());
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: leaveRoom: %s", error->what());
  }
}

void BaseGameServer::logout() {
  currentRoom.reset();
  send(boost::make_shared<gs::LogoutRequest>());
}

void BaseGameServer::updateEvent() {
  if (!client) return;
  // A handler may replace `client`; the old one must outlive its own delivery.
  const gs::ClientPtr delivering = client;
  delivering->ProcessEvents();
}

void BaseGameServer::OnSmartFoxConnection(void*, EventPtr event) {
  // An event without "success" counts as a failed connection.
  if (event->GetBool("success").value_or(false)) {
    instance()->login();
  } else {
    eng::log("KorvaneLog: the connection to the game server failed");
    instance()->doConnectionLost();
  }
}

// ---- connection, room and lag events ------------------------------------------------------------

void BaseGameServer::OnSmartFoxConnectionLost(void*, EventPtr event) {
  const std::string reason = event->GetString("reason").value_or("");
  eng::log("Connection was lost, Reason: %s", reason.c_str());
  BaseGameServer* server = instance();
  // A kick takes its own path: it shows a message, logs out of Facebook and reconnects by itself,
  // and raises a different event from an ordinary loss.
  if (reason != kKickReason) {
    server->doConnectionLost();
    return;
  }
  server->disconnectToServer();
  GeneralMessageBox::showOKMessageBox("", kKickMessage, nullptr);
  // The log-out precedes the reconnect because login chooses between registered player and guest
  // when it runs.
  GeneralFunction::sharedGeneralFunction()->doLogOutFB(false);
  server->connectToServer();
  raiseCustomEvent(CustomEventName::kSfsConnectionLostByKick);
}

void BaseGameServer::OnSmartFoxPingPong(void*, EventPtr event) {
  BaseGameServer* server = instance();
  // A missing value keeps the previous lag, and a negative one such as -5 is stored as 0. The
  // event is raised in either case.
  if (const boost::optional<int32_t> lag = event->GetInt("lagValue")) {
    server->lagValue = *lag < 0 ? 0 : *lag;
  }
  eng::log("lagValue: %d", server->lagValue);
  raiseCustomEvent(CustomEventName::kUpdateWifiStatus);
}

void BaseGameServer::OnSmartFoxRoomJoin(void*, EventPtr event) {
  BaseGameServer* server = instance();
  const gs::RoomPtr room = event->GetRoom("room");
  if (!room) {
    eng::log("KorvaneLog: ROOM_JOIN without a room: ignored");
    return;
  }
  // A room without this variable, or with one that is not a boolean, leaves useServerBot as it
  // was.
  if (const auto variable = room->GetVariable("useServerBot")) {
    if (const boost::optional<bool> value = variable->GetBoolValue()) server->useServerBot = *value;
  }
  server->currentRoom = room;
  eng::log("Joined room: %s", room->Name().c_str());
}

void BaseGameServer::OnSmartFoxRoomJoinError(void*, EventPtr event) {
  const std::string message =
      "Join Room Failure: " + event->GetString("errorMessage").value_or("") + " !";
  eng::log("Joined room error: %s", message.c_str());
  instance()->currentRoom.reset();
}

void BaseGameServer::OnUserExitRoom(void*, EventPtr event) {
  BaseGameServer* server = instance();
  const gs::UserPtr user = event->GetUser("user");
  const gs::RoomPtr room = event->GetRoom("room");
  // By id: a user's name may carry a Facebook id.
  eng::log("User %d exit room: %s", user ? user->Id() : -1, nameOf(room).c_str());
  if (!user) return;
  // The own exit closes the match without telling the listeners; another user's exit is reported
  // to each listener as a forfeit.
  if (user->IsItMe()) {
    server->currentRoom.reset();
    server->endOnlineMatch();
    return;
  }
  // A copy: a listener may register or remove listeners while it is called.
  const std::map<int32_t, PlayerCallBack*> called = server->listeners;
  // Because the loop walks the copy, a listener added meanwhile is first called at the next exit,
  // and one removed meanwhile is still called now.
  for (const auto& entry : called) entry.second->opponentForfeitGame();
}

void BaseGameServer::OnSmartFoxUserVariableUpdate(void*, EventPtr event) {
  const gs::UserPtr user = event->GetUser("user");
  // Other users' variables are ignored, so only the own "ac" can replace accessCode, the field
  // that the login answer also fills.
  if (!user || !user->IsItMe()) return;
  const auto variable = user->GetVariable("ac");
  if (!variable) return;
  if (const boost::optional<std::string> code = variable->GetStringValue()) {
    instance()->accessCode = *code;
  }
}

void BaseGameServer::OnSmartFoxRoomRemove(void*, EventPtr event) {
  eng::log("Room removed: %s", nameOf(event->GetRoom("room")).c_str());
}

void BaseGameServer::OnSmartFoxRoomAdd(void*, EventPtr event) {
  eng::log("Room add: %s", nameOf(event->GetRoom("room")).c_str());
}

void BaseGameServer::sendMsg(const std::string& text) {
  try {
    send(boost::make_shared<gs::PublicMessageRequest>(text));
  } catch (const ValidationError& error) {
    eng::log("KorvaneLog: sendMsg: %s", error->what());
  }
}

// ---- helpers ------------------------------------------------------------------------------------

void BaseGameServer::send(const boost::shared_ptr<gs::IRequest>& request) { client->Send(request); }

void BaseGameServer::sendExtension(const char* command, boost::shared_ptr<gs::SFSObject> params) {
  send(boost::make_shared<gs::ExtensionRequest>(command, std::move(params)));
}

// The timer is registered under this object and the key, the same pair unscheduleKey uses to
// cancel it. The destructor drops whatever is left, so callbacks may capture this.
void BaseGameServer::scheduleOnce(const char* key, float delay, std::function<void()> fn) {
  // Not paused: the client is no node, and its timers run whatever scene is shown.
  eng::Engine::getInstance()->getScheduler()->schedule([fn](float) { fn(); }, this, delay, 0,
                                                       delay, false, key);
}

void BaseGameServer::unscheduleKey(const char* key) {
  eng::Engine::getInstance()->getScheduler()->unschedule(key, this);
}

// A box counts as open while it has a parent, so a pointer still held after the box was closed
// reads as not open. Null is accepted.
bool BaseGameServer::isOpen(const GeneralMessageBox* box) { return box && box->getParent(); }
