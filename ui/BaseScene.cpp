/*
 * Runs a keyed timer that hands every tick to the shared game-server client's updateEvent.
 */
#include "ui/BaseScene.h"

#include "online/BaseGameServer.h"

BaseScene::~BaseScene() = default;

bool BaseScene::init() {
  schedule([this](float dt) { updateEvent(dt); }, kUpdateEventKey);
  return BaseLayer::init();
}

void BaseScene::updateEvent(float) { BaseGameServer::getInstance()->updateEvent(); }
