#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "facebook/Plugin.h"
#include "gameserver/client/LocalServer.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "online/BaseGameServer.h"
#include "protocol/ServerCommand.h"
#include "ui/GeneralMessageBox.h"

// Every custom event the game-server client raises but the lag notice (every ping raises it;
// its own test listens to it), and events a server must never raise.
inline std::vector<std::string> clientEventNames() {
  return {"pre_start_res",        "start_game_res",    "start_round_res",
          "user_ready_res",       "make_new_search_res", "opponent_leave_table",
          "player_counter_res",   "sfs_connection_lost",
          "sfs_connection_lost_by_kick", "FB_LOGIN_LOGOUT_SUCCSESS", "cmd_finish_deal",
          "cmd_pass",             "cmd_pick_deck",     "cmd_pick_discard",
          "cmd_discard",          "cmd_knock",         "cmd_gin",
          "cmd_biggin",           "cmd_draw",          "cmd_ask_for_pass_timeout",
          "cmd_turn_timeout",     "cmd_game_over",     "CoinsAdded",
          "ResetStatistics"};
}

// One seat of "list_desk" with every key the server sends, in its types.
struct SeatSetup {
  int32_t uID = 0;
  bool bNPC = false;
  double chip = 2000.0;
  double gameLevel = 4.5;
  std::string displayname = "Opponent";
  std::string country = "DE";
  int32_t gameWon = 3;
  int64_t dateregister = 1500000000000;
};

inline boost::shared_ptr<gs::SFSObject> makeSeat(const SeatSetup& setup) {
  auto seat = gs::SFSObject::NewInstance();
  seat->PutInt("dID", setup.uID + 100);
  seat->PutInt("uID", setup.uID);
  seat->PutDouble("chip", setup.chip);
  seat->PutUtfString("username", "velmorix.secret" + std::to_string(setup.uID));
  seat->PutUtfString("displayname", setup.displayname);
  seat->PutUtfString("avartar", "7");
  seat->PutBool("bNPC", setup.bNPC);
  seat->PutUtfString("location", "Town");
  seat->PutUtfString("country", setup.country);
  seat->PutUtfString("appGroup", "velmorix");
  seat->PutInt("gameWon", setup.gameWon);
  seat->PutInt("gameLost", 2);
  seat->PutInt("gameGins", 1);
  seat->PutInt("gameBigGins", 0);
  seat->PutInt("gameUndercut", 4);
  seat->PutInt("gameHighScore", 180);
  seat->PutDouble("gameLevel", setup.gameLevel);
  seat->PutLong("dateregister", setup.dateregister);
  seat->PutLong("lastjoineddate", setup.dateregister + 1000);
  return seat;
}

// "pre_start_res" params with the seats in that order.
inline boost::shared_ptr<gs::SFSObject> makePreStart(
    const std::vector<boost::shared_ptr<gs::SFSObject>>& seats, int32_t bet = 500,
    int32_t points = 100) {
  auto table = gs::SFSObject::NewInstance();
  table->PutBool("is_prestart", true);
  table->PutInt("prestartCountDownTime", 5000);
  table->PutInt("timeNewRound", 4000);
  table->PutInt("timeNewGame", 9000);
  table->PutInt("gamePoints", points);
  table->PutInt("gameBet", bet);
  auto list = gs::SFSArray::NewInstance();
  for (const auto& seat : seats) list->AddSFSObject(seat);
  table->PutSFSArray("list_desk", list);
  auto params = gs::SFSObject::NewInstance();
  params->PutSFSObject("pre_start_res", table);
  return params;
}

// "start_game_res" params; cards maps each uID to its hand.
struct StartSetup {
  bool isDataForNewGame = true;
  int32_t dealerID = 0;
  int32_t aiLevel = 1;
  int32_t playTurnTime = 15000;
  int32_t firstPlayTurnTime = 25000;
  int32_t maxNumOfMissedTurn = 3;
  std::vector<int32_t> deck = {101, 102, 103};
  std::vector<std::pair<int32_t, std::vector<int32_t>>> cards;
};

inline boost::shared_ptr<gs::SFSObject> makeStartGame(const StartSetup& setup) {
  auto hand = gs::SFSObject::NewInstance();
  hand->PutInt("playTurnTime", setup.playTurnTime);
  hand->PutInt("firstPlayTurnTime", setup.firstPlayTurnTime);
  hand->PutInt("dealerID", setup.dealerID);
  hand->PutInt("firstDiscardCard", 413);
  hand->PutBool("isDataForNewGame", setup.isDataForNewGame);
  hand->PutInt("aiLevel", setup.aiLevel);
  hand->PutInt("maxNumOfMissedTurn", setup.maxNumOfMissedTurn);
  hand->PutInt("testGameMode", 0);
  hand->PutIntArray("listDeckCard", setup.deck);
  for (const auto& seat : setup.cards) {
    hand->PutIntArray("uCards" + std::to_string(seat.first), seat.second);
  }
  auto params = gs::SFSObject::NewInstance();
  params->PutSFSObject("start_game_res", hand);
  return params;
}

inline boost::shared_ptr<gs::SFSObject> makeCommand(int32_t id, const std::string& name,
                                                    int32_t card = -1) {
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("cmdID", id);
  params->PutUtfString("cmd", name);
  if (card >= 0) params->PutInt("curDiscardCard", card);
  return params;
}

// The game-server client of a fresh process against an in-process server, on a running scene
// with the application core. Every test ends with no value read as another type than it was
// sent, unless it says how many it expects.
class OnlineFixture : public ScreenFixture {
 protected:
  static constexpr int32_t kMyId = 7;
  static constexpr int32_t kOpponentId = 12;
  static constexpr const char* kFbId = "100000000000001";

  OnlineFixture() {
    gs::Diagnostics::reset();
    fb::Plugin::getInstance()->reset();
    server = gs::LocalServer::install();
    delete BaseGameServer::peekInstance();
    gsClient = BaseGameServer::getInstance();
    services = GeneralFunction::sharedGeneralFunction();
    global();
    events.entries.clear();  // what the first run's state raised
  }
  ~OnlineFixture() override {
    delete BaseGameServer::peekInstance();
    gs::LocalServer::uninstall();
    fb::Plugin::getInstance()->reset();
    BaseGameServer::settings() = GameServerSettings();
    EXPECT_EQ(gs::Diagnostics::typeMismatchCount(), expectedMismatches)
        << ::testing::PrintToString(gs::Diagnostics::typeMismatches());
    gs::Diagnostics::reset();
  }

  // One frame: timers and the event pump, as a scene built on BaseScene does.
  void pump() {
    host.step();
    gsClient->updateEvent();
  }
  void runFor(double seconds) {
    const double end = host.elapsed() + seconds;
    while (host.elapsed() + 1e-9 < end) {
      host.step(std::min(1.0 / 60.0, end - host.elapsed()));
      gsClient->updateEvent();
    }
  }

  // Connected, login sent (not answered).
  void connect() {
    gsClient->connectToServer();
    pump();
    ASSERT_TRUE(gsClient->isConnected());
  }
  void login(boost::shared_ptr<gs::SFSObject> data = nullptr) {
    server->acceptLogin(kMyId, data);
    pump();
    ASSERT_TRUE(gsClient->loggedIn);
  }
  void connectAndLogin(boost::shared_ptr<gs::SFSObject> data = nullptr) {
    connect();
    login(data);
  }
  // A registered player whose Facebook login just succeeded in this run.
  void becomeRegistered(bool freshFacebookLogin) {
    fb::FakeConfig config;
    config.userId = kFbId;
    fb::Plugin* plugin = fb::Plugin::getInstance();
    plugin->setFakeConfig(config);
    // The plug-in's answer is not wanted here: the services object would start a sign-up.
    fb::Listener* listener = plugin->getListener();
    plugin->setListener(nullptr);
    plugin->login();
    runFor(0.1);
    plugin->setListener(listener);
    global()->setIsRegisteredUser(1);
    global()->setFBUserID(kFbId);
    global()->setRegisterdUserName(std::string("velmorix.") + kFbId);
    services->fbLoginPending = freshFacebookLogin;
  }

  // The table of the player (kMyId) against kOpponentId, both seated.
  void seatAtTable(bool opponentIsRobot = false) {
    SeatSetup opponent;
    opponent.uID = kOpponentId;
    opponent.bNPC = opponentIsRobot;
    SeatSetup me;
    me.uID = kMyId;
    server->extension("pre_start_res", makePreStart({makeSeat(opponent), makeSeat(me)}));
    pump();
    ASSERT_TRUE(gsClient->tableInfo);
  }
  void startMatch(StartSetup setup = StartSetup()) {
    server->extension("start_game_res", makeStartGame(setup));
    pump();
  }

  std::vector<gs::LocalServer::Request> sent(const std::string& cmd) const {
    return server->extensionRequests(cmd);
  }
  boost::shared_ptr<gs::SFSObject> lastSent(const std::string& cmd) const {
    const auto requests = server->extensionRequests(cmd);
    return requests.empty() ? nullptr : requests.back().params();
  }
  std::vector<gs::LocalServer::Request> logins() const { return server->requests("login"); }

  std::vector<GeneralMessageBox*> boxes() const {
    return childrenOf<GeneralMessageBox>(engine()->getRunningScene());
  }
  // The string of the named text under the node (a box, the table), "" when there is none.
  static std::string textOf(eng::Node* node, const char* name) {
    auto* text = AppGlobal::getChildByNameRecursively<eng::ui::Text>(name, node);
    return text ? text->getString() : "";
  }
  // Title and message of the newest box, "" when none.
  std::string newestTitle() const {
    const auto shown = boxes();
    return shown.empty() ? "" : textOf(shown.back(), "TextTitle");
  }
  std::string newestMessage() const {
    const auto shown = boxes();
    return shown.empty() ? "" : textOf(shown.back(), "TextMessage");
  }

  eng::test::LogCapture log;
  boost::shared_ptr<gs::LocalServer> server;
  BaseGameServer* gsClient = nullptr;
  GeneralFunction* services = nullptr;
  EventRecorder events{clientEventNames()};
  size_t expectedMismatches = 0;
};
