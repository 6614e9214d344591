// The table in an online match against a person, driven through the game-server client by the
// in-process server: relayed commands in and out of turn, time-outs and missed turns, the lost
// connection, the opponent leaving, the next hand and the connection icon.
#include "OnlineTableFixture.h"

namespace {

// ---- relayed commands -------------------------------------------------------------------------

TEST_F(OnlineTableTest, TheOpponentsFlagAtTheTableIsThePopupsFlagForTheSameCode) {
  const struct {
    const char* country;
    const char* picture;
  } cases[] = {
      {"se", "UI/CommonUI/flag/SE.png"},
      {"US", "UI/CommonUI/flag/US.png"},
      {"ZZ", "UI/CommonUI/flag/flag.png"},  // letters without a picture
      {"USA", "UI/CommonUI/flag/flag.png"},
      {"USAX", "UI/CommonUI/flag/flag.png"},
      {"U", "UI/CommonUI/flag/flag.png"},
      {"../../res/UI/CommonUI/flag/US", "UI/CommonUI/flag/flag.png"},
      {"../../x", "UI/CommonUI/flag/flag.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    gsClient->tableInfo->opponentDesk->country = c.country;
    openTable(makeDeal(true));
    auto* flag = dynamic_cast<eng::ui::ImageView*>(ui.find("PanelAvatarProfile2.ImageFlag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getFileName(), c.picture);
    EXPECT_EQ(JoinTableLayer::flagPictureFor(c.country), c.picture);
  }
}

TEST_F(OnlineTableTest, EachCommandPlaysOnlyInTheOpponentsTurn) {
  struct Case {
    const char* stage;
    std::function<void(OnlineTableTest*)> setUp;
    const char* command;
    int32_t card;
    bool played;
    HandPhase phaseAfter;
    Seat seatAfter;
  };
  using T = OnlineTableTest;
  const Case cases[] = {
      // The up-card offered to the player: nothing of the opponent's is in turn.
      {"offer to player", &T::offerToPlayer, "cmd_pass", -1, false, HandPhase::kUpCardOffer,
       kPlayerSeat},
      {"offer to player", &T::offerToPlayer, "cmd_pick_discard", -1, false,
       HandPhase::kUpCardOffer, kPlayerSeat},
      {"offer to player", &T::offerToPlayer, "cmd_pick_deck", -1, false, HandPhase::kUpCardOffer,
       kPlayerSeat},
      // The player passed: the opponent may pass or take the up-card, not draw from the stock.
      {"offer to opponent", &T::offerToOpponent, "cmd_pass", -1, true, HandPhase::kDraw,
       kPlayerSeat},
      {"offer to opponent", &T::offerToOpponent, "cmd_pick_discard", -1, true,
       HandPhase::kDiscard, kOpponentSeat},
      {"offer to opponent", &T::offerToOpponent, "cmd_pick_deck", -1, false,
       HandPhase::kUpCardOffer, kOpponentSeat},
      {"offer to opponent", &T::offerToOpponent, "cmd_discard", 302, false,
       HandPhase::kUpCardOffer, kOpponentSeat},
      // The opponent's draw.
      {"opponent draws", &T::opponentDraws, "cmd_pick_deck", -1, true, HandPhase::kDiscard,
       kOpponentSeat},
      {"opponent draws", &T::opponentDraws, "cmd_pick_discard", -1, true, HandPhase::kDiscard,
       kOpponentSeat},
      {"opponent draws", &T::opponentDraws, "cmd_discard", 302, false, HandPhase::kDraw,
       kOpponentSeat},
      {"opponent draws", &T::opponentDraws, "cmd_knock", -1, false, HandPhase::kDraw,
       kOpponentSeat},
      {"opponent draws", &T::opponentDraws, "cmd_pass", -1, false, HandPhase::kDraw,
       kOpponentSeat},
      // The opponent's discard: only a card it holds; a knock its deadwood does not allow is
      // refused by the rules.
      {"opponent discards", &T::opponentDiscards, "cmd_discard", 302, true, HandPhase::kDraw,
       kPlayerSeat},
      {"opponent discards", &T::opponentDiscards, "cmd_discard", 103, false, HandPhase::kDiscard,
       kOpponentSeat},
      {"opponent discards", &T::opponentDiscards, "cmd_discard", 999, false, HandPhase::kDiscard,
       kOpponentSeat},
      {"opponent discards", &T::opponentDiscards, "cmd_knock", -1, false, HandPhase::kDiscard,
       kOpponentSeat},
      {"opponent discards", &T::opponentDiscards, "cmd_pick_discard", -1, false,
       HandPhase::kDiscard, kOpponentSeat},
      // The player's draw: nothing of the opponent's; a drawn hand needs an empty stock.
      {"player draws", &T::playerDraws, "cmd_pick_deck", -1, false, HandPhase::kDraw,
       kPlayerSeat},
      {"player draws", &T::playerDraws, "cmd_discard", 304, false, HandPhase::kDraw, kPlayerSeat},
      {"player draws", &T::playerDraws, "cmd_gin", -1, false, HandPhase::kDraw, kPlayerSeat},
      {"player draws", &T::playerDraws, "cmd_draw", -1, false, HandPhase::kDraw, kPlayerSeat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " / " + c.command);
    openTable(makeDeal(false));
    c.setUp(this);
    const size_t opponentCards = table->getOpponentNode()->getVecCards().size();
    const size_t pileCards = table->getDiscardedNode()->getVecCards().size();
    log.clear();
    command(c.command, c.card);
    settle();
    EXPECT_EQ(phase(), c.phaseAfter) << phaseText(phase());
    EXPECT_EQ(toAct(), c.seatAfter);
    EXPECT_EQ(table->getWaitingCommandCount(), 0u);
    EXPECT_EQ(log.contains("dropped"), !c.played) << ::testing::PrintToString(log.lines());
    if (!c.played) {
      EXPECT_EQ(table->getOpponentNode()->getVecCards().size(), opponentCards);
      EXPECT_EQ(table->getDiscardedNode()->getVecCards().size(), pileCards);
    }
  }
}

// The opponent deals, so the up-card is offered to it first, once its end of deal has come:
// its answer to the offer cannot come before that.
TEST_F(OnlineTableTest, WhenTheOpponentDealsItsAnswerBeforeItsEndOfDealIsDropped) {
  struct Case {
    const char* answer;
    HandPhase phaseAfter;  // once it plays after the end of deal
    Seat seatAfter;
  };
  const Case cases[] = {{"cmd_pass", HandPhase::kUpCardOffer, kPlayerSeat},
                        {"cmd_pick_discard", HandPhase::kDiscard, kOpponentSeat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    openTable(makeDeal(false), false);
    ASSERT_EQ(phase(), HandPhase::kUpCardOffer);
    ASSERT_EQ(toAct(), kOpponentSeat);
    log.clear();
    command(c.answer);
    settle();
    EXPECT_TRUE(log.contains("dropped")) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(table->getAskedOpponent());
    EXPECT_EQ(phase(), HandPhase::kUpCardOffer);
    EXPECT_EQ(toAct(), kOpponentSeat);
    EXPECT_EQ(table->getOpponentNode()->getVecCards().size(), 10u);
    EXPECT_EQ(table->getWaitingCommandCount(), 0u);

    // After its end of deal the same answer plays.
    command("cmd_finish_deal");
    ASSERT_TRUE(table->getAskedOpponent());
    log.clear();
    command(c.answer);
    settle();
    EXPECT_FALSE(log.contains("dropped")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(phase(), c.phaseAfter) << phaseText(phase());
    EXPECT_EQ(toAct(), c.seatAfter);
  }
}

TEST_F(OnlineTableTest, OpponentsDiscardShowsTheRelayedCardInItsHandAndOnThePile) {
  openTable(makeDeal(false));
  opponentDiscards();
  command("cmd_discard", 308);
  settle();
  const auto& theirs = table->getOpponentNode()->getVecCards();
  EXPECT_EQ(std::count(theirs.begin(), theirs.end(), 308), 0);
  EXPECT_EQ(theirs.size(), 10u);
  EXPECT_EQ(table->getDiscardedNode()->getLastDiscardedCardNum(), 308);
  EXPECT_EQ(model().getPileTop(), 308);
  EXPECT_TRUE(table->getDeckNode()->isActivate()) << "the player's draw follows";
}

TEST_F(OnlineTableTest, EarlyEndOfDealAndCommandsDuringAnimationsWaitTheirTurn) {
  global()->setAnimationOn(true);
  const Deal deal = makeDeal(false);
  // The opponent's end of deal arrives before this table exists.
  sendStart(deal, false);
  command("cmd_finish_deal");
  table = GamePlayScene::newInstance();
  ASSERT_NE(table, nullptr);
  scene->addChild(table);
  pump();
  std::shared_ptr<GameDetail> detail = GameDetail::create(GModeClassic, {}, {}, false);
  detail->minimumBet = kWager;
  detail->isOnline = true;
  table->initWithGameDetail(detail);
  ASSERT_TRUE(runUntil([this] { return table->getAskedOpponent(); }))
      << "the offer starts when the own deal is done";
  EXPECT_EQ(sentCount("cmd_finish_deal"), 1u);
  // The opponent takes the up-card and throws it on in the same frame: the throw waits for
  // the card to arrive.
  command("cmd_pick_discard");
  EXPECT_EQ(table->getWaitingCommandCount(), 0u);
  command("cmd_discard", 302);
  EXPECT_EQ(table->getWaitingCommandCount(), 1u) << "the draw is still flying";
  ASSERT_TRUE(runUntil([this] { return phase() == HandPhase::kDraw && toAct() == kPlayerSeat; }));
  EXPECT_EQ(table->getWaitingCommandCount(), 0u);
  EXPECT_EQ(model().getPileTop(), 302);
  const auto& theirs = table->getOpponentNode()->getVecCards();
  EXPECT_EQ(std::count(theirs.begin(), theirs.end(), 111), 1) << "the up-card stays there";
}

// ---- time-outs and missed turns -----------------------------------------------------------------

TEST_F(OnlineTableTest, TimeOutWaitsForTheLocalTimerAndActsOncePerTurn) {
  openTable(makeDeal(false));
  playerDraws();
  ASSERT_EQ(toAct(), kPlayerSeat);
  // Two notices of the same turn before the local timer ran out.
  command("cmd_turn_timeout");
  command("cmd_ask_for_pass_timeout");
  runFor(0.5);
  EXPECT_EQ(phase(), HandPhase::kDraw) << "the notice waits for the local timer";
  EXPECT_EQ(table->getMissedTurnCount(), 0);
  runFor(kTurnMillis / 1000.0 + 1.0);
  EXPECT_EQ(sentCount("cmd_pick_deck"), 1u);
  EXPECT_EQ(sentCount("cmd_discard"), 2u) << "one discard of the player's own, one automatic";
  EXPECT_EQ(table->getMissedTurnCount(), 1);
  EXPECT_EQ(phase(), HandPhase::kDraw);
  EXPECT_EQ(toAct(), kOpponentSeat);
  EXPECT_EQ(notice(),
            "You missed 1 turn! If you don't play 3 times continuously, you will be kicked out "
            "from table.");
  // A late notice of the passed turn changes nothing.
  command("cmd_turn_timeout");
  runFor(kTurnMillis / 1000.0 + 1.5);
  EXPECT_EQ(table->getMissedTurnCount(), 1);
  EXPECT_EQ(sentCount("cmd_pick_deck"), 1u);
  EXPECT_EQ(toAct(), kOpponentSeat);
}

TEST_F(OnlineTableTest, MissedTurnsWarnBelowTheLimitAndLeaveTheTableAtIt) {
  openTable(makeDeal(false));
  offerToPlayer();
  // First miss: the offer passes for the player.
  runFor(kTurnMillis / 1000.0 + 0.2);
  command("cmd_ask_for_pass_timeout");
  runFor(0.2);
  EXPECT_EQ(sentCount("cmd_pass"), 1u);
  EXPECT_EQ(notice(),
            "You missed 1 turn! If you don't play 3 times continuously, you will be kicked out "
            "from table.");
  // The opponent passes as well: the player must draw; the second miss draws and throws.
  command("cmd_pass");
  settle();
  ASSERT_EQ(toAct(), kPlayerSeat);
  command("cmd_turn_timeout");
  runFor(kTurnMillis / 1000.0 + 1.0);
  EXPECT_EQ(sentCount("cmd_pick_deck"), 1u);
  EXPECT_EQ(sentCount("cmd_discard"), 1u);
  EXPECT_EQ(notice(),
            "You missed 2 turns! If you don't play 3 times continuously, you will be kicked out "
            "from table.");
  // The opponent's turn, then the third miss: exactly the limit.
  command("cmd_pick_deck");
  settle();
  command("cmd_discard", 304);
  settle();
  ASSERT_EQ(toAct(), kPlayerSeat);
  command("cmd_turn_timeout");
  ASSERT_TRUE(runUntil([this] { return gsClient->tableInfo->hasLeftTable; }, 3.0));
  EXPECT_EQ(notice(),
            "You missed 3 turns continuously. You will be kicked out from table shortly.");
  ASSERT_TRUE(gsClient->tableInfo);
  EXPECT_TRUE(gsClient->tableInfo->hasLeftTable);
  EXPECT_EQ(sentCount("cmd_pick_deck"), 1u) << "nothing is played for the player at the limit";
  EXPECT_EQ(toAct(), kPlayerSeat);
  const size_t leaves = server->requests("leave").size();
  runFor(2.8);
  EXPECT_EQ(server->requests("leave").size(), leaves);
  runFor(0.4);
  EXPECT_EQ(server->requests("leave").size(), leaves + 1) << "the table is left after 3 s";
}

TEST_F(OnlineTableTest, PlayerTouchingACardStartsTheMissedTurnsAgain) {
  openTable(makeDeal(false), true, 2);
  offerToPlayer();
  runFor(kTurnMillis / 1000.0 + 0.2);
  command("cmd_ask_for_pass_timeout");
  runFor(0.2);
  EXPECT_EQ(table->getMissedTurnCount(), 1);
  command("cmd_pick_discard");
  settle();
  command("cmd_discard", 302);
  settle();
  ASSERT_EQ(toAct(), kPlayerSeat);
  table->deckNodePickedByPlayer(nullptr, nullptr);
  settle();
  throwFirstCard();
  EXPECT_EQ(table->getMissedTurnCount(), 0);
  // One below the new limit of 2 again: a warning, no leave.
  command("cmd_pick_deck");
  settle();
  command("cmd_discard", 304);
  settle();
  command("cmd_turn_timeout");
  runFor(kTurnMillis / 1000.0 + 1.0);
  EXPECT_EQ(table->getMissedTurnCount(), 1);
  EXPECT_FALSE(gsClient->tableInfo->hasLeftTable);
}

TEST_F(OnlineTableTest, AutomaticDiscardNeverThrowsTheCardJustTakenFromThePile) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    eng::Random::seedRandomInt(seed);
    openTable(makeDeal(false));
    offerToPlayer();
    table->discardedNodePickedByPlayer(nullptr, nullptr);
    command("cmd_turn_timeout");
    runFor(kTurnMillis / 1000.0 + 1.0);
    ASSERT_EQ(toAct(), kOpponentSeat);
    EXPECT_NE(model().getPileTop(), 111);
    const auto& mine = table->getPlayerNode()->getVecCards();
    EXPECT_EQ(std::count(mine.begin(), mine.end(), 111), 1);
  }
}

// ---- the connection ---------------------------------------------------------------------------

TEST_F(OnlineTableTest, LostConnectionShowsTheBoxAndItsOkGoesToTheMainMenu) {
  openTable(makeDeal(false));
  raiseCustomEvent("sfs_connection_lost");
  pump();
  EXPECT_NE(newestMessage().find("Something has gone wrong but we're\n working on getting this "
                                 "fixed ASAP."),
            std::string::npos)
      << newestMessage();
  runFor(0.5);
  ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
  runFor(0.6);
  EXPECT_NE(engine()->getRunningScene(), scene) << "the main menu replaced the table";
}

TEST_F(OnlineTableTest, WifiIconFollowsTheLagLevels) {
  openTable(makeDeal(false));
  auto* icon = AppGlobal::getChildByNameRecursively<eng::ui::ImageView>("WifiSignalImageView",
                                                                       table);
  ASSERT_NE(icon, nullptr);
  // Only the lag set here reaches the table.
  gsClient->client->EnableLagMonitor(false);
  const struct {
    int maxLag;
    int lag;
    int level;
    bool fades;
  } cases[] = {
      {1000, 1000, 1, false}, {1000, 901, 1, false}, {1000, 900, 2, false},
      {1000, 601, 2, false},  {1000, 600, 3, true},  {1000, 251, 3, true},
      {1000, 250, 4, true},   {1000, 0, 4, true},    {0, 950, 1, false},
      {-5, 0, 4, true},       {2000, 1000, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxLag) + " / " + std::to_string(c.lag));
    icon->setTag(0);
    services->numMaxLagValue = c.maxLag;
    gsClient->lagValue = c.lag;
    raiseCustomEvent(CustomEventName::kUpdateWifiStatus);
    pump();
    EXPECT_EQ(icon->getTag(), c.level);
    EXPECT_EQ(icon->getFileName(), "UI/CommonUI/wifi" + std::to_string(c.level) + ".png");
    EXPECT_EQ(icon->getOpacity(), 255);
    runFor(1.8);
    EXPECT_EQ(icon->getOpacity(), c.fades ? 0 : 255);
  }
  // The same level again leaves the icon as it is.
  services->numMaxLagValue = 2000;
  gsClient->lagValue = 1000;
  raiseCustomEvent(CustomEventName::kUpdateWifiStatus);
  pump();
  EXPECT_EQ(icon->getOpacity(), 0);
}

// ---- the opponent leaving, the next hand ----------------------------------------------------------

TEST_F(OnlineRevealTest, OpponentLeavingDuringTheRevealWinsTheMatchOnce) {
  opponentGoesGin();
  EXPECT_GT(table->opponentScore, 0);
  const int coins = UserController::getMainUserCoins();
  ShowHandLayer* before = table->showHandLayer;
  server->extension("opponent_leave_table");
  pump();
  runFor(3.0);
  ASSERT_NE(table->showHandLayer, nullptr);
  EXPECT_NE(table->showHandLayer, before);
  EXPECT_EQ(table->showHandLayer->matchResult, 1);
  EXPECT_EQ(notice(), "Congrats! Opponent left the table, so you win the wager.");
  EXPECT_EQ(UserController::getMainUserCoins(), coins + 2 * kWager);
  // Again, and the late next hand: nothing more.
  server->extension("opponent_leave_table");
  pump();
  raiseCustomEvent(CustomEventName::kStartRoundRes);
  runFor(3.0);
  EXPECT_EQ(UserController::getMainUserCoins(), coins + 2 * kWager);
  EXPECT_EQ(table->showHandLayer->matchResult, 1);
  EXPECT_EQ(table->getHandsScored(), 1);
}

TEST_F(OnlineRevealTest, ARegisteredPlayersProfileGoesUpWithTheWinningsAtTheMatchEnd) {
  global()->setIsRegisteredUser(1);
  opponentGoesGin();
  server->clearRequests();
  server->extension("opponent_leave_table");
  pump();
  runFor(3.0);
  ASSERT_EQ(table->showHandLayer->matchResult, 1);
  const auto uploads = sent("sustats_req");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(lastSent("sustats_req")->GetInt("chip"), UserController::getMainUserCoins())
      << "the coins after the winnings";
}

// A won online match with the animations on, its result panel closed at a moment of its pop-in
// (the fraction of the pop-in given; above 1 after it): the winnings, the experience and the
// profile upload come once whatever the tap cut short, and the rematch countdown still runs.
class OnlineResultPanelTest : public OnlineRevealTest, public ::testing::WithParamInterface<double> {};

TEST_P(OnlineResultPanelTest, AWonMatchIsPaidAndUploadedOnceWheneverThePanelIsClosed) {
  global()->setIsRegisteredUser(1);
  opponentGoesGin();
  global()->setAnimationOn(true);
  const float popIn = 1.5f * global()->getAnimationSpeed(true);
  ASSERT_GT(popIn, 0.5f);
  runFor(3.0);
  const int coins = UserController::getMainUserCoins();
  const float level = global()->getUserLevel();
  server->clearRequests();
  server->extension("opponent_leave_table");
  pump();
  ASSERT_NE(table->showHandLayer, nullptr);
  ASSERT_EQ(table->showHandLayer->matchResult, 1);
  ASSERT_TRUE(runUntil([this] { return ui.isVisible("MsgYouWin"); }, 5.0));
  runFor(popIn * GetParam());
  ShowHandLayer* reveal = table->showHandLayer;
  reveal->onClick(ui.find("MsgYouWin.btnCloseMsgWin"));
  runFor(3.0);
  EXPECT_EQ(UserController::getMainUserCoins(), coins + 2 * kWager);
  EXPECT_GT(global()->getUserLevel(), level) << "the match's experience";
  const auto uploads = sent("sustats_req");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(lastSent("sustats_req")->GetInt("chip"), UserController::getMainUserCoins());
  // The rematch countdown of the table record (9 s) runs on.
  EXPECT_EQ(ui.text("MsgYouWin.TextBackToTable").rfind("  Play again  ", 0), 0u)
      << ui.text("MsgYouWin.TextBackToTable");
  EXPECT_NE(ui.text("MsgYouWin.TextBackToTable"), "  Play again  9");
  runFor(10.0);
  EXPECT_EQ(UserController::getMainUserCoins(), coins + 2 * kWager);
  EXPECT_EQ(sent("sustats_req").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ClosedAt, OnlineResultPanelTest, ::testing::Values(0.05, 0.5, 0.95, 1.2));

TEST_F(OnlineRevealTest, OpponentLeavingAfterTheMatchWasDecidedChangesNothing) {
  opponentGoesGin();
  // The match is decided (as after the score pad of the last hand).
  table->playerScore = 150;
  const int coins = UserController::getMainUserCoins();
  ShowHandLayer* before = table->showHandLayer;
  server->extension("opponent_leave_table");
  pump();
  runFor(1.0);
  EXPECT_EQ(table->showHandLayer, before);
  EXPECT_EQ(UserController::getMainUserCoins(), coins);
  EXPECT_NE(notice(), "Congrats! Opponent left the table, so you win the wager.");
  // Nor does a next hand start on it.
  raiseCustomEvent(CustomEventName::kStartRoundRes);
  pump();
  EXPECT_EQ(table->showHandLayer, before);
}

TEST_F(OnlineRevealTest, NextHandClosesTheRevealAndDeals) {
  opponentGoesGin();
  EXPECT_EQ(server->extensionRequests("play_new_round_req").size(), 1u);
  sendNextHand(makeDeal(false), false);
  EXPECT_EQ(table->showHandLayer, nullptr);
  ASSERT_TRUE(runUntil([this] { return !table->getIsDealing(); }));
  EXPECT_EQ(table->getPlayerNode()->getVecCards().size(), 10u);
  EXPECT_EQ(model().getDealer(), kOpponentSeat);
  EXPECT_EQ(table->getHandsScored(), 1);
}

// The other seat asked first and the server's wait ran out: the next hand, and the opponent's
// first moves in it, arrive while the gin still waits to be played here. The gin is scored,
// the reveal asks, and only then the new hand is dealt, with the opponent's moves after it.
TEST_F(OnlineRevealTest, NextHandBeforeTheRevealAskedComesAfterTheScoreWithItsFirstMoves) {
  opponentSendsGin();
  sendNextHand(makeDeal(false), true);
  command("cmd_finish_deal");
  command("cmd_pass");
  ASSERT_TRUE(runUntil([this] { return table->showHandLayer && table->isRoundOver; }, 30));
  EXPECT_EQ(table->getHandsScored(), 1);
  const int scored = table->opponentScore;
  EXPECT_GT(scored, 0);
  ASSERT_TRUE(runUntil([this] { return !table->showHandLayer && !table->getIsDealing(); }));
  EXPECT_TRUE(server->extensionRequests("play_new_round_req").empty())
      << "the server already started the hand";
  EXPECT_EQ(model().getDealer(), kPlayerSeat);
  EXPECT_EQ(table->getPlayerNode()->getVecCards().size(), 10u);
  // The opponent's pass is played after the deal: the up-card is offered to the player.
  ASSERT_TRUE(runUntil([this] { return phase() == HandPhase::kUpCardOffer && toAct() == kPlayerSeat; }));
  EXPECT_EQ(sentCount("cmd_finish_deal"), 2u);
  EXPECT_EQ(table->opponentScore, scored);
  EXPECT_EQ(table->getHandsScored(), 1);
}

TEST_F(OnlineRevealTest, LateNextHandShowsTheLeaveButtonWhenTheCountdownEnds) {
  opponentGoesGin();
  auto* reveal = table->showHandLayer;
  auto* leave = AppGlobal::getChildByNameRecursively<eng::Node>("btnLeaveTableNow", reveal);
  ASSERT_NE(leave, nullptr);
  EXPECT_FALSE(leave->isVisible());
  // "timeNewRound" of the table is 4 s.
  runFor(3.5);
  EXPECT_FALSE(leave->isVisible());
  runFor(1.0);
  EXPECT_TRUE(leave->isVisible());
  const size_t leaves = server->requests("leave").size();
  ASSERT_TRUE(ui.tap("btnLeaveTableNow"));
  runFor(0.6);
  EXPECT_EQ(server->requests("leave").size(), leaves + 1);
}

}  // namespace
