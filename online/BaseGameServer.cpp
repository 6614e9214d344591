#include "online/BaseGameServer.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <ctime>
#include <limits>

// The connection to the game server is not made yet: connectToServer only marks one as under
// way, and no server event ever arrives. The online play replaces these bodies.

BaseGameServer::BaseGameServer() = default;
BaseGameServer::~BaseGameServer() = default;

void BaseGameServer::addListeners(PlayerCallBack* listener) {
  if (listener == nullptr) return;
  for (const auto& entry : listeners) {
    if (entry.second == listener) return;
  }
  listeners[nextListenerKey++] = listener;
}

void BaseGameServer::removeListeners(PlayerCallBack* listener) {
  if (listener == nullptr) return;
  for (auto it = listeners.begin(); it != listeners.end();) {
    it = it->second == listener ? listeners.erase(it) : std::next(it);
  }
}

bool BaseGameServer::hasListener(const PlayerCallBack* listener) const {
  for (const auto& entry : listeners) {
    if (entry.second == listener) return true;
  }
  return false;
}

void BaseGameServer::connectToServer() {
  if (!connected && !connecting) {
    eng::log("KorvaneLog: BaseGameServer::connectToServer connecting");
    connecting = true;
  } else if (connected && !loggedIn) {
    login();
  }
}

void BaseGameServer::disconnectToServer() {
  eng::log("KorvaneLog: BaseGameServer::disconnectToServer");
  loggedIn = false;
  connected = false;
  connecting = false;
}

void BaseGameServer::updateEvent() {}

void BaseGameServer::login() {}
void BaseGameServer::logout() { loggedIn = false; }
void BaseGameServer::registerUser(const std::string&) {}
void BaseGameServer::submitUserStatistic() {}
void BaseGameServer::leaveRoom() {}
void BaseGameServer::playNewRound() {}

void BaseGameServer::sendPlayingGameCMD(const std::string& cmd) {
  if (tableInfo && tableInfo->hasLeftTable) return;
  lastCommandSent = cmd;
}

bool BaseGameServer::isLocalBot() { return false; }

float BaseGameServer::getTimeForBotThinking() {
  return static_cast<float>(eng::Random::rand() % 5 + 1);
}

float BaseGameServer::getTurnTimeOut() {
  return tableInfo ? static_cast<float>(tableInfo->playTurnTime) : 0.0f;
}

void BaseGameServer::sendPlayerTimeout() {}
void BaseGameServer::waitingForOther() {}
void BaseGameServer::testFSF() {}

std::string BaseGameServer::milisecondUTCToLocalDateTimeString(int64_t milliseconds,
                                                               const std::string& format) {
  const int64_t seconds = milliseconds / 1000;
  if (seconds < static_cast<int64_t>(std::numeric_limits<std::time_t>::min()) ||
      seconds > static_cast<int64_t>(std::numeric_limits<std::time_t>::max())) {
    return "";
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&time, &local)) return "";
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format.c_str(), &local);
  return std::string(text, length);
}
