// The online table against a robot that this client plays itself (the opponent seat is a robot
// and the room does not ask the server to play it): the deal made here or copied from a test
// table, the dealer flag, the robot's thinking time, the stock arranged before the player's
// draws, no moves exchanged with the server, the next hand dealt here and the match's end
// reported.
#include <algorithm>
#include <functional>
#include <set>

#include "OnlineTestSupport.h"

#include "engine/base/Random.h"
#include "engine/test/Host.h"
#include "rules/CardNumber.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"

namespace {

// A server deal in which neither hand holds a meld but, with ginReady, the robot's spades ace to
// ten, which go gin after any draw.
struct Deal {
  std::vector<int32_t> mine = {101, 103, 105, 107, 109, 202, 204, 206, 208, 210};
  std::vector<int32_t> theirs = {302, 304, 306, 308, 310, 401, 403, 405, 407, 409};
  int32_t upCard = 111;
  std::vector<int32_t> stock;  // last = top
};

// The rest of the deck, in suit and rank order, is the stock.
Deal makeDeal(std::vector<int32_t> mine, std::vector<int32_t> theirs) {
  Deal deal;
  deal.mine = std::move(mine);
  deal.theirs = std::move(theirs);
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) {
      const int32_t card = makeCard(suit, rank);
      auto held = [card](const std::vector<int32_t>& cards) {
        return std::find(cards.begin(), cards.end(), card) != cards.end();
      };
      if (!held(deal.mine) && !held(deal.theirs) && card != deal.upCard) deal.stock.push_back(card);
    }
  }
  return deal;
}

Deal makeDeal(bool ginReady) {
  const Deal plain;
  return makeDeal(plain.mine, ginReady ? std::vector<int32_t>{401, 402, 403, 404, 405, 406, 407,
                                                              408, 409, 410}
                                       : plain.theirs);
}

std::vector<int32_t> sorted(std::vector<int32_t> cards) {
  std::sort(cards.begin(), cards.end());
  return cards;
}

class LocalRobotTableTest : public OnlineFixture {
 protected:
  static constexpr int32_t kTurnMillis = 30000;
  static constexpr int32_t kWager = 300;
  static constexpr int32_t kNextHandMillis = 4000;  // "timeNewRound" of the pre-start

  LocalRobotTableTest() {
    eng::test::Host::setWallEpoch(1700000000.0);
    global()->setAnimationOn(false);
    global()->setPlayDoubleTap(false);
    global()->setUserCoins(5000);
    connectAndLogin();
    server->joinRoom("table1");  // no "useServerBot": the robot is played here
    runFor(0.1);
  }
  ~LocalRobotTableTest() override { gsClient->currentGameDetail.reset(); }

  void seat(int32_t points = 100) {
    SeatSetup robot;
    robot.uID = -3;
    robot.bNPC = true;
    SeatSetup me;
    me.uID = kMyId;
    server->extension("pre_start_res", makePreStart({makeSeat(me), makeSeat(robot)}, kWager, points));
    pump();
    ASSERT_TRUE(gsClient->tableInfo);
  }

  // "start_game_res" with the deal, then a table whose match record gives the dealer flag to
  // the player when detailDealer is set.
  void openTable(const Deal& deal, int32_t testGameMode, bool serverDealer, bool detailDealer) {
    auto hand = gs::SFSObject::NewInstance();
    hand->PutInt("playTurnTime", kTurnMillis);
    hand->PutInt("firstPlayTurnTime", kTurnMillis);
    hand->PutInt("dealerID", serverDealer ? kMyId : -3);
    hand->PutInt("firstDiscardCard", deal.upCard);
    hand->PutBool("isDataForNewGame", true);
    hand->PutInt("aiLevel", 1);
    hand->PutInt("maxNumOfMissedTurn", 3);
    hand->PutInt("testGameMode", testGameMode);
    hand->PutIntArray("listDeckCard", deal.stock);
    hand->PutIntArray("uCards" + std::to_string(kMyId), deal.mine);
    hand->PutIntArray("uCards-3", deal.theirs);
    auto params = gs::SFSObject::NewInstance();
    params->PutSFSObject("start_game_res", hand);
    server->extension("start_game_res", params);
    pump();
    ASSERT_EQ(gsClient->isLocalBot(), !gsClient->useServerBot);
    table = GamePlayScene::newInstance();
    ASSERT_NE(table, nullptr);
    scene->addChild(table);
    pump();
    std::shared_ptr<GameDetail> detail = GameDetail::create(GModeClassic, {}, {}, detailDealer);
    detail->minimumBet = kWager;
    detail->winPoint = 100;
    detail->isOnline = true;
    table->initWithGameDetail(detail);
    ASSERT_TRUE(runUntil([this] { return !table->getIsDealing(); }));
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 30.0) {
    const double end = host.elapsed() + seconds;
    while (host.elapsed() < end) {
      if (done()) return true;
      pump();
    }
    return done();
  }

  const HandModel& model() const { return table->getHandModel(); }
  // Also after both passed the up-card, when the player must draw from the stock.
  bool playerToDraw() const {
    return model().getSeatToAct() == kPlayerSeat &&
           model().findMoveFault(HandMove::stockToHand(kPlayerSeat)).empty() &&
           table->getGameStatus() != STATUS_PLAYER_PICK_DECK;
  }
  bool playerToDiscard() const {
    return model().getPhase() == HandPhase::kDiscard && model().getSeatToAct() == kPlayerSeat;
  }
  size_t commandsSent() const { return sent("playing_game_cmd_req").size(); }
  size_t commandsSent(const std::string& name) const {
    size_t n = 0;
    for (const auto& request : sent("playing_game_cmd_req")) {
      if (request.params()->GetText("cmd").value_or("") == name) ++n;
    }
    return n;
  }
  void throwACard() {
    for (int card : table->getPlayerNode()->getVecCards()) {
      if (model().findMoveFault(HandMove::handToPile(kPlayerSeat, card)).empty()) {
        table->onTouchCardComponent(table->getPlayerNode()->getCardComponent(card),
                                    eng::ui::Widget::TouchEventType::ENDED);
        return;
      }
    }
    ADD_FAILURE() << "no card may be thrown";
  }
  // The player passes the up-card and then, whenever it is the player's draw, draws from the
  // stock and throws a card, until done() holds.
  bool playUntil(const std::function<bool()>& done) {
    if (table->getAskedPlayer() && model().getPhase() == HandPhase::kUpCardOffer) {
      table->onClickPass(nullptr);
    }
    return runUntil([&] {
      if (done()) return true;
      if (playerToDraw()) table->deckNodePickedByPlayer(table->getDeckNode(), nullptr);
      if (playerToDiscard() && table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD) throwACard();
      return false;
    }, 120.0);
  }

  GamePlayScene* table = nullptr;
};

// ---- the deal and the dealer --------------------------------------------------------------------

TEST_F(LocalRobotTableTest, DealIsMadeHereUnlessTheServerMarksATestTable) {
  const Deal deal = makeDeal(false);
  for (int32_t testGameMode : {0, 1}) {
    SCOPED_TRACE("testGameMode " + std::to_string(testGameMode));
    seat();
    openTable(deal, testGameMode, true, true);
    const auto hand = sorted(table->getPlayerNode()->getVecCards());
    const auto& stock = table->getDeckNode()->getVecCards();
    const auto& pile = table->getDiscardedNode()->getVecCards();
    ASSERT_EQ(pile.size(), 1u);
    if (testGameMode >= 1) {
      EXPECT_EQ(hand, sorted(deal.mine));
      EXPECT_EQ(sorted(table->getOpponentNode()->getVecCards()), sorted(deal.theirs));
      EXPECT_EQ(std::vector<int32_t>(stock.begin(), stock.end()), deal.stock) << "in the server's order";
      EXPECT_EQ(pile[0], deal.upCard);
    } else {
      // A shuffled deck hands out these very cards in this very order once in 10^67 deals.
      EXPECT_NE(std::vector<int32_t>(stock.begin(), stock.end()), deal.stock);
      EXPECT_NE(hand, sorted(deal.mine));
    }
    // Either way a whole deck, ten cards each.
    std::set<int32_t> all(hand.begin(), hand.end());
    for (int card : table->getOpponentNode()->getVecCards()) all.insert(card);
    all.insert(stock.begin(), stock.end());
    all.insert(pile.begin(), pile.end());
    EXPECT_EQ(all.size(), 52u);
    EXPECT_EQ(hand.size(), 10u);
    table->removeFromParent();
    table = nullptr;
    pump();
  }
}

TEST_F(LocalRobotTableTest, DealerFlagFollowsTheServerOnlyOnATestTable) {
  const struct {
    int32_t testGameMode;
    bool serverDealer;  // "dealerID" names the player
    bool detailDealer;  // the match record gives the player the flag
    bool playerDeals;
  } cases[] = {
      {0, false, true, true},  {0, true, false, false},  // the match's own flag stays
      {1, false, true, false}, {1, true, false, true},   // the server's dealer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("testGameMode " + std::to_string(c.testGameMode) + ", server dealer " +
                 std::to_string(c.serverDealer));
    seat();
    openTable(makeDeal(false), c.testGameMode, c.serverDealer, c.detailDealer);
    EXPECT_EQ(table->getMatchDetail()->getPlayerDealer(), c.playerDeals);
    // The offer goes to the dealer first, at once: nothing waits for the server's end of deal.
    EXPECT_EQ(table->getAskedPlayer(), c.playerDeals);
    EXPECT_EQ(table->getAskedOpponent(), !c.playerDeals);
    EXPECT_EQ(commandsSent(), 0u);
    table->removeFromParent();
    table = nullptr;
    pump();
  }
}

// ---- the robot's turn -----------------------------------------------------------------------------

// The robot answers the up-card offer after 1 to 5 whole seconds (rand() mod 5 + 1).
TEST_F(LocalRobotTableTest, RobotThinksOneToFiveSeconds) {
  const struct {
    int scripted;
    double seconds;
  } cases[] = {{0, 1.0}, {9, 5.0}, {2147483647, 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    seat();
    openTable(makeDeal(false), 1, true, true);
    // The table's own draw first, then the robot's thinking time.
    eng::test::Host::scriptRand({0, c.scripted});
    table->onClickPass(nullptr);
    auto robotAnswered = [this] {
      return model().getPhase() != HandPhase::kUpCardOffer || model().getSeatToAct() != kOpponentSeat;
    };
    runFor(c.seconds - 0.05);
    EXPECT_FALSE(robotAnswered()) << "answered before its time";
    runFor(0.1);
    EXPECT_TRUE(robotAnswered()) << "not answered in its time";
    table->removeFromParent();
    table = nullptr;
    pump();
  }
}

// Before each stock draw of the player the robot's side may put a chosen card on top (a server
// robot's stock is the server's); the drawn card is always the stock's top then, and the rules
// agree with the table.
TEST_F(LocalRobotTableTest, StockMayBeArrangedBeforeThePlayersDrawOnlyAgainstTheOwnRobot) {
  // The player's melds against the robot's loose cards: the arrangement hinders the player,
  // whose deadwood is far below the robot's.
  const Deal deal = makeDeal({101, 102, 103, 201, 202, 203, 301, 302, 303, 413},
                             {105, 107, 109, 206, 208, 210, 304, 311, 410, 412});
  for (bool serverRobot : {false, true}) {
    SCOPED_TRACE(serverRobot ? "server robot" : "own robot");
    int arranged = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      eng::test::Host::seedRandomInt(seed);
      eng::Random::srand(seed);
      gsClient->useServerBot = serverRobot;
      seat();
      openTable(deal, 1, true, true);
      if (serverRobot) server->extension("playing_game_cmd_res", makeCommand(1, "cmd_finish_deal"));
      ASSERT_TRUE(runUntil([this] { return table->getAskedPlayer(); }));
      table->onClickPass(nullptr);
      if (serverRobot) server->extension("playing_game_cmd_res", makeCommand(2, "cmd_pass"));
      ASSERT_TRUE(runUntil([this] { return playerToDraw(); })) << "seed " << seed;
      const int32_t top = table->getDeckNode()->getVecCards().back();
      const auto before = table->getPlayerNode()->getVecCards();
      table->deckNodePickedByPlayer(table->getDeckNode(), nullptr);
      runFor(0.5);
      auto after = table->getPlayerNode()->getVecCards();
      ASSERT_EQ(after.size(), before.size() + 1);
      int32_t drawn = 0;
      for (int card : after) {
        if (std::find(before.begin(), before.end(), card) == before.end()) drawn = card;
      }
      const auto& modelHand = model().getHand(kPlayerSeat);
      EXPECT_NE(std::find(modelHand.begin(), modelHand.end(), drawn), modelHand.end())
          << "the rules did not see the drawn card " << drawn;
      if (drawn != top) ++arranged;
      EXPECT_EQ(commandsSent("cmd_pick_deck"), serverRobot ? 1u : 0u);
      table->removeFromParent();
      table = nullptr;
      pump();
      server->clearRequests();
    }
    if (serverRobot) {
      EXPECT_EQ(arranged, 0);
    } else {
      EXPECT_GT(arranged, 0) << "the stock was never arranged in 12 deals";
    }
  }
  gsClient->useServerBot = false;
}

// ---- hands and the match ------------------------------------------------------------------------

// No move goes to the server, a relayed one is dropped, the reveal asks for no next hand and
// deals it here when its countdown ends.
TEST_F(LocalRobotTableTest, HandsArePlayedHereAndTheNextHandIsDealtHere) {
  seat();
  openTable(makeDeal(true), 1, true, true);
  // A relayed move would be a second move of the robot.
  server->extension("playing_game_cmd_res", makeCommand(1, "cmd_pass"));
  pump();
  EXPECT_TRUE(log.contains("at a table that plays its own robot: dropped"));
  EXPECT_EQ(model().getPhase(), HandPhase::kUpCardOffer);
  ASSERT_TRUE(playUntil([this] { return table->showHandLayer != nullptr; })) << "the robot's gin";
  ShowHandLayer* reveal = table->showHandLayer;
  // The points delivered, the reveal counts the next hand down.
  ASSERT_TRUE(runUntil([this] { return table->isRoundOver; }));
  EXPECT_EQ(reveal->matchResult, 0) << "80 or 86 points of 100";
  EXPECT_EQ(commandsSent(), 0u);
  EXPECT_TRUE(sent("play_new_round_req").empty());
  // A next hand from the server is not this table's.
  server->extension("start_round_res", makeStartGame(StartSetup()));
  pump();
  EXPECT_EQ(table->showHandLayer, reveal);
  const int handsBefore = table->getHandsScored();
  runFor(kNextHandMillis / 1000.0 - 0.5);
  EXPECT_EQ(table->showHandLayer, reveal) << "dealt before the countdown ended";
  ASSERT_TRUE(runUntil([this] { return table->showHandLayer == nullptr && !table->getIsDealing(); },
                       2.0));
  EXPECT_EQ(table->getHandsScored(), handsBefore);
  EXPECT_EQ(model().getPhase(), HandPhase::kUpCardOffer);
  EXPECT_GT(table->getOpponentScore(), 0);
  EXPECT_EQ(commandsSent(), 0u);
  EXPECT_TRUE(sent("play_new_round_req").empty());
}

// The match's end is the one table command sent against the own robot.
TEST_F(LocalRobotTableTest, DecidedMatchSendsOnlyTheGameOver) {
  seat(50);
  openTable(makeDeal(true), 1, true, true);
  ASSERT_TRUE(playUntil([this] {
    return table->showHandLayer != nullptr && table->showHandLayer->matchResult > 0;
  }));
  EXPECT_EQ(table->showHandLayer->matchResult, 2);
  runFor(1.0);
  EXPECT_EQ(commandsSent(), 1u);
  ASSERT_EQ(commandsSent("cmd_game_over"), 1u);
  const auto over = lastSent("playing_game_cmd_req");
  ASSERT_TRUE(over->GetSFSObject("UserInfoNPC"));
  EXPECT_EQ(over->GetInt("chip"), 5000 - kWager) << "the player's coins after the lost wager";
  EXPECT_TRUE(sent("play_new_round_req").empty());
}

// A lost connection does not stop a match the table plays by itself.
TEST_F(LocalRobotTableTest, LostConnectionShowsNoBox) {
  seat();
  openTable(makeDeal(false), 1, true, true);
  server->dropConnection();
  runFor(0.5);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(engine()->getRunningScene(), scene);
  table->onClickPass(nullptr);
  EXPECT_TRUE(runUntil([this] { return playerToDraw() || model().getSeatToAct() == kOpponentSeat; }));
}

}  // namespace
