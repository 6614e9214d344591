#pragma once

#include "ui/BaseLayer.h"

// The statistics screen: the local player's statistics, or the online opponent's.
class StatsLayer : public BaseLayer {
 public:
  // A new auto-released screen with the local player's statistics, for the caller to add.
  static StatsLayer* newInstance();
  // Refills the screen with the opponent seat of the current online table record.
  void loadOpponentStats();
};
