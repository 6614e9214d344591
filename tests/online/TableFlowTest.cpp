// The table record from "pre_start_res" and "start_game_res", the received table commands and
// their repeat filter, the table requests, and the robot and timing queries.
#include "OnlineTestSupport.h"

#include "app/UserController.h"
#include "engine/base/Random.h"
#include "engine/test/Host.h"
#include "gameserver/wire/SFSDataType.h"
#include "rules/GameDetail.h"
#include "rules/OnlineTableView.h"

namespace {

using gs::SFSDataType;

// Starts from a logged-in client whose stored profile has 3000 coins and level 2.25, values the
// tests later look for in the own seat and in requests. The tests send server messages through the
// in-process server, pump a frame, then read the client's public state and the recorded events.
// The base class checks the count of type mismatches when a test ends, so a message built with a
// wrong type fails there even if the test's own checks pass.
class TableFlowTest : public OnlineFixture {
 protected:
  // The profile is set before any table arrives, because the own seat is filled from it. Clearing
  // the recorder last lets a test compare the whole event list from its first table message on.
  TableFlowTest() {
    global()->setUserCoins(3000);
    global()->setUserLevel(2.25f);
    connectAndLogin();
    events.entries.clear();
  }
  // A match the client takes for the running table's; the client only watches it, so it is
  // gone once the caller lets go.
  std::shared_ptr<GameDetail> holdCurrentMatch(bool online = false) {
    // Callers keep the result in a named local even if they never read it: without a live match
    // playNewRound sends nothing.
    auto match = std::make_shared<GameDetail>();
    match->isOnline = online;
    gsClient->currentGameDetail = match;
    return match;
  }
  // Sends one table command and runs one frame, so on return it has been raised, kept or dropped.
  // With the default card of -1, makeCommand leaves curDiscardCard out of the message altogether.
  void command(int32_t id, const std::string& name, int32_t card = -1) {
    server->extension("playing_game_cmd_res", makeCommand(id, name, card));
    pump();
  }
  // The hands differ in length, two cards against three, so swapped seats would show. newMatch
  // decides the event: true gives start_game_res, false gives start_round_res for a further hand
  // of the running match.
  StartSetup handOf(bool newMatch) {
    StartSetup setup;
    setup.isDataForNewGame = newMatch;
    setup.dealerID = kOpponentId;
    setup.cards = {{kMyId, {201, 202}}, {kOpponentId, {301, 302, 303}}};
    return setup;
  }
};

// The opponent is listed first, so the client has to find its own seat by uID 7 and not by
// position. The values sent for the own seat differ from the local profile, which shows where each
// one was taken from.
TEST_F(TableFlowTest, PreStartSeatsThePlayerWhereverTheOwnSeatComes) {
  SeatSetup opponent;
  opponent.uID = kOpponentId;
  opponent.chip = 1234.9;
  opponent.gameLevel = 7.25;
  SeatSetup me;
  me.uID = kMyId;
  me.chip = 99999;
  server->extension("pre_start_res", makePreStart({makeSeat(opponent), makeSeat(me)}, 700, 150));
  pump();
  EXPECT_EQ(events.names(), std::vector<std::string>{"pre_start_res"});
  const auto table = gsClient->tableInfo;
  // Stops here on a missing seat, since the lines below dereference both.
  ASSERT_TRUE(table && table->mainDesk && table->opponentDesk);
  ASSERT_EQ(table->desks.size(), 2u);
  EXPECT_EQ(table->desks[0], table->opponentDesk) << "server order";
  EXPECT_EQ(table->mainUserId, kMyId);
  EXPECT_EQ(table->gameBet, 700);
  EXPECT_EQ(table->gamePoints, 150);
  EXPECT_EQ(table->prestartCountDownTime, 5000);
  EXPECT_EQ(table->timeNewRound, 4000);
  EXPECT_EQ(table->timeNewGame, 9000);
  EXPECT_TRUE(table->isPrestart);
  const Desk& own = *table->mainDesk;
  EXPECT_EQ(own.chip, 3000) << "the local coins, not the server's";
  EXPECT_FLOAT_EQ(own.level, 2.25f);
  // makeSeat sent DE, 3 wins and a registration date for this seat as well, so the empty values
  // show that those were not copied from the message.
  EXPECT_EQ(own.country, "");
  EXPECT_EQ(own.gameWon, 0);
  EXPECT_EQ(own.dateregister, 0);
  const Desk& other = *table->opponentDesk;
  // The fraction is cut off: 1234.9 becomes 1234, where rounding would give 1235.
  EXPECT_EQ(other.chip, 1234);
  EXPECT_FLOAT_EQ(other.level, 7.25f);
  EXPECT_EQ(other.dID, kOpponentId + 100);
  EXPECT_EQ(other.displayname, "Opponent");
  EXPECT_EQ(other.avatar, "7");
  EXPECT_EQ(other.country, "DE");
  EXPECT_EQ(other.location, "Town");
  EXPECT_EQ(other.appGroup, "velmorix");
  EXPECT_EQ(other.gameWon, 3);
  EXPECT_EQ(other.gameUndercut, 4);
  EXPECT_EQ(other.gameHighScore, 180);
  EXPECT_EQ(other.dateregister, 1500000000000);
  EXPECT_EQ(other.lastjoineddate, 1500000001000);
  EXPECT_EQ(other.username, "velmorix.secret12");
  // makeSeat puts this word into each username, so finding it in the log means that a username was
  // written there.
  EXPECT_FALSE(log.contains("secret")) << "account names are never logged";
}

// No hand has started, so the second pre-start is accepted and builds a new record instead of
// changing the old one. A use count of 1 means the local variable is the last holder: the client
// has let go of the first table.
TEST_F(TableFlowTest, AReaderKeepsTheTableItHoldsWhenTheNextOneComes) {
  seatAtTable();
  const boost::shared_ptr<TableInfo> first = gsClient->tableInfo;
  seatAtTable();
  EXPECT_NE(gsClient->tableInfo, first);
  EXPECT_EQ(first->opponentDesk->uID, kOpponentId);
  EXPECT_EQ(first.use_count(), 1);
}

// Follows one match from deal to leaving. The player's own level is 0 and the server sends 2, so
// each change of level can be told apart.
TEST_F(TableFlowTest, EachHandReplacesTheCardsAndTheServersLevelPlaysOnlyTheMatch) {
  global()->setDifficulty(0);
  seatAtTable();
  StartSetup setup = handOf(true);
  setup.aiLevel = 2;
  startMatch(setup);
  EXPECT_EQ(events.names(), (std::vector<std::string>{"pre_start_res", "start_game_res"}));
  const auto table = gsClient->tableInfo;
  EXPECT_EQ(table->mainDesk->cards, (std::vector<CardNumber>{201, 202}));
  EXPECT_EQ(table->opponentDesk->cards, (std::vector<CardNumber>{301, 302, 303}));
  EXPECT_EQ(table->listDeckCard, (std::vector<CardNumber>{101, 102, 103}));
  EXPECT_EQ(table->firstDiscardCard, 413);
  EXPECT_FALSE(table->isMainDeskDealer());
  EXPECT_EQ(global()->getDifficulty(), 2);

  // The rules see the deal and the target through their view.
  OnlineDeal deal;
  ASSERT_TRUE(OnlineTableView::getInstance()->copyDeal(deal));
  EXPECT_EQ(deal.opponentDeskCards.size(), 3u);
  EXPECT_EQ(OnlineTableView::getInstance()->getGamePoints(), 100);

  // A next hand asked for replaces every hand and empties the command history.
  const auto match = holdCurrentMatch(true);
  command(1, "cmd_pick_deck");
  StartSetup next = handOf(false);
  next.dealerID = kMyId;
  next.deck = {104};
  next.cards = {{kMyId, {205}}, {kOpponentId, {}}};
  // Asking first matters: a next hand that arrives before this call is held back instead of dealt
  // at once.
  gsClient->playNewRound();
  EXPECT_EQ(sent("play_new_round_req").size(), 1u);
  server->extension("start_game_res", makeStartGame(next));
  pump();
  EXPECT_EQ(events.count("start_round_res"), 1);
  EXPECT_EQ(events.count("start_game_res"), 1);
  EXPECT_TRUE(gsClient->commandHistory.empty());
  // The variable still points to the record read before this hand, so a new hand changes the table
  // in place, while a new pre-start replaces the object.
  EXPECT_EQ(table->mainDesk->cards, std::vector<CardNumber>{205});
  // An empty card array clears the hand; the three cards of the hand before must not stay.
  EXPECT_TRUE(table->opponentDesk->cards.empty());
  EXPECT_EQ(table->listDeckCard, std::vector<CardNumber>{104});
  EXPECT_TRUE(table->isMainDeskDealer());

  // A repeated pre-start while the match runs is ignored.
  seatAtTable();
  // The helper's own check passes on the old table too, so only comparing the pointers shows that
  // the repeat was ignored.
  EXPECT_EQ(gsClient->tableInfo, table);
  EXPECT_EQ(events.count("pre_start_res"), 1);

  // Leaving ends the match: the player's own level is back, a new table is welcome.
  const int room = server->joinRoom("t");
  pump();
  gsClient->leaveRoom();
  // The level is back as soon as leaveRoom returns, with no frame in between.
  EXPECT_EQ(global()->getDifficulty(), 0);
  seatAtTable();
  EXPECT_NE(gsClient->tableInfo, table);
  (void)room;
}

// The server starts the next hand when the other seat asked and its wait ran out, while this
// table may still be scoring the last hand: the hand and its first commands wait for the table.
TEST_F(TableFlowTest, ANextHandBeforeTheTableAskedWaitsForItsRequestWithItsCommands) {
  // Plays a first hand up to command id 2, then lets the next hand overtake the table's request.
  // The three decks differ in size, 3, 1 and 2 cards, which tells at each step whose hand the
  // record holds.
  seatAtTable();
  startMatch(handOf(true));
  const auto table = gsClient->tableInfo;
  const auto match = holdCurrentMatch(true);
  command(1, "cmd_finish_deal");
  command(2, "cmd_knock");
  events.entries.clear();

  StartSetup second = handOf(false);
  second.deck = {104};
  second.cards = {{kMyId, {205}}, {kOpponentId, {306}}};
  server->extension("start_game_res", makeStartGame(second));
  pump();
  // A second start before the request replaces the first: the newest is the server's hand.
  StartSetup next = second;
  // The cards are copied from the first waiting hand; the dealer and the deck are what differ.
  next.dealerID = kMyId;
  next.deck = {105, 106};
  server->extension("start_game_res", makeStartGame(next));
  pump();
  EXPECT_EQ(events.count("start_round_res"), 0);
  EXPECT_EQ(table->listDeckCard.size(), 3u) << "the last hand's record stays while it is shown";
  // The opponent plays on in the new hand: kept, not raised to the table of the last hand.
  command(1, "cmd_finish_deal");
  command(2, "cmd_pick_discard");
  command(3, "cmd_discard", 413);
  EXPECT_TRUE(events.names().empty()) << ::testing::PrintToString(events.names());
  // Ids begin again at 1 although the last hand reached 2. Three entries mean the history was
  // emptied when the waiting hand arrived; otherwise id 1 would be dropped as older and the
  // earlier commands would still be listed.
  ASSERT_EQ(gsClient->commandHistory.size(), 3u);
  EXPECT_EQ(gsClient->commandHistory[0]->cmd, "cmd_finish_deal");
  // The discard is stored in the record at once, even though its event is withheld and the deck is
  // still the old one.
  EXPECT_EQ(table->curDiscardCard, 413);

  // The table asks: no request goes out (it would count for the hand after), and the kept
  // hand is dealt in the next frame with its commands.
  gsClient->playNewRound();
  EXPECT_TRUE(sent("play_new_round_req").empty());
  EXPECT_EQ(events.count("start_round_res"), 0) << "not inside the caller";
  pump();
  EXPECT_EQ(events.count("start_round_res"), 1);
  EXPECT_EQ(table->listDeckCard, (std::vector<CardNumber>{105, 106}));
  EXPECT_TRUE(table->isMainDeskDealer());
  // Dealing a kept hand must not empty the history, unlike a hand dealt on arrival: these three
  // commands already belong to it.
  EXPECT_EQ(gsClient->commandHistory.size(), 3u);
  // From here commands reach the table again, and the next request goes out.
  command(4, "cmd_pick_deck");
  EXPECT_EQ(events.count("cmd_pick_deck"), 1);
  gsClient->playNewRound();
  EXPECT_EQ(sent("play_new_round_req").size(), 1u);
  pump();
  // The kept hand was used up by the first request, so another frame deals nothing more.
  EXPECT_EQ(events.count("start_round_res"), 1);
}

// Covers two hands that must not be dealt later: one kept during the match and dropped by leaving,
// and one that arrives when no match runs.
TEST_F(TableFlowTest, ANextHandAfterTheMatchEndedIsIgnored) {
  seatAtTable();
  startMatch(handOf(true));
  const auto match = holdCurrentMatch(true);
  server->extension("start_game_res", makeStartGame(handOf(false)));
  pump();
  // Leaving ends the match: the kept hand goes with it.
  const int room = server->joinRoom("t");
  pump();
  gsClient->leaveRoom();
  (void)room;
  events.entries.clear();
  // Nor is one kept with no match running.
  server->extension("start_game_res", makeStartGame(handOf(false)));
  pump();
  command(1, "cmd_pass");
  EXPECT_EQ(events.count("cmd_pass"), 1) << "commands are not kept without a kept hand";
  // The local match is still held, so this call can send. A hand still kept would have suppressed
  // the request and been dealt in the next frame.
  gsClient->playNewRound();
  EXPECT_EQ(sent("play_new_round_req").size(), 1u);
  pump();
  EXPECT_EQ(events.count("start_round_res"), 0);
}

TEST_F(TableFlowTest, ARematchAcceptsTheNextTableAndTheLevelComesBackAtTheEnd) {
  global()->setDifficulty(1);
  seatAtTable();
  StartSetup setup = handOf(true);
  setup.aiLevel = 0;
  startMatch(setup);
  EXPECT_EQ(global()->getDifficulty(), 0);
  // Sending this command ends the match on the client's side at once: the level returns from 0 to
  // 1 without an answer from the server, and the pre-start below is accepted as a new table.
  gsClient->sendPlayingGameCMD("cmd_game_over");
  EXPECT_EQ(global()->getDifficulty(), 1);
  const auto first = gsClient->tableInfo;
  gsClient->playAgainGame();
  EXPECT_EQ(lastSent("play_game_again_req")->Size(), 0u);
  seatAtTable();
  EXPECT_NE(gsClient->tableInfo, first);
}

// An id below the last kept one is dropped, and so is a repeated name. After id 5 is kept, the
// second 5 and the 6 repeat its name and id 4 is older, so one entry remains before id 7.
TEST_F(TableFlowTest, TheRepeatFilterDropsOlderIdsAndTheSameNameTwice) {
  seatAtTable();
  startMatch(handOf(true));
  events.entries.clear();
  command(5, "cmd_pick_deck");
  command(5, "cmd_pick_deck");
  command(6, "cmd_pick_deck");
  EXPECT_EQ(gsClient->lastCmd, "cmd_pick_deck");
  command(4, "cmd_discard", 412);
  EXPECT_EQ(gsClient->lastCmd, "cmd_discard") << "a dropped repeat still sets it";
  // The dropped discard carried card 412; the record stays at 0, so the filter runs before the
  // card is stored.
  EXPECT_EQ(gsClient->tableInfo->curDiscardCard, 0);
  // The probe runs while the event is being raised, so it captures the card a listener would see
  // at that moment, not the value left at the end.
  EventRecorder discard({"cmd_discard"},
                        [this] { return std::to_string(gsClient->tableInfo->curDiscardCard); });
  command(7, "cmd_discard", 413);
  ASSERT_EQ(gsClient->commandHistory.size(), 2u);
  EXPECT_EQ(gsClient->commandHistory.back()->cmd, std::string(1, static_cast<char>(157)));
  // Two discards in a row, ids 7 and 8, both pass, whereas pick_deck at 5 and 6 did not.
  command(8, "cmd_discard", 101);
  command(8, "cmd_pick_discard");  // the same id, another name: passes
  EXPECT_EQ(events.names(), (std::vector<std::string>{"cmd_pick_deck", "cmd_discard",
                                                      "cmd_discard", "cmd_pick_discard"}));
  ASSERT_EQ(discard.entries.size(), 2u);
  EXPECT_EQ(discard.entries[0].probe, "413") << "stored before the event";
  EXPECT_EQ(discard.entries[1].probe, "101");

  // The next hand starts a fresh history.
  const auto match = holdCurrentMatch();
  // The request goes first so that the hand is dealt on arrival. Id 1 passing after id 8 then
  // proves that the history is fresh.
  gsClient->playNewRound();
  server->extension("start_game_res", makeStartGame(handOf(false)));
  pump();
  EXPECT_TRUE(gsClient->commandHistory.empty());
  command(1, "cmd_pass");
  EXPECT_EQ(events.count("cmd_pass"), 1);
}

TEST_F(TableFlowTest, TheHistoryKeepsTheLastThirtyOneCommands) {
  seatAtTable();
  startMatch(handOf(true));
  // The names alternate because the filter would drop the same name twice in a row. All 32 are
  // kept in turn, and the last pushes out id 1, leaving 2 to 32.
  for (int id = 1; id <= 32; ++id) command(id, id % 2 ? "cmd_pick_deck" : "cmd_pass");
  ASSERT_EQ(gsClient->commandHistory.size(), 31u);
  EXPECT_EQ(gsClient->commandHistory.front()->cmdID, 2);
  EXPECT_EQ(gsClient->commandHistory.back()->cmdID, 32);
}

// The command name comes from the server, so names that the client uses for its own events must
// not be raised through this path. The last foreign name differs from a real one by a trailing
// space, so the match has to be exact.
TEST_F(TableFlowTest, OnlyTheElevenTableCommandsBecomeEvents) {
  seatAtTable();
  startMatch(handOf(true));
  events.entries.clear();
  int id = 1;
  for (const char* foreign : {"CoinsAdded", "ResetStatistics", "sfs_connection_lost",
                              "cmd_game_over", "cmd_pick_deck "}) {
    command(id++, foreign);
    // An unknown name still becomes lastCmd, though it raises no event and enters no history.
    EXPECT_EQ(gsClient->lastCmd, foreign);
  }
  EXPECT_TRUE(events.names().empty());
  EXPECT_TRUE(gsClient->commandHistory.empty());
  EXPECT_EQ(log.count("a table command this game does not know"), 5);
  const char* const known[] = {"cmd_finish_deal", "cmd_pass",       "cmd_pick_deck",
                               "cmd_pick_discard", "cmd_discard",   "cmd_knock",
                               "cmd_gin",         "cmd_biggin",     "cmd_draw",
                               "cmd_ask_for_pass_timeout", "cmd_turn_timeout"};
  // Ids continue at 6 and neighbouring names differ, so the repeat filter lets all eleven through.
  for (const char* name : known) command(id++, name, 101);
  EXPECT_EQ(events.names().size(), 11u);
  expectedMismatches = 0;
}

// The flag is set directly on the record. It blocks both directions before lastCmd is touched,
// unlike a repeat or an unknown name, which still changes it.
TEST_F(TableFlowTest, CommandsAfterLeavingTheTableAreNeitherSentNorReceived) {
  seatAtTable();
  startMatch(handOf(true));
  gsClient->sendPlayingGameCMD("cmd_pass");
  gsClient->tableInfo->hasLeftTable = true;
  gsClient->sendPlayingGameCMD("cmd_game_over");
  EXPECT_EQ(sent("playing_game_cmd_req").size(), 1u);
  EXPECT_EQ(gsClient->lastCmd, "cmd_pass");
  events.entries.clear();
  command(1, "cmd_knock");
  EXPECT_TRUE(events.names().empty());
  EXPECT_EQ(gsClient->lastCmd, "cmd_pass");
}

TEST_F(TableFlowTest, QuickJoinCarriesTheProfileAndTheRequest) {
  GameDetailOnline request;
  request.gameMode = 5;
  request.gameBet = 800;
  request.gamePoints = 250;
  request.isGameCustom = true;
  request.testGameMode = 1;
  global()->setGuestUserAvatar("4");
  EXPECT_TRUE(gsClient->quickJoinTable(request));
  const auto params = lastSent("quick_join_req");
  ASSERT_TRUE(params);
  // Collects the keys in the order they were put, with their wire types. Comparing the two lists
  // fails on a missing, extra, reordered or retyped key, for instance if avartar were sent as
  // UtfString instead of Text.
  std::vector<std::pair<std::string, SFSDataType>> shape;
  for (const std::string& key : params->GetKeys()) shape.emplace_back(key, *params->GetType(key));
  const std::vector<std::pair<std::string, SFSDataType>> expected = {
      {"gameLevel", SFSDataType::Double},  {"chip", SFSDataType::Int},
      {"isRegistered", SFSDataType::Bool}, {"gameWon", SFSDataType::Int},
      {"gameLost", SFSDataType::Int},      {"gameGins", SFSDataType::Int},
      {"gameBigGins", SFSDataType::Int},   {"gameUndercut", SFSDataType::Int},
      {"gameHighScore", SFSDataType::Int}, {"gameBet", SFSDataType::Int},
      {"gameMode", SFSDataType::Int},      {"gamePoints", SFSDataType::Int},
      {"isGameCustom", SFSDataType::Bool}, {"displayname", SFSDataType::UtfString},
      {"avartar", SFSDataType::Text},      {"country", SFSDataType::Text},
      {"testGameMode", SFSDataType::Int}};
  EXPECT_EQ(shape, expected);
  EXPECT_EQ(params->GetInt("gameBet"), 800);
  EXPECT_EQ(params->GetInt("gameMode"), 5);
  EXPECT_EQ(params->GetInt("chip"), 3000);
  EXPECT_EQ(params->GetText("avartar"), std::string("4"));
  EXPECT_EQ(params->GetText("country"), std::string("US"));

  // Not logged in: stored, pending, connecting, and nothing sent.
  gsClient->disconnectToServer();
  request.gameBet = 900;
  EXPECT_FALSE(gsClient->quickJoinTable(request));
  EXPECT_TRUE(gsClient->pendingQuickJoin);
  EXPECT_TRUE(gsClient->isConnecting());
  EXPECT_EQ(gsClient->quickJoinDetail.gameBet, 900);
  // The count is still the one from the request sent before the disconnect.
  EXPECT_EQ(sent("quick_join_req").size(), 1u);
  pump();
  // The frame before this completes the connection; accepting the login then clears the pending
  // flag.
  login();
  EXPECT_FALSE(gsClient->pendingQuickJoin);
}

TEST_F(TableFlowTest, AQuickJoinThatCannotBeBuiltIsNeitherSentNorWaitingForALogin) {
  // nameBytes is the length of the display name, and sent is both the expected return value and
  // whether a request goes out.
  struct Case {
    size_t nameBytes;
    bool sent;
  };
  // A display name of the longest UtfString, and one byte more.
  for (const Case c : {Case{gs::kMaxUtfStringBytes, true}, Case{gs::kMaxUtfStringBytes + 1, false}}) {
    SCOPED_TRACE(c.nameBytes);
    // Both cases share one client and one server, so requests and the pending flag are reset
    // before each.
    server->clearRequests();
    gsClient->pendingQuickJoin = false;
    global()->setGuestUserDisplayName(std::string(c.nameBytes, 'a'));
    const int connections = server->connectionCount();
    GameDetailOnline request;
    request.gameBet = 700;
    EXPECT_EQ(gsClient->quickJoinTable(request), c.sent);
    EXPECT_EQ(sent("quick_join_req").size(), c.sent ? 1u : 0u);
    EXPECT_FALSE(gsClient->pendingQuickJoin);
    // A false result here differs from the one without a login: the client is still connected, so
    // reconnecting could not help and nothing may be left waiting.
    EXPECT_EQ(server->connectionCount(), connections) << "no connection is started";
    EXPECT_TRUE(gsClient->isConnectionAlive());
    EXPECT_EQ(gsClient->quickJoinDetail.gameBet, 700) << "kept, sent or not";
  }
  EXPECT_TRUE(log.contains("quick join not sent"));
}

// An ordinary command carries two keys, its name and the table's last discard, which is 0 before
// the first one. Game over adds the user info of both seats.
TEST_F(TableFlowTest, TableCommandsCarryTheLastDiscardAndGameOverBothSeats) {
  seatAtTable();
  startMatch(handOf(true));
  gsClient->sendPlayingGameCMD("cmd_finish_deal");
  EXPECT_EQ(lastSent("playing_game_cmd_req")->GetInt("curDiscardCard"), 0);
  gsClient->tableInfo->curDiscardCard = 307;
  gsClient->sendPlayingGameCMD("cmd_discard");
  auto params = lastSent("playing_game_cmd_req");
  EXPECT_EQ(params->GetText("cmd"), std::string("cmd_discard"));
  EXPECT_EQ(params->GetInt("curDiscardCard"), 307);
  EXPECT_EQ(params->Size(), 2u);

  gsClient->tableInfo->mainDesk->chip = 2500;
  gsClient->tableInfo->mainDesk->level = 2.5f;
  gsClient->tableInfo->opponentDesk->chip = 1700;
  gsClient->sendPlayingGameCMD("cmd_game_over");
  params = lastSent("playing_game_cmd_req");
  // The sum is 2 + 9 + 1: cmd and the card, nine keys of own user info, and the nested UserInfoNPC
  // object.
  EXPECT_EQ(params->GetKeys().size(), 12u);
  EXPECT_EQ(params->GetKeys()[2], "gameLevel") << "the user info follows cmd and the card";
  EXPECT_EQ(params->GetInt("chip"), 2500) << "the seat's coins, not the stored profile's";
  // 2.5 has an exact float value, so widening it to double allows an exact comparison.
  EXPECT_EQ(params->GetDouble("gameLevel"), 2.5);
  const auto npc = params->GetSFSObject("UserInfoNPC");
  ASSERT_TRUE(npc);
  EXPECT_EQ(npc->Size(), 9u);
  EXPECT_EQ(npc->GetInt("chip"), 1700);
  EXPECT_EQ(npc->GetBool("isRegistered"), false);
  EXPECT_EQ(npc->GetInt("gameWon"), 3);
  EXPECT_EQ(gsClient->lastCmd, "cmd_game_over");
}

// uIDWinRound is filled from the match's dealer flag: true names the player's seat, 7, and false
// the opponent's, 12. The first two calls show that both a table and a live match are needed.
TEST_F(TableFlowTest, TheNextHandNamesTheSeatHoldingTheDealerFlag) {
  gsClient->playNewRound();  // no table: nothing
  seatAtTable();
  gsClient->playNewRound();  // no match: nothing
  EXPECT_TRUE(sent("play_new_round_req").empty());
  const auto match = holdCurrentMatch();
  match->isPlayerDealer = true;
  gsClient->playNewRound();
  match->isPlayerDealer = false;
  gsClient->playNewRound();
  const auto requests = sent("play_new_round_req");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].params()->GetInt("uIDWinRound"), kMyId);
  EXPECT_EQ(requests[1].params()->GetInt("uIDWinRound"), kOpponentId);
  gsClient->confirmReadyRequest();
  EXPECT_EQ(lastSent("confirm_ready_req")->Size(), 0u);
}

// The results are the times from the start message, unchanged. Against a local robot, reading the
// first-turn time uses it up; otherwise the last command decides and repeated reads agree.
TEST_F(TableFlowTest, TurnTimesFollowTheLastCommandAndTheLocalRobotsFirstTurn) {
  EXPECT_EQ(gsClient->getTurnTimeOut(), 0.0f) << "no table";
  seatAtTable(true);
  EXPECT_TRUE(gsClient->isLocalBot());
  startMatch(handOf(true));
  EXPECT_EQ(gsClient->getTurnTimeOut(), 25000.0f) << "the first turn, once";
  EXPECT_EQ(gsClient->getTurnTimeOut(), 15000.0f);
  const auto match = holdCurrentMatch();
  gsClient->playNewRound();
  server->extension("start_game_res", makeStartGame(handOf(false)));
  pump();
  EXPECT_EQ(gsClient->getTurnTimeOut(), 25000.0f) << "again at the next hand";

  // Against a person: the first-turn time while the last command is the finished deal.
  gsClient->useServerBot = true;
  // Needs the match, so the match is released only after the hand has been dealt.
  gsClient->playNewRound();
  server->extension("start_game_res", makeStartGame(handOf(false)));
  pump();
  gsClient->currentGameDetail.reset();
  EXPECT_FALSE(gsClient->isLocalBot());
  // Sending sets lastCmd just as receiving does, so the player's own finished deal selects the
  // longer time until the next command arrives.
  gsClient->sendPlayingGameCMD("cmd_finish_deal");
  EXPECT_EQ(gsClient->getTurnTimeOut(), 25000.0f);
  EXPECT_EQ(gsClient->getTurnTimeOut(), 25000.0f);
  command(3, "cmd_pick_deck");
  EXPECT_EQ(gsClient->getTurnTimeOut(), 15000.0f);
}

TEST_F(TableFlowTest, ARobotThinksOneToFiveSecondsAndDatesShowInLocalTime) {
  // The result is the random number modulo 5, plus 1: 4 gives 5, 5 wraps to 1, 9 gives 5, and
  // 2147483647 leaves 2 and gives 3.
  eng::test::Host::scriptRand({0, 4, 5, 9, 2147483647});
  const float expected[] = {1, 5, 1, 5, 3};
  for (float seconds : expected) EXPECT_EQ(gsClient->getTimeForBotThinking(), seconds);
  EXPECT_EQ(BaseGameServer::milisecondUTCToLocalDateTimeString(0, "%d/%m/%Y"), "01/01/1970");
  // Milliseconds below a full second are cut off, so 999 still falls on second 0. The expected
  // dates hold where local time at the epoch is not behind UTC.
  EXPECT_EQ(BaseGameServer::milisecondUTCToLocalDateTimeString(999, "%d/%m/%Y"), "01/01/1970");
  EXPECT_EQ(BaseGameServer::milisecondUTCToLocalDateTimeString(1000 * 86400, "%d/%m/%Y"),
            "02/01/1970");
}

TEST_F(TableFlowTest, TheDebugRequestSetsFourUserVariables) {
  gsClient->testFSF();
  const auto uvars = server->requests("uvars");
  // The request is recorded during the call, so no frame is needed before reading it.
  ASSERT_EQ(uvars.size(), 1u);
  const auto vars = uvars[0].frame->GetSFSObject("vars");
  ASSERT_TRUE(vars);
  EXPECT_EQ(vars->GetUtfString("avatarType"), std::string("SwedishCook"));
  EXPECT_EQ(vars->GetUtfString("country"), std::string("Sweden"));
  EXPECT_EQ(vars->GetInt("x"), 10);
  EXPECT_EQ(vars->GetInt("y"), 10);
}

// Five messages are queued and delivered by a single frame, and the events must come out in the
// order sent. The four counters have different values so that a mix-up would show.
TEST_F(TableFlowTest, CountersAndPlainResponsesBecomeTheirEvents) {
  EventRecorder counters({"player_counter_res"},
                         [this] { return std::to_string(gsClient->counterHollywood); });
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("CounterClassic", 1);
  params->PutInt("CounterStraight", 2);
  params->PutInt("CounterOklahoma", 3);
  params->PutInt("CounterHollywood", 4);
  server->extension("player_counter_res", params);
  for (const char* name : {"user_ready_res", "make_new_search_res", "opponent_leave_table",
                           "no_such_res"}) {
    server->extension(name);
  }
  pump();
  EXPECT_EQ(counters.entries.size(), 1u);
  // The probe reads the counter during the event, so 4 means that the counters are stored before
  // listeners are told.
  EXPECT_EQ(counters.entries[0].probe, "4");
  EXPECT_EQ(gsClient->counterClassic, 1);
  EXPECT_EQ(gsClient->counterStraight, 2);
  EXPECT_EQ(gsClient->counterOklahoma, 3);
  EXPECT_EQ(events.names(), (std::vector<std::string>{"player_counter_res", "user_ready_res",
                                                      "make_new_search_res",
                                                      "opponent_leave_table"}));
}

}  // namespace
