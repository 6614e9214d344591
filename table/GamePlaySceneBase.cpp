/*
 * Handles what a match table shares whatever its rules: the button clicks, the game server's
 * notices and the ways back to the main menu. A table listens to the server from construction to
 * destruction, gets its match through initWithGameDetail, and starts its per-frame update in
 * loadControl. Server notices become message boxes whose callbacks reconnect, wait for another
 * opponent or leave.
 */
#include "table/GamePlaySceneBase.h"

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr const char* kScoreTapped = "Tap Shown ScorePad Button";
constexpr const char* kMenuTapped = "Tap Menu Button In GamePlay Screen";

void goToMainMenu() { GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu); }

// Drops the server connection before the menu opens; the callback for exits from an online table.
void disconnectAndGoToMainMenu() {
  AppGlobal::disconnectToServer(false);
  goToMainMenu();
}

}  // namespace

GamePlaySceneBase::GamePlaySceneBase() { BaseGameServer::getInstance()->addListeners(this); }

GamePlaySceneBase::~GamePlaySceneBase() {
  BaseGameServer::getInstance()->removeListeners(this);
  eng::log("~GamePlaySceneBase");
  stopAllActions();
}

// The detail arrives by value, so the move passes that reference on while the caller's own pointer
// stays valid.
bool GamePlaySceneBase::initWithGameDetail(std::shared_ptr<GameDetail> detail) {
  gameDetail = std::move(detail);
  refreshVisibleArea();
  return true;
}

// Claims a touch only while no action is running.
bool GamePlaySceneBase::onTouchBegan(eng::Touch*, eng::Event*) { return !actionRunning; }

void GamePlaySceneBase::loadControl() {
  addCustomEventListener(CustomEventName::kChangeSkin, [] {});
  // Set before scheduleUpdate, so the first update already sees a zero play time and the full turn
  // limit.
  playTimeSeconds = 0.0f;
  turnTimeLimit = kTurnTimeLimitSeconds;
  scheduleUpdate();
  loadSpecificControl();
}

// ---- buttons ------------------------------------------------------------------------------------

void GamePlaySceneBase::onClick(eng::Object* sender) {
  BaseScene::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btnScore") {
    GeneralXBridge::logEventWithContenType(kScoreTapped, GeneralFunction::kButtonsTracked);
  } else if (name == "btnMenu") {
    GeneralXBridge::logEventWithContenType(kMenuTapped, GeneralFunction::kButtonsTracked);
  } else if (name == "btnMainMenu") {
    // A table without a detail is treated as GModeOnePlayer.
    const GMode mode = gameDetail ? gameDetail->gameMode : GModeOnePlayer;
    // Modes other than kTimedMode clear their saved-match flag and leave at once; kTimedMode
    // leaves only through the question's callback.
    if (mode != kTimedMode) {
      AppGlobal::getInstance()->setSaveGame(mode, false);
      goToMainMenu();
      return;
    }
    GeneralMessageBox::showYesNoMessageBox(
        "", kForfeitQuestion, eng::CallbackAction::create(disconnectAndGoToMainMenu), nullptr);
  }
}

// ---- game-server notices ------------------------------------------------------------------------

void GamePlaySceneBase::opponentInactivityTimeout() {
  // The match is marked over before the box opens, not when the player answers it.
  gameState = kGameStateOver;
  AppGlobal::getInstance()->playEffect(SoundName::kGameWin);
  GeneralMessageBox::showMatchWinMessageBox(kInactivityMessage,
                                            eng::CallbackAction::create(showWaitingForOther),
                                            eng::CallbackAction::create(disconnectAndGoToMainMenu));
}

void GamePlaySceneBase::conectionLost() {
  GeneralMessageBox::showYesNoMessageBox(kLostConnectionTitle, kLostConnectionMessage,
                                         eng::CallbackAction::create(AppGlobal::connectToServer),
                                         eng::CallbackAction::create(goToMainMenu));
}

void GamePlaySceneBase::waitingForOther() { showWaitingForOther(); }

void GamePlaySceneBase::showWaitingForOther() {
  BaseGameServer::getInstance()->waitingForOther();
  GeneralMessageBox::showWaitingCancelMessageBox(
      "", kWaitingMessage, eng::CallbackAction::create(disconnectAndGoToMainMenu));
}

// True on an iPad in either orientation, but on a phone only in landscape.
bool GamePlaySceneBase::fixLayout() { return GeneralXBridge::isIpad() || isLandscape(); }

void GamePlaySceneBase::processGameOver() { GeneralXBridge::vibrate(); }
