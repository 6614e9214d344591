// The game-server client against the development server process over TCP: a guest login, a
// Facebook player's sign-up and registered login, a kick, a lost connection, and two clients
// seated at one table up to the start of the match.
#include <chrono>
#include <thread>

#include "../app/BaseLayerTestFixture.h"
#include "facebook/Plugin.h"
#include "gameserver/client/LocalServer.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/Protocol.h"
#include "online/BaseGameServer.h"
#include "tests/server/ServerProcess.h"

namespace {

class EndToEndTest : public ScreenFixture {
 protected:
  EndToEndTest() {
    gs::LocalServer::uninstall();
    gs::Diagnostics::reset();
    fb::Plugin::getInstance()->reset();
    tokenFile = host.writablePath() + "/fb-tokens";
    started = process.start(host.writablePath() + "/server",
                            {"--token-file", tokenFile, "--robot-after-ms", "600000"});
    BaseGameServer::settings().port = process.port();
    delete BaseGameServer::peekInstance();
    client = BaseGameServer::getInstance();
    services = GeneralFunction::sharedGeneralFunction();
    global();
    events.entries.clear();
  }
  ~EndToEndTest() override {
    delete BaseGameServer::peekInstance();
    BaseGameServer::settings() = GameServerSettings();
    fb::Plugin::getInstance()->reset();
    EXPECT_EQ(gs::Diagnostics::typeMismatchCount(), 0u)
        << ::testing::PrintToString(gs::Diagnostics::typeMismatches());
  }

  // Frames (and real time for the network) until the predicate holds, at most `seconds` of
  // real time.
  bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      host.step();
      client->updateEvent();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  bool loggedInAs(bool registered) {
    return client->isConnectionAlive() && !services->fbLoginPending &&
           (global()->getIsRegisteredUser() != 0) == registered;
  }

  servertest::ServerProcess process;
  bool started = false;
  std::string tokenFile;
  BaseGameServer* client = nullptr;
  GeneralFunction* services = nullptr;
  EventRecorder events{{"FB_LOGIN_LOGOUT_SUCCSESS", "sfs_connection_lost",
                        "sfs_connection_lost_by_kick", "pre_start_res", "start_game_res",
                        "player_counter_res"}};
};

TEST_F(EndToEndTest, GuestSignUpRegisteredLoginKickAndLoss) {
  ASSERT_TRUE(started);
  client->connectToServer();
  ASSERT_TRUE(waitFor([&] { return client->isConnectionAlive(); }));
  EXPECT_GT(client->myUserId, 0);
  EXPECT_FALSE(client->accessCode.empty());
  EXPECT_GE(events.count("player_counter_res"), 1) << "at the login (the server may add more)";

  // A Facebook login: the stand-in issues the token, the sign-up carries the guest's profile,
  // and the registered login that follows takes the server's record of it.
  global()->setUserCoins(3210);
  global()->setRegisteredUserCoins(1);
  fb::FakeConfig config;
  config.userId = "100000000000077";
  config.name = "Ada Player";
  config.email = "ada@example.com";
  config.tokenFile = tokenFile;
  fb::Plugin::getInstance()->setFakeConfig(config);
  services->doLoginFB();
  ASSERT_TRUE(waitFor([&] { return loggedInAs(true); }, 15.0));
  EXPECT_EQ(global()->getRegisterdUserName(), "velmorix.100000000000077");
  EXPECT_EQ(global()->getRegisteredUserCoins(), 3210) << "the server's profile is taken";
  EXPECT_EQ(global()->getRegisterdUserDisplayName(), "Ada Player");
  EXPECT_GE(events.count("FB_LOGIN_LOGOUT_SUCCSESS"), 2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);

  // The same account logs in elsewhere: this client is kicked and comes back as a guest.
  servertest::WireClient other(process.port());
  ASSERT_TRUE(other.isOpen());
  other.loginRegistered("100000000000077", fb::Plugin::getInstance()->getAccessToken());
  ASSERT_TRUE(waitFor([&] { return events.count("sfs_connection_lost_by_kick") == 1; }));
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  ASSERT_TRUE(waitFor([&] { return loggedInAs(false); }));

  // The server goes away: the loss is reported once and nothing reconnects.
  process.stop();
  ASSERT_TRUE(waitFor([&] { return events.count("sfs_connection_lost") == 1; }));
  EXPECT_FALSE(client->isConnected());
  EXPECT_FALSE(client->isConnecting());
}

TEST_F(EndToEndTest, TwoClientsMeetAtOneTableUpToTheStartOfTheMatch) {
  ASSERT_TRUE(started);
  client->connectToServer();
  ASSERT_TRUE(waitFor([&] { return client->isConnectionAlive(); }));
  servertest::WireClient other(process.port());
  ASSERT_TRUE(other.isOpen());
  other.loginGuest();
  ASSERT_GT(other.userId, 0);
  other.sendExtension("quick_join_req", servertest::quickJoinParams(3, 500));

  GameDetailOnline request;  // Classic, 500 coins, 100 points
  ASSERT_TRUE(client->quickJoinTable(request));
  ASSERT_TRUE(waitFor([&] { return events.count("pre_start_res") == 1; }));
  const auto table = client->tableInfo;
  ASSERT_TRUE(table && table->mainDesk && table->opponentDesk);
  EXPECT_EQ(table->mainDesk->uID, client->myUserId);
  EXPECT_EQ(table->opponentDesk->uID, other.userId);
  EXPECT_EQ(table->gameBet, 500);
  ASSERT_TRUE(other.waitResponse("pre_start_res"));

  client->confirmReadyRequest();
  other.sendExtension("confirm_ready_req", gs::SFSObject::NewInstance());
  ASSERT_TRUE(waitFor([&] { return events.count("start_game_res") == 1; }, 20.0));
  EXPECT_EQ(table->mainDesk->cards.size(), 10u);
  EXPECT_EQ(table->opponentDesk->cards.size(), 10u);
  EXPECT_EQ(table->listDeckCard.size(), 31u);
  EXPECT_GT(table->playTurnTime, 0);
  EXPECT_TRUE(table->isDataForNewGame);
}

// The matchmaking popup closed while its search waits (no room joined yet) sends the leave the
// client has: the server drops the search, and the next player is not seated with this one.
TEST_F(EndToEndTest, ASearchLeftBeforeAnyRoomIsNotMatched) {
  ASSERT_TRUE(started);
  client->connectToServer();
  ASSERT_TRUE(waitFor([&] { return client->isConnectionAlive(); }));
  GameDetailOnline request;  // Classic, 500 coins, 100 points
  ASSERT_TRUE(client->quickJoinTable(request));
  client->leaveRoom();
  servertest::WireClient other(process.port());
  ASSERT_TRUE(other.isOpen());
  other.loginGuest();
  other.sendExtension("quick_join_req", servertest::quickJoinParams(3, 500));
  EXPECT_FALSE(other.waitEvent(gs::proto::ev::kRoomJoin, 800)) << "seated with a player who left";
  EXPECT_FALSE(waitFor([&] { return events.count("pre_start_res") > 0; }, 0.3));
  // Searching again, the two meet.
  ASSERT_TRUE(client->quickJoinTable(request));
  EXPECT_TRUE(waitFor([&] { return events.count("pre_start_res") == 1; }));
  EXPECT_TRUE(other.waitResponse("pre_start_res"));
}

}  // namespace
