// The two seat records of an online table after a scored hand: the level each seat gains per
// kind of hand, the match's coins and the games, gins, big gins and undercuts of the opponent.
#include "OnlineTableFixture.h"

#include "online/TableInfo.h"

namespace {

using gametest::cardsFromText;

// What one seat's record gained; level in units of the player's experience factor.
struct SeatChange {
  double level = 0;
  int chip = 0;
  int won = 0, lost = 0, gins = 0, bigGins = 0, undercuts = 0;
};

SeatChange changeOf(const Desk& before, const Desk& after, float factor) {
  SeatChange c;
  c.level = (after.level - before.level) / factor;
  c.chip = after.chip - before.chip;
  c.won = after.gameWon - before.gameWon;
  c.lost = after.gameLost - before.gameLost;
  c.gins = after.gameGins - before.gameGins;
  c.bigGins = after.gameBigGins - before.gameBigGins;
  c.undercuts = after.gameUndercut - before.gameUndercut;
  return c;
}

constexpr const char* kNoMelds = "AD 3D 5D 7D 9D 2C 4C 6C 8C 10C";
constexpr const char* kHeartsAceToTen = "AH 2H 3H 4H 5H 6H 7H 8H 9H 10H";
constexpr const char* kSpadesAceToTen = "AS 2S 3S 4S 5S 6S 7S 8S 9S 10S";

// Who ends the hand and how, after both passed the up-card and the player drew.
enum class Ending { kPlayerGin, kPlayerBigGin, kPlayerKnock, kOpponent };

struct SeatCase {
  const char* name;
  const char* mine;
  const char* theirs;
  const char* stockTop;  // the player's draw, then the opponent's
  Ending ending;
  const char* opponentCommand;  // for Ending::kOpponent
  int playerScore, opponentScore;
  SeatChange main, opponent;
};

class OnlineSeatRecordsTest : public OnlineTableTest {
 protected:
  void playHand(const SeatCase& c) {
    openTable(dealOf(c.mine, c.theirs, "QD", c.stockTop));
    if (HasFatalFailure()) return;
    table->playerScore = c.playerScore;
    table->opponentScore = c.opponentScore;
    offerToPlayer();
    table->onClickPass(nullptr);
    runFor(0.1);
    command("cmd_pass");
    settle();
    ASSERT_EQ(toAct(), kPlayerSeat);
    const CardNumber drawn = cardsFromText(c.stockTop).front();
    // A big gin is declared and scored as the drawn card lands.
    before[0] = *gsClient->tableInfo->mainDesk;
    before[1] = *gsClient->tableInfo->opponentDesk;
    table->deckNodePickedByPlayer(nullptr, nullptr);
    settle();
    switch (c.ending) {
      case Ending::kPlayerGin:
        ASSERT_TRUE(ui.tap("btnGoGin")) << ui.lastError();
        break;
      case Ending::kPlayerKnock:
        ASSERT_TRUE(ui.tap("btnKnock")) << ui.lastError();
        break;
      case Ending::kPlayerBigGin:
        break;
      case Ending::kOpponent:
        table->onTouchCardComponent(table->getPlayerNode()->getCardComponent(drawn),
                                    eng::ui::Widget::TouchEventType::ENDED);
        settle();
        command("cmd_pick_deck");
        settle();
        command(c.opponentCommand);
        break;
    }
    ASSERT_TRUE(runUntil([this] { return table->getHandsScored() == 1; }, 30));
  }

  Desk before[2];
};

TEST_F(OnlineSeatRecordsTest, EachSeatGainsByTheKindOfHandAndTheMatchEnd) {
  constexpr int kW = kWager;
  const SeatCase cases[] = {
      // gin 0.015 and the hand 0.02
      {"the player's gin", kHeartsAceToTen, kNoMelds, "JD", Ending::kPlayerGin, "", 0, 0,
       {0.035, 0}, {}},
      // big gin 0.018 and the hand 0.02
      {"the player's big gin", kHeartsAceToTen, kNoMelds, "JH", Ending::kPlayerBigGin, "", 0, 0,
       {0.038, 0}, {}},
      {"the opponent's gin", kNoMelds, kSpadesAceToTen, "KH QS", Ending::kOpponent, "cmd_gin", 0,
       0, {}, {0.035, 0, 0, 0, 1, 0, 0}},
      {"the opponent's big gin", kNoMelds, kSpadesAceToTen, "KH JS", Ending::kOpponent,
       "cmd_biggin", 0, 0, {}, {0.038, 0, 0, 0, 0, 1, 0}},
      // undercut 0.02 and the hand 0.02: the player's 2 against the knock's 4
      {"the player undercuts the opponent's knock", "AD 2D 3D KC QC JC 8S 8D 8C 2C",
       "AS 2S 3S 7D 7C 7H 9H 10H 4C KD", "5H JH", Ending::kOpponent, "cmd_knock", 0, 0,
       {0.04, 0}, {}},
      {"the opponent undercuts the player's knock", "AH 2H 3H 5S 5D 5C 9C 10C JC 2D",
       "6D 7D 8D 6S 7S 8S QH QS QC AC", "KH", Ending::kPlayerKnock, "", 0, 0, {},
       {0.04, 0, 0, 0, 0, 0, 1}},
      // and the match 0.05, twice the wager to the winner, the wager from the loser
      {"the player's gin wins the match", kHeartsAceToTen, kNoMelds, "JD", Ending::kPlayerGin, "",
       99, 0, {0.085, 2 * kW}, {0, -kW, 0, 1, 0, 0, 0}},
      {"the opponent's gin wins the match", kNoMelds, kSpadesAceToTen, "KH QS",
       Ending::kOpponent, "cmd_gin", 0, 99, {}, {0.085, kW, 1, 0, 1, 0, 0}},
  };
  // Above level 5 the experience factor is 0.5.
  global()->setUserLevel(7.0f);
  const float factor = global()->getXPFactor();
  ASSERT_FLOAT_EQ(factor, 0.5f);
  for (const SeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    playHand(c);
    if (HasFatalFailure()) return;
    const SeatChange seats[2] = {changeOf(before[0], *gsClient->tableInfo->mainDesk, factor),
                                 changeOf(before[1], *gsClient->tableInfo->opponentDesk, factor)};
    const SeatChange* expected[2] = {&c.main, &c.opponent};
    for (int seat = 0; seat < 2; ++seat) {
      SCOPED_TRACE(seat == 0 ? "the player's seat" : "the opponent's seat");
      EXPECT_NEAR(seats[seat].level, expected[seat]->level, 1e-4);
      EXPECT_EQ(seats[seat].chip, expected[seat]->chip);
      EXPECT_EQ(seats[seat].won, expected[seat]->won);
      EXPECT_EQ(seats[seat].lost, expected[seat]->lost);
      EXPECT_EQ(seats[seat].gins, expected[seat]->gins);
      EXPECT_EQ(seats[seat].bigGins, expected[seat]->bigGins);
      EXPECT_EQ(seats[seat].undercuts, expected[seat]->undercuts);
    }
  }
}

}  // namespace
