#pragma once

#include "table/GamePlaySceneBase.h"

class GameDetail;

// The card table: a scene-filling screen that plays the hands and the match.
class GamePlayScene : public GamePlaySceneBase {
 public:
  // A new auto-released table for the caller to put in a scene.
  static GamePlayScene* newInstance();
  // Starts the match of the detail, which the table shares from then on.
  bool initWithGameDetail(GameDetail* detail) override;
  // Restores the saved offline match.
  void loadGame();
  // Forfeits the running match and starts a new one.
  void newGame();
  // Starts a new match with the settings of the current one.
  void newGameWithCurrentGameMode();
  // The double-tap setting changed (turnedOff: it was on): the player's hand drops a card
  // lifted by a first tap and lays its cards out again.
  virtual void playDoubleTapChanged(bool turnedOff);
};
