#include "screens/LevelUpLayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

bool LevelUpLayer::showing = false;

LevelUpLayer::~LevelUpLayer() { showing = false; }

void LevelUpLayer::checkAndShowLevelUp() {
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (showing || scene == nullptr) return;
  LevelUpLayer* popup = eng::createAutoreleased<LevelUpLayer>();
  if (popup == nullptr) return;
  showing = true;
  scene->addChild(popup, kDepth);
}
