#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/PlayerCallBack.h"
#include "rules/GameDetail.h"
#include "ui/BaseScene.h"

// The base of the card-table screen: a scene-filling screen (so the game-server client's events
// are pumped every frame while a table is shown) and a listener of the game-server client,
// registered for exactly the table's lifetime. It also carries the virtual operations that the
// card table overrides, and the listener notices the client may send.
class GamePlaySceneBase : public BaseScene, public PlayerCallBack {
 public:
  // gameState once the table's own inactivity notice ended the game.
  static constexpr int kGameStateOver = 4;
  static constexpr int kGameStatePlaying = 0;
  // The base turn timer's limit, seconds.
  static constexpr int kTurnTimeLimitSeconds = 40;
  // The variant value whose own turn timer and forfeit path the base keeps (never played here).
  static constexpr GMode kTimedMode = 2;
  static constexpr const char* kInactivityMessage = "Opponent Inactivity\nYou won the game";
  static constexpr const char* kLostConnectionTitle = "    Lost connection from server!    ";
  static constexpr const char* kLostConnectionMessage = " Play with another opponent? ";
  static constexpr const char* kWaitingMessage = "   Waiting For Opponent   \n\n";
  static constexpr const char* kForfeitQuestion = " Forfeit the current game? ";

  // Registers the table with the game-server client.
  GamePlaySceneBase();
  // Takes the table off the game-server client first, so no notice reaches a half-gone table.
  ~GamePlaySceneBase() override;

  void onEnterTransitionDone() override { BaseScene::onEnterTransitionDone(); }
  void onExitTransitionStart() override { BaseScene::onExitTransitionStart(); }
  // The per-frame step; empty here.
  void update(float dt) override {}
  bool init() override { return BaseScene::init(); }
  // Refuses touches while an action is under way.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  // Logs the score and menu buttons; "btnMainMenu" leaves the table.
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override { BaseScene::orientationDidChange(sender); }
  void orientationWillChange(eng::Object* sender) override {
    BaseScene::orientationWillChange(sender);
  }
  // Takes a share of the match and keeps the visible area.
  virtual bool initWithGameDetail(std::shared_ptr<GameDetail> detail);

  // ---- game-server notices -----------------------------------------------------------------
  void doFirstRollWithCustomDiceValue(int value1, int value2) override {}
  void setOpponentName(const std::string& name) override {}
  void doMoveSrcLaneIndexToDesLaneIndex(int srcLaneIndex, int desLaneIndex) override {}
  void initTokenBoardMapFromServer(const std::vector<std::vector<int>>& board) override {}
  // Another user left the room; the table reacts to "opponent_leave_table" instead.
  void opponentForfeitGame() override {}
  void setPlayerTurnTimeout(int seconds) override { playerTurnTimeout = seconds; }
  // Ends the game as won: sound and a match-won box (new match waits for another opponent,
  // main menu disconnects first).
  void opponentInactivityTimeout() override;
  // Asks whether to play another opponent: yes connects again, no goes to the main menu.
  void conectionLost() override;

  // The table's own bindings; empty here.
  virtual void loadSpecificControl() {}
  // A "ChangeSkin" listener, the timers' starting values, the per-frame step, then
  // loadSpecificControl.
  void loadControl();

  // Waits for another opponent on the game server, with a box whose cancel leaves the table.
  void waitingForOther();
  // The table lays itself out for a wide screen: a tablet, or landscape.
  bool fixLayout();
  // The end of a game: a vibration.
  void processGameOver();

  bool isGameOver() const { return gameState == kGameStateOver; }
  GameDetail* getGameDetail() const { return gameDetail.get(); }
  bool isActionRunning() const { return actionRunning; }
  void setActionRunning(bool running) { actionRunning = running; }
  int getPlayerTurnTimeout() const { return playerTurnTimeout; }

 protected:
  // The match; shared with the start that brought it and the tables of the next matches.
  std::shared_ptr<GameDetail> gameDetail;
  // kGameStatePlaying, or kGameStateOver once an inactivity notice ended the game.
  int gameState = kGameStatePlaying;
  // An action is under way: touches are refused and a forfeit waits kForfeitDelay.
  bool actionRunning = false;
  // Play time not yet reported to analytics, seconds; counted and reported by the table.
  float playTimeSeconds = 0.0f;
  // The base turn timer's limit, seconds.
  int turnTimeLimit = kTurnTimeLimitSeconds;
  // The turn time-out the server last set; kept, nothing reads it.
  int playerTurnTimeout = 0;

 private:
  // The server search for another opponent and its waiting box; needs nothing of a table.
  static void showWaitingForOther();
};
