// The start of every match: the offline starters of a variant and the sequence that puts a new
// table on a new scene after the loading box.
#include <algorithm>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "screens/GameModeLayer.h"
#include "screens/MainMenuLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// The pending start, when one runs: its serial (0 when none).
uint64_t pendingSerial = 0;
uint64_t lastSerial = 0;

// The scene that shows the loading box and runs the wait: the running one, or the one about to
// run before the first frame.
eng::Scene* waitingScene() {
  eng::Engine* engine = eng::Engine::getInstance();
  return engine->getRunningScene() ? engine->getRunningScene() : engine->getNextScene();
}

// What the delayed step of a start holds: the mark, its share of the detail, and the loading
// box (taken down when no table can be made). Dropped with the old scene when that goes first,
// which ends the mark and lets the share go.
struct StartInFlight {
  std::shared_ptr<GameModeLayer::PendingStart> pending;
  std::shared_ptr<GameDetail> detail;
  eng::Ptr<GeneralMessageBox> loadingBox;
};

void putTableOnNewScene(StartInFlight& start) {
  GamePlayScene* table = GamePlayScene::newInstance();
  if (!table) {
    eng::log("KorvaneLog: the table could not be built; the match does not start");
    if (start.loadingBox) start.loadingBox->removeFromParent();
    return;
  }
  eng::Ptr<GamePlayScene> held(table);
  eng::Scene* scene = eng::Scene::create();
  eng::Engine::getInstance()->replaceScene(scene);
  GeneralFunction* services = GeneralFunction::sharedGeneralFunction();
  if (services->inGamePlayScene) {
    scene->scheduleOnce([](float) { GeneralFunction::sharedGeneralFunction()->inGamePlayScene = true; },
                        GameModeLayer::kDelayInitSeconds, GameModeLayer::kDelayInitKey);
  }
  table->initWithGameDetail(start.detail);
  scene->addChild(table);
}

}  // namespace

// ---- pending mark -------------------------------------------------------------------------------

std::shared_ptr<GameModeLayer::PendingStart> GameModeLayer::PendingStart::begin() {
  if (pendingSerial != 0) return nullptr;
  pendingSerial = ++lastSerial;
  return std::shared_ptr<PendingStart>(new PendingStart(pendingSerial));
}

GameModeLayer::PendingStart::~PendingStart() {
  if (pendingSerial == serial) pendingSerial = 0;
}

bool GameModeLayer::isStartPending() { return pendingSerial != 0; }

// ---- starters -----------------------------------------------------------------------------------

void GameModeLayer::playOfflineWithGameMode(GMode mode) {
  if (isStartPending()) return;
  const GameDetailOnline& stored = defaultsOf(mode);
  if (!MainMenuLayer::checkConditionForPlayGame(std::max(stored.gameBet, 1))) return;
  startGameWithGameDetail(createOfflineDetail(mode));
}

std::shared_ptr<GameDetail> GameModeLayer::createOfflineDetail(GMode mode) {
  const GameDetailOnline& stored = defaultsOf(mode);
  std::shared_ptr<GameDetail> detail = GameDetail::create(mode, {}, {}, AppGlobal::yesOrNo(0.5f));
  detail->minimumBet = stored.gameBet;
  detail->winPoint = stored.gamePoints;
  return detail;
}

void GameModeLayer::onClickClassic(eng::Object*) { playOfflineWithGameMode(GModeClassic); }
void GameModeLayer::onClickStraight(eng::Object*) { playOfflineWithGameMode(GModeStraight); }
void GameModeLayer::onClickOklahoma(eng::Object*) { playOfflineWithGameMode(GModeOklahoma); }
void GameModeLayer::onClickHollywood(eng::Object*) { playOfflineWithGameMode(GModeHollywood); }

void GameModeLayer::startGameWithGameDetail(std::shared_ptr<GameDetail> detail) {
  if (!detail) return;
  auto start = std::make_shared<StartInFlight>();
  start->detail = std::move(detail);
  start->pending = PendingStart::begin();
  if (!start->pending) {
    eng::log("KorvaneLog: a match is already starting; this start is dropped");
    return;
  }
  GameDetail& match = *start->detail;
  if (!match.isOnline) {
    // Offline the player pays the wager: at least one coin, and no more than the coins held.
    match.minimumBet = std::max(match.minimumBet, 1);
    if (!MainMenuLayer::checkConditionForPlayGame(match.minimumBet)) return;
  }
  eng::Scene* scene = waitingScene();
  if (!scene) {
    eng::log("KorvaneLog: no scene to start a match from");
    return;
  }
  GeneralMessageBox* box = GeneralMessageBox::showWaitingCancelMessageBox(kLoadingTitle, "", nullptr);
  if (box && box->getButtonCancel()) box->getButtonCancel()->setVisible(false);
  start->loadingBox = box;
  scene->runAction(eng::Sequence::create(
      eng::Delay::create(kStartDelay), eng::CallbackAction::create([start] {
        putTableOnNewScene(*start);
        start->pending.reset();
      })));
}
