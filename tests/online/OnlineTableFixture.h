#pragma once

// The table of an online match against a person, fed by the in-process server: a chosen deal,
// the opponent's relayed commands and the stages of a hand.
#include <algorithm>
#include <functional>

#include "../gametest/CardsFromText.h"
#include "OnlineTestSupport.h"

#include "app/CustomEventName.h"
#include "app/UserController.h"
#include "engine/base/Random.h"
#include "engine/test/Host.h"
#include "engine/ui/ImageView.h"
#include "online/JoinTableLayer.h"
#include "rules/CardNumber.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"

// A deal as the server sends it.
struct Deal {
  std::vector<int32_t> mine;
  std::vector<int32_t> theirs;
  int32_t upCard = 0;
  std::vector<int32_t> stock;  // last = top
};

// A deal from card texts; stockTop lists the stock's first draws in order, every other card
// lies beneath them.
inline Deal dealOf(const char* mine, const char* theirs, const char* upCard,
                   const char* stockTop) {
  Deal deal;
  deal.mine = gametest::cardsFromText(mine);
  deal.theirs = gametest::cardsFromText(theirs);
  deal.upCard = gametest::cardFromText(upCard);
  std::vector<CardNumber> top = gametest::cardsFromText(stockTop);
  auto placed = [&](CardNumber card) {
    for (const auto* list : {&deal.mine, &deal.theirs, &top}) {
      if (std::find(list->begin(), list->end(), card) != list->end()) return true;
    }
    return card == deal.upCard;
  };
  for (int suit = kSuitDiamonds; suit <= kSuitSpades; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) {
      if (!placed(makeCard(suit, rank))) deal.stock.push_back(makeCard(suit, rank));
    }
  }
  deal.stock.insert(deal.stock.end(), top.rbegin(), top.rend());
  return deal;
}

// Nobody holds a meld but in the gin deal, where the opponent holds the spades ace to ten and
// goes gin after any draw.
inline Deal makeDeal(bool opponentGinReady) {
  const char* theirs =
      opponentGinReady ? "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S" : "2H 4H 6H 8H 10H AS 3S 5S 7S 9S";
  return dealOf("AD 3D 5D 7D 9D 2C 4C 6C 8C 10C", theirs, "JD", "");
}

class OnlineTableTest : public OnlineFixture {
 protected:
  static constexpr int32_t kTurnMillis = 2000;
  static constexpr int32_t kWager = 300;

  OnlineTableTest() {
    eng::test::Host::setWallEpoch(1700000000.0);
    global()->setAnimationOn(false);
    global()->setPlayDoubleTap(false);
    global()->setUserCoins(5000);
    connectAndLogin();
    server->joinRoom("table1");
    runFor(0.1);
    seatAtTable();
  }
  ~OnlineTableTest() override { gsClient->currentGameDetail.reset(); }

  // "start_game_res" of a new match with the deal; the player deals when playerDeals.
  void sendStart(const Deal& deal, bool playerDeals, int32_t missedLimit = 3) {
    sendHand(deal, playerDeals, true, missedLimit);
  }
  // "start_game_res" with the deal: a new match's first hand, or the match's next one.
  void sendHand(const Deal& deal, bool playerDeals, bool newMatch, int32_t missedLimit) {
    auto hand = gs::SFSObject::NewInstance();
    hand->PutInt("playTurnTime", kTurnMillis);
    hand->PutInt("firstPlayTurnTime", kTurnMillis);
    hand->PutInt("dealerID", playerDeals ? kMyId : kOpponentId);
    hand->PutInt("firstDiscardCard", deal.upCard);
    hand->PutBool("isDataForNewGame", newMatch);
    if (newMatch) hand->PutInt("aiLevel", 1);
    hand->PutInt("maxNumOfMissedTurn", missedLimit);
    if (newMatch) hand->PutInt("testGameMode", 0);
    hand->PutIntArray("listDeckCard", deal.stock);
    hand->PutIntArray("uCards" + std::to_string(kMyId), deal.mine);
    hand->PutIntArray("uCards" + std::to_string(kOpponentId), deal.theirs);
    auto params = gs::SFSObject::NewInstance();
    params->PutSFSObject("start_game_res", hand);
    server->extension("start_game_res", params);
    pump();
  }
  // A fresh table playing the deal, dealt, waiting for the opponent's end of deal.
  void openTable(const Deal& deal, bool playerDeals = true, int32_t missedLimit = 3) {
    if (table) {
      table->removeFromParent();
      table = nullptr;
      pump();
    }
    nextId = 1;
    sendStart(deal, playerDeals, missedLimit);
    table = GamePlayScene::newInstance();
    ASSERT_NE(table, nullptr);
    scene->addChild(table);
    pump();
    std::shared_ptr<GameDetail> detail = GameDetail::create(GModeClassic, {}, {}, playerDeals);
    detail->minimumBet = kWager;
    detail->winPoint = 100;
    detail->isOnline = true;
    table->initWithGameDetail(detail);
    ASSERT_TRUE(runUntil([this] { return !table->getIsDealing(); }));
    runFor(0.1);
  }
  void command(const std::string& name, int32_t card = -1) {
    server->extension("playing_game_cmd_res", makeCommand(nextId++, name, card));
    pump();
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 20.0) {
    const double end = host.elapsed() + seconds;
    while (host.elapsed() < end) {
      if (done()) return true;
      pump();
    }
    return done();
  }
  // Lets the animations of the last move play out.
  void settle() { runFor(1.5); }

  const HandModel& model() const { return table->getHandModel(); }
  HandPhase phase() const { return model().getPhase(); }
  Seat toAct() const { return model().getSeatToAct(); }
  size_t sentCount(const std::string& name) const {
    size_t n = 0;
    for (const auto& request : server->extensionRequests("playing_game_cmd_req")) {
      const auto params = request.params();
      if (params && params->GetText("cmd").value_or("") == name) ++n;
    }
    return n;
  }
  std::string notice() const {
    auto* label = AppGlobal::getChildByNameRecursively<eng::ui::Text>("LabelMessage", table);
    return label ? label->getString() : "";
  }
  bool visible(const char* name) const {
    auto* node = AppGlobal::getChildByNameRecursively<eng::Node>(name, table);
    return node && node->isVisible();
  }

  // ---- stages of a hand (player deals, so the up-card goes to the player first) ---------
 public:
  void offerToPlayer() { command("cmd_finish_deal"); }
  void offerToOpponent() {
    offerToPlayer();
    table->onClickPass(nullptr);
    runFor(0.1);
  }
  // The player took the up-card and threw a card: the opponent draws.
  void opponentDraws() {
    offerToPlayer();
    table->discardedNodePickedByPlayer(nullptr, nullptr);
    settle();
    throwFirstCard();
  }
  void throwFirstCard() {
    for (int card : table->getPlayerNode()->getVecCards()) {
      if (model().findMoveFault(HandMove::handToPile(kPlayerSeat, card)).empty()) {
        CardComponent* widget = table->getPlayerNode()->getCardComponent(card);
        table->onTouchCardComponent(widget, eng::ui::Widget::TouchEventType::ENDED);
        break;
      }
    }
    settle();
  }
  void opponentDiscards() {
    opponentDraws();
    command("cmd_pick_deck");
    settle();
  }
  void playerDraws() {
    opponentDiscards();
    command("cmd_discard", 302);
    settle();
  }

 protected:
  GamePlayScene* table = nullptr;
  int32_t nextId = 1;
};

class OnlineRevealTest : public OnlineTableTest {
 protected:
  // The opponent goes gin in the first turn: the reveal runs its next-hand countdown.
  void opponentGoesGin() {
    opponentSendsGin();
    ASSERT_TRUE(runUntil([this] { return table->showHandLayer && table->isRoundOver; }, 30));
    ASSERT_EQ(table->showHandLayer->matchResult, 0);
  }
  // Up to the relayed gin, before the table has played it; the opponent starts the hand with
  // that score.
  void opponentSendsGin(int opponentScore = 0) {
    openTable(makeDeal(true));
    table->opponentScore = opponentScore;
    offerToOpponent();
    command("cmd_pass");
    settle();
    table->deckNodePickedByPlayer(nullptr, nullptr);
    settle();
    throwFirstCard();
    command("cmd_pick_deck");
    settle();
    command("cmd_gin");
  }
  // The server's next hand of the match; its commands count from 1.
  void sendNextHand(const Deal& next, bool playerDeals) {
    sendHand(next, playerDeals, false, 3);
    nextId = 1;
  }
};
