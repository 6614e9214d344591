// An online hand against a person played down to an empty stock and ended as drawn: by the
// player's draw button (the table asks the server) or by the opponent, and the server's
// "cmd_draw" that then announces the next hand with its countdown.
#include "OnlineTableFixture.h"

#include "rules/CardText.h"

namespace {

class OnlineDrawnHandTest : public OnlineTableTest {
 protected:
  // Nobody holds a meld, nor can make one from a single drawn card worth a knock.
  static Deal noMeldDeal() {
    return dealOf("AD 3D 5D 7D 9D 2C 4C 6C 8C 10C", "AH 3H 5H 7H 9H 2S 4S 6S 8S 10S", "KD", "");
  }
  void throwCard(CardNumber card) {
    CardComponent* widget = table->getPlayerNode()->getCardComponent(card);
    ASSERT_NE(widget, nullptr) << cardText(card);
    table->onTouchCardComponent(widget, eng::ui::Widget::TouchEventType::ENDED);
    settle();
  }
  // Both pass the up-card; then each side draws from the stock and throws the drawn card until
  // the player has drawn the stock's last card and must discard.
  void playToTheLastCard() {
    const Deal deal = noMeldDeal();
    openTable(deal);
    if (HasFatalFailure()) return;
    std::vector<int32_t> stock = deal.stock;
    offerToPlayer();
    table->onClickPass(nullptr);
    runFor(0.1);
    command("cmd_pass");
    settle();
    while (!stock.empty()) {
      ASSERT_EQ(toAct(), kPlayerSeat);
      ASSERT_EQ(phase(), HandPhase::kDraw);
      table->deckNodePickedByPlayer(nullptr, nullptr);
      settle();
      ASSERT_EQ(table->getLastPlayer1DiscardNum(), stock.back());
      stock.pop_back();
      if (stock.empty()) break;
      throwCard(table->getLastPlayer1DiscardNum());
      if (HasFatalFailure()) return;
      command("cmd_pick_deck");
      settle();
      command("cmd_discard", stock.back());
      stock.pop_back();
      settle();
    }
    ASSERT_EQ(table->getDeckNode()->remainCards(), 0);
    ASSERT_EQ(phase(), HandPhase::kDiscard);
  }
  std::string drawInfo(const char* name) const {
    auto* panel = AppGlobal::getChildByNameRecursively<eng::Node>("PanelDrawInfo", table);
    auto* text = panel ? AppGlobal::getChildByNameRecursively<eng::ui::Text>(name, panel) : nullptr;
    return text ? text->getString() : "";
  }
  // The drawn-hand panel's countdown each second, from the announcement.
  std::vector<std::string> countdownEachSecond(int seconds) {
    std::vector<std::string> shown = {drawInfo("TextCountDownNewRound")};
    for (int i = 0; i < seconds; ++i) {
      runFor(1.0);
      shown.push_back(drawInfo("TextCountDownNewRound"));
    }
    return shown;
  }
  int32_t askedWinner() const {
    const auto asked = lastSent("play_new_round_req");
    return asked ? asked->GetInt("uIDWinRound").value_or(-1) : -1;
  }
};

TEST_F(OnlineDrawnHandTest, ThePlayersDrawButtonAsksTheServerAndItsAnswerAnnouncesTheNextHand) {
  playToTheLastCard();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(visible("btnDraw")) << "the stock is empty and nothing can be declared";
  ASSERT_TRUE(table->getMatchDetail()->getPlayerDealer());
  server->clearRequests();
  ASSERT_TRUE(ui.tap("btnDraw")) << ui.lastError();
  pump();
  EXPECT_EQ(sentCount("cmd_draw"), 1u);
  EXPECT_FALSE(visible("btnDraw"));
  EXPECT_FALSE(table->getPlayerNode()->isActivate());
  EXPECT_FALSE(table->getDeckNode()->isActivate());
  EXPECT_FALSE(table->getDiscardedNode()->isActivate());
  EXPECT_FALSE(visible("PanelDrawInfo")) << "the server's answer announces it";
  EXPECT_TRUE(server->extensionRequests("play_new_round_req").empty());

  command("cmd_draw");
  EXPECT_TRUE(visible("PanelDrawInfo"));
  EXPECT_EQ(drawInfo("TextMessage"), "New Round Will Start In");
  EXPECT_EQ(phase(), HandPhase::kHandOver);
  EXPECT_FALSE(table->getMatchDetail()->getPlayerDealer()) << "the dealer passes on";
  ASSERT_EQ(server->extensionRequests("play_new_round_req").size(), 1u);
  EXPECT_EQ(askedWinner(), kOpponentId);
  // "timeNewRound" is 4 s: 4 at once, one less each second, and it stays on 0.
  EXPECT_EQ(countdownEachSecond(6),
            (std::vector<std::string>{"4", "3", "2", "1", "0", "0", "0"}));
  EXPECT_EQ(table->getHandsScored(), 0);

  // The next hand: the panel goes, the cards are dealt again, the scores stay.
  sendHand(makeDeal(false), true, false, 3);
  nextId = 1;
  ASSERT_TRUE(runUntil([this] { return !table->getIsDealing(); }));
  EXPECT_FALSE(visible("PanelDrawInfo"));
  EXPECT_EQ(table->getDeckNode()->remainCards(), 31);
  EXPECT_EQ(table->playerScore, 0);
  EXPECT_EQ(table->opponentScore, 0);
}

TEST_F(OnlineDrawnHandTest, TheOpponentsDrawInItsTurnSaysSoOnThePanel) {
  playToTheLastCard();
  if (HasFatalFailure()) return;
  throwCard(table->getLastPlayer1DiscardNum());
  if (HasFatalFailure()) return;
  ASSERT_EQ(toAct(), kOpponentSeat);
  server->clearRequests();
  command("cmd_draw");
  EXPECT_TRUE(visible("PanelDrawInfo"));
  EXPECT_EQ(drawInfo("TextMessage"), "Opponent Want To Draw\nNew Round Will Start In");
  EXPECT_EQ(drawInfo("TextCountDownNewRound"), "4");
  EXPECT_EQ(askedWinner(), kOpponentId) << "the player dealt the drawn hand";
  EXPECT_EQ(sentCount("cmd_draw"), 0u);
}

}  // namespace
