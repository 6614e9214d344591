// The connection's life, the pump, the listeners, and the connection, room and lag events.
#include "OnlineTestSupport.h"

#include "gameserver/wire/Protocol.h"

namespace {

using CoreTest = OnlineFixture;

// Several listeners write their ids into one shared vector, so the vector shows the order of calls
// across all of them and not just a count for each. The vector is held by reference and must
// outlive the listeners; the test declares it before them for that reason.
class CountingListener : public PlayerCallBack {
 public:
  explicit CountingListener(std::vector<int>& calls, int id) : calls(calls), id(id) {}
  void opponentForfeitGame() override {
    // The id is stored before onCall runs, so a callback that removes this listener still leaves
    // its call on record.
    calls.push_back(id);
    if (onCall) onCall();
  }
  std::vector<int>& calls;
  int id;
  std::function<void()> onCall;
};

TEST_F(CoreTest, ConnectingLogsInAsAGuestOnceTheConnectionIsThere) {
  gsClient->connectToServer();
  EXPECT_TRUE(gsClient->isConnecting());
  gsClient->connectToServer();  // under way: nothing more
  // Still one after two calls to connectToServer: the second call found the first attempt under
  // way and opened nothing.
  EXPECT_EQ(server->connectionCount(), 1);
  EXPECT_TRUE(logins().empty()) << "nothing is sent before the connection is reported";
  // Delivers the connection event; the login is sent in answer to it, not by connectToServer
  // itself.
  pump();
  ASSERT_EQ(logins().size(), 1u);
  const auto& frame = *logins()[0].frame;
  EXPECT_EQ(frame.GetUtfString("zone"), std::string("GinRummy"));
  EXPECT_EQ(frame.GetUtfString("user"), std::string(""));
  EXPECT_EQ(frame.GetUtfString("pass"), std::string(""));
  EXPECT_EQ(frame.GetSFSObject("params")->GetText("role"), std::string("guest"));
  // Exactly one parameter, so any field added to a guest's login beside the role fails here.
  EXPECT_EQ(frame.GetSFSObject("params")->Size(), 1u);
  EXPECT_EQ(services->getLoadingBox(), nullptr) << "a guest login opens no box";

  // Connected and waiting for the answer: no second login.
  gsClient->connectToServer();
  EXPECT_EQ(logins().size(), 1u);

  auto data = gs::SFSObject::NewInstance();
  data->PutInt("CounterClassic", 11);
  data->PutInt("CounterStraight", 12);
  data->PutInt("CounterOklahoma", 13);
  data->PutInt("CounterHollywood", 14);
  data->PutUtfString("ac", "code-1");
  login(data);
  EXPECT_TRUE(gsClient->isConnectionAlive());
  EXPECT_EQ(gsClient->myUserId, kMyId);
  ASSERT_TRUE(gsClient->mySelf);
  EXPECT_EQ(gsClient->mySelf->Id(), kMyId);
  EXPECT_EQ(gsClient->counterClassic, 11);
  EXPECT_EQ(gsClient->counterStraight, 12);
  EXPECT_EQ(gsClient->counterOklahoma, 13);
  EXPECT_EQ(gsClient->counterHollywood, 14);
  EXPECT_EQ(gsClient->accessCode, "code-1");
  EXPECT_EQ(events.names(), std::vector<std::string>{"player_counter_res"});
  EXPECT_FALSE(log.contains("code-1")) << "the access code is never logged";

  // Logged in: connecting again does nothing.
  gsClient->connectToServer();
  EXPECT_EQ(logins().size(), 1u);
  EXPECT_EQ(server->connectionCount(), 1);
}

TEST_F(CoreTest, TheLagMonitorRunsFromTheLoginAndReachesTheTable) {
  // The probe is evaluated when the event is recorded, so each entry keeps the lagValue that a
  // listener would read at that moment. Reading lagValue after the run could not tell whether it
  // was stored before or after the event.
  EventRecorder lag({"update_wifi_status"}, [this] { return std::to_string(gsClient->lagValue); });
  connectAndLogin();
  server->setLag(250);
  runFor(2.1);
  ASSERT_GE(lag.entries.size(), 1u);
  const int seen = std::stoi(lag.entries.back().probe);
  EXPECT_GE(seen, 250) << "stored before the event";
  EXPECT_LT(seen, 400);
  EXPECT_TRUE(log.contains("lagValue: "));
}

TEST_F(CoreTest, AFailedConnectionRaisesTheLossOnceAndLeavesAFreshClient) {
  gsClient->serverHost = "localhost";
  gsClient->serverPort = BaseGameServer::kSecondPort;  // taken only by the next client
  server->refuseConnections(true);
  // Keeping this pointer holds on to the refused client, so the later inequality compares two
  // distinct objects. The client already exists with the default port, which is why the port set
  // above does not show in its configuration.
  const gs::ClientPtr first = gsClient->client;
  EXPECT_EQ(first->Config().port, BaseGameServer::kDefaultPort);
  gsClient->connectToServer();
  pump();
  EXPECT_EQ(events.count("sfs_connection_lost"), 1);
  EXPECT_NE(gsClient->client, first);
  EXPECT_FALSE(gsClient->isConnected());
  EXPECT_FALSE(gsClient->isConnecting());
  EXPECT_EQ(gsClient->client->Config().host, "localhost");
  EXPECT_EQ(gsClient->client->Config().port, BaseGameServer::kSecondPort);
  // A second delivery round would bring out a loss that was raised twice or left in a queue.
  pump();
  EXPECT_EQ(events.count("sfs_connection_lost"), 1);
}

TEST_F(CoreTest, AfterADisconnectTheOldClientIsSilentAndTheNextConnectIsNew) {
  connectAndLogin();
  const int roomId = server->joinRoom("table1");
  pump();
  ASSERT_TRUE(gsClient->currentRoom);
  events.entries.clear();
  server->extension("player_counter_res");  // queued on the old client
  // There is no pump between queuing the event and disconnecting, so the event is still
  // undelivered here. The extra reference lets the test run the old client's queue by hand once
  // gsClient has let go of it.
  const gs::ClientPtr old = gsClient->client;
  gsClient->disconnectToServer();
  EXPECT_FALSE(gsClient->isConnectionAlive());
  EXPECT_FALSE(gsClient->currentRoom);
  old->ProcessEvents();
  pump();
  EXPECT_TRUE(events.names().empty()) << "the old client's handlers are gone";
  gsClient->connectToServer();
  pump();
  EXPECT_EQ(server->connectionCount(), 2);
  // The count runs over both connections: one login from connectAndLogin and one from the new
  // connection.
  EXPECT_EQ(logins().size(), 2u);
  (void)roomId;
}

// Every way out of a connection replaces the client from inside one of its own handlers; more
// events wait behind it in the same delivery.
TEST_F(CoreTest, TheClientIsRebuiltWhileItsOwnHandlerRuns) {
  // One way for a connection to end. An empty end stands for the login time-out: no action ends
  // that case, time simply runs out while the login stays unanswered. The field raised names the
  // event expected exactly once.
  struct Case {
    const char* what;
    std::function<void(gs::LocalServer&)> end;
    const char* raised;
  };
  const Case cases[] = {
      {"lost", [](gs::LocalServer& s) { s.dropConnection(""); }, "sfs_connection_lost"},
      {"kicked", [](gs::LocalServer& s) { s.dropConnection("kick"); },
       "sfs_connection_lost_by_kick"},
      {"login time-out", nullptr, "sfs_connection_lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.entries.clear();
    if (c.end) {
      connectAndLogin();
      // Cleared a second time because the login itself raises player_counter_res. Without this the
      // count below would be 2 instead of 1.
      events.entries.clear();
      // One event is queued before the end and one after it. The expected count of 1 therefore
      // shows both that the earlier event still arrives and that the later one is dropped.
      server->extension("player_counter_res");
      c.end(*server);
      server->extension("player_counter_res");  // never delivered: the connection is over
    } else {
      connect();
      // Goes a tenth of a second past the limit without answering the login, so the time-out has
      // already run when the client is noted below. That is why the comparison of old and new
      // client is left to the two cases with an end action.
      runFor(BaseGameServer::kLoginTimeOut + 0.1);
    }
    const gs::ClientPtr before = gsClient->client;
    pump();
    EXPECT_EQ(events.count(c.raised), 1);
    EXPECT_EQ(events.count("player_counter_res"), c.end ? 1 : 0) << "nothing after the end";
    EXPECT_FALSE(gsClient->loggedIn);
    if (c.end) {
      EXPECT_NE(gsClient->client, before);
    }
    // The kick case reconnects as a guest, so the connection is closed here to let the next case
    // start from none.
    gsClient->disconnectToServer();
    pump();
  }
}

TEST_F(CoreTest, AKickShowsTheBoxLogsOutOfFacebookAndReconnectsAsAGuest) {
  becomeRegistered(false);
  connectAndLogin();
  server->dropConnection("kick");
  pump();
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  EXPECT_EQ(newestTitle(), "");
  EXPECT_NE(newestMessage().find("Someone else has logged\ninto your account"), std::string::npos);
  // The order matters as well as the content: the counters from the first login, then both
  // login-state events, and the kick notice last.
  EXPECT_EQ(events.names(), (std::vector<std::string>{"player_counter_res",
                                                      "FB_LOGIN_LOGOUT_SUCCSESS",
                                                      "FB_LOGIN_LOGOUT_SUCCSESS",
                                                      "sfs_connection_lost_by_kick"}));
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  // The first pump handled the kick and began the new connection; this one reports that
  // connection, which sends the second login.
  pump();
  ASSERT_EQ(logins().size(), 2u);
  EXPECT_EQ(logins()[1].frame->GetSFSObject("params")->GetText("role"), std::string("guest"));
}

TEST_F(CoreTest, OnlyTheExactReasonKickCountsAsAKick) {
  // "Kick" differs in case alone and "kicked" begins with the right word, so a comparison that
  // ignored case or matched a prefix would fail here.
  for (const char* reason : {"Kick", "kicked", "unknown"}) {
    SCOPED_TRACE(reason);
    connectAndLogin();
    events.entries.clear();
    const int before = server->connectionCount();
    server->dropConnection(reason);
    pump();
    // Gives a delayed reconnection a full second to show itself before the connections are
    // counted.
    runFor(1.0);
    EXPECT_EQ(events.names(), std::vector<std::string>{"sfs_connection_lost"});
    EXPECT_EQ(server->connectionCount(), before) << "no reconnection";
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(CoreTest, ListenersHearAnotherUserLeavingOnceEachInRegistrationOrder) {
  std::vector<int> calls;
  CountingListener first(calls, 1), second(calls, 2), third(calls, 3);
  gsClient->addListeners(&first);
  gsClient->addListeners(&second);
  gsClient->addListeners(&first);  // ignored
  gsClient->addListeners(nullptr);
  gsClient->removeListeners(nullptr);
  gsClient->addListeners(&third);
  // The first removes the third and itself while it is called: the walk goes on unharmed.
  first.onCall = [&] {
    gsClient->removeListeners(&third);
    gsClient->removeListeners(&first);
  };
  connectAndLogin();
  const int room = server->joinRoom("table1", {gs::Variable::create("useServerBot", true)});
  pump();
  EXPECT_TRUE(gsClient->useServerBot);
  server->userExitRoom(room, kOpponentId, "other");
  pump();
  // The third is called although the first removed it before its turn: a round goes to those
  // registered when it began. The 1 appears once although that listener was added twice.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  server->userExitRoom(room, kOpponentId, "other");
  pump();
  // The removals take effect from the next round, which adds just the 2.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 2}));
  EXPECT_TRUE(gsClient->currentRoom) << "another user leaving keeps the room";

  // A room without the variable keeps the flag; the own user leaving clears the room only.
  const int plain = server->joinRoom("table2");
  pump();
  EXPECT_TRUE(gsClient->useServerBot);
  EXPECT_EQ(gsClient->currentRoom->Name(), "table2");
  server->userExitRoom(plain, kMyId, "me");
  pump();
  EXPECT_FALSE(gsClient->currentRoom);
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_FALSE(log.contains("velmorix.")) << "no account name in the log";
  // The listeners live on the test's stack and are registered by address, so each must be removed
  // before the test returns. The first and third were already removed in the callback.
  gsClient->removeListeners(&second);
}

TEST_F(CoreTest, UserVariablesBringTheAccessCodeOnlyForTheOwnUser) {
  connectAndLogin();
  server->updateMyVariables({gs::Variable::create("ac", "fresh"), gs::Variable::create("x", 1)});
  pump();
  EXPECT_EQ(gsClient->accessCode, "fresh");
  // An update without "ac" must leave the stored code alone, not empty it.
  server->updateMyVariables({gs::Variable::create("x", 2)});
  pump();
  EXPECT_EQ(gsClient->accessCode, "fresh");
}

TEST_F(CoreTest, QuietEventsChangeNothing) {
  connectAndLogin();
  const int room = server->joinRoom("table1", {gs::Variable::create("useServerBot", true)});
  pump();
  ASSERT_TRUE(gsClient->currentRoom);
  // The state is noted before the events and compared afterwards. For the room this compares the
  // pointer, so replacing it with an equal room would also fail.
  const gs::RoomPtr joined = gsClient->currentRoom;
  const std::string accessCode = gsClient->accessCode;
  const int32_t lag = gsClient->lagValue;
  events.entries.clear();
  for (const char* type : {"CONNECTION_RETRY", "CONNECTION_RESUME", "DISCONNECT"}) {
    server->pushEvent(*gs::proto::makeEvent(type));
  }
  auto message = gs::proto::makeEvent(gs::proto::ev::kPublicMessage);
  message->PutSFSObject(gs::proto::key::kSender, gs::proto::makeMember(kOpponentId, "other"));
  message->PutUtfString(gs::proto::key::kMessage, "hello");
  message->PutSFSObject(gs::proto::key::kRoom, gs::proto::makeMember(room, "table1"));
  server->pushEvent(*message);
  // A room added, and the joined room itself removed from the list: neither is joined or left.
  auto added = gs::proto::makeEvent(gs::proto::ev::kRoomAdd);
  added->PutSFSObject(gs::proto::key::kRoom, gs::proto::makeMember(room + 1, "lobby2"));
  server->pushEvent(*added);
  auto removed = gs::proto::makeEvent(gs::proto::ev::kRoomRemove);
  removed->PutSFSObject(gs::proto::key::kRoom, gs::proto::makeMember(room, "table1"));
  server->pushEvent(*removed);
  pump();
  EXPECT_TRUE(events.names().empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(gsClient->isConnectionAlive());
  EXPECT_EQ(gsClient->currentRoom, joined);
  EXPECT_TRUE(gsClient->useServerBot);
  EXPECT_EQ(gsClient->accessCode, accessCode);
  EXPECT_EQ(gsClient->lagValue, lag);
  EXPECT_FALSE(gsClient->tableInfo);
  EXPECT_TRUE(log.contains("Room add: lobby2"));
  EXPECT_TRUE(log.contains("Room removed: table1"));
  EXPECT_FALSE(log.contains("hello")) << "a chat line is neither shown nor logged";
}

TEST_F(CoreTest, ARefusedJoinLeavesNoRoom) {
  connectAndLogin();
  // A room is joined first so that the refusal has something to clear; starting with none, the
  // check below would pass whatever the handler did.
  server->joinRoom("table1");
  pump();
  ASSERT_TRUE(gsClient->currentRoom);
  events.entries.clear();
  server->refuseJoin("full", 1);
  pump();
  EXPECT_FALSE(gsClient->currentRoom);
  EXPECT_TRUE(log.contains("Joined room error: Join Room Failure: full !"));
  EXPECT_TRUE(events.names().empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(gsClient->isConnectionAlive());
}

// Nothing in this game calls these dispatchers; they pass the suits in the order each notice
// declares.
class SuitListener : public PlayerCallBack {
 public:
  void playerWinTheGame(int winnerSuit, int loserSuit) override {
    calls.push_back({"win", winnerSuit, loserSuit});
  }
  void playerLoseTheGame(int loserSuit, int winnerSuit) override {
    calls.push_back({"lose", loserSuit, winnerSuit});
  }
  // One notice with its two arguments in the order they arrived, so swapped suits make two calls
  // unequal.
  struct Call {
    std::string notice;
    int first;
    int second;
    bool operator==(const Call& o) const {
      return notice == o.notice && first == o.first && second == o.second;
    }
  };
  std::vector<Call> calls;
};

TEST_F(CoreTest, WinAndLoseNoticesPassTheSuitsInTheirDeclaredOrder) {
  SuitListener listener;
  gsClient->addListeners(&listener);
  auto params = gs::SFSObject::NewInstance();
  // The suits differ on purpose: with 4 and 1 the win arrives as (4, 1) and the loss as (1, 4),
  // while equal values would hide a swap.
  params->PutInt("winnerSuit", 4);
  params->PutInt("loserSuit", 1);
  gsClient->playerWinTheGame(params);
  gsClient->playerLoseTheGame(params);
  gsClient->removeListeners(&listener);
  const std::vector<SuitListener::Call> expected = {{"win", 4, 1}, {"lose", 1, 4}};
  EXPECT_TRUE(listener.calls == expected);
}

TEST_F(CoreTest, LeavingTheRoomSendsTheRequestAlsoInNoRoom) {
  connectAndLogin();
  gsClient->leaveRoom();  // in no room: a leave without a room id (the search is left)
  ASSERT_EQ(server->requests("leave").size(), 1u);
  // The key must be absent altogether; a room id of zero would not pass.
  EXPECT_FALSE(server->requests("leave")[0].frame->Find("roomId"));
  const int room = server->joinRoom("table1");
  pump();
  gsClient->leaveRoom();
  ASSERT_EQ(server->requests("leave").size(), 2u);
  EXPECT_EQ(server->requests("leave")[1].frame->GetInt("roomId"), room);
  EXPECT_TRUE(gsClient->isConnectionAlive());
}

}  // namespace
