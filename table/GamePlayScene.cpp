#include "table/GamePlayScene.h"

GamePlayScene* GamePlayScene::newInstance() { return eng::createAutoreleased<GamePlayScene>(); }

bool GamePlayScene::initWithGameDetail(GameDetail* detail) {
  return GamePlaySceneBase::initWithGameDetail(detail);
}
void GamePlayScene::loadGame() {}
void GamePlayScene::newGame() {}
void GamePlayScene::newGameWithCurrentGameMode() {}
void GamePlayScene::playDoubleTapChanged(bool) {}
