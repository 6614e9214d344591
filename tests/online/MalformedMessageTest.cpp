// Server messages that break the protocol: each gives a log line and leaves a safe state.
#include "OnlineTestSupport.h"

#include <cmath>
#include <limits>

#include "gameserver/wire/Protocol.h"

namespace {

// Runs a table of broken server messages through one test. Every case sends its message to a
// logged-in client, lets it be handled, then checks the log, the count of values read as another
// type and the state that remains. The cases are lambdas that get this fixture by reference, so
// what they need is forwarded in a public section: C++ denies them protected members reached
// through a base-class reference. The helpers below build nearly valid messages, so that a case
// breaks just the values it is about. Client, boxes, log and counters are shared, and the loop
// resets them before each send.
class MalformedMessageTest : public OnlineFixture {
 protected:
  MalformedMessageTest() {
    // The wager cases depend on this amount: 3000 is accepted, 3001 refused.
    global()->setUserCoins(3000);
    connectAndLogin();
    events.entries.clear();
  }

 public:
  // What the cases below reach.
  gs::LocalServer& srv() { return *server; }
  BaseGameServer& cl() { return *gsClient; }
  EventRecorder& ev() { return events; }
  size_t boxCount() const { return boxes().size(); }
  void pump() { OnlineFixture::pump(); }
  // Gives a running match with known hands. The events of seating and starting are dropped at the
  // end, so a later check for no events concerns the bad message alone.
  void seatAndStart() {
    seatAtTable();
    StartSetup setup;
    setup.cards = {{kMyId, {201}}, {kOpponentId, {301}}};
    startMatch(setup);
    events.entries.clear();
  }
};

// One row of the test. The loop calls send, pumps, compares logged and mismatches, then calls
// check, so check sees the state after the message was handled.
struct Case {
  const char* what;
  std::function<void(MalformedMessageTest&)> send;  // sends the message (after any set-up)
  const char* logged;                               // a log line contains it
  size_t mismatches;                                // values read as another type
  std::function<void(MalformedMessageTest&)> check;  // the safe state
};

// Starts from a well-formed seat and applies the change last, so the change overwrites good values
// and the other fields stay valid.
boost::shared_ptr<gs::SFSObject> seatWith(int32_t uID,
                                          std::function<void(gs::SFSObject&)> change) {
  SeatSetup setup;
  setup.uID = uID;
  auto seat = makeSeat(setup);
  change(*seat);
  return seat;
}

// The defaults stand here and not on the definition, since C++ accepts a default argument only
// once per scope. A bet of 500 is within the 3000 coins, so a case that leaves it out is not
// refused for its wager.
void preStart(MalformedMessageTest& t, std::vector<boost::shared_ptr<gs::SFSObject>> seats,
              int bet = 500, int points = 100);

void preStart(MalformedMessageTest& t, std::vector<boost::shared_ptr<gs::SFSObject>> seats,
              int bet, int points) {
  t.srv().extension("pre_start_res", makePreStart(seats, bet, points));
}

// Expected result of a refused table: no table object, no event passed on, and one message box.
// The exact count works because the loop removes the boxes of earlier cases.
void noTableAndABox(MalformedMessageTest& t) {
  EXPECT_FALSE(t.cl().tableInfo);
  EXPECT_EQ(t.ev().count("pre_start_res"), 0);
  EXPECT_EQ(t.boxCount(), 1u);
}

// Seats and starts first, so the command meets a running match and is judged by its own content,
// not refused for lack of a table.
void command(MalformedMessageTest& t, boost::shared_ptr<gs::SFSObject> params) {
  t.seatAndStart();
  t.srv().extension("playing_game_cmd_res", params);
}

const int32_t kMe = 7;
const int32_t kOther = 12;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Finite but far out of range, so it tests clamping, while NaN tests the check for finite numbers.
const double kHuge = 1e300;

TEST_F(MalformedMessageTest, EachGivesALogLineAndASafeState) {
  const std::vector<Case> cases = {
      {"pre_start_res without its object",
       [](MalformedMessageTest& t) { t.srv().extension("pre_start_res"); },
       "TableInfo::updateFromSFSPreStartParam error", 0, noTableAndABox},
      {"a table without any own seat",
       [](MalformedMessageTest& t) { preStart(t, {makeSeat(SeatSetup{kOther})}); },
       "0 own seats", 0, noTableAndABox},
      {"two own seats",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther})});
       },
       "2 own seats", 0, noTableAndABox},
      {"two opponents",
       [](MalformedMessageTest& t) {
         // 13 differs from both kMe and kOther, so it counts as a second opponent.
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther}), makeSeat(SeatSetup{13})});
       },
       "2 opponent seats", 0, noTableAndABox},
      {"a seat without uID",
       [](MalformedMessageTest& t) {
         auto bad = gs::SFSObject::NewInstance();
         bad->PutUtfString("displayname", "x");
         preStart(t, {makeSeat(SeatSetup{kMe}), bad});
       },
       "without \"uID\"", 0, noTableAndABox},
      {"a wager above the player's coins",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther})}, 3001);
       },
       "a wager of 3001 with 3000 coins", 0, noTableAndABox},
      {"a wager of 0",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther})}, 0);
       },
       "a wager of 0", 0, noTableAndABox},
      {"a target of 0",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther})}, 500, 0);
       },
       "a target of 0", 0, noTableAndABox},
      {"the wager exactly the player's coins and a target of 1 are fine",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), makeSeat(SeatSetup{kOther})}, 3000, 1);
       },
       "", 0,
       [](MalformedMessageTest& t) {
         EXPECT_TRUE(t.cl().tableInfo);
         EXPECT_EQ(t.ev().count("pre_start_res"), 1);
       }},
      {"an opponent's NaN coins and a huge level",
       [](MalformedMessageTest& t) {
         // A bad statistic does not refuse the table, it is replaced: NaN coins become 0, level
         // 1e300 is cut to 10000 and -5 games won become 0.
         preStart(t, {makeSeat(SeatSetup{kMe}), seatWith(kOther, [](gs::SFSObject& s) {
                        s.PutDouble("chip", kNaN);
                        s.PutDouble("gameLevel", kHuge);
                        s.PutInt("gameWon", -5);
                      })});
       },
       "not a finite number", 0,
       [](MalformedMessageTest& t) {
         const Desk& other = *t.cl().tableInfo->opponentDesk;
         EXPECT_EQ(other.chip, 0);
         EXPECT_EQ(other.level, 10000.0f);
         EXPECT_EQ(other.gameWon, 0);
       }},
      {"huge and negative coins",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), seatWith(kOther, [](gs::SFSObject& s) {
                        // 3e9 exceeds the largest int32_t, so the coins end at 2147483647; the
                        // level of -2 is raised to 1.
                        s.PutDouble("chip", 3e9);
                        s.PutDouble("gameLevel", -2.0);
                      })});
       },
       "clamped to 0..2147483647", 0,
       [](MalformedMessageTest& t) {
         const Desk& other = *t.cl().tableInfo->opponentDesk;
         EXPECT_EQ(other.chip, 2147483647);
         EXPECT_EQ(other.level, 1.0f);
       }},
      {"seat values of the wrong types",
       [](MalformedMessageTest& t) {
         preStart(t, {makeSeat(SeatSetup{kMe}), seatWith(kOther, [](gs::SFSObject& s) {
                        // The coins are read as a double and the name as a UTF string. An int and
                        // a Text under those keys count as two mismatches, and the fields end up
                        // as 0 and empty, not 5 and "wrong type".
                        s.PutInt("chip", 5);
                        s.PutText("displayname", "wrong type");
                      })});
       },
       "gs: type mismatch", 2,
       [](MalformedMessageTest& t) {
         const Desk& other = *t.cl().tableInfo->opponentDesk;
         EXPECT_EQ(other.chip, 0);
         EXPECT_EQ(other.displayname, "");
       }},
      {"start_game_res without a table",
       [](MalformedMessageTest& t) {
         t.srv().extension("start_game_res", makeStartGame(StartSetup()));
       },
       "START_GAME_RES", 0,
       [](MalformedMessageTest& t) { EXPECT_TRUE(t.ev().names().empty()); }},
      {"turn times of 0 and -1, no missed-turn limit, an unknown level",
       [](MalformedMessageTest& t) {
         t.seatAndStart();
         StartSetup setup;
         setup.isDataForNewGame = true;
         setup.playTurnTime = 0;
         setup.firstPlayTurnTime = -1;
         setup.maxNumOfMissedTurn = 0;
         setup.aiLevel = 9;
         t.cl().leaveRoom();  // ends the match, so a new one may start
         t.srv().extension("start_game_res", makeStartGame(setup));
       },
       "not above 0", 0,
       [](MalformedMessageTest& t) {
         const TableInfo& table = *t.cl().tableInfo;
         EXPECT_EQ(table.playTurnTime, TableInfo::kDefaultPlayTurnTime);
         EXPECT_EQ(table.firstPlayTurnTime, TableInfo::kDefaultFirstPlayTurnTime);
         EXPECT_EQ(table.maxNumOfMissedTurn, 1);
         EXPECT_EQ(AppGlobal::getInstance()->getDifficulty(), 0);
       }},
      {"start_game_res without its object",
       [](MalformedMessageTest& t) {
         t.seatAndStart();
         t.cl().leaveRoom();
         t.srv().extension("start_game_res");
       },
       "TableInfo::updateFromSFSStartGameParam error", 0,
       [](MalformedMessageTest& t) {
         // The hand from seatAndStart is still there: a start message without its object must not
         // wipe the cards.
         EXPECT_EQ(t.cl().tableInfo->mainDesk->cards, std::vector<CardNumber>{201});
       }},
      {"a command without cmdID",
       [](MalformedMessageTest& t) {
         auto params = gs::SFSObject::NewInstance();
         params->PutUtfString("cmd", "cmd_pass");
         command(t, params);
       },
       "without \"cmdID\" or \"cmd\"", 0,
       [](MalformedMessageTest& t) { EXPECT_TRUE(t.ev().names().empty()); }},
      {"a command name as Text",
       [](MalformedMessageTest& t) {
         auto params = gs::SFSObject::NewInstance();
         params->PutInt("cmdID", 1);
         // Text and UtfString are separate wire types, so the name counts as missing and adds one
         // mismatch.
         params->PutText("cmd", "cmd_pass");
         command(t, params);
       },
       "without \"cmdID\" or \"cmd\"", 1,
       [](MalformedMessageTest& t) { EXPECT_TRUE(t.ev().names().empty()); }},
      {"an unknown command",
       [](MalformedMessageTest& t) { command(t, makeCommand(1, "LevelUp")); },
       "a table command this game does not know", 0,
       [](MalformedMessageTest& t) { EXPECT_TRUE(t.ev().names().empty()); }},
      {"a discard without its card",
       [](MalformedMessageTest& t) { command(t, makeCommand(1, "cmd_discard")); },
       "PLAYING_GAME_CMD_RES: cmd_discard", 0,
       [](MalformedMessageTest& t) {
         EXPECT_EQ(t.cl().tableInfo->curDiscardCard, 0);
       }},
      {"an extension response without params",
       [](MalformedMessageTest& t) {
         // The frame is built by hand so that it carries the command name and no params at all.
         auto frame = gs::proto::makeEvent("EXTENSION_RESPONSE");
         frame->PutUtfString("cmd", "player_counter_res");
         t.srv().pushEvent(*frame);
       },
       "without params", 0,
       [](MalformedMessageTest& t) { EXPECT_EQ(t.cl().counterClassic, 0); }},
      {"negative counters",
       [](MalformedMessageTest& t) {
         auto params = gs::SFSObject::NewInstance();
         params->PutInt("CounterClassic", -4);
         t.srv().extension("player_counter_res", params);
       },
       "below 0", 0,
       [](MalformedMessageTest& t) { EXPECT_EQ(t.cl().counterClassic, 0); }},
      {"a sign-up answer without result",
       [](MalformedMessageTest& t) { t.srv().extension("sreq"); },
       "\"sreq\" without \"result\"", 0,
       [](MalformedMessageTest& t) {
         EXPECT_EQ(AppGlobal::getInstance()->getIsRegisteredUser(), 0);
       }},
      {"a login refusal without its message and code",
       [](MalformedMessageTest& t) {
         // The loop has already logged in, so the client reconnects first; the refusal then
         // answers a connection that has no login yet.
         t.cl().disconnectToServer();
         t.cl().connectToServer();
         t.pump();
         t.srv().pushEvent(*gs::proto::makeEvent("LOGIN_ERROR"));
       },
       "Login Failed. Reason: ", 0,
       [](MalformedMessageTest& t) {
         EXPECT_FALSE(t.cl().loggedIn);
         EXPECT_EQ(t.boxCount(), 0u) << "retried first";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh logged-in client per case.
    delete BaseGameServer::peekInstance();
    // The old pointer dangles after the delete, so it must be replaced before the login below uses
    // it.
    gsClient = BaseGameServer::getInstance();
    // The difficulty is kept in the global object and survives the new client, so a level set by
    // an earlier case has to be undone here.
    global()->setDifficulty(0);
    for (GeneralMessageBox* box : boxes()) box->removeFromParent();
    connectAndLogin();
    // Cleared after the login, so that its own log lines and events cannot satisfy or spoil a
    // check.
    log.clear();
    events.entries.clear();
    // The mismatch counter is static; without this, the mismatches of one case would add to the
    // next.
    gs::Diagnostics::reset();
    c.send(*this);
    pump();
    EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(gs::Diagnostics::typeMismatchCount(), c.mismatches);
    c.check(*this);
  }
  // Leaves no mismatches behind for tests that run later in the same process.
  gs::Diagnostics::reset();
}

}  // namespace
