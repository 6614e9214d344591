#include <string>

#include "../table/GamePlaySceneFixture.h"
#include "app/UserController.h"
#include "gametest/PlayerBot.h"
#include "table/ScorePadLayer.h"

namespace {

using gametest::PlayerBot;

// Far beyond the few hands the player needs to win one.
constexpr double kMaxPlaySeconds = 1800.0;

// How the table of a match won in its last hand ends.
enum class TableEnd {
  kResultPanelClosed,  // the player closes the result panel
  kKilled,             // the process dies during the reveal (nothing unflushed survives)
  kLeft,               // the player leaves the table during the reveal and starts a new match
};

struct WinningsCase {
  const char* name;
  TableEnd end;
};

class MatchWinningsTest : public GamePlaySceneTest {
 protected:
  static int coins() { return UserController::getMainUserCoins(); }
  static float level() { return UserController::getMainUserLevel(); }
  static int owedCoins() { return store()->getInt(GamePlayScene::kKeyPendingWinCoins); }

  // A Classic match one point short of the player's win: the bot plays (the result panel left
  // alone) until a hand decides it, and stops in that hand's reveal.
  void playToTheDecidingReveal() {
    // With the animations on the reveal lasts seconds, as a player sees it.
    global()->setAnimationOn(true);
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    ASSERT_TRUE(dealt());
    table->playerScore = table->getMatchDetail()->getWinGamePoint() - 1;
    PlayerBot::Options options;
    options.closeResultPanel = false;
    PlayerBot bot(nullptr, options);
    while (bot.getState() == PlayerBot::State::kPlaying && table->whoWinGame(-1, -1) == 0 &&
           bot.getElapsedSeconds() < kMaxPlaySeconds) {
      bot.step();
      if (!bot.lastStepTapped()) bot.runFrame();
    }
    ASSERT_EQ(bot.getState(), PlayerBot::State::kPlaying) << bot.getError();
    ASSERT_EQ(table->whoWinGame(-1, -1), 1) << "the player did not win the match";
    ASSERT_NE(table->showHandLayer, nullptr);
  }
};

// The winnings (twice the wager) and the experience of a match won in its last hand are paid
// exactly once, whether the result panel closes, the app is killed during the reveal (paid at
// the next start) or the player leaves the table before the panel (paid when a table next
// starts a match); every later start pays nothing.
TEST_F(MatchWinningsTest, AMatchWonInItsLastHandIsPaidExactlyOnceHoweverItsTableEnds) {
  const WinningsCase cases[] = {
      {"the result panel closes", TableEnd::kResultPanelClosed},
      {"the app is killed during the reveal", TableEnd::kKilled},
      {"the player leaves during the reveal", TableEnd::kLeft},
  };
  for (const WinningsCase& c : cases) {
    SCOPED_TRACE(c.name);
    playToTheDecidingReveal();
    if (HasFatalFailure()) return;
    const int wager = table->getMatchDetail()->minimumBet;
    int coinsBefore = coins();
    float levelBefore = level();
    const float experience = GamePlayScene::kMatchWinExperience * global()->getXPFactor();
    // The scoring's transaction owes the winnings; the decided match is no longer resumable.
    EXPECT_EQ(owedCoins(), 2 * wager);
    EXPECT_FALSE(global()->hasSaveGame(GModeOnePlayer));
    switch (c.end) {
      case TableEnd::kResultPanelClosed:
        // The panel fades in before its button takes a tap.
        ASSERT_TRUE(runUntil([&] {
          eng::Node* close = ui.find("MsgYouWin.btnCloseMsgWin");
          return ui.isVisible("MsgYouWin.btnCloseMsgWin") && close->getDisplayedOpacity() == 255;
        }));
        // The reveal has given the hand's own experience by now.
        levelBefore = level();
        EXPECT_TRUE(ui.tap("MsgYouWin.btnCloseMsgWin")) << ui.lastError();
        host.runFor(5.0);
        EXPECT_EQ(childrenOf<ScorePadLayer>(table).size(), 1u);
        EXPECT_EQ(coins(), coinsBefore + 2 * wager) << "paid at the panel";
        leaveTable();
        restart();
        break;
      case TableEnd::kKilled:
        leaveTable();
        restart();
        EXPECT_EQ(owedCoins(), 2 * wager);
        EXPECT_EQ(coins(), coinsBefore) << "nothing paid before the restart";
        EXPECT_TRUE(GamePlayScene::payPendingMatchWin()) << "the start pays what is owed";
        store()->flush();
        restart();
        break;
      case TableEnd::kLeft:
        leaveTable();
        EXPECT_EQ(coins(), coinsBefore) << "nothing paid while leaving";
        ASSERT_NE(startMatch(GModeClassic, true), nullptr);
        EXPECT_EQ(coins(), coinsBefore + 2 * wager) << "paid as the next match starts";
        // That match takes its wager.
        freshScene();
        coinsBefore -= wager;
        table = nullptr;
        restart();
        break;
    }
    EXPECT_EQ(owedCoins(), 0);
    EXPECT_EQ(coins(), coinsBefore + 2 * wager);
    EXPECT_FLOAT_EQ(level(), levelBefore + experience);
    // Later starts find nothing owed.
    EXPECT_FALSE(GamePlayScene::payPendingMatchWin());
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    EXPECT_EQ(coins(), coinsBefore + 2 * wager);
    leaveTable();
  }
}

}  // namespace
