#pragma once

#include "ui/BaseLayer.h"

// The base of the root screens that fill a whole scene (the table and the main menu). While such
// a screen is on stage it pumps the game-server client's event queue once per frame, so that
// every server event handler runs on the main thread, inside that pump.
class BaseScene : public BaseLayer {
 public:
  // Timer key of the per-frame pump.
  static constexpr const char* kUpdateEventKey = "BaseScene::updateEvent";

  ~BaseScene() override;
  // Schedules the pump every frame, then the BaseLayer set-up.
  bool init() override;
  // Processes the game-server client's queued events; dt is not used.
  void updateEvent(float dt);
};
