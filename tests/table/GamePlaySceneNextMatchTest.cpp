// Continuing after a scored hand: the next hand on the same table while the match goes on, a new
// table for the next match with the same settings once it is decided ("PlayAgain" too), and
// only a box when the coins do not cover the wager.
#include "ArrangedHandFixture.h"

#include "app/UserController.h"
#include "engine/base/Random.h"
#include "table/ScorePadLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

using namespace arranged;
constexpr int kWager = 40;

class GamePlaySceneNextMatchTest : public ArrangedHandTest {
 protected:
  // The player's gin scores 100 from 60: with a target of 100 it decides the match (the
  // result panel closes by itself and the score pad opens), with 500 the match goes on.
  void playGin(GMode variant, int target) {
    ArrangedHand hand;
    hand.variant = variant;
    hand.player = kPlayerGin;
    hand.computer = kNoMelds;
    hand.pileTop = "4D";
    hand.playerScore = 60;
    hand.wager = kWager;
    hand.target = target;
    ASSERT_NE(resumeArranged(hand), nullptr);
    ASSERT_TRUE(ui.tap("btnGoGin")) << ui.lastError();
    ASSERT_TRUE(runUntil([&] { return table->getHandsScored() == 1 && table->isRoundOver; }));
    if (table->whoWinGame(-1, -1) > 0) {
      ASSERT_TRUE(runUntil([&] { return !childrenOf<ScorePadLayer>(table).empty(); }));
    }
  }
  // The table on the running scene.
  GamePlayScene* runningTable() const {
    const auto tables = childrenOf<GamePlayScene>(engine()->getRunningScene());
    return tables.empty() ? nullptr : tables.back();
  }
  // The box shows the title without its padding and the message between line breaks.
  bool notEnoughCoinsShown() const {
    return !childrenOf<GeneralMessageBox>(engine()->getRunningScene()).empty() &&
           ui.text("MessageBox1.TextTitle") == "Not enough coins to play." &&
           ui.text("MessageBox1.TextMessage").find(GamePlayScene::kNotEnoughCoinsMessage) !=
               std::string::npos;
  }
};

TEST_F(GamePlaySceneNextMatchTest, ContinuingAMatchThatGoesOnDealsTheNextHandOnTheSameTable) {
  playGin(GModeClassic, 500);
  if (HasFatalFailure()) return;
  GamePlayScene* before = table;
  table->doContinueGame();
  ASSERT_TRUE(dealt());
  host.runFor(1.0);
  EXPECT_EQ(runningTable(), before);
  EXPECT_EQ(table->playerScore, 160) << "the match's scores go on";
  EXPECT_EQ(table->getHandsScored(), 1);
  EXPECT_EQ(table->getPlayerNode()->getVecCards().size(), 10u);
  EXPECT_TRUE(table->getMatchDetail()->getPlayerDealer()) << "the hand's winner deals";
}

// The deciding hand's winner would deal; the next match draws its first dealer afresh, and
// keeps the variant, the wager and the target. The continue step and "PlayAgain" both start it.
TEST_F(GamePlaySceneNextMatchTest, ADecidedMatchStartsTheNextWithTheSameSettingsAndADrawnDealer) {
  struct Case {
    const char* name;
    unsigned seed;
    bool playAgain;
  };
  const Case cases[] = {{"continue, seed 1", 1, false}, {"continue, seed 2", 2, false},
                        {"continue, seed 3", 3, false}, {"PlayAgain, seed 4", 4, true},
                        {"PlayAgain, seed 5", 5, true}, {"PlayAgain, seed 6", 6, true}};
  bool dealers[2] = {false, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playGin(GModeOklahoma, 100);
    if (HasFatalFailure()) return;
    GamePlayScene* before = table;
    const GameDetail settings = *table->getMatchDetail();
    global()->setUserCoins(kWager);
    store()->flush();
    eng::jni::resetRecording();
    eng::Random::srand(c.seed);
    if (c.playAgain) {
      GeneralFunction::doMenuFunction("PlayAgain");
    } else {
      table->doContinueGame();
    }
    EXPECT_FALSE(notEnoughCoinsShown());
    ASSERT_TRUE(runUntil([&] { return runningTable() && runningTable() != before; }, 5));
    table = runningTable();
    ASSERT_TRUE(dealt());
    const auto& next = table->getMatchDetail();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameMode, GModeOklahoma);
    EXPECT_EQ(next->minimumBet, kWager);
    EXPECT_EQ(next->winPoint, settings.winPoint);
    EXPECT_EQ(table->playerScore, 0);
    EXPECT_EQ(table->opponentScore, 0);
    EXPECT_EQ(global()->getRoundStatistics().counts[kSidePlayer], 0);
    host.runFor(GamePlayScene::kWagerDelay + 0.1);
    EXPECT_EQ(UserController::getMainUserCoins(), 0) << "the next match takes its wager";
    EXPECT_EQ(table->getHandModel().getDealer(),
              next->getPlayerDealer() ? kPlayerSeat : kOpponentSeat);
    dealers[next->getPlayerDealer() ? 0 : 1] = true;
    leaveTable();
  }
  EXPECT_TRUE(dealers[0] && dealers[1]) << "the first dealer is drawn, not the last winner";
}

// With one coin less than the wager only the box shows: the table stays as it is. With the
// wager exactly the next match starts.
TEST_F(GamePlaySceneNextMatchTest, TheNextMatchNeedsCoinsOfAtLeastTheWager) {
  for (bool playAgain : {false, true}) {
    SCOPED_TRACE(playAgain ? "PlayAgain" : "continue");
    for (int coins : {kWager - 1, kWager}) {
      SCOPED_TRACE(coins);
      playGin(GModeClassic, 100);
      if (HasFatalFailure()) return;
      GamePlayScene* before = table;
      global()->setUserCoins(coins);
      store()->flush();
      if (playAgain) {
        GeneralFunction::doMenuFunction("PlayAgain");
      } else {
        table->doContinueGame();
      }
      const bool enough = coins >= kWager;
      EXPECT_EQ(notEnoughCoinsShown(), !enough);
      host.runFor(1.5);
      EXPECT_EQ(runningTable() != before, enough);
      if (!enough) {
        EXPECT_EQ(table->playerScore, 160) << "the table stays as it was";
        EXPECT_EQ(UserController::getMainUserCoins(), coins);
        ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
        host.runFor(0.5);
        EXPECT_TRUE(childrenOf<GeneralMessageBox>(engine()->getRunningScene()).empty());
        EXPECT_EQ(runningTable(), before) << "OK only closes the box";
      }
      leaveTable();
    }
  }
}

}  // namespace
