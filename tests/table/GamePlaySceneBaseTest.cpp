/*
 * Drives the behaviour the card table takes from its base class: server listening, touch refusal,
 * opponent and connection events, and the menu buttons. Events are called directly on the table,
 * and the outcome is read from the message boxes of the running scene, the played effects and the
 * recorded Java calls. Calls qualified with GamePlaySceneBase:: run the base's own version even
 * where the table overrides it. Recorded calls are cleared just before the step under test, so
 * that earlier ones do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TablePanelsFixture.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "ui/GeneralMessageBox.h"

namespace {

class GamePlaySceneBaseTest : public TablePanelsFixture {
 protected:
  // Collected anew from the running scene on each call, so the result reflects the boxes present
  // at that moment.
  std::vector<GeneralMessageBox*> boxes() const {
    return childrenOf<GeneralMessageBox>(engine()->getRunningScene());
  }
  // Stands in for a tapped button: the tests hand it straight to onClick with nothing but its name
  // set, and it is never added to a scene.
  static eng::ui::Button* buttonNamed(const char* name) {
    eng::ui::Button* button = eng::ui::Button::create();
    button->setName(name);
    return button;
  }
  // Lets a box's pop-in finish so that its buttons can be hit.
  void settle() { host.runFor(0.5); }
};

TEST_F(GamePlaySceneBaseTest, TableIsAServerListenerExactlyWhileItExists) {
  BaseGameServer* server = BaseGameServer::getInstance();
  eng::Ptr<GamePlayScene> table(GamePlayScene::newInstance());
  // A plain pointer adds no reference, so it does not keep the table alive, and it still gives an
  // address to look up after the release.
  const PlayerCallBack* listener = table.get();
  EXPECT_TRUE(server->hasListener(listener));
  scene->addChild(table);
  host.step();
  // The scene gives up its reference, but the local `table` still holds one; registration follows
  // the object's lifetime, not its place in the scene.
  scene->removeChild(table);
  EXPECT_TRUE(server->hasListener(listener)) << "still alive, still registered";
  table = nullptr;
  EXPECT_FALSE(server->hasListener(listener));
}

TEST_F(GamePlaySceneBaseTest, TouchesAreRefusedWhileAnActionRuns) {
  GamePlayScene* table = openTable();
  // The base refuses touches while an action runs; the card table itself lets every touch
  // through to its cards and buttons.
  EXPECT_TRUE(table->GamePlaySceneBase::onTouchBegan(nullptr, nullptr));
  table->setActionRunning(true);
  EXPECT_FALSE(table->GamePlaySceneBase::onTouchBegan(nullptr, nullptr));
  EXPECT_FALSE(table->onTouchBegan(nullptr, nullptr));
}

TEST_F(GamePlaySceneBaseTest, ForfeitNoticeChangesNothingAndTimeoutIsKept) {
  GamePlayScene* table = openTable();
  // The checks at the end cover both this notice and the timeout: neither may open a box or end
  // the game.
  table->opponentForfeitGame();
  table->setPlayerTurnTimeout(25);
  EXPECT_EQ(table->getPlayerTurnTimeout(), 25);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(table->isGameOver());
}

TEST_F(GamePlaySceneBaseTest, OpponentInactivityWinsTheGame) {
  global()->setSoundOn(true);
  GamePlayScene* table = openTable();
  // Reset after the table has opened, so the comparison below sees only effects played from here
  // on and requires exactly one.
  eng::AudioEngine::getInstance()->reset();
  table->opponentInactivityTimeout();
  EXPECT_TRUE(table->isGameOver());
  EXPECT_EQ(eng::AudioEngine::getInstance()->getPlayedEffects(),
            std::vector<std::string>{"res/Sounds/GameWin.mp3"});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_MATCH_WIN);
  EXPECT_EQ(ui.text("MessageBoxMatchWinLose.TextMessage"), "Opponent Inactivity\nYou won the game");
  settle();
  // Another match: the player waits for an opponent, with a way out.
  ASSERT_TRUE(ui.tap("MessageBoxMatchWinLose.btnNewMatch")) << ui.lastError();
  settle();
  // Still one box: the waiting box has taken the place of the win box instead of lying on top of
  // it.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_WAITING_CANCEL);
  EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\n   Waiting For Opponent   \n\n\n");
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("MessageBox1.btnCancel")) << ui.lastError();
  EXPECT_TRUE(mainMenuAsked());
}

TEST_F(GamePlaySceneBaseTest, LostConnectionAsksForAnotherOpponent) {
  GamePlayScene* table = openTable();
  table->conectionLost();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_YES_NO);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Lost connection from server!");
  EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\n\n Play with another opponent? \n");
  // The box must finish its pop-in before the tap, or the button may not be hit.
  settle();
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("MessageBox1.btnNo")) << ui.lastError();
  EXPECT_TRUE(mainMenuAsked());
}

TEST_F(GamePlaySceneBaseTest, ButtonsOfTheBase) {
  auto detail = std::make_shared<GameDetail>();
  detail->gameMode = GModeOnePlayer;
  GamePlayScene* table = openTable(eng::createAutoreleased<GamePlayScene>());
  table->GamePlaySceneBase::initWithGameDetail(detail);
  // Compares addresses: the table must hand back the very object it was given, not a copy.
  EXPECT_EQ(table->getMatchDetail(), detail.get());

  eng::jni::clearRecordedCalls();
  table->GamePlaySceneBase::onClick(buttonNamed("btnScore"));
  table->GamePlaySceneBase::onClick(buttonNamed("btnMenu"));
  // The whole list is compared, so each click must log exactly one entry, in click order.
  EXPECT_EQ(analytics(), (std::vector<std::string>{
                             "Tap Shown ScorePad Button/Buttons Tracked",
                             "Tap Menu Button In GamePlay Screen/Buttons Tracked"}));

  // Set first so that the check after the click proves the click cleared it. In this mode the main
  // menu is requested at once, without a question.
  global()->setSaveGame(GModeOnePlayer, true);
  eng::jni::clearRecordedCalls();
  table->GamePlaySceneBase::onClick(buttonNamed("btnMainMenu"));
  EXPECT_FALSE(global()->hasSaveGame(GModeOnePlayer));
  EXPECT_TRUE(mainMenuAsked());
  EXPECT_TRUE(boxes().size() <= 1u) << "at most the loading box";
}

TEST_F(GamePlaySceneBaseTest, MainMenuOfTheTimedModeAsksFirst) {
  auto detail = std::make_shared<GameDetail>();
  detail->gameMode = GamePlaySceneBase::kTimedMode;
  GamePlayScene* table = openTable(eng::createAutoreleased<GamePlayScene>());
  table->GamePlaySceneBase::initWithGameDetail(detail);
  eng::jni::clearRecordedCalls();
  table->GamePlaySceneBase::onClick(buttonNamed("btnMainMenu"));
  // The click alone must not leave the table; since no request is recorded yet, the one found at
  // the end can only come from the Yes button.
  EXPECT_FALSE(mainMenuAsked());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\n Forfeit the current game? \n");
  settle();
  ASSERT_TRUE(ui.tap("MessageBox1.btnYes")) << ui.lastError();
  EXPECT_TRUE(mainMenuAsked());
}

}  // namespace
