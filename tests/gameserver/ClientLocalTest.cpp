/*
 * Runs a gs::Client against an in-process LocalServer and checks which events its listeners get,
 * in what order and with what content. Server calls and client requests only queue work; listeners
 * are called from ProcessEvents, so a test acts, pumps and then looks at what the fixture
 * recorded. Time is virtual and moves only when a test advances it. A session goes through
 * Connect, a pump, a login request, the server's acceptLogin and another pump before rooms,
 * variables and extension responses make sense.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>

#include "engine/base/Clock.h"
#include "engine/test/LogCapture.h"
#include "gameserver/client/Client.h"
#include "gameserver/client/LocalServer.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSValidationError.h"
#include "tests/gameserver/WireBytes.h"

namespace {

using gs::ClientEvent;
using gs::ClientEventPtr;
using gs::SFSObject;
using gs_test::frame;

constexpr const char* kZone = "GinRummy";
constexpr int32_t kMyId = 12;

// makeClient registers the recorder once for each of these. A type missing here would never show
// up in delivered(), so a test expecting silence could pass wrongly.
const char* const kEveryEventType[] = {
    ClientEvent::CONNECTION,        ClientEvent::CONNECTION_LOST,
    ClientEvent::PING_PONG,         ClientEvent::LOGIN,
    ClientEvent::LOGIN_ERROR,       ClientEvent::LOGOUT,
    ClientEvent::ROOM_JOIN,         ClientEvent::ROOM_JOIN_ERROR,
    ClientEvent::USER_EXIT_ROOM,    ClientEvent::USER_VARIABLES_UPDATE,
    ClientEvent::EXTENSION_RESPONSE, ClientEvent::PUBLIC_MESSAGE,
    ClientEvent::ROOM_ADD,          ClientEvent::ROOM_REMOVE,
    ClientEvent::CONNECTION_RETRY,  ClientEvent::CONNECTION_RESUME,
    ClientEvent::DISCONNECT};

// A client of a LocalServer whose every event is recorded, as "TYPE" or, for extension
// responses, "EXTENSION_RESPONSE cmd".
class ClientLocalTest : public ::testing::Test {
 protected:
  // The clock turns virtual and the counters are cleared before the server and client exist, so
  // neither starts with real time or with mismatches left by an earlier test.
  void SetUp() override {
    eng::Clock::setVirtual(true);
    eng::Clock::reset();
    gs::Diagnostics::reset();
    server = gs::LocalServer::install();
    client = makeClient(false);
  }

  void TearDown() override {
    client.reset();
    gs::LocalServer::uninstall();
    eng::Clock::setVirtual(false);
    // Checked after every test, once the fixture has let go of its client: a read of a parameter
    // as the wrong type fails the test unless it announced the number in expectedMismatches.
    EXPECT_EQ(gs::Diagnostics::typeMismatchCount(), expectedMismatches)
        << ::testing::PrintToString(gs::Diagnostics::typeMismatches());
    gs::Diagnostics::reset();
  }

  gs::ClientPtr makeClient(bool debug) {
    auto c = gs::Client::create(debug);
    // The recorder goes in first, so it has already stored an event when a handler added by a test
    // runs. Each client made here records into the same list.
    for (const char* type : kEveryEventType) c->AddEventListener(type, &record, this);
    return c;
  }

  // Listeners are plain function pointers with a context pointer, hence the static function and
  // the cast. Keeping the event pointer lets a test read its parameters after the pump.
  static void record(void* self, ClientEventPtr event) {
    static_cast<ClientLocalTest*>(self)->events.push_back(event);
  }

  std::vector<std::string> delivered() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      std::string name = e->Type();
      if (name == ClientEvent::EXTENSION_RESPONSE) name += " " + e->GetString("cmd").value_or("");
      out.push_back(name);
    }
    return out;
  }

  // A failed ASSERT here leaves only this helper, not the calling test. The CONNECTION event stays
  // in the list; connectAndLogin is the one that clears it.
  void connect() {
    client->Connect();
    client->ProcessEvents();
    ASSERT_TRUE(client->IsConnected());
  }

  // The server does not answer a login by itself: acceptLogin must follow the request, and MySelf
  // is set only when the pump handles that answer.
  void loginAsGuest() {
    auto params = SFSObject::NewInstance();
    params->PutText("role", "guest");
    client->Send(boost::make_shared<gs::LoginRequest>("", "", kZone, params));
    server->acceptLogin(kMyId);
    client->ProcessEvents();
    ASSERT_TRUE(client->MySelf());
  }

  void connectAndLogin() {
    connect();
    loginAsGuest();
    events.clear();
  }

  // Declared before the server and client pointers, so it is built before them and destroyed after
  // them and can catch what they log in between.
  eng::test::LogCapture log;
  boost::shared_ptr<gs::LocalServer> server;
  gs::ClientPtr client;
  std::vector<ClientEventPtr> events;
  size_t expectedMismatches = 0;
};

TEST_F(ClientLocalTest, ConnectionIsReportedOnlyByThePump) {
  client->Connect();
  EXPECT_TRUE(client->IsConnecting());
  EXPECT_TRUE(events.empty());
  // The error is thrown as a shared_ptr, so a handler has to catch the pointer type; catching
  // SFSValidationError itself would miss it. A second Connect is refused both while connecting and
  // once connected.
  EXPECT_THROW(client->Connect(), boost::shared_ptr<gs::SFSValidationError>);
  client->ProcessEvents();
  ASSERT_EQ(delivered(), std::vector<std::string>{ClientEvent::CONNECTION});
  EXPECT_EQ(events[0]->GetBool("success"), true);
  EXPECT_TRUE(client->IsConnected());
  EXPECT_FALSE(client->IsConnecting());
  EXPECT_THROW(client->Connect(), boost::shared_ptr<gs::SFSValidationError>);
}

TEST_F(ClientLocalTest, ARefusedConnectionReportsFailureAndAllowsAnotherTry) {
  server->refuseConnections(true);
  client->Connect();
  client->ProcessEvents();
  ASSERT_EQ(events.size(), 1u);
  // Failure comes as the same CONNECTION event with success false, not as CONNECTION_LOST. The
  // client is then idle again, which is why the Connect inside connect() does not throw.
  EXPECT_EQ(events[0]->GetBool("success"), false);
  EXPECT_FALSE(client->IsConnected());
  EXPECT_FALSE(client->IsConnecting());
  server->refuseConnections(false);
  connect();
}

TEST_F(ClientLocalTest, EventsArriveInOrderAndOnlyInTheNextPump) {
  connectAndLogin();
  server->joinRoom("table-1");
  server->extension("pre_start_res");
  // A different kind of event between two extension responses shows that all kinds share one
  // queue; separate queues could deliver both responses first.
  server->pushEvent(*gs::proto::makeEvent(gs::proto::ev::kConnectionRetry));
  server->extension("start_game_res");
  server->updateMyVariables({gs::Variable::create("ac", "x1")});
  EXPECT_TRUE(events.empty()) << "nothing reaches a handler outside ProcessEvents";
  client->ProcessEvents();
  EXPECT_EQ(delivered(), (std::vector<std::string>{
                             ClientEvent::ROOM_JOIN, "EXTENSION_RESPONSE pre_start_res",
                             ClientEvent::CONNECTION_RETRY, "EXTENSION_RESPONSE start_game_res",
                             ClientEvent::USER_VARIABLES_UPDATE}));
  events.clear();
  client->ProcessEvents();
  EXPECT_TRUE(events.empty());
}

// A request sent by a handler is answered in the next pump, never inside the current one.
TEST_F(ClientLocalTest, AnswersToRequestsSentByAHandlerWaitForTheNextPump) {
  connectAndLogin();
  server->on("confirm_ready_req", [](gs::LocalServer& s, const gs::LocalServer::Request&) {
    s.extension("user_ready_res");
  });
  struct Ready {
    static void onResponse(void* c, ClientEventPtr e) {
      if (e->GetString("cmd") == std::string("pre_start_res")) {
        static_cast<gs::Client*>(c)->Send(
            boost::make_shared<gs::ExtensionRequest>("confirm_ready_req"));
      }
    }
  };
  client->AddEventListener(ClientEvent::EXTENSION_RESPONSE, &Ready::onResponse, client.get());
  server->extension("pre_start_res");
  client->ProcessEvents();
  EXPECT_EQ(delivered(), std::vector<std::string>{"EXTENSION_RESPONSE pre_start_res"});
  client->ProcessEvents();
  // The list was not cleared between the pumps, so the first entry is the one already seen and
  // only user_ready_res is new.
  EXPECT_EQ(delivered(), (std::vector<std::string>{"EXTENSION_RESPONSE pre_start_res",
                                                   "EXTENSION_RESPONSE user_ready_res"}));
}

// The fixture's recorder is registered before these two, so each sees an event after it.
struct Removal {
  gs::Client* client;
  std::vector<std::string> first, second;
  static void first_(void* self, ClientEventPtr e) {
    auto* r = static_cast<Removal*>(self);
    r->first.push_back(*e->GetString("cmd"));
    // Takes away every listener in the middle of b's dispatch, including the fixture's recorder,
    // which has already stored b.
    if (r->first.back() == "b") r->client->RemoveAllEventListeners();
  }
  static void second_(void* self, ClientEventPtr e) {
    static_cast<Removal*>(self)->second.push_back(*e->GetString("cmd"));
  }
};

TEST_F(ClientLocalTest, RemovingAllListenersInAHandlerStopsTheRestOfTheQueue) {
  connectAndLogin();
  Removal removal{client.get(), {}, {}};
  client->AddEventListener(ClientEvent::EXTENSION_RESPONSE, &Removal::first_, &removal);
  client->AddEventListener(ClientEvent::EXTENSION_RESPONSE, &Removal::second_, &removal);
  server->extension("a");
  server->extension("b");
  server->extension("c");
  client->ProcessEvents();
  // Event a passes the recorder, first_ and second_. Event b passes the recorder and first_, which
  // removes them all, so second_ misses it. With no listener left the pump stops and c stays
  // queued rather than being lost.
  EXPECT_EQ(removal.first, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(removal.second, std::vector<std::string>{"a"}) << "the rest of b's handlers too";
  EXPECT_EQ(delivered().size(), 2u) << "c waits";

  // What was left goes to whoever listens at the next pump.
  client->AddEventListener(ClientEvent::EXTENSION_RESPONSE, &Removal::second_, &removal);
  client->ProcessEvents();
  EXPECT_EQ(removal.second, (std::vector<std::string>{"a", "c"}));
}

// The game drops its client from inside a handler (every disconnect builds a new one).
TEST_F(ClientLocalTest, AClientDroppedInsideAHandlerLivesUntilThePumpReturns) {
  connectAndLogin();
  struct Dropper {
    gs::ClientPtr* holder;
    int calls = 0;
    static void onResponse(void* self, ClientEventPtr) {
      auto* d = static_cast<Dropper*>(self);
      ++d->calls;
      (*d->holder)->RemoveAllEventListeners();
      (*d->holder)->Disconnect();
      // Must come last, since the two calls above go through the holder. It is empty from here on,
      // so a second call would dereference null; the removed listeners prevent that, and calls
      // stays 1.
      d->holder->reset();  // the last owner besides the pump
    }
  };
  gs::ClientPtr onlyOwner = client;
  // The fixture gives up its share, or the client would outlive the handler's reset and the test
  // would prove nothing.
  client.reset();
  Dropper dropper{&onlyOwner};
  onlyOwner->AddEventListener(ClientEvent::EXTENSION_RESPONSE, &Dropper::onResponse, &dropper);
  server->extension("opponent_leave_table");
  server->extension("later");
  boost::weak_ptr<gs::Client> watch = onlyOwner;
  // A raw pointer adds no owner, so during the pump the object lives only by the reference
  // ProcessEvents holds. The weak_ptr then shows that this reference is gone once the call
  // returns.
  gs::Client* raw = onlyOwner.get();
  raw->ProcessEvents();
  EXPECT_EQ(dropper.calls, 1);
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(server->hasClient());
}

TEST_F(ClientLocalTest, InvalidRequestsThrowAndSendNothing) {
  connectAndLogin();
  struct Case {
    const char* name;
    gs::RequestPtr request;
  };
  const std::vector<Case> invalid = {
      {"login to no zone", boost::make_shared<gs::LoginRequest>("u", "p", "")},
      {"extension without a command", boost::make_shared<gs::ExtensionRequest>("")},
      {"join a room without a name", boost::make_shared<gs::JoinRoomRequest>("")},
      {"chat while in no room", boost::make_shared<gs::PublicMessageRequest>("hi")},
  };
  // Forgets the login request, so the empty list below and the later count of three cover only
  // what this test sends.
  server->clearRequests();
  for (const auto& c : invalid) {
    EXPECT_THROW(client->Send(c.request), boost::shared_ptr<gs::SFSValidationError>) << c.name;
  }
  EXPECT_TRUE(server->requests().empty());

  // The nearest valid ones go out. A leave in no room goes without a room id (the user leaves
  // what it waits in on the server); in a room it names the room.
  client->Send(boost::make_shared<gs::ExtensionRequest>("confirm_ready_req"));
  client->Send(boost::make_shared<gs::LeaveRoomRequest>());
  int32_t roomId = server->joinRoom("table-7");
  // The client learns of the room from the ROOM_JOIN event. Without this pump the second leave
  // would still go out without a room id.
  client->ProcessEvents();
  client->Send(boost::make_shared<gs::LeaveRoomRequest>());
  ASSERT_EQ(server->requests().size(), 3u);
  EXPECT_EQ(server->requests()[0].cmd(), "confirm_ready_req");
  EXPECT_EQ(server->requests()[1].op, gs::proto::op::kLeave);
  EXPECT_FALSE(server->requests()[1].frame->Find(gs::proto::key::kRoomId));
  EXPECT_EQ(server->requests()[2].op, gs::proto::op::kLeave);
  EXPECT_EQ(server->requests()[2].frame->GetInt(gs::proto::key::kRoomId), roomId);
}

TEST_F(ClientLocalTest, RequestsWhileNotConnectedAreDroppedAndLogged) {
  client->Send(boost::make_shared<gs::ExtensionRequest>("quick_join_req"));
  EXPECT_TRUE(log.contains("not connected; ExtensionRequest dropped"));
  // Validation comes first: an invalid request throws even then.
  EXPECT_THROW(client->Send(boost::make_shared<gs::PublicMessageRequest>("hi")),
               boost::shared_ptr<gs::SFSValidationError>);
  client->Connect();
  client->Send(boost::make_shared<gs::ExtensionRequest>("quick_join_req"));  // connecting
  client->ProcessEvents();
  client->Send(boost::make_shared<gs::ExtensionRequest>("quick_join_req"));
  // Of the three sends, the one before Connect and the one while connecting are dropped, not held
  // back for later; only the one after the pump reaches the server.
  EXPECT_EQ(server->extensionRequests("quick_join_req").size(), 1u);
}

TEST_F(ClientLocalTest, LoginCarriesItsTypedFieldsAndSetsMySelf) {
  connect();
  auto params = SFSObject::NewInstance();
  params->PutText("role", "user");
  client->Send(boost::make_shared<gs::LoginRequest>("velmorix.1001", "1001word", kZone, params));
  ASSERT_EQ(server->requests(gs::proto::op::kLogin).size(), 1u);
  const SFSObject& login = *server->requests(gs::proto::op::kLogin)[0].frame;
  EXPECT_EQ(login.GetUtfString("zone"), std::string(kZone));
  EXPECT_EQ(login.GetUtfString("user"), std::string("velmorix.1001"));
  EXPECT_EQ(login.GetUtfString("pass"), std::string("1001word"));
  EXPECT_EQ(login.GetSFSObject("params")->GetText("role"), std::string("user"));
  // Sending the login is not enough: the own user exists only after the LOGIN event has been
  // pumped.
  EXPECT_FALSE(client->MySelf());

  auto data = SFSObject::NewInstance();
  data->PutInt("CounterClassic", 40);
  server->acceptLogin(kMyId, data);
  client->ProcessEvents();
  ASSERT_EQ(delivered().back(), ClientEvent::LOGIN);
  gs::UserPtr me = client->MySelf();
  ASSERT_TRUE(me);
  EXPECT_EQ(me->Id(), kMyId);
  EXPECT_EQ(me->Name(), "velmorix.1001");
  EXPECT_TRUE(me->IsItMe());
  // The event carries the very object MySelf returns, not an equal copy, so variables set later
  // are visible through both.
  EXPECT_EQ(events.back()->GetUser("user"), me);
  EXPECT_EQ(events.back()->GetSFSObject("data")->GetInt("CounterClassic"), 40);
}

TEST_F(ClientLocalTest, RoomsAndUserVariablesFollowTheirEvents) {
  connectAndLogin();
  server->joinRoom("table-1", {gs::Variable::create("useServerBot", true)});
  server->updateMyVariables({gs::Variable::create("ac", "k7")});
  client->ProcessEvents();
  ASSERT_EQ(events.size(), 2u);
  gs::RoomPtr room = events[0]->GetRoom("room");
  ASSERT_TRUE(room);
  EXPECT_EQ(room->Name(), "table-1");
  EXPECT_EQ(room->GetVariable("useServerBot")->GetBoolValue(), true);
  EXPECT_FALSE(room->ContainsVariable("other"));
  EXPECT_EQ(client->LastJoinedRoom(), room);
  EXPECT_EQ(events[1]->GetUser("user"), client->MySelf());
  EXPECT_EQ(client->MySelf()->GetVariable("ac")->GetStringValue(), std::string("k7"));

  // Another user leaving keeps the room; the own user leaving forgets it.
  server->userExitRoom(room->Id(), 40, "opponent");
  client->ProcessEvents();
  EXPECT_FALSE(events.back()->GetUser("user")->IsItMe());
  EXPECT_EQ(events.back()->GetRoom("room"), room);
  EXPECT_EQ(client->LastJoinedRoom(), room);
  // The own id is what makes this exit different from the one above with id 40: the client drops
  // its last joined room.
  server->userExitRoom(room->Id(), kMyId, client->MySelf()->Name());
  client->ProcessEvents();
  EXPECT_TRUE(events.back()->GetUser("user")->IsItMe());
  EXPECT_FALSE(client->LastJoinedRoom());
}

TEST_F(ClientLocalTest, ALostConnectionSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(gs::LocalServer&, gs::Client&)> end;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"kicked", [](gs::LocalServer& s, gs::Client&) { s.dropConnection("kick"); }, "kick"},
      {"other case is another reason",
       [](gs::LocalServer& s, gs::Client&) { s.dropConnection("Kick"); }, "Kick"},
      {"closed without a word", [](gs::LocalServer& s, gs::Client&) { s.dropConnection(); },
       "unknown"},
      {"disconnected by the client", [](gs::LocalServer&, gs::Client& c) { c.Disconnect(); },
       "manual"},
  };
  for (const auto& c : cases) {
    // The same client connects again in each round, so the loop also shows that no way of losing
    // the connection keeps it from being reused.
    connectAndLogin();
    c.end(*server, *client);
    client->ProcessEvents();
    ASSERT_EQ(delivered(), std::vector<std::string>{ClientEvent::CONNECTION_LOST}) << c.name;
    // The server's word is passed on unchanged, case included. The client fills in a reason itself
    // only when none was given or when it hung up on its own.
    EXPECT_EQ(events[0]->GetString("reason"), std::string(c.reason)) << c.name;
    EXPECT_FALSE(client->IsConnected()) << c.name;
    EXPECT_FALSE(client->MySelf()) << c.name;
    events.clear();
  }
}

TEST_F(ClientLocalTest, DisconnectDropsWhatWasNotDeliveredYet) {
  connectAndLogin();
  server->extension("pre_start_res");
  client->Disconnect();
  // The state changes at once, while CONNECTION_LOST still waits for the pump. The response queued
  // earlier is thrown away instead of being delivered ahead of it.
  EXPECT_FALSE(client->IsConnected());
  client->ProcessEvents();
  EXPECT_EQ(delivered(), std::vector<std::string>{ClientEvent::CONNECTION_LOST});
  EXPECT_FALSE(server->hasClient());
}

// The round trip is measured in real time, so each figure may carry the moment the in-process
// answer really took (a busy machine can preempt it for a millisecond or two).
TEST_F(ClientLocalTest, LagIsTheMeanOfTheLastTenRoundTrips) {
  constexpr int kSlack = 3;
  // The slack is only upward, because the real time spent can add to the simulated lag but never
  // take from it.
  auto near = [](int expected) {
    return ::testing::AllOf(::testing::Ge(expected), ::testing::Le(expected + kSlack));
  };
  connectAndLogin();
  server->setLag(100);
  client->EnableLagMonitor(true, 2);
  std::vector<int> lags;
  auto pumpAfter = [&](double seconds) {
    eng::Clock::advance(seconds);
    client->ProcessEvents();
    // Reads lagValue from every event without a check, so nothing but PING_PONG may arrive while
    // this helper is in use.
    for (const auto& e : events) lags.push_back(*e->GetInt("lagValue"));
    events.clear();
  };
  pumpAfter(0);  // the first ping goes at once
  for (int i = 0; i < 8; ++i) pumpAfter(2.0);
  pumpAfter(1.999);  // not due yet
  // One ping at once and eight at 2 s intervals make nine; the pump at 1.999 s adds none.
  ASSERT_EQ(lags.size(), 9u);
  EXPECT_THAT(lags, ::testing::Each(near(100)));
  server->setLag(1100);
  pumpAfter(0.001);  // the tenth
  EXPECT_THAT(lags.back(), near(200));  // (9 x 100 + 1100) / 10
  server->setLag(100);
  pumpAfter(2.0);  // the first 100 falls out of the window
  EXPECT_THAT(lags.back(), near(200));
  server->setLag(0);
  pumpAfter(2.0);
  // The window now holds round trips 3 to 12: seven of 100, then 1100, 100 and 0, which sum to
  // 1900.
  EXPECT_THAT(lags.back(), near(190));  // (8 x 100 + 1100 + 0) / 10
  EXPECT_EQ(lags.size(), 12u);
  client->EnableLagMonitor(false);
  pumpAfter(10.0);
  EXPECT_EQ(lags.size(), 12u);
}

TEST_F(ClientLocalTest, AMalformedFrameClosesTheConnectionWithALogLine) {
  for (const auto& c : gs_test::malformedBodies()) {
    connectAndLogin();
    // Each case needs its own log line; without clearing, the line from the case before would
    // satisfy the check.
    log.clear();
    server->sendRaw(frame(c.body));
    client->ProcessEvents();
    ASSERT_EQ(delivered(), std::vector<std::string>{ClientEvent::CONNECTION_LOST}) << c.name;
    EXPECT_EQ(events[0]->GetString("reason"), std::string("unknown")) << c.name;
    EXPECT_TRUE(log.contains("malformed frame from the server")) << c.name;
    EXPECT_FALSE(client->IsConnected()) << c.name;
    events.clear();
  }
  // A length over the limit breaks the stream before any body is read.
  connectAndLogin();
  // Only a length is sent and no body follows, so the loss can come from nothing but the length
  // check. Waiting for the announced bytes would leave the client connected.
  server->sendRaw(gs_test::u32(gs::FrameLimits::kMaxFrameBytes + 1));
  client->ProcessEvents();
  EXPECT_EQ(delivered(), std::vector<std::string>{ClientEvent::CONNECTION_LOST});
  EXPECT_TRUE(log.contains("broken stream from the server"));
}

TEST_F(ClientLocalTest, AWellFormedFrameThatIsNoEventIsOnlyIgnored) {
  connectAndLogin();
  auto unnamed = SFSObject::NewInstance();
  unnamed->PutInt("x", 1);
  server->pushEvent(*unnamed);
  server->pushEvent(*gs::proto::makeEvent("NOT_AN_EVENT"));
  // Arrives behind the two ignored frames, which proves that they were skipped without stopping
  // the pump or closing the connection.
  server->extension("still_here");
  client->ProcessEvents();
  EXPECT_EQ(delivered(), std::vector<std::string>{"EXTENSION_RESPONSE still_here"});
  EXPECT_TRUE(client->IsConnected());
  EXPECT_TRUE(log.contains("unknown event \"NOT_AN_EVENT\""));
}

TEST_F(ClientLocalTest, EventParametersAreStrict) {
  connectAndLogin();
  auto params = SFSObject::NewInstance();
  params->PutInt("cmdID", 5);
  params->PutUtfString("cmd", "cmd_pick_deck");
  server->extension("playing_game_cmd_res", params);
  client->ProcessEvents();
  ASSERT_EQ(events.size(), 1u);
  auto p = events[0]->GetSFSObject("params");
  EXPECT_EQ(p->GetInt("cmdID"), 5);
  EXPECT_FALSE(p->GetText("cmd")) << "a UtfString is not a Text";
  EXPECT_FALSE(events[0]->GetInt("cmd"));
  EXPECT_FALSE(events[0]->GetString("missing"));
  // Counts the two reads of an existing value as the wrong type: params' cmd as Text and the
  // event's cmd as an int. The absent "missing" gives an empty result but is no mismatch.
  expectedMismatches = 2;
}

TEST_F(ClientLocalTest, DebugOutputNeverShowsSecrets) {
  client = makeClient(true);
  connect();
  // Each value marks one path into the log: the password in both requests, the access token in
  // both, then ac, the nested password and token in the extension request, and finally ac in the
  // login answer and in a user variable.
  const std::vector<std::string> secrets = {"1001SECRETWORD", "EAAB-TOKEN-SECRET", "AC-SECRET-1",
                                            "PW-SECRET", "TK-SECRET", "AC-LOGIN-SECRET",
                                            "AC-VAR-SECRET"};
  auto params = SFSObject::NewInstance();
  params->PutText("role", "user");
  params->PutText("fbAccessToken", secrets[1]);
  client->Send(boost::make_shared<gs::LoginRequest>("velmorix.1001", secrets[0], kZone, params));
  auto sreq = SFSObject::NewInstance();
  sreq->PutText("username", "velmorix.1001");
  sreq->PutText("password", secrets[0]);
  sreq->PutText("ac", secrets[2]);
  sreq->PutText("token", secrets[4]);
  sreq->PutText("fbAccessToken", secrets[1]);
  // Hiding only top-level keys would pass every other check here; this password sits one object
  // deeper.
  auto nested = SFSObject::NewInstance();
  nested->PutText("password", secrets[3]);
  sreq->PutSFSObject("UserInfoNPC", nested);
  client->Send(boost::make_shared<gs::ExtensionRequest>("sreq", sreq));
  auto data = SFSObject::NewInstance();
  data->PutUtfString("ac", secrets[5]);
  server->acceptLogin(kMyId, data);
  server->updateMyVariables({gs::Variable::create("ac", secrets[6])});
  client->ProcessEvents();
  ASSERT_EQ(events.size(), 3u);  // CONNECTION, LOGIN, USER_VARIABLES_UPDATE

  // These lines show that debug output was written at all. With an empty log the search for
  // secrets below would succeed without testing anything.
  EXPECT_TRUE(log.contains("send LoginRequest"));
  EXPECT_TRUE(log.contains("velmorix.1001")) << "a user name is no secret";
  EXPECT_TRUE(log.contains("event USER_VARIABLES_UPDATE"));
  for (const auto& line : log.lines()) {
    for (const auto& secret : secrets) {
      EXPECT_EQ(line.find(secret), std::string::npos) << "\"" << secret << "\" in: " << line;
    }
  }
}

}  // namespace
