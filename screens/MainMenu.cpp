/*
 * Builds the main-menu scene: createScene puts a new root into an engine scene, init hangs the
 * menu layer on the root, and requests from outside pass through the root to that layer. Without a
 * layer the root still runs.
 */
#include "screens/MainMenu.h"

#include "engine/core/Scene.h"
#include "engine/ui/LayoutComponent.h"
#include "screens/GameModeLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/MainMenuLayer.h"

eng::Scene* MainMenu::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (MainMenu* menu = create()) scene->addChild(menu);
  return scene;
}

MainMenu* MainMenu::create() { return eng::createAutoreleased<MainMenu>(); }

bool MainMenu::init() {
  if (!BaseScene::init()) return false;
  mainMenuLayer = MainMenuLayer::newInstance();
  if (mainMenuLayer) addChild(mainMenuLayer);
  return true;
}

void MainMenu::onEnterTransitionDone() {
  BaseScene::onEnterTransitionDone();
  LevelUpLayer::checkAndShowLevelUp();
}

void MainMenu::joinTableWithDetail(const GameDetailOnline& detail) {
  if (mainMenuLayer) mainMenuLayer->joinTableWithDetail(detail);
}

void MainMenu::onClickPlay(eng::Object*) {
  GameModeLayer* popup = GameModeLayer::newInstance();
  if (!popup) return;
  gameModeLayer = popup;
  const eng::Size size = popup->getContentSize();
  // An empty size would divide by zero. A 640-wide popup in a 1280-wide area gets an x scale of 2.
  if (size.width > 0.0f && size.height > 0.0f) {
    popup->setScale(visibleSize.width / size.width, visibleSize.height / size.height);
  }
  eng::ui::doLayout(popup);
  addChild(popup, kGameModeDepth);
}
