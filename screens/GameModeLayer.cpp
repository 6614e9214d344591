#include "screens/GameModeLayer.h"

GameModeLayer* GameModeLayer::newInstance() { return eng::createAutoreleased<GameModeLayer>(); }

void GameModeLayer::startGameWithGameDetail(GameDetail*) {}
