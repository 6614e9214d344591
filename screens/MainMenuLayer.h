#pragma once

#include "app/StatisticsRecords.h"
#include "rules/GameDetail.h"
#include "ui/BaseLayer.h"

// The main menu's screen: variants, resume, profile and the ways into the other screens.
class MainMenuLayer : public BaseLayer {
 public:
  static MainMenuLayer* newInstance();
  // Resumes the saved match of the slot, when there is one.
  void doResumeGame(GMode slot);
  // Opens the variant and wager screen on this layer.
  void showGameModeLayer();
  // Opens matchmaking at once with the request (a rematch when isPlayAgain is set).
  void joinTableWithDetail(const GameDetailOnline& detail);
};
