// The real server process over TCP: logins, matchmaking, the deal, relayed and refused moves,
// kicks, the robot, the flood and frame limits, and accounts across a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSArray.h"
#include "rules/HandModel.h"
#include "tests/engine/FileTestTempDir.h"
#include "tests/server/ServerProcess.h"

namespace {

using namespace servertest;
using gs::SFSObject;
namespace proto = gs::proto;

// One seat as a test client sees its table after the start.
struct SeatedClient {
  std::unique_ptr<WireClient> client;
  int32_t roomId = 0;
  Seat seat = kNoSeat;
  bool useServerBot = false;
};

// Each test gets its own process and folder. The server's data goes under "data" in that folder,
// so a second start on the same path within one test finds what the first run stored. Tests that
// play a hand seat their guests through join or readJoin and pass the deal to readDeal, whose
// HandModel then tells them whose turn it is and what is legal.
class ServerEndToEndTest : public ::testing::Test {
 protected:
  void startServer(const std::vector<std::string>& flags) {
    ASSERT_TRUE(server.start(tempDir.file("data"), flags));
  }

  // The checks are EXPECTs because a function that returns a value cannot use ASSERT. The caller
  // gets the client even when one fails.
  std::unique_ptr<WireClient> guest() {
    auto c = std::make_unique<WireClient>(server.port());
    EXPECT_TRUE(c->isOpen());
    c->loginGuest();
    EXPECT_NE(0, c->userId);
    EXPECT_EQ(16u, c->accessCode.size());
    return c;
  }

  // Quick join, ROOM_JOIN and "pre_start_res"; the seat comes from the own "dID".
  void join(SeatedClient& s, int mode = 3) {
    s.client->sendExtension("quick_join_req", quickJoinParams(mode));
    readJoin(s);
  }
  // Split from join for a client whose quick join is already sent and still waiting for a second
  // player.
  void readJoin(SeatedClient& s) {
    auto room = s.client->waitEvent(proto::ev::kRoomJoin, 5000);
    ASSERT_TRUE(room);
    auto member = room->GetSFSObject("room");
    ASSERT_TRUE(member);
    s.roomId = member->GetInt("id").value_or(0);
    s.useServerBot = member->GetSFSObject("vars")->GetBool("useServerBot").value_or(false);
    auto pre = s.client->waitResponse("pre_start_res");
    ASSERT_TRUE(pre);
    auto desks = pre->GetSFSObject("pre_start_res")->GetSFSArray("list_desk");
    ASSERT_TRUE(desks);
    ASSERT_EQ(2u, desks->Size());
    for (size_t i = 0; i < desks->Size(); ++i) {
      auto desk = desks->GetSFSObject(i);
      // Both desks come in one list, so the own seat is the dID of the entry with this client's
      // user id. Without such an entry the seat stays kNoSeat and the check after the loop fails.
      if (desk->GetInt("uID").value_or(0) == s.client->userId) {
        s.seat = desk->GetInt("dID").value_or(kNoSeat);
      }
    }
    ASSERT_TRUE(isValidSeat(s.seat));
  }

  // Checks the deal of "start_game_res" and starts the mirror hand from it.
  void readDeal(const boost::shared_ptr<SFSObject>& params, const std::vector<int32_t>& seatIds,
                HandModel& mirror) {
    // seatIds is indexed by seat and holds user ids, because the hands come under keys such as
    // "uCards17" for user 17.
    ASSERT_TRUE(params);
    auto start = params->GetSFSObject("start_game_res");
    ASSERT_TRUE(start);
    HandDeal deal;
    auto stock = start->GetIntArray("listDeckCard");
    ASSERT_TRUE(stock);
    deal.stock.assign(stock->begin(), stock->end());
    deal.upCard = start->GetInt("firstDiscardCard").value_or(0);
    // The set drops duplicates, so its size checks the whole deal: 31 stock cards, 1 up-card and
    // two hands of 10 make 52, and one repeated card would leave 51.
    std::set<int> all(deal.stock.begin(), deal.stock.end());
    all.insert(deal.upCard);
    for (Seat s = 0; s < kSeatCount; ++s) {
      auto cards = start->GetIntArray("uCards" + std::to_string(seatIds[s]));
      ASSERT_TRUE(cards) << "seat " << s;
      EXPECT_EQ(10u, cards->size());
      deal.hands[s].assign(cards->begin(), cards->end());
      all.insert(cards->begin(), cards->end());
    }
    EXPECT_EQ(31u, deal.stock.size());
    EXPECT_EQ(52u, all.size()) << "a card repeats";
    for (int card : all) EXPECT_TRUE(isValidCard(card)) << card;
    int32_t dealerId = start->GetInt("dealerID").value_or(0);
    // dealerID is a user id, not a seat. An id of neither player gives kNoSeat, which fails the
    // next check before the mirror is started.
    Seat dealer = dealerId == seatIds[0] ? 0 : dealerId == seatIds[1] ? 1 : kNoSeat;
    ASSERT_TRUE(isValidSeat(dealer));
    ASSERT_TRUE(mirror.init(GModeClassic, dealer, deal));
  }

  // Declared first: the server stops before its folder is removed.
  FileTestTempDir tempDir;
  ServerProcess server;
};

TEST_F(ServerEndToEndTest, TwoPlayersAreSeatedDealtAndTheirMovesRelayedOrRefused) {
  startServer({"--token-check", "off", "--robot", "off", "--countdown-ms", "1000"});
  SeatedClient a{guest()}, b{guest()};
  // A repeated quick join while searching keeps the one search.
  a.client->sendExtension("quick_join_req", quickJoinParams());
  a.client->sendExtension("quick_join_req", quickJoinParams());
  // This request completes the pair a is waiting for, so a's answers are read afterwards. Reading
  // them first would wait for a partner who had not asked yet.
  join(b);
  readJoin(a);
  // A repeated quick join while seated only brings "pre_start_res" again.
  a.client->sendExtension("quick_join_req", quickJoinParams());
  EXPECT_TRUE(a.client->waitResponse("pre_start_res"));
  EXPECT_FALSE(a.client->waitEvent(proto::ev::kRoomJoin, 300)) << "seated twice";
  EXPECT_EQ(a.roomId, b.roomId);
  EXPECT_NE(a.seat, b.seat);
  EXPECT_FALSE(a.useServerBot);

  a.client->sendExtension("confirm_ready_req", nullptr);
  EXPECT_TRUE(a.client->waitResponse("user_ready_res"));
  b.client->sendExtension("confirm_ready_req", nullptr);
  auto startA = a.client->waitResponse("start_game_res");
  auto startB = b.client->waitResponse("start_game_res");
  ASSERT_TRUE(startA && startB);
  EXPECT_TRUE(*startA->GetSFSObject("start_game_res")->GetBool("isDataForNewGame"));

  std::vector<int32_t> seatIds(2);
  seatIds[a.seat] = a.client->userId;
  seatIds[b.seat] = b.client->userId;
  HandModel mirror;
  readDeal(startA, seatIds, mirror);
  // Which guest gets seat 0 is up to the server, so the moves below are addressed by seat and
  // bySeat leads back to the client.
  SeatedClient* bySeat[2];
  bySeat[a.seat] = &a;
  bySeat[b.seat] = &b;

  int lastId = 0;
  // Reads the next command at a seat and checks its name, and that its cmdID is above the last one
  // seen at either seat. Both seats share lastId, so calls must follow the order in which the
  // moves were made. The card is compared for cmd_discard alone; other calls pass 0.
  auto expectRelay = [&](Seat to, const std::string& cmd, int card) {
    auto got = bySeat[to]->client->waitCommand();
    ASSERT_TRUE(got) << cmd << " never reached seat " << to;
    EXPECT_EQ(cmd, got->GetUtfString("cmd").value_or(""));
    int id = got->GetInt("cmdID").value_or(0);
    EXPECT_GT(id, lastId) << cmd;
    lastId = id;
    if (cmd == "cmd_discard") EXPECT_EQ(card, got->GetInt("curDiscardCard").value_or(0));
  };
  auto nothingArrives = [&](Seat at, const char* what) {
    EXPECT_FALSE(bySeat[at]->client->waitCommand(300)) << what;
  };

  // Each seat reports its deal finished and the other is told. The mirror goes on to the up-card
  // offer once both reports are through.
  a.client->sendExtension("playing_game_cmd_req", tableCommand("cmd_finish_deal"));
  expectRelay(b.seat, "cmd_finish_deal", 0);
  b.client->sendExtension("playing_game_cmd_req", tableCommand("cmd_finish_deal"));
  expectRelay(a.seat, "cmd_finish_deal", 0);
  mirror.finishDeal();
  nothingArrives(b.seat, "a move was echoed to its sender");

  Seat dealer = mirror.getDealer();
  Seat other = otherSeat(dealer);
  // The up-card is offered to the dealer: the other seat's pass is dropped.
  bySeat[other]->client->sendExtension("playing_game_cmd_req", tableCommand("cmd_pass"));
  nothingArrives(dealer, "an out-of-turn pass was relayed");
  bySeat[dealer]->client->sendExtension("playing_game_cmd_req", tableCommand("cmd_pass"));
  expectRelay(other, "cmd_pass", 0);
  mirror.applyMove(HandMove::pass(dealer));
  nothingArrives(dealer, "the pass came back to its sender");

  // The other seat takes the up-card: "cmd_pick_discard" during the offer.
  bySeat[other]->client->sendExtension("playing_game_cmd_req", tableCommand("cmd_pick_discard"));
  expectRelay(dealer, "cmd_pick_discard", 0);
  // An empty string means the mirror accepted the move. It has to follow the relayed moves,
  // because the cards tried below are chosen from its state.
  ASSERT_EQ("", mirror.applyMove(HandMove::takeUpCard(other)));

  // A card the seat does not hold, and the up-card it just took, are refused.
  CardNumber notHeld = mirror.getHand(dealer).front();
  // notHeld is the dealer's first card, and the deal has no repeats, so the other seat cannot hold
  // it.
  bySeat[other]->client->sendExtension("playing_game_cmd_req",
                                       tableCommand("cmd_discard", notHeld));
  bySeat[other]->client->sendExtension("playing_game_cmd_req",
                                       tableCommand("cmd_discard", mirror.getUpCard()));
  // Knocking without the hand for it is refused too.
  if (mirror.getAvailableDeclaration(other) != Declaration::kKnock) {
    bySeat[other]->client->sendExtension("playing_game_cmd_req", tableCommand("cmd_knock"));
  }
  // One wait covers all the refused commands above. They must also leave the turn as it was, or
  // the legal discard that follows would not be relayed.
  nothingArrives(dealer, "an illegal discard was relayed");
  CardNumber legal = kNoCard;
  for (CardNumber c : mirror.getHand(other)) {
    if (c != mirror.getUpCard()) legal = c;
  }
  bySeat[other]->client->sendExtension("playing_game_cmd_req", tableCommand("cmd_discard", legal));
  expectRelay(dealer, "cmd_discard", legal);

  // Leaving mid-match: the other seat is told.
  auto leave = proto::makeRequest(proto::op::kLeave);
  leave->PutInt(proto::key::kRoomId, a.roomId);
  a.client->send(*leave);
  EXPECT_TRUE(a.client->waitEvent(proto::ev::kUserExitRoom));
  EXPECT_TRUE(b.client->waitResponse("opponent_leave_table"));
}

TEST_F(ServerEndToEndTest, ServerRobotPlaysAWholeHandLegally) {
  startServer({"--token-check", "off", "--robot-after-ms", "0", "--robot-think-ms", "0",
               "--countdown-ms", "1000"});
  SeatedClient me{guest()};
  join(me);
  EXPECT_TRUE(me.useServerBot);
  me.client->sendExtension("confirm_ready_req", nullptr);
  auto start = me.client->waitResponse("start_game_res");
  ASSERT_TRUE(start);
  auto desks = std::vector<int32_t>(2);
  desks[me.seat] = me.client->userId;
  // The robot's id is the other uCards key.
  for (const auto& key : start->GetSFSObject("start_game_res")->GetKeys()) {
    // rfind with position 0 is a prefix test. "uCards" has six characters, so "uCards17" leaves
    // "17" and the robot's id is 17.
    if (key.rfind("uCards", 0) == 0 && key != "uCards" + std::to_string(me.client->userId)) {
      desks[otherSeat(me.seat)] = std::stoi(key.substr(6));
    }
  }
  HandModel mirror;
  readDeal(start, desks, mirror);
  const Seat robot = otherSeat(me.seat);

  me.client->sendExtension("playing_game_cmd_req", tableCommand("cmd_finish_deal"));
  // The robot reports its deal finished as a second player would. This has to be read here, or the
  // loop below would take it for the robot's first move.
  auto first = me.client->waitCommand();
  ASSERT_TRUE(first);
  EXPECT_EQ("cmd_finish_deal", first->GetUtfString("cmd").value_or(""));
  mirror.finishDeal();

  int robotMoves = 0;
  // The mirror says whose turn it is, so one loop serves both sides. The bound of 400 steps stops
  // a hand that never ends; a seat is then still to act and the check after the loop fails.
  for (int step = 0; step < 400 && mirror.getSeatToAct() != kNoSeat; ++step) {
    Seat toAct = mirror.getSeatToAct();
    if (toAct == robot) {
      auto got = me.client->waitCommand();
      ASSERT_TRUE(got) << "the robot did not move at step " << step;
      std::string cmd = got->GetUtfString("cmd").value_or("");
      HandMove move;
      // Turns the robot's command back into a move for the mirror. cmd_pick_discard stands for two
      // moves, taking the up-card while it is on offer and drawing from the pile later, so the
      // mirror's phase decides between them.
      if (cmd == "cmd_pass") move = HandMove::pass(robot);
      else if (cmd == "cmd_pick_deck") move = HandMove::stockToHand(robot);
      else if (cmd == "cmd_pick_discard")
        move = mirror.getPhase() == HandPhase::kUpCardOffer ? HandMove::takeUpCard(robot)
                                                            : HandMove::pileToHand(robot);
      else if (cmd == "cmd_discard")
        move = HandMove::handToPile(robot, got->GetInt("curDiscardCard").value_or(0));
      else if (cmd == "cmd_knock") move = HandMove::knock(robot);
      else if (cmd == "cmd_gin") move = HandMove::gin(robot);
      else if (cmd == "cmd_biggin") move = HandMove::bigGin(robot);
      else if (cmd == "cmd_draw") move = HandMove::drawnHand(robot);
      else FAIL() << "unexpected robot command " << cmd;
      // The legality check itself: the mirror began with the same deal and has applied the moves
      // of both sides since, so a text here means HandModel refuses what the robot did.
      ASSERT_EQ("", mirror.applyMove(move)) << "the robot's " << cmd << " is not legal";
      ++robotMoves;
      continue;
    }
    // Our side: pass the offer, draw from the stock, declare when possible, else discard the
    // first legal card; end the hand once the stock is empty.
    std::vector<HandMove> legal = mirror.getLegalMoves();
    // The first legal move is the fallback. A stock draw replaces it without ending the search,
    // since a declaration further on still goes first; a declaration ends the search at once.
    HandMove move = legal.front();
    for (const HandMove& m : legal) {
      if (m.kind == MoveKind::kKnock || m.kind == MoveKind::kGin || m.kind == MoveKind::kBigGin ||
          m.kind == MoveKind::kDrawnHand) {
        move = m;
        break;
      }
      if (m.kind == MoveKind::kStockToHand) move = m;
    }
    const char* cmd = move.kind == MoveKind::kPass          ? "cmd_pass"
                      : move.kind == MoveKind::kStockToHand ? "cmd_pick_deck"
                      : move.kind == MoveKind::kHandToPile  ? "cmd_discard"
                      : move.kind == MoveKind::kKnock       ? "cmd_knock"
                      : move.kind == MoveKind::kGin         ? "cmd_gin"
                      : move.kind == MoveKind::kBigGin      ? "cmd_biggin"
                      : move.kind == MoveKind::kDrawnHand   ? "cmd_draw"
                                                            : "cmd_pick_discard";
    me.client->sendExtension("playing_game_cmd_req",
                             tableCommand(cmd, move.card == kNoCard ? 0 : move.card));
    // Apart from a drawn hand, a move is not echoed to its sender, so the mirror applies ours
    // right away. Without this our seat would stay to act and the loop would send the same move
    // again.
    ASSERT_EQ("", mirror.applyMove(move));
    if (move.kind == MoveKind::kDrawnHand) {
      auto echo = me.client->waitCommand();  // a drawn hand is told to both seats
      ASSERT_TRUE(echo);
      EXPECT_EQ("cmd_draw", echo->GetUtfString("cmd").value_or(""));
    }
  }
  EXPECT_EQ(kNoSeat, mirror.getSeatToAct()) << "the hand did not end";
  EXPECT_GT(robotMoves, 0);
}

TEST_F(ServerEndToEndTest, SignUpLoginKickAndAccountsSurviveARestart) {
  const std::string tokens = tempDir.file("fb-tokens");
  { std::ofstream(tokens) << "4242 tok-good\n"; }
  startServer({"--token-file", tokens});

  auto signUp = [&](WireClient& c, const std::string& token) {
    c.sendExtension("sreq",
                    signUpParams("velmorix.4242", "4242velmorix", token, c.accessCode, 3000, false, 2));
    return c.waitResponse("sreq");
  };
  auto g = guest();
  auto refused = signUp(*g, "tok-bad");
  ASSERT_TRUE(refused);
  EXPECT_EQ(0, refused->GetInt("result").value_or(-1));
  auto made = signUp(*g, "tok-good");
  ASSERT_TRUE(made);
  EXPECT_EQ(2, made->GetInt("result").value_or(-1)) << "games played ask for the transfer";
  // The same request as before with another outcome: the first one made the account and brought 2,
  // this one finds it there and brings 1.
  EXPECT_EQ(1, signUp(*g, "tok-good")->GetInt("result").value_or(-1)) << "signs in again";

  WireClient bad(server.port());
  bad.loginRegistered("4242", "tok-bad");
  auto error = bad.waitEvent(proto::ev::kLoginError);
  ASSERT_TRUE(error);
  EXPECT_EQ(28, error->GetInt(proto::key::kErrorCode).value_or(0));

  WireClient first(server.port());
  first.loginRegistered("4242", "tok-good");
  auto login = first.waitEvent(proto::ev::kLogin);
  ASSERT_TRUE(login);
  auto data = login->GetSFSObject(proto::key::kData);
  EXPECT_EQ(3000.0, data->GetDouble("chip").value_or(0));
  EXPECT_EQ("Registered One", data->GetUtfString("displayname").value_or(""));
  auto update = first.waitEvent(proto::ev::kUserVariablesUpdate);
  ASSERT_TRUE(update);
  std::string ac = update->GetSFSObject("user")->GetSFSObject("vars")->GetUtfString("ac").value_or("");
  // The access code comes twice, in the login data and in the user variables. The defaults differ,
  // "?" and "", so the comparison also fails when both are missing.
  EXPECT_EQ(data->GetUtfString("ac").value_or("?"), ac);

  // Statistics with another access code are dropped; with its own they are kept.
  auto stats = [&](int chip, const std::string& code) {
    auto p = SFSObject::NewInstance();
    putUserInfo(*p, chip, true, 5);
    p->PutText("ac", code);
    first.sendExtension("sustats_req", p);
  };
  stats(9999, "not-the-code");
  stats(1234, ac);
  // Requests of one connection are handled in order: its pong shows the statistics were taken
  // before the other connection's login (connections are not ordered against each other).
  auto ping = proto::makeRequest(proto::op::kPing);
  ping->PutLong(proto::key::kTime, 1);
  first.send(*ping);
  ASSERT_TRUE(first.waitEvent(proto::ev::kPong));

  // A second login to the account takes it over: the new connection gets its LOGIN and the earlier
  // one is closed.
  WireClient second(server.port());
  second.loginRegistered("4242", "tok-good");
  EXPECT_TRUE(second.waitEvent(proto::ev::kLogin));
  EXPECT_TRUE(first.waitClosed()) << "the first login was not kicked";

  // The first process must have ended, with 0, before another opens the same data folder. Its
  // connections are gone with it, so the check logs in on a new one.
  ASSERT_EQ(0, server.stop());
  ASSERT_TRUE(server.start(tempDir.file("data"), {"--token-file", tokens}));
  WireClient again(server.port());
  again.loginRegistered("4242", "tok-good");
  login = again.waitEvent(proto::ev::kLogin);
  ASSERT_TRUE(login);
  data = login->GetSFSObject(proto::key::kData);
  EXPECT_EQ(1234.0, data->GetDouble("chip").value_or(0));
  EXPECT_EQ(5, data->GetInt("gameWon").value_or(0));
}

TEST_F(ServerEndToEndTest, MalformedFramesAndFloodsDisconnectOthersStayServed) {
  // Low limits let a few pings fall on either side: 20 at once just fit the burst, while 40 at
  // once are twice that.
  startServer({"--token-check", "off", "--rate", "10", "--burst", "20"});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The "over 1 MiB" case sends four bytes and no more, so the close must not wait for a body to
  // arrive.
  const std::vector<Case> cases = {
      {"bad tag", {0, 0, 0, 3, 'O', 0, 1}},
      {"truncated value", {0, 0, 0, 7, 'O', 0, 1, 1, 'k', 'i', 0}},
      {"over 1 MiB", {0, 0x20, 0, 0}},
      {"not utf-8", {0, 0, 0, 9, 'O', 0, 1, 1, 'k', 's', 0, 1, 0xff}},
  };
  for (const Case& c : cases) {
    WireClient client(server.port());
    client.sendRaw(c.bytes);
    EXPECT_TRUE(client.waitClosed()) << c.name;
  }
  auto ping = [](WireClient& c) {
    auto p = proto::makeRequest(proto::op::kPing);
    p->PutLong(proto::key::kTime, 1);
    c.send(*p);
  };
  WireClient steady(server.port());
  // All 20 go out before a pong is read, so they reach the server as a burst. Reading in between
  // would spread them out.
  for (int i = 0; i < 20; ++i) ping(steady);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(steady.waitEvent("pong")) << "pong " << i;
  EXPECT_TRUE(steady.isOpen()) << "a burst within the limit was cut";
  WireClient flood(server.port());
  for (int i = 0; i < 40; ++i) ping(flood);
  EXPECT_TRUE(flood.waitClosed()) << "a flood was not cut";
  auto g = guest();
  EXPECT_TRUE(g->isOpen());
}

}  // namespace

namespace {

TEST_F(ServerEndToEndTest, AConnectionThatSendsNothingIsClosedOneThatPingsStays) {
  // Twelve rounds with a 100 ms pause last at least 1200 ms, three times the time-out of 400 ms,
  // while the pause between two pings is a quarter of it.
  startServer({"--token-check", "off", "--idle-timeout-ms", "400"});
  auto quiet = guest();
  auto pinging = guest();
  // Pings every 100 ms for well past the time-out; the quiet one is closed meanwhile.
  for (int i = 0; i < 12; ++i) {
    auto ping = gs::proto::makeRequest(gs::proto::op::kPing);
    ping->PutLong(gs::proto::key::kTime, i);
    pinging->send(*ping);
    ASSERT_TRUE(pinging->waitEvent(gs::proto::ev::kPong, 1000)) << "ping " << i;
    usleep(100 * 1000);
  }
  // The quiet client did log in, so this covers an established session and not just a connection
  // that never spoke.
  EXPECT_TRUE(quiet->waitClosed(2000));
  EXPECT_TRUE(pinging->isOpen());
}

}  // namespace
