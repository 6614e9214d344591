#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SingLeton.h"
#include "app/StatisticsRecords.h"
#include "engine/core/Object.h"
#include "gameserver/client/Client.h"
#include "gameserver/client/ClientEvent.h"
#include "gameserver/client/Room.h"
#include "gameserver/client/User.h"
#include "gameserver/wire/SFSObject.h"
#include "online/PlayerCallBack.h"
#include "online/PlayingGameCMD.h"
#include "online/TableInfo.h"

class GameDetail;
class GeneralMessageBox;
class OnlineTableView;

// Where the game server is and how the client talks to it. An app team sets them per build; the
// host sets them from its command line before start-up. The defaults reach a server on this
// machine.
struct GameServerSettings {
  // Host name or address of the game server.
  std::string host = "127.0.0.1";
  int port = 9933;
  // Logs every request and event of the client library (secrets hidden by the library; the
  // seats' account names are not, so it stays off outside a developer's machine).
  bool clientDebugOutput = false;
  // The main menu's debug buttons (server switch, test game, disconnect...) act, and show, only
  // when this is on.
  bool debugServerSwitch = false;
  // The two hosts the debug button switches between.
  std::string debugHost = "127.0.0.1";
  std::string secondHost = "127.0.0.1";
};

// The process-wide client of the game server: connection, login and sign-up, profile upload,
// matchmaking and table requests, the handlers of every server event, and the per-frame pump.
// Created on first use, never destroyed while the game runs. Everything runs on the main
// thread: the client library only queues events, and updateEvent delivers them.
class BaseGameServer : public SingLeton<BaseGameServer> {
 public:
  // --- names, texts and limits ----------------------------------------------------------------
  static constexpr const char* kZone = "GinRummy";
  static constexpr int kDefaultPort = 9933;
  static constexpr int kSecondPort = 9944;
  static constexpr int kInitialLagMillis = 100;
  static constexpr const char* kRoleKey = "role";
  static constexpr const char* kRoleUser = "user";
  static constexpr const char* kRoleGuest = "guest";
  static constexpr const char* kAccessTokenKey = "fbAccessToken";
  static constexpr const char* kCountry = "US";
  // Timer keys on this object.
  static constexpr const char* kRegisterUserKey = "registerUser";
  static constexpr const char* kSignUpTimeOutKey = "sigupTimeOut";
  static constexpr const char* kDelayLoginKey = "delayLogin";
  static constexpr const char* kLoginTimeOutKey = "loginTimeOut";
  static constexpr const char* kLoginRetryKey = "loginRetry";
  static constexpr const char* kHeldNextHandKey = "heldNextHand";
  // Sign-up: retries while the client is not logged in, their spacing, and the wait for the
  // server's answer.
  static constexpr int kRegisterUserRetries = 20;
  static constexpr float kRegisterUserRetryDelay = 0.5f;
  static constexpr float kSignUpTimeOut = 10.5f;
  // Login: the wait for an answer, and the retries of a refusal other than kLoginErrorAskUser
  // (the first after kLoginRetryFirstDelay, each following one twice as late).
  static constexpr float kLoginTimeOut = 15.0f;
  static constexpr int kLoginRetries = 3;
  static constexpr float kLoginRetryFirstDelay = 1.0f;
  static constexpr float kDelayLogin = 1.0f;
  // The refusal code that asks the player whether to retry or log out of Facebook.
  static constexpr int kLoginErrorAskUser = 28;
  // The sign-up answers that mean success; kSignUpTransfer also asks about the guest's progress.
  static constexpr int kSignUpFailed = 0;
  static constexpr int kSignUpDone = 1;
  static constexpr int kSignUpTransfer = 2;
  // Received table commands kept for the repeat filter.
  static constexpr size_t kCommandHistoryLimit = 31;
  // What the transfer question's No gives the new account.
  static constexpr int kFreshAccountCoins = 4000;
  static constexpr float kFreshAccountLevel = 1.0f;
  static constexpr const char* kFbFailTitle = "       Connect Facebook Fail       ";
  static constexpr const char* kFbFailMessage = "Please try again!";
  static constexpr const char* kLoginFailTitle = "LogIn Fail";
  static constexpr const char* kRetryTitle = "Retry";
  static constexpr const char* kLogOutTitle = "LogOut";
  static constexpr const char* kTransferTitle = "Login Success!";
  static constexpr const char* kTransferMessage =
      "Do you want to transfer your chips\n and game statistic to new account?";
  static constexpr const char* kKickMessage = "Someone else has logged\ninto your account";
  static constexpr const char* kKickReason = "kick";
  static constexpr const char* kBrokenTableMessage = "Something has gone wrong";
  // The debug request's user variables.
  static constexpr const char* kRestRoom = "RestRoom";

  BaseGameServer();
  ~BaseGameServer() override;

  // The settings every new client is configured from (see GameServerSettings).
  static GameServerSettings& settings();

  // --- core ------------------------------------------------------------------------------------
  // A new client object, configured with serverHost and serverPort, with the sixteen handlers.
  void initServer();
  // Registers a listener under the next key; null or an already registered one is ignored.
  // Not owned.
  void addListeners(PlayerCallBack* listener);
  // Forgets every entry holding the listener; null is ignored.
  void removeListeners(PlayerCallBack* listener);
  bool hasListener(const PlayerCallBack* listener) const;

  // Connects when neither connected nor connecting; logs in when connected but not logged in;
  // otherwise nothing.
  void connectToServer();
  // Not used by the game: connects the current client to host:port (the port text read as a
  // whole number).
  void connectToServer(const char* host, const char* port);
  // Leaves the server: logged out, no room, the client's handlers removed, a fresh client.
  void disconnectToServer();
  // disconnectToServer, then "sfs_connection_lost".
  void doConnectionLost();
  bool isConnected() const;
  bool isConnecting() const;
  bool isLoggedIn() const { return loggedIn; }
  // Connected and logged in: requests can reach the server.
  bool isConnectionAlive() const;
  // Leaves the room last joined.
  void leaveRoom();
  void logout();
  // Delivers the events the network has queued; called once per frame.
  void updateEvent();
  // Empty.
  void monitorConnection() {}

  // --- login, sign-up, profile upload ------------------------------------------------------------
  // Logs in as the registered player or as a guest; one login at a time.
  void login();
  // Signs the Facebook player up once logged in as a guest (retries while not).
  void registerUser(const std::string& email);
  // The user info block of the main player put into target (a new object when empty).
  boost::shared_ptr<gs::ISFSObject> createUserInfoSFSObject(boost::shared_ptr<gs::ISFSObject> target);
  // "sustats_req" for a registered player while connected.
  void submitUserStatistic();

  // --- table requests ----------------------------------------------------------------------------
  // True when "quick_join_req" was handed to the client; otherwise starts connecting.
  bool quickJoinTable(GameDetailOnline detail);
  void confirmReadyRequest();
  void playAgainGame();
  // "play_new_round_req" naming the seat that holds the dealer flag.
  void playNewRound();
  // One table command unless the table record says the player has left the table.
  void sendPlayingGameCMD(const std::string& cmd);
  // The opponent seat's record put into target (a new object when empty).
  boost::shared_ptr<gs::ISFSObject> createUserInfoSFSObjectForNPC(
      boost::shared_ptr<gs::ISFSObject> target);

  // --- queries -----------------------------------------------------------------------------------
  // The opponent seat is a robot that this client plays itself.
  bool isLocalBot();
  // A table holds the current match and it is played through the server.
  bool isCurrentMatchOnline() const;
  // Seconds a locally played robot thinks: rand() % 5 + 1.
  float getTimeForBotThinking();
  // The current turn time in milliseconds (0 without a table).
  float getTurnTimeOut();
  // The instant (milliseconds since 1970, UTC; the part below a second dropped) in the
  // device's local time, formatted with the strftime format into at most 63 characters; ""
  // when it cannot be converted or formatted.
  static std::string milisecondUTCToLocalDateTimeString(int64_t milliseconds,
                                                        const std::string& format);
  // Debug request of the test buttons: four user variables of the own user.
  void testFSF();
  void joinRestRoom();
  void sendPlayerTimeout();
  void waitingForOther() {}
  // A chat line to the room last joined (not used by the game).
  void sendMsg(const std::string& text);

  // Room-level requests and readers nothing in the game uses.
  void sendPlayerMoveToken(int source, int destination);
  void sendPlayerRollDice(int value1, int value2);
  void sendTouchRequest(const std::string& command, int touchIndex, int cardIndex, int posX,
                        int posY, int posIndex);
  void playerTouchCard(int touchIndex, int cardIndex, float x, float y);
  void playerMoveCard(int touchIndex, int cardIndex, float x, float y);
  void playerReleaseCard(int touchIndex, int cardIndex, int posIndex, float x, float y);
  void anotherTouchCard(int touchIndex, int cardIndex, int x, int y);
  void anotherMoveCard(int touchIndex, int cardIndex, int x, int y);
  void anotherReleaseCard(int touchIndex, int cardIndex, int posIndex, int x, int y);
  void dealTheCards(const boost::shared_ptr<gs::ISFSObject>& params);
  void playerWinTheGame(const boost::shared_ptr<gs::ISFSObject>& params);
  void playerLoseTheGame(const boost::shared_ptr<gs::ISFSObject>& params);
  void cardUsed(const boost::shared_ptr<gs::ISFSObject>& params);

  // --- handlers of the client's events (the context is unused: they work on the instance) ----
  using EventPtr = boost::shared_ptr<gs::ClientEvent>;
  static void OnSmartFoxConnection(void* context, EventPtr event);
  static void OnSmartFoxConnectionLost(void* context, EventPtr event);
  static void OnConnectionRetry(void* context, EventPtr event) {}
  static void OnConnectionResumed(void* context, EventPtr event) {}
  static void OnSmartFoxDisconnection(void* context, EventPtr event) {}
  static void OnSmartFoxRoomJoin(void* context, EventPtr event);
  static void OnSmartFoxRoomJoinError(void* context, EventPtr event);
  static void OnUserExitRoom(void* context, EventPtr event);
  static void OnExtensionResponse(void* context, EventPtr event);
  static void OnSmartFoxPublicMessage(void* context, EventPtr event) {}
  static void OnSmartFoxLoginError(void* context, EventPtr event);
  static void OnSmartFoxLoginOK(void* context, EventPtr event);
  static void OnSmartFoxUserVariableUpdate(void* context, EventPtr event);
  static void OnSmartFoxPingPong(void* context, EventPtr event);
  static void OnSmartFoxRoomRemove(void* context, EventPtr event);
  static void OnSmartFoxRoomAdd(void* context, EventPtr event);

  // --- fields --------------------------------------------------------------------------------
  // The last matchmaking request given to quickJoinTable, sent or not.
  GameDetailOnline quickJoinDetail;
  // The own user id on the server, from the last login; -1 before it.
  int32_t myUserId = -1;
  // The name of the last table command sent or received.
  std::string lastCmd;
  // The last measured lag, milliseconds.
  int32_t lagValue = kInitialLagMillis;
  // From a successful login until a refusal or a disconnect.
  bool loggedIn = false;
  // A quick join was asked for while not logged in; cleared by the next login.
  bool pendingQuickJoin = false;
  // The joined room says that the server plays the robot itself.
  bool useServerBot = false;
  // The current online table: empty until the first accepted "pre_start_res".
  boost::shared_ptr<TableInfo> tableInfo;
  // Received table commands of the current hand, oldest first, at most kCommandHistoryLimit.
  std::vector<boost::shared_ptr<PlayingGameCMD>> commandHistory;
  // The own user of the last login.
  gs::UserPtr mySelf;
  // The running table's match, set by the table when it deals. Not owned: it empties itself
  // when the last table (or start) holding the match lets it go.
  std::weak_ptr<GameDetail> currentGameDetail;
  // Players online per variant.
  int32_t counterClassic = 0;
  int32_t counterOklahoma = 0;
  int32_t counterStraight = 0;
  int32_t counterHollywood = 0;
  // The access code the server hands out; sent with the sign-up and the profile upload.
  std::string accessCode;
  // The next registered login asks whether to transfer the guest's progress.
  bool showTransferPrompt = false;
  // Where the next client connects; a change takes effect at the next initServer.
  std::string serverHost;
  int32_t serverPort = kDefaultPort;
  // The client object: rebuilt after every disconnect.
  gs::ClientPtr client;
  // The room last joined, while joined.
  gs::RoomPtr currentRoom;
  // Registered listeners by a running key (registration order); not owned.
  std::map<int32_t, PlayerCallBack*> listeners;
  int32_t nextListenerKey = 0;

 private:
  // --- login -----------------------------------------------------------------------------------
  void finishLoginWait();
  void onLoginTimeOut();
  void showLoginRefusedBox(const std::string& message, bool askUser);
  void retryLoginLater();
  void syncRegisteredProfile(const gs::SFSObject& data);
  void showTransferQuestion();
  // --- sign-up ---------------------------------------------------------------------------------
  void tryRegisterUser(const std::string& email);
  void sendSignUp(const std::string& email);
  void onSignUpAnswer(const gs::SFSObject& params);
  void onSignUpTimeOut();
  std::string registeredPassword() const;
  // --- extension responses ---------------------------------------------------------------------
  void onPreStart(const boost::shared_ptr<gs::SFSObject>& params);
  void onStartGame(const boost::shared_ptr<gs::SFSObject>& params);
  // Reads a hand's start into the table record and raises "start_game_res" or
  // "start_round_res".
  void startHand(const boost::shared_ptr<gs::SFSObject>& params, bool clearHistory);
  void deliverHeldNextHand();
  // Takes the players-online counters the message carries and tells the screens; also the
  // login's answer, which carries them too.
  void onPlayerCounter(const gs::SFSObject& params);
  void onPlayingGameCommand(const gs::SFSObject& params);
  void refuseTable(const std::string& reason);
  // --- the computer level of an online match ---------------------------------------------------
  void takeServerAiLevel(int aiLevel);
  void restoreOwnDifficulty();
  void endOnlineMatch();
  // --- helpers ---------------------------------------------------------------------------------
  void send(const boost::shared_ptr<gs::IRequest>& request);
  void sendExtension(const char* command, boost::shared_ptr<gs::SFSObject> params);
  void scheduleOnce(const char* key, float delay, std::function<void()> fn);
  void unscheduleKey(const char* key);
  static bool isOpen(const GeneralMessageBox* box);

  // A login was sent and its answer (or the time-out) has not come yet.
  bool loginWaiting = false;
  // That login opened the loading box (a registered login), so its end closes it.
  bool loginOpenedBox = false;
  // Refusals (other than kLoginErrorAskUser) retried since the last successful login.
  int loginRetries = 0;
  // Calls of the current sign-up that found the client not ready.
  int registerUserRetryCount = 0;
  // A "start_game_res" of a new match was accepted and the match has not ended.
  bool onlineMatchRunning = false;
  // The table asked for the next hand and no "start_game_res" has answered yet.
  bool newRoundRequested = false;
  // A next hand the server started before the table asked for it (the other seat asked and
  // the server's wait ran out while this table was still showing the last hand): kept, with
  // that hand's commands in commandHistory but not raised, until the table asks.
  boost::shared_ptr<gs::SFSObject> heldNextHand;
  // The player's own computer level while an online match plays at the server's level; -1
  // while none is kept.
  int ownDifficulty = -1;
  // The one login-refusal box that may be open (null or gone when none).
  eng::Ptr<GeneralMessageBox> refusalBox;
  // Answers the rules' questions about the online table from this object.
  OnlineTableView* tableView = nullptr;
};
