#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../table/GamePlaySceneFixture.h"
#include "CardsFromText.h"
#include "gametest/PlayerBot.h"

namespace {

using gametest::BotHandResult;
using gametest::PlayerBot;
using gametest::cardsFromText;

// Far beyond the few turns each case plays.
constexpr double kMaxHandSeconds = 300.0;
constexpr int kStockAfterADeal = 31;

// A hand near its stock's end, laid out as a save of the player's draw: the hands, the stock
// (its last card is drawn first) and the match's first up-card; every other card lies in the
// pile under `pileTop`.
struct StockEndCase {
  const char* name;
  GMode variant;
  const char* upCard;
  const char* player;
  const char* computer;
  const char* stock;
  const char* pileTop;
  // The line the bot records for the hand, as the autoplay prints it.
  const char* expectedHand;
};

class EmptyStockHandTest : public GamePlaySceneTest {
 protected:
  // The table's first full turn saves the match; the save's cards are then replaced by the
  // case's and the computer's memory starts empty, as after a fresh hand.
  void saveHand(const StockEndCase& c) {
    ASSERT_NE(startMatch(c.variant, true), nullptr);
    ASSERT_TRUE(playUntil([&] {
      return toAct() == kPlayerSeat && phase() == HandPhase::kDraw && table->getHandsScored() == 0 &&
             table->getDeckNode()->isActivate() && table->getDeckNode()->remainCards() < kStockAfterADeal;
    }));
    ASSERT_TRUE(global()->hasSaveGame(GModeOnePlayer));
    const CardNumber upCard = gametest::cardFromText(c.upCard);
    CardDistributor cards;
    cards.vecPlayerHand = cardsFromText(c.player);
    cards.vecOpponentHand = cardsFromText(c.computer);
    cards.vecFullDeck = cardsFromText(c.stock);
    std::set<CardNumber> placed;
    for (const auto* list : {&cards.vecPlayerHand, &cards.vecOpponentHand, &cards.vecFullDeck}) {
      placed.insert(list->begin(), list->end());
    }
    const CardNumber top = gametest::cardFromText(c.pileTop);
    placed.insert(top);
    for (int suit = kSuitDiamonds; suit <= kSuitSpades; ++suit) {
      for (int rank = 1; rank <= 13; ++rank) {
        if (!placed.count(makeCard(suit, rank))) cards.vecDiscarded.push_back(makeCard(suit, rank));
      }
    }
    cards.vecDiscarded.push_back(top);
    ASSERT_EQ(placed.size() + cards.vecDiscarded.size() - 1, 52u) << "a card is placed twice";
    cards.firstDiscard = upCard;
    cards.save();
    GameDetail detail;
    detail.load();
    detail.firstDiscard = upCard;
    detail.save();
    std::unique_ptr<DecisionMaker> fresh(DecisionMaker::create(&detail, &cards));
    ASSERT_NE(fresh, nullptr);
    fresh->save();
    store()->setInt(GamePlayScene::kKeyLastPlayer1DiscardNum, kNoCard);
    store()->flush();
  }

  // A new process resumes the save; the bot plays until it has seen the hand end.
  void resumeAndPlay(PlayerBot& bot) {
    freshScene();
    table = nullptr;
    restart();
    table = newTable();
    ASSERT_TRUE(table->loadGame());
    while (bot.getState() == PlayerBot::State::kPlaying && bot.getHands().empty() &&
           bot.getElapsedSeconds() < kMaxHandSeconds) {
      bot.step();
      if (!bot.lastStepTapped()) bot.runFrame();
    }
  }
};

// The stock runs out in the hand's last turns and the hand still ends as the rules say: the
// draw button in the player's draw at 0 cards, or the computer's gin off the pile. The Oklahoma
// cases show the up-card beside the pile all along.
TEST_F(EmptyStockHandTest, TheBotPlaysTheHandToItsEndAfterTheStockRunsOut) {
  const char* noMelds = "KH QS JC 9H 7D 5C 3S KD 10C 8D";
  const char* noMeldsEither = "KS QD JD 9S 7H 5D 3C 10H 8C 6S";
  const StockEndCase cases[] = {
      // The player draws the last card (6C) and throws QD; the computer must take it and gins:
      // 25 and the player's 6 left. Its gin stops the turn circle while the stock lies empty.
      {"the computer gins off the pile after the player drew the last card", GModeOklahoma, "AC",
       "AH AS AD 2H 3H 4H 7S 8S 9S QD", "2C 3C 4C 5H 5D 5S 9D 10D JD KS", "6C", "KH",
       "hand 1: computer +31, score 0 : 31"},
      {"the player draws the last card; after the computer's forced take, the draw button",
       GModeClassic, "5H", noMelds, noMeldsEither, "2C", "QH", "hand 1: drawn, score 0 : 0"},
      {"two cards left, the computer has the last turn at the stock", GModeOklahoma, "5S", noMelds,
       noMeldsEither, "2C 4C", "QH", "hand 1: drawn, score 0 : 0"},
      {"the save's stock is empty: the draw button shows at once", GModeClassic, "5H", noMelds,
       noMeldsEither, "", "QH", "hand 1: drawn, score 0 : 0"},
  };
  for (const StockEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    saveHand(c);
    if (HasFatalFailure()) return;
    PlayerBot bot(nullptr, PlayerBot::Options());
    resumeAndPlay(bot);
    if (HasFatalFailure()) return;
    ASSERT_EQ(bot.getState(), PlayerBot::State::kPlaying) << bot.getError();
    ASSERT_EQ(bot.getHands().size(), 1u) << "no hand end within " << kMaxHandSeconds << " s";
    EXPECT_EQ(handResultText(bot.getHands()[0]), c.expectedHand);
    if (bot.getHands()[0].drawn) {
      // A drawn hand scores nothing and the next hand is dealt in full.
      EXPECT_EQ(table->getHandsScored(), 0);
      EXPECT_TRUE(runUntil([&] {
        return !table->getIsDealing() && table->getDeckNode()->remainCards() == kStockAfterADeal;
      }));
    } else {
      EXPECT_EQ(table->getHandsScored(), 1);
    }
    freshScene();
    table = nullptr;
  }
}

}  // namespace
