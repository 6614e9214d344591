#include "table/GamePlayScene.h"

GamePlayScene* GamePlayScene::newInstance() { return eng::createAutoreleased<GamePlayScene>(); }

bool GamePlayScene::initWithGameDetail(GameDetail*) { return true; }
void GamePlayScene::loadGame() {}
void GamePlayScene::newGame() {}
void GamePlayScene::newGameWithCurrentGameMode() {}
