#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>

#include "app/SingLeton.h"
#include "online/PlayerCallBack.h"
#include "online/TableInfo.h"

class GameDetail;

// The process-wide game-server client: connection, login and sign-up, matchmaking, table
// commands and the per-frame event pump. Created on first use, never destroyed. Main thread only.
class BaseGameServer : public SingLeton<BaseGameServer> {
 public:
  static constexpr const char* kZone = "GinRummy";
  static constexpr int kDefaultPort = 9933;
  static constexpr int kInitialLagMillis = 100;

  BaseGameServer();
  ~BaseGameServer() override;

  // Registers a listener under the next key; null or an already registered one is ignored.
  // Not owned.
  void addListeners(PlayerCallBack* listener);
  // Forgets every entry holding the listener; null is ignored.
  void removeListeners(PlayerCallBack* listener);
  // The listener is registered.
  bool hasListener(const PlayerCallBack* listener) const;

  // Connects when neither connected nor connecting; logs in when connected but not logged in;
  // otherwise nothing.
  void connectToServer();
  // Marks the client logged out, forgets the room, drops the connection and gets a fresh
  // client ready for the next one.
  void disconnectToServer();
  bool isConnected() const { return connected; }
  bool isConnecting() const { return connecting; }
  bool isLoggedIn() const { return loggedIn; }
  // Connected and logged in: requests can reach the server.
  bool isConnectionAlive() const { return connected && loggedIn; }

  // Runs the handlers of the events the network has queued; called once per frame.
  void updateEvent();

  void login();
  void logout();
  void registerUser(const std::string& email);
  void submitUserStatistic();
  void leaveRoom();
  void playNewRound();
  // Sends one table command unless the table record says the player has left the table.
  void sendPlayingGameCMD(const std::string& cmd);
  // The opponent seat is a robot that this client plays itself.
  bool isLocalBot();
  // Seconds a locally played robot thinks: rand() % 5 + 1.
  float getTimeForBotThinking();
  // The current turn time in milliseconds.
  float getTurnTimeOut();
  void sendPlayerTimeout();
  void waitingForOther();
  void testFSF();
  // The instant (milliseconds since 1970, UTC; the part below a second dropped) in the
  // device's local time, formatted with the strftime format into at most 63 characters; ""
  // when it cannot be converted or formatted.
  static std::string milisecondUTCToLocalDateTimeString(int64_t milliseconds,
                                                        const std::string& format);

  // The running table's match while a table exists; not owned, not read after that table.
  GameDetail* currentGameDetail = nullptr;
  // The current table record: empty until the first "pre_start_res".
  boost::shared_ptr<TableInfo> tableInfo;
  // The last measured lag, milliseconds.
  int lagValue = kInitialLagMillis;
  // Players online per variant, as the server last reported them (0 until then).
  int counterClassic = 0;
  int counterStraight = 0;
  int counterOklahoma = 0;
  int counterHollywood = 0;
  // Where the game server listens.
  std::string serverHost;
  int serverPort = kDefaultPort;

 private:
  std::map<int, PlayerCallBack*> listeners;  // not owned
  int nextListenerKey = 0;
  bool connected = false;
  bool connecting = false;
  bool loggedIn = false;
  std::string lastCommandSent;
};
