#include "screens/MainMenuLayer.h"

MainMenuLayer* MainMenuLayer::newInstance() { return eng::createAutoreleased<MainMenuLayer>(); }

void MainMenuLayer::doResumeGame(GMode) {}
void MainMenuLayer::showGameModeLayer() {}
void MainMenuLayer::joinTableWithDetail(const GameDetailOnline&) {}
