/*
 * Drives a real client over a TCP socket against a small in-process server and checks both what
 * goes over the wire and which events come back. The fixture owns both ends: the client is pumped
 * through ProcessEvents, which feeds a shared event list, while the peer runs its own io_context
 * inside each bounded wait. A test normally calls connect() first, then alternates between reading
 * or sending frames on the peer and waiting for an event on the client. Waiting consumes events,
 * so tests must wait for them in the order they arrive.
 */
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <chrono>
#include <thread>

#include "engine/test/LogCapture.h"
#include "gameserver/client/Client.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/Protocol.h"
#include "tests/gameserver/WireBytes.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using gs::ClientEvent;
using gs::ClientEventPtr;
using gs::SFSObject;
using namespace std::chrono_literals;

// Upper bound for a single wait, on the peer side and on the client side alike; a passing wait
// ends as soon as its condition holds.
constexpr auto kPatience = 5s;

// A one-connection server on loopback that speaks the wire through the shared codec. Every
// wait is bounded, so a fault fails the test instead of hanging it.
class LoopbackPeer {
 public:
  // Port 0 lets the system pick a free port, so parallel test runs do not collide; port() reads
  // back the one chosen. The acceptor listens from here on, so a client may start connecting
  // before accept() is called.
  LoopbackPeer() : _acceptor(_io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {}

  int port() const { return _acceptor.local_endpoint().port(); }

  bool accept() {
    _socket = tcp::socket(_io);
    // The peer is reused for several connections, so bytes or frames left from the previous one
    // must not be read as part of the new one.
    _reader = gs::FrameReader();
    _pending.clear();
    bool done = false;
    _acceptor.async_accept(_socket, [&](const boost::system::error_code& ec) { done = !ec; });
    run([&] { return done; });
    return done;
  }

  // The next frame the client sent; null when the client closed the connection instead.
  boost::shared_ptr<SFSObject> readFrame() {
    // One read may complete several frames or none, so the loop reads until at least one is
    // queued; extra frames stay in _pending for the next call. Null also results from a timeout or
    // from bytes the frame reader refuses.
    while (_pending.empty()) {
      if (!readSome()) return nullptr;
    }
    auto body = std::move(_pending.front());
    _pending.erase(_pending.begin());
    return gs::decodeFrameBody(body.data(), body.size()).object;
  }

  // True when the client closes the connection (after sending nothing more).
  bool seesClose() {
    // Frames that still arrive are queued and the loop goes on. Only a last read that ended in a
    // close gives true; running out of patience or failing to split the stream leaves _eof false.
    while (readSome()) {
    }
    return _eof;
  }

  void send(const SFSObject& frame) { sendRaw(gs::encodeFrame(frame).bytes); }
  void sendRaw(const std::vector<uint8_t>& bytes) { asio::write(_socket, asio::buffer(bytes)); }
  void close() { _socket.close(); }

 private:
  bool readSome() {
    std::array<uint8_t, 4096> buffer;
    bool done = false;
    size_t got = 0;
    _eof = false;
    _socket.async_read_some(asio::buffer(buffer),
                            [&](const boost::system::error_code& ec, size_t n) {
                              done = true;
                              got = n;
                              // A reset counts as a close too, because TCP may reset a connection
                              // that is closed while received data is still unread.
                              _eof = ec == asio::error::eof || ec == asio::error::connection_reset;
                            });
    run([&] { return done; });
    if (!done) {
      // The pending handler refers to the locals of this call, so it has to be cancelled and run
      // before returning. The cancelled read is not an end of stream, so _eof stays false.
      _socket.cancel();
      run([&] { return done; });
      return false;
    }
    if (got == 0) return false;
    return _reader.feed(buffer.data(), got, _pending);
  }

  template <typename Done>
  void run(Done done) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // An io_context that has run out of work stays stopped, and later runs would return at once
    // without the restart. The 10ms slices let the deadline be checked while nothing happens.
    _io.restart();
    while (!done() && std::chrono::steady_clock::now() < deadline) _io.run_one_for(10ms);
  }

  // Declared before the acceptor and the socket, which are built on it and must be destroyed
  // before it.
  asio::io_context _io;
  tcp::acceptor _acceptor;
  tcp::socket _socket{_io};
  gs::FrameReader _reader;
  std::vector<std::vector<uint8_t>> _pending;
  bool _eof = false;
};

class ClientTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = gs::Client::create(false);
    for (const char* type : {ClientEvent::CONNECTION, ClientEvent::CONNECTION_LOST,
                             ClientEvent::LOGIN, ClientEvent::PING_PONG,
                             ClientEvent::EXTENSION_RESPONSE}) {
      // The listener gets the fixture as an untyped pointer, which record() casts back to the same
      // type. Only the types listed here ever reach the events list, so waiting for another type
      // would time out.
      client->AddEventListener(type, &record, this);
    }
    client->Config().port = peer.port();
  }

  static void record(void* self, ClientEventPtr event) {
    static_cast<ClientTcpTest*>(self)->events.push_back(event);
  }

  // Pumps the client until an event of the type arrives; it, or null after the patience.
  ClientEventPtr waitFor(const std::string& type) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      client->ProcessEvents();
      for (size_t i = 0; i < events.size(); ++i) {
        if (events[i]->Type() == type) {
          auto e = events[i];
          // Drops the match and everything before it, so an event is returned once. With LOGIN and
          // PING_PONG queued, waiting for PING_PONG discards LOGIN as well.
          events.erase(events.begin(), events.begin() + static_cast<long>(i) + 1);
          return e;
        }
      }
      std::this_thread::sleep_for(1ms);
    }
    return nullptr;
  }

  void connect() {
    // Events left from an earlier connection would otherwise satisfy the wait for CONNECTION
    // below.
    events.clear();
    client->Connect();
    ASSERT_TRUE(peer.accept());
    auto connected = waitFor(ClientEvent::CONNECTION);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->GetBool("success"), true);
  }

  std::string lostReason() {
    auto lost = waitFor(ClientEvent::CONNECTION_LOST);
    // The two placeholders keep an event without a reason apart from no event at all in a failure
    // message.
    return lost ? lost->GetString("reason").value_or("(none)") : "(no CONNECTION_LOST)";
  }

  // Declared first, so it exists before the client is created and outlives it.
  eng::test::LogCapture log;
  LoopbackPeer peer;
  gs::ClientPtr client;
  std::vector<ClientEventPtr> events;
};

TEST_F(ClientTcpTest, LogsInPingsAndReportsTheReasonOfTheServersBye) {
  connect();
  auto params = SFSObject::NewInstance();
  params->PutText("role", "guest");
  client->Send(boost::make_shared<gs::LoginRequest>("", "", "GinRummy", params));
  auto login = peer.readFrame();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->GetUtfString("op"), std::string("login"));
  EXPECT_EQ(login->GetUtfString("zone"), std::string("GinRummy"));
  EXPECT_EQ(login->GetSFSObject("params")->GetText("role"), std::string("guest"));

  auto answer = gs::proto::makeEvent(gs::proto::ev::kLogin);
  answer->PutSFSObject("user", gs::proto::makeMember(77, "Guest#77"));
  auto data = SFSObject::NewInstance();
  data->PutInt("CounterClassic", 3);
  answer->PutSFSObject("data", data);
  peer.send(*answer);
  auto loggedIn = waitFor(ClientEvent::LOGIN);
  ASSERT_TRUE(loggedIn);
  EXPECT_EQ(client->MySelf()->Id(), 77);
  EXPECT_EQ(loggedIn->GetSFSObject("data")->GetInt("CounterClassic"), 3);

  client->EnableLagMonitor(true, 2);
  // readFrame() runs only the peer, so the client is pumped here to get the ping out before the
  // read.
  client->ProcessEvents();
  auto ping = peer.readFrame();
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->GetUtfString("op"), std::string("ping"));
  auto pong = gs::proto::makeEvent(gs::proto::ev::kPong);
  // The pong carries back the ping's own t, as a Long, since getters answer only for the stored
  // type.
  pong->PutLong("t", *ping->GetLong("t"));
  peer.send(*pong);
  auto lag = waitFor(ClientEvent::PING_PONG);
  ASSERT_TRUE(lag);
  EXPECT_GE(*lag->GetInt("lagValue"), 0);
  EXPECT_LT(*lag->GetInt("lagValue"), 5000);

  auto bye = gs::proto::makeEvent(gs::proto::ev::kBye);
  bye->PutUtfString("reason", "kick");
  // The bye goes out before the close, so the client must report its reason rather than the
  // "unknown" of a bare close.
  peer.send(*bye);
  peer.close();
  EXPECT_EQ(lostReason(), "kick");
  EXPECT_FALSE(client->IsConnected());
  EXPECT_FALSE(client->MySelf());
}

TEST_F(ClientTcpTest, AServerThatJustClosesIsAnUnknownReason) {
  connect();
  peer.close();
  EXPECT_EQ(lostReason(), "unknown");
  connect();  // the same client may connect again
}

TEST_F(ClientTcpTest, DisconnectSendsWhatWasQueuedThenCloses) {
  connect();
  client->Send(boost::make_shared<gs::ExtensionRequest>("confirm_ready_req"));
  client->Disconnect();
  // Read only after Disconnect(): the request queued before it must still arrive, ahead of the
  // close.
  auto sent = peer.readFrame();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->GetUtfString("cmd"), std::string("confirm_ready_req"));
  EXPECT_TRUE(peer.seesClose());
  EXPECT_EQ(lostReason(), "manual");
}

TEST_F(ClientTcpTest, AMalformedFrameMakesTheClientClose) {
  std::vector<gs_test::MalformedCase> cases = gs_test::malformedBodies();
  for (const auto& c : cases) {
    // Every case costs the client its connection, so each one needs a new connection.
    connect();
    // Cleared after connecting, so the message looked for below can only come from this case.
    log.clear();
    peer.sendRaw(gs_test::frame(c.body));
    EXPECT_TRUE(peer.seesClose()) << c.name;
    EXPECT_EQ(lostReason(), "unknown") << c.name;
    EXPECT_TRUE(log.contains("malformed frame from the server")) << c.name;
  }
  // A length over the limit: the client closes without waiting for the body.
  connect();
  // Only the four length bytes are sent, announcing 1048577 bytes. A client that waited for the
  // body would never close, and seesClose() would time out.
  peer.sendRaw(gs_test::u32(gs::FrameLimits::kMaxFrameBytes + 1));
  EXPECT_TRUE(peer.seesClose());
  EXPECT_EQ(lostReason(), "unknown");
  EXPECT_TRUE(log.contains("broken stream from the server"));
}

TEST_F(ClientTcpTest, OnlyLoopbackIsReached) {
  for (const char* host : {"192.0.2.1", "example.com", "0.0.0.0", ""}) {
    log.clear();
    client->Config().host = host;
    client->Connect();
    // A refused host shows up as CONNECTION with success false, not as CONNECTION_LOST. The peer
    // does not accept here because no connection is expected.
    auto result = waitFor(ClientEvent::CONNECTION);
    ASSERT_TRUE(result) << host;
    EXPECT_EQ(result->GetBool("success"), false) << host;
    EXPECT_TRUE(log.contains("loopback only")) << host;
  }
  client->Config().host = "localhost";
  connect();
}

TEST_F(ClientTcpTest, NobodyListeningIsAFailedConnection) {
  int port = peer.port();
  {
    LoopbackPeer other;
    // The fixture's peer still holds its own port, so this one differs from it, and it is released
    // when the inner peer goes out of scope.
    port = other.port();
  }  // closed: nothing listens on that port now
  client->Config().port = port;
  client->Connect();
  auto result = waitFor(ClientEvent::CONNECTION);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetBool("success"), false);
  EXPECT_FALSE(client->IsConnecting());
}

}  // namespace
