#pragma once

#include "ui/BaseLayer.h"

class GameDetail;

// The variant, wager and computer-level screen.
class GameModeLayer : public BaseLayer {
 public:
  // A new auto-released screen for the caller to add.
  static GameModeLayer* newInstance();
  // Starts a match on a new table that shares the detail from then on.
  static void startGameWithGameDetail(GameDetail* detail);
};
