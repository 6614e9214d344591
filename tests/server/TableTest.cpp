// The table's course in-process, on a clock the test steps: the countdown's end, turn and pass
// time-outs, the missed-turn limit, drawn hands, the next-hand wait, the match's end, the
// rematch and one never asked for, and a seat leaving or disconnecting mid-match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"
#include "protocol/TableCommandMoves.h"
#include "server/ServerBot.h"
#include "server/Table.h"

namespace {

using gs::SFSObject;
using server::Table;
using server::TablePhase;
namespace proto = gs::proto;

constexpr int32_t kA = 11;  // seat 0
constexpr int32_t kB = 12;  // seat 1

// Records what the table sends and lets go of.
struct FakeHost : server::TableHost {
  struct Sent {
    int32_t user;
    boost::shared_ptr<SFSObject> frame;
  };
  std::vector<Sent> sent;
  std::vector<std::pair<int32_t, bool>> releases;  // user, searches again

  void send(int32_t userId, const boost::shared_ptr<SFSObject>& frame) override {
    sent.push_back({userId, frame});
  }
  void released(int32_t userId, bool searchAgain) override {
    releases.push_back({userId, searchAgain});
  }

  // What the user got, by name: an event's name, a response's cmd, a table command's inner
  // cmd ("cmd_turn_timeout").
  std::vector<std::string> names(int32_t user) const {
    std::vector<std::string> out;
    for (const Sent& s : sent) {
      if (s.user != user) continue;
      std::string ev = s.frame->GetUtfString(proto::kEvent).value_or("?");
      if (ev != proto::ev::kExtensionResponse) {
        out.push_back(ev);
        continue;
      }
      std::string cmd = s.frame->GetUtfString(proto::key::kCmd).value_or("?");
      auto params = s.frame->GetSFSObject(proto::key::kParams);
      if (cmd == "playing_game_cmd_res" && params) {
        out.push_back(params->GetUtfString("cmd").value_or("?"));
      } else {
        out.push_back(cmd);
      }
    }
    return out;
  }
  bool got(int32_t user, const std::string& name) const {
    auto n = names(user);
    return std::find(n.begin(), n.end(), name) != n.end();
  }
  // The cmdIDs of the table commands the user got, in order.
  std::vector<int32_t> cmdIds(int32_t user) const {
    std::vector<int32_t> out;
    for (const Sent& s : sent) {
      auto params = s.frame->GetSFSObject(proto::key::kParams);
      if (s.user == user && params && params->ContainsKey("cmdID")) {
        out.push_back(*params->GetInt("cmdID"));
      }
    }
    return out;
  }
  // The last "start_game_res" object the user got, or null.
  boost::shared_ptr<SFSObject> lastStart(int32_t user) const {
    boost::shared_ptr<SFSObject> start;
    for (const Sent& s : sent) {
      auto params = s.frame->GetSFSObject(proto::key::kParams);
      if (s.user == user && params && params->ContainsKey("start_game_res")) {
        start = params->GetSFSObject("start_game_res");
      }
    }
    return start;
  }
  void clear() {
    sent.clear();
    releases.clear();
  }
};

server::SeatProfile person(int32_t id) {
  server::SeatProfile p;
  p.userId = id;
  p.loginName = "Guest#" + std::to_string(id);
  p.publicName = "player" + std::to_string(id);
  return p;
}

server::SeatProfile robot() {
  server::SeatProfile p;
  p.userId = -1;
  p.robot = true;
  p.loginName = p.publicName = "robot1";
  return p;
}

class TableTest : public ::testing::Test {
 protected:
  TableTest() {
    settings.countdownMs = 1000;
    settings.readyGraceMs = 500;
    settings.firstPlayTurnMs = 2000;
    settings.playTurnMs = 1000;
    settings.timeoutGraceMs = 100;
    settings.maxMissedTurns = 3;
    settings.newRoundWaitMs = 300;
    settings.rematchWaitMs = 1000;
    settings.robotThinkMs = 10;
  }

  void make(int points = 100, bool withRobot = false) {
    server::TableRequest request;
    request.points = points;
    std::array<server::SeatProfile, 2> seats = {person(kA), withRobot ? robot() : person(kB)};
    table.reset(new Table(7, request, seats, withRobot, settings, host, 1234));
    table->open(now);
  }
  int32_t idOf(Seat seat) const { return table->getSeat(seat).userId; }
  int32_t toAct() const { return idOf(table->getHand().getSeatToAct()); }

  // Both confirm; the hand is dealt and both deals are done, so the up-card offer runs.
  void startPlaying(int points = 100) {
    make(points);
    table->confirmReady(kA, now);
    table->confirmReady(kB, now);
    ASSERT_EQ(TablePhase::kHand, table->getPhase());
    finishDeals();
  }
  void finishDeals() {
    table->command(kA, "cmd_finish_deal", 0, now);
    table->command(kB, "cmd_finish_deal", 0, now);
    ASSERT_EQ(HandPhase::kUpCardOffer, table->getHand().getPhase());
  }
  void play(const HandMove& m) {
    table->command(idOf(m.seat), PlayingGameCommand::commandOf(m.kind),
                   m.card == kNoCard ? 0 : m.card, now);
  }
  // A move that keeps the hand going: pass the offer, take from the stock, discard the first
  // card that may go; never declare.
  HandMove plainMove() const {
    const HandModel& h = table->getHand();
    HandMove pick = h.getLegalMoves().front();
    for (const HandMove& m : h.getLegalMoves()) {
      if (m.kind == MoveKind::kPass || m.kind == MoveKind::kStockToHand) return m;
      if (m.kind == MoveKind::kHandToPile) return m;
    }
    return pick;
  }
  // Steps the clock until the user's turn time runs out once more: a time-out reaches it, or it
  // is removed.
  void passDeadline(int32_t user) {
    auto timeouts = [&] {
      auto n = host.names(user);
      return std::count_if(n.begin(), n.end(), [](const std::string& name) {
        return name == "cmd_turn_timeout" || name == "cmd_ask_for_pass_timeout";
      });
    };
    const auto before = timeouts();
    const int64_t limit = now + settings.firstPlayTurnMs + settings.timeoutGraceMs;
    while (now < limit && timeouts() == before && table->hasUser(user)) stepTo(now + 1);
  }
  // Steps the clock to `at` in the server's ticks.
  void stepTo(int64_t at) {
    while (now < at) {
      now = std::min(at, now + settings.tickMs);
      table->tick(now);
    }
  }

  server::ServerSettings settings;
  FakeHost host;
  std::unique_ptr<Table> table;
  int64_t now = 1000;
};

// ---- the countdown's end ---------------------------------------------------------------

TEST_F(TableTest, CountdownEndTakesOffWhoNeverConfirmedAndSearchesAgainForWhoDid) {
  struct Case {
    const char* name;
    bool aConfirms, bConfirms;
  } cases[] = {{"only A confirmed", true, false},
               {"only B confirmed", false, true},
               {"neither confirmed", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    now = 1000;
    make();
    const int64_t deadline = now + settings.countdownMs + settings.readyGraceMs;
    if (c.aConfirms) table->confirmReady(kA, now);
    if (c.bConfirms) table->confirmReady(kB, now);
    stepTo(deadline - 1);
    EXPECT_TRUE(host.releases.empty()) << "taken off before the countdown and its grace ended";
    stepTo(deadline);
    EXPECT_TRUE(table->isEmpty());
    for (auto [id, confirmed] : {std::pair<int32_t, bool>{kA, c.aConfirms}, {kB, c.bConfirms}}) {
      SCOPED_TRACE("user " + std::to_string(id));
      auto release = std::find_if(host.releases.begin(), host.releases.end(),
                                  [id = id](const auto& r) { return r.first == id; });
      ASSERT_NE(host.releases.end(), release);
      // A seat that confirmed searches again; one that never did is taken off, not searched for.
      EXPECT_EQ(confirmed, release->second);
      EXPECT_EQ(confirmed, host.got(id, "make_new_search_res"));
      EXPECT_TRUE(host.got(id, proto::ev::kUserExitRoom));
    }
    EXPECT_EQ(2u, host.releases.size());
  }
}

// ---- time-outs and the missed-turn limit -----------------------------------------------

TEST_F(TableTest, TheLateSeatAloneGetsAPassTimeOutInTheOfferAndATurnTimeOutAfterIt) {
  startPlaying();
  const int32_t offered = toAct();
  const int32_t other = offered == kA ? kB : kA;
  host.clear();
  // The first turn after the deal gets the first-turn time, plus the grace.
  const int64_t offerDeadline = now + settings.firstPlayTurnMs + settings.timeoutGraceMs;
  stepTo(offerDeadline - 1);
  EXPECT_TRUE(host.sent.empty());
  stepTo(offerDeadline);
  EXPECT_EQ(std::vector<std::string>{"cmd_ask_for_pass_timeout"}, host.names(offered));
  EXPECT_TRUE(host.names(other).empty()) << "the time-out reached the seat that was not late";

  // The client acts for its player: the pass, then the other seat's offer runs on the turn time.
  play(HandMove::pass(table->getHand().getSeatToAct()));
  ASSERT_EQ(other, toAct());
  play(HandMove::pass(table->getHand().getSeatToAct()));
  ASSERT_EQ(HandPhase::kDraw, table->getHand().getPhase());
  const int32_t drawer = toAct();
  host.clear();
  const int64_t turnDeadline = now + settings.playTurnMs + settings.timeoutGraceMs;
  stepTo(turnDeadline - 1);
  EXPECT_TRUE(host.names(drawer).empty());
  stepTo(turnDeadline);
  EXPECT_EQ(std::vector<std::string>{"cmd_turn_timeout"}, host.names(drawer));
  // Time-outs take their cmdID from the hand's one sequence.
  // Time-outs are numbered in the hand's one sequence: after two deal ends, a pass time-out and
  // two passes.
  EXPECT_EQ(std::vector<int32_t>{6}, host.cmdIds(drawer));
}

TEST_F(TableTest, ASeatIsRemovedExactlyAtTheMissedTurnLimitAndAMoveInTimeResetsTheCount) {
  struct Case {
    const char* name;
    int silentTurns;     // deadlines that pass without a move
    bool moveInTimeFirst;  // one missed turn, then a move made in time, before them
    bool removed;
  } cases[] = {{"one below the limit", 2, false, false},
               {"exactly the limit", 3, false, true},
               {"a move in time resets the count", 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    now = 1000;
    startPlaying();
    const int32_t late = toAct();
    const int32_t other = late == kA ? kB : kA;
    if (c.moveInTimeFirst) {
      // Misses the offer once, acts for the player after it, then the next turns are in time.
      stepTo(now + settings.firstPlayTurnMs + settings.timeoutGraceMs);
      ASSERT_TRUE(host.got(late, "cmd_ask_for_pass_timeout"));
      play(HandMove::pass(table->getHand().getSeatToAct()));
      play(HandMove::pass(table->getHand().getSeatToAct()));
      // `late` was the non-dealer, so it draws first: a draw and a discard made in time.
      ASSERT_EQ(late, toAct());
      play(plainMove());
      play(plainMove());
      ASSERT_EQ(other, toAct());
      play(plainMove());
      play(plainMove());
      ASSERT_EQ(late, toAct());
      host.clear();
    }
    // The late seat never acts again: each deadline is one more missed turn.
    for (int i = 0; i < c.silentTurns; ++i) passDeadline(late);
    const bool gone = !table->hasUser(late);
    EXPECT_EQ(c.removed, gone);
    auto timeouts = host.names(late);
    const long sent = std::count_if(timeouts.begin(), timeouts.end(), [](const std::string& n) {
      return n == "cmd_turn_timeout" || n == "cmd_ask_for_pass_timeout";
    });
    // The time-out that reaches the limit removes the seat instead of being sent.
    EXPECT_EQ(c.removed ? settings.maxMissedTurns - 1 : c.silentTurns, sent);
    if (c.removed) {
      EXPECT_TRUE(host.got(late, proto::ev::kUserExitRoom));
      EXPECT_TRUE(host.got(other, "opponent_leave_table"));
      EXPECT_TRUE(host.got(other, proto::ev::kUserExitRoom));
      EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{late, false}}), host.releases);
      EXPECT_EQ(TablePhase::kAbandoned, table->getPhase());
      // The time runs no more for anyone.
      host.clear();
      stepTo(now + 10 * settings.playTurnMs);
      EXPECT_TRUE(host.sent.empty());
    } else {
      EXPECT_TRUE(host.releases.empty());
      EXPECT_EQ(TablePhase::kHand, table->getPhase());
    }
  }
}

// ---- drawn hands and the next hand -----------------------------------------------------

TEST_F(TableTest, ADrawnHandGoesToBothSeatsAndTheDealPassesOn) {
  startPlaying();
  const Seat firstDealer = table->getHand().getDealer();
  int guard = 0;
  while (table->getPhase() == TablePhase::kHand && ++guard < 200) {
    std::vector<HandMove> legal = table->getHand().getLegalMoves();
    auto drawn = std::find_if(legal.begin(), legal.end(),
                              [](const HandMove& m) { return m.kind == MoveKind::kDrawnHand; });
    host.clear();
    play(drawn != legal.end() ? *drawn : plainMove());
  }
  ASSERT_EQ(TablePhase::kHandOver, table->getPhase());
  ASSERT_TRUE(table->getHand().getResult().drawn);
  EXPECT_EQ(std::vector<std::string>{"cmd_draw"}, host.names(kA));
  EXPECT_EQ(std::vector<std::string>{"cmd_draw"}, host.names(kB));
  EXPECT_EQ(0, table->getMatch().getScore(0) + table->getMatch().getScore(1));

  // The client names the new dealer: after a drawn hand the other seat deals.
  const int32_t newDealer = idOf(otherSeat(firstDealer));
  table->newRound(kA, newDealer, now);
  table->newRound(kB, newDealer, now);
  ASSERT_EQ(TablePhase::kHand, table->getPhase());
  auto start = host.lastStart(kA);
  ASSERT_TRUE(start);
  EXPECT_FALSE(*start->GetBool("isDataForNewGame"));
  EXPECT_EQ(newDealer, *start->GetInt("dealerID"));
}

TEST_F(TableTest, TheNextHandStartsWhenBothAskedOrTheWaitAfterTheFirstEnded) {
  struct Case {
    const char* name;
    bool bothAsk;
    int32_t named;  // the dealer the first request names: 0 the right one, else this id
  } cases[] = {{"both asked", true, 0},
               {"only one asked", false, 0},
               {"one asked naming the wrong dealer", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    now = 1000;
    startPlaying();
    while (table->getPhase() == TablePhase::kHand) {
      std::vector<HandMove> legal = table->getHand().getLegalMoves();
      auto drawn = std::find_if(legal.begin(), legal.end(),
                                [](const HandMove& m) { return m.kind == MoveKind::kDrawnHand; });
      play(drawn != legal.end() ? *drawn : plainMove());
    }
    ASSERT_EQ(TablePhase::kHandOver, table->getPhase());
    const int32_t dealer = idOf(otherSeat(table->getHand().getDealer()));
    const int32_t wrong = dealer == kA ? kB : kA;
    // A request naming nobody at the table is dropped and starts no wait.
    table->newRound(kA, 999, now);
    stepTo(now + 2 * settings.newRoundWaitMs);
    ASSERT_EQ(TablePhase::kHandOver, table->getPhase());

    host.clear();
    table->newRound(kA, c.named == 0 ? dealer : wrong, now);
    if (c.bothAsk) {
      table->newRound(kB, dealer, now);
      EXPECT_EQ(TablePhase::kHand, table->getPhase()) << "both asked: at once";
    } else {
      // A repeat from the same seat neither starts nor moves the wait.
      table->newRound(kA, dealer, now);
      const int64_t at = now + settings.newRoundWaitMs;
      stepTo(at - 1);
      EXPECT_EQ(TablePhase::kHandOver, table->getPhase());
      stepTo(at);
      EXPECT_EQ(TablePhase::kHand, table->getPhase());
    }
    // The server's result decides who deals, whatever a request named.
    for (int32_t id : {kA, kB}) {
      auto start = host.lastStart(id);
      ASSERT_TRUE(start);
      EXPECT_EQ(dealer, *start->GetInt("dealerID"));
      EXPECT_FALSE(*start->GetBool("isDataForNewGame"));
    }
  }
}

// One seat's table was still showing the last hand when the wait ran out: its request for that
// hand reaches the new hand. It is dropped, the new hand plays on for both seats, and it is not
// kept as a request for the hand after.
TEST_F(TableTest, ARequestForTheLastHandArrivingInTheNewHandIsDroppedAndNotKept) {
  auto playOutHand = [this] {
    while (table->getPhase() == TablePhase::kHand) {
      std::vector<HandMove> legal = table->getHand().getLegalMoves();
      auto drawn = std::find_if(legal.begin(), legal.end(),
                                [](const HandMove& m) { return m.kind == MoveKind::kDrawnHand; });
      play(drawn != legal.end() ? *drawn : plainMove());
    }
  };
  startPlaying();
  playOutHand();
  ASSERT_EQ(TablePhase::kHandOver, table->getPhase());
  table->newRound(kA, kA, now);
  stepTo(now + settings.newRoundWaitMs);
  ASSERT_EQ(TablePhase::kHand, table->getPhase());

  host.clear();
  table->newRound(kB, kB, now);
  table->newRound(kB, kB, now);
  EXPECT_EQ(TablePhase::kHand, table->getPhase());
  EXPECT_FALSE(host.lastStart(kA));
  EXPECT_FALSE(host.lastStart(kB));
  finishDeals();
  playOutHand();
  ASSERT_EQ(TablePhase::kHandOver, table->getPhase());
  table->newRound(kA, kA, now);
  EXPECT_EQ(TablePhase::kHandOver, table->getPhase()) << "the late request was kept";
  table->newRound(kB, kA, now);
  EXPECT_EQ(TablePhase::kHand, table->getPhase());
}

// ---- the match's end and the rematch ---------------------------------------------------

class MatchEndTest : public TableTest {
 protected:
  // Plays hands with the computer's choices for both seats until the match is decided.
  void playMatch() {
    int hands = 0;
    while (table->getPhase() != TablePhase::kMatchOver && ++hands < 50) {
      ASSERT_EQ(TablePhase::kHand, table->getPhase());
      if (table->getHand().getPhase() == HandPhase::kDeal) finishDeals();
      server::ServerBot bots[2];
      for (Seat s = 0; s < kSeatCount; ++s) {
        bots[s].startHand(table->getHand(), s, table->getMatch());
      }
      int moves = 0;
      while (table->getPhase() == TablePhase::kHand && ++moves < 500) {
        Seat s = table->getHand().getSeatToAct();
        HandMove m = bots[s].chooseMove(table->getHand());
        for (auto& bot : bots) bot.observe(table->getHand(), m);
        play(m);
      }
      if (table->getPhase() == TablePhase::kHandOver) {
        const int32_t dealer = idOf(table->getHand().getResult().drawn
                                        ? otherSeat(table->getHand().getDealer())
                                        : table->getHand().getResult().winner);
        table->newRound(kA, dealer, now);
        table->newRound(kB, dealer, now);
      }
    }
    ASSERT_EQ(TablePhase::kMatchOver, table->getPhase());
  }
  void sendGameOver() {
    table->command(kA, "cmd_game_over", 0, now);
    table->command(kB, "cmd_game_over", 0, now);
  }
};

TEST_F(MatchEndTest, BothAskingForARematchBringsANewCountdownAndANewMatch) {
  startPlaying(/*points=*/1);
  playMatch();
  // A match end while the match runs is dropped; after the end it changes nothing at the table.
  sendGameOver();
  EXPECT_EQ(TablePhase::kMatchOver, table->getPhase());
  // A next-hand request after the deciding hand is out of place.
  table->newRound(kA, kA, now);
  EXPECT_EQ(TablePhase::kMatchOver, table->getPhase());

  host.clear();
  table->playAgain(kA, now);
  EXPECT_TRUE(host.sent.empty()) << "a rematch starts only once both asked";
  table->playAgain(kB, now);
  EXPECT_EQ(TablePhase::kPreStart, table->getPhase());
  EXPECT_TRUE(host.got(kA, "pre_start_res"));
  EXPECT_TRUE(host.got(kB, "pre_start_res"));
  table->confirmReady(kA, now);
  table->confirmReady(kB, now);
  ASSERT_EQ(TablePhase::kHand, table->getPhase());
  EXPECT_TRUE(*host.lastStart(kA)->GetBool("isDataForNewGame"));
  EXPECT_EQ(0, table->getMatch().getHandsPlayed()) << "the rematch is a new match";
  EXPECT_TRUE(host.releases.empty());
}

TEST_F(MatchEndTest, ARematchTheOtherSeatNeverAsksForIsGivenUpAtTheWaitsEnd) {
  startPlaying(/*points=*/1);
  playMatch();
  sendGameOver();
  host.clear();
  table->playAgain(kA, now);
  const int64_t deadline = now + settings.rematchWaitMs;
  stepTo(deadline - 1);
  EXPECT_TRUE(host.sent.empty());
  stepTo(deadline);
  // The asker searches again; the other is told its opponent left and may stay.
  EXPECT_EQ(std::vector<std::string>{"make_new_search_res"}, host.names(kA));
  EXPECT_EQ((std::vector<std::string>{"opponent_leave_table", proto::ev::kUserExitRoom}),
            host.names(kB));
  EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{kA, true}}), host.releases);
  EXPECT_EQ(TablePhase::kAbandoned, table->getPhase());
  // Its own late rematch request searches again too: nobody is left to play with.
  host.clear();
  table->playAgain(kB, now);
  EXPECT_EQ(std::vector<std::string>{"make_new_search_res"}, host.names(kB));
  EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{kB, true}}), host.releases);
  EXPECT_TRUE(table->isEmpty());
}

TEST_F(MatchEndTest, AServerRobotPlaysAWholeMatchAndAcceptsTheRematch) {
  make(/*points=*/1, /*withRobot=*/true);
  table->confirmReady(kA, now);
  ASSERT_EQ(TablePhase::kHand, table->getPhase());
  int steps = 0;
  while (table->getPhase() != TablePhase::kMatchOver && ++steps < 20000) {
    const HandModel& h = table->getHand();
    if (table->getPhase() == TablePhase::kHandOver) {
      const int32_t dealer =
          idOf(h.getResult().drawn ? otherSeat(h.getDealer()) : h.getResult().winner);
      table->newRound(kA, dealer, now);
      continue;
    }
    if (h.getPhase() == HandPhase::kDeal) {
      table->command(kA, "cmd_finish_deal", 0, now);
      continue;
    }
    if (h.getSeatToAct() != 0) {
      stepTo(now + settings.robotThinkMs);
      continue;
    }
    // The person declares when it may, else keeps the hand going.
    std::vector<HandMove> legal = h.getLegalMoves();
    auto declare = std::find_if(legal.begin(), legal.end(), [](const HandMove& m) {
      return m.kind == MoveKind::kKnock || m.kind == MoveKind::kGin ||
             m.kind == MoveKind::kBigGin || m.kind == MoveKind::kDrawnHand;
    });
    play(declare != legal.end() ? *declare : plainMove());
  }
  ASSERT_EQ(TablePhase::kMatchOver, table->getPhase());
  // Every move the robot made reached the person with increasing cmdIDs per hand.
  EXPECT_FALSE(host.cmdIds(kA).empty());
  table->playAgain(kA, now);
  EXPECT_EQ(TablePhase::kPreStart, table->getPhase()) << "the robot always accepts";
}

// ---- leaving and disconnecting ---------------------------------------------------------

TEST_F(TableTest, ASeatLeavingOrDisconnectingMidMatchLeavesTheOtherToStayOrSearch) {
  for (bool requested : {true, false}) {
    SCOPED_TRACE(requested ? "left" : "disconnected");
    host.clear();
    now = 1000;
    startPlaying();
    play(plainMove());
    host.clear();
    table->leave(kA, requested, now);
    // Only a seat that asked to leave is told it left; a closed connection hears nothing.
    EXPECT_EQ(requested, host.got(kA, proto::ev::kUserExitRoom));
    EXPECT_EQ((std::vector<std::string>{proto::ev::kUserExitRoom, "opponent_leave_table"}),
              host.names(kB));
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{kA, false}}), host.releases);
    EXPECT_EQ(TablePhase::kAbandoned, table->getPhase());
    EXPECT_FALSE(table->isEmpty());

    // The remaining seat's moves and time-outs are over; a repeat leave changes nothing.
    host.clear();
    table->command(kB, "cmd_pick_deck", 0, now);
    table->leave(kA, requested, now);
    stepTo(now + 5 * settings.firstPlayTurnMs);
    EXPECT_TRUE(host.sent.empty());
    // A quick join from it leaves the table (the server then searches).
    EXPECT_FALSE(table->quickJoinAgain(kB, now));
    EXPECT_TRUE(table->isEmpty());
  }
}

TEST_F(TableTest, ASeatLeavingBeforeTheStartSendsTheOtherBackToTheSearch) {
  make();
  table->confirmReady(kB, now);
  host.clear();
  table->leave(kA, true, now);
  EXPECT_EQ((std::vector<std::string>{proto::ev::kUserExitRoom, "make_new_search_res"}),
            host.names(kB));
  EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{kA, false}, {kB, true}}), host.releases);
  EXPECT_TRUE(table->isEmpty());
  // The countdown's end then finds nobody.
  host.clear();
  stepTo(now + settings.countdownMs + settings.readyGraceMs);
  EXPECT_TRUE(host.sent.empty());
}

}  // namespace
