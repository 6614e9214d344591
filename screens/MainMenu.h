#pragma once

#include "app/StatisticsRecords.h"
#include "engine/core/Object.h"
#include "ui/BaseScene.h"

namespace eng {
class Scene;
}
class GameModeLayer;
class MainMenuLayer;

// The main-menu root: a scene-filling screen that holds the main-menu layer (and, while it
// runs, pumps the game-server client's events every frame).
class MainMenu : public BaseScene {
 public:
  static constexpr int kGameModeDepth = 300;

  // A new engine scene holding a new main-menu root, for the caller to run.
  static eng::Scene* createScene();
  // A new auto-released main-menu root; null when its set-up fails.
  static MainMenu* create();

  bool init() override;
  // On stage: a level-up reward not collected yet (its popup went with a scene or with the
  // process) is offered again.
  void onEnterTransitionDone() override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  // Forwards the request to the layer; nothing without one.
  void joinTableWithDetail(const GameDetailOnline& detail);
  // Opens the variant popup stretched over the whole scene.
  void onClickPlay(eng::Object* sender);
  void onClickExtras(eng::Object* sender) {}
  MainMenuLayer* getMainMenuLayer() const { return mainMenuLayer; }

 private:
  MainMenuLayer* mainMenuLayer = nullptr;  // a child of this root
  GameModeLayer* gameModeLayer = nullptr;  // a child of this root once onClickPlay opened it
};
