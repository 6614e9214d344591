#include "screens/MainMenu.h"

#include "engine/core/Scene.h"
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
