#pragma once

#include "ui/BaseLayer.h"

// The level-up popup. At most one shows at a time.
class LevelUpLayer : public BaseLayer {
 public:
  static constexpr int kDepth = 370;

  ~LevelUpLayer() override;
  // Unless a popup is showing, adds a new one to the running scene at depth 370.
  static void checkAndShowLevelUp();
  // A popup exists (from its creation by checkAndShowLevelUp until it is destroyed).
  static bool isShowing() { return showing; }

 private:
  static bool showing;
};
