// "PlayAgain" at a running table: the next match on a new table with the same settings and a
// dealer drawn again, on every road the command takes (twice during the loading box, followed by
// "Main Menu", from the score pad, refused for the coins). The match settings are shared by the
// old table, the start in flight and the new table; none of these roads may free them early.
#include "GamePlaySceneFixture.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "screens/GameModeLayer.h"
#include "screens/MainMenu.h"
#include "table/ScorePadLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

// A scripted rand() answer that makes AppGlobal::yesOrNo(0.5) true (below 50) or false.
constexpr int kDrawYes = 10;
constexpr int kDrawNo = 90;

}  // namespace

class PlayAgainTest : public GamePlaySceneTest {
 protected:
  PlayAgainTest() { global()->setUserCoins(100000); }

  // An Oklahoma match at a wager of 300 to 150 points, dealt, the player holding the dealer
  // flag unless told otherwise.
  GamePlayScene* startPlayed(bool playerDeals = true) {
    GamePlayScene* made = startMatch(GModeOklahoma, playerDeals);
    if (!made) return nullptr;
    made->getMatchDetail()->minimumBet = 300;
    made->getMatchDetail()->winPoint = 150;
    EXPECT_TRUE(dealt());
    return made;
  }
  // The table of the running scene (null when none).
  static GamePlayScene* running() { return AppGlobal::getGamePlayScene(); }
  std::vector<GeneralMessageBox*> boxes() const {
    return childrenOf<GeneralMessageBox>(engine()->getRunningScene());
  }
  int boxesOfType(MSG_BOX_TYPE type) const {
    int n = 0;
    for (GeneralMessageBox* box : boxes()) n += box->getBoxType() == type;
    return n;
  }
  static void playAgain(int drawn) {
    eng::Random::scriptRand({drawn});
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuPlayAgain);
  }
  // The running table plays an Oklahoma match at 300 to 150 points, its deal done.
  void expectNextMatchOf(const GamePlayScene* old, bool playerDeals) {
    GamePlayScene* next = running();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old);
    ASSERT_NE(next->getMatchDetail(), nullptr);
    EXPECT_EQ(next->getMatchDetail()->gameMode, GModeOklahoma);
    EXPECT_EQ(next->getMatchDetail()->minimumBet, 300);
    EXPECT_EQ(next->getMatchDetail()->winPoint, 150);
    EXPECT_EQ(next->getMatchDetail()->getPlayerDealer(), playerDeals);
    table = next;
    ASSERT_TRUE(dealt());
    // The dealer flag's holder is offered the up-card first.
    EXPECT_EQ(phase(), HandPhase::kUpCardOffer);
    EXPECT_EQ(toAct(), playerDeals ? kPlayerSeat : kOpponentSeat);
    EXPECT_FALSE(GameModeLayer::isStartPending());
  }
};

TEST_F(PlayAgainTest, TheNextMatchKeepsTheSettingsAndDrawsTheDealerAgain) {
  struct Case {
    bool dealerBefore;
    int drawn;
    bool dealerAfter;
  } cases[] = {{true, kDrawNo, false}, {false, kDrawYes, true}, {true, kDrawYes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("dealer before ") + (c.dealerBefore ? "player" : "computer") +
                 ", drawn " + std::to_string(c.drawn));
    GamePlayScene* old = startPlayed(c.dealerBefore);
    ASSERT_NE(old, nullptr);
    playAgain(c.drawn);
    EXPECT_EQ(boxesOfType(MSG_BOX_WAITING_CANCEL), 1);
    host.runFor(0.8);
    expectNextMatchOf(old, c.dealerAfter);
    // The new table takes the wager of the new match once.
    const int coins = UserController::getMainUserCoins();
    host.runFor(2.0);
    EXPECT_EQ(UserController::getMainUserCoins(), coins - 300);
    freshScene();
  }
}

TEST_F(PlayAgainTest, ASecondPlayAgainDuringTheLoadingBoxStartsOneMatch) {
  GamePlayScene* old = startPlayed(true);
  ASSERT_NE(old, nullptr);
  playAgain(kDrawNo);
  host.runFor(0.3);
  playAgain(kDrawYes);
  EXPECT_EQ(boxesOfType(MSG_BOX_WAITING_CANCEL), 1);
  host.runFor(0.5);
  expectNextMatchOf(old, false);
  // And the match after it starts as well.
  GamePlayScene* second = running();
  playAgain(kDrawYes);
  host.runFor(0.8);
  expectNextMatchOf(second, true);
}

TEST_F(PlayAgainTest, MainMenuRightAfterPlayAgainLeavesWithoutStartingTheMatch) {
  for (double gap : {0.0, 0.1, 0.29}) {
    SCOPED_TRACE("Main Menu " + std::to_string(gap) + " s after PlayAgain");
    ASSERT_NE(startPlayed(), nullptr);
    playAgain(kDrawYes);
    host.runFor(gap);
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
    host.runFor(1.5);
    EXPECT_EQ(running(), nullptr);
    EXPECT_NE(AppGlobal::getMainMenuScene(), nullptr);
    EXPECT_FALSE(GameModeLayer::isStartPending());
    // The game-server client's reference went with the last table.
    EXPECT_TRUE(BaseGameServer::getInstance()->currentGameDetail.expired());
    freshScene();
  }
}

TEST_F(PlayAgainTest, TheScorePadsPlayAgainStartsTheNextMatch) {
  GamePlayScene* old = startPlayed(false);
  ASSERT_NE(old, nullptr);
  old->showScorePad();
  host.step();
  eng::Random::scriptRand({kDrawYes});
  ASSERT_TRUE(ui.tap("btnPlayAgain"));
  host.runFor(0.8);
  expectNextMatchOf(old, true);
}

TEST_F(PlayAgainTest, APlayAgainRefusedForTheCoinsLeavesTheTablePlaying) {
  struct Case {
    int wager;
    int coins;
    bool starts;
  } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {300, 299, false}, {300, 300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("wager " + std::to_string(c.wager) + ", coins " + std::to_string(c.coins));
    GamePlayScene* old = startPlayed();
    ASSERT_NE(old, nullptr);
    host.runFor(2.0);  // the first wager is taken
    old->getMatchDetail()->minimumBet = c.wager;
    global()->setUserCoins(c.coins);
    playAgain(kDrawYes);
    EXPECT_EQ(boxesOfType(MSG_BOX_OK), c.starts ? 0 : 1);
    EXPECT_EQ(boxesOfType(MSG_BOX_WAITING_CANCEL), c.starts ? 1 : 0);
    host.runFor(0.8);
    if (c.starts) {
      ASSERT_NE(running(), old);
    } else {
      // The refused table goes on with its match: its settings are still there to read.
      ASSERT_EQ(running(), old);
      ASSERT_NE(old->getMatchDetail(), nullptr);
      EXPECT_EQ(old->getMatchDetail()->gameMode, GModeOklahoma);
      EXPECT_EQ(old->getMatchDetail()->winPoint, 150);
      // Its OK only closes the box; the hand is then played to its end.
      ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
      host.runFor(0.5);
      EXPECT_TRUE(boxes().empty());
      table = old;
      EXPECT_TRUE(playUntil([&] { return old->showHandLayer != nullptr; }, 120.0));
    }
    freshScene();
  }
}
