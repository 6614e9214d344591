#include <string>

#include "../table/ArrangedHandFixture.h"
#include "gametest/PlayerBot.h"

namespace {

using gametest::BotHandResult;
using gametest::PlayerBot;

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

class EmptyStockHandTest : public ArrangedHandTest {
 protected:
  // The case's cards as the save of the player's draw in a new match; the computer's memory
  // starts empty, as after a fresh hand.
  void saveHand(const StockEndCase& c) {
    ArrangedHand hand;
    hand.variant = c.variant;
    hand.player = c.player;
    hand.computer = c.computer;
    hand.stock = c.stock;
    hand.pileTop = c.pileTop;
    hand.upCard = c.upCard;
    saveArranged(hand);
  }

  // A new process resumes the save; the bot plays until it has seen the hand end.
  void resumeAndPlay(PlayerBot& bot) {
    ASSERT_NE(resumeSaved(), nullptr);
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
    leaveTable();
  }
}

}  // namespace
