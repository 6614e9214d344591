#pragma once

#include "app/StatisticsRecords.h"
#include "engine/core/Object.h"
#include "ui/BaseScene.h"

namespace eng {
class Scene;
}
class MainMenuLayer;

// The main-menu root: a scene-filling screen that holds the main-menu layer.
class MainMenu : public BaseScene {
 public:
  // A new engine scene holding a new main-menu root, for the caller to run.
  static eng::Scene* createScene();
  // A new auto-released main-menu root.
  static MainMenu* create();

  bool init() override;
  // On stage: a level-up reward not collected yet (its popup went with a scene or with the
  // process) is offered again.
  void onEnterTransitionDone() override;
  // Forwards the request to the layer; nothing without one.
  void joinTableWithDetail(const GameDetailOnline& detail);
  MainMenuLayer* getMainMenuLayer() const { return mainMenuLayer; }

 private:
  MainMenuLayer* mainMenuLayer = nullptr;  // a child of this root
};
