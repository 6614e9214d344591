// The main menu's actions: every button, the tap that centres a card, and the requests other
// parts of the game make to the menu (resume, the variant popup, matchmaking).
#include <algorithm>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "online/BaseGameServer.h"
#include "online/JoinTableLayer.h"
#include "platform/GeneralXBridge.h"
#include "screens/GameModeLayer.h"
#include "screens/InstructionLayer.h"
#include "screens/MainMenuLayer.h"
#include "screens/SettingsLayer.h"
#include "screens/StatsLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr const char* kPanelWrap = "PanelWrap";
constexpr const char* kTwoPlayerTitle = "A Match is in progress.";
constexpr const char* kTwoPlayerMessage = "Do you want to resume playing?";
constexpr int kPortA = 9933;
constexpr int kPortB = 9944;

const eng::Vec2 kMiddle(0.5f, 0.5f);

// The four variants as the menu's buttons know them.
struct MenuVariant {
  GMode mode;
  const char* online;
  const char* offline;
  const char* popup;
  // Serves twice in playVariant: as the least balance that may start the variant and as the wager
  // that replaces a stored one the player cannot pay.
  int minimumCoins;
  // Called with a null sender, so a starter cannot look at the button that was tapped.
  void (*offlineStarter)(eng::Object*);
};

// playVariant stops at the first row that knows the name, so a button name may stand in one row
// only.
const MenuVariant kVariants[] = {
    {GModeClassic, "btnPlayClassic", "btnPlayClassicOffline", "btnCreateClassic", 500,
     &GameModeLayer::onClickClassic},
    {GModeStraight, "btnPlayStraight", "btnPlayStraightOffline", "btnCreateStraight", 2000,
     &GameModeLayer::onClickStraight},
    {GModeOklahoma, "btnPlayOklahoma", "btnPlayOklahomaOffline", "btnCreateOklahoma", 1000,
     &GameModeLayer::onClickOklahoma},
    {GModeHollywood, "btnPlayHollywood", "btnPlayHollywoodOffline", "btnCreateHollywood", 5000,
     &GameModeLayer::onClickHollywood},
};

void logTap(const char* event) { GeneralXBridge::logEventWithContenType(event, GeneralFunction::kButtonsTracked); }

// Searches the subtree for a node of the kind.
template <typename T>
bool holds(eng::Node* root) {
  if (!root) return false;
  if (dynamic_cast<T*>(root)) return true;
  for (eng::Node* child : root->getChildren()) {
    if (holds<T>(child)) return true;
  }
  return false;
}

}  // namespace

// ---- checks -------------------------------------------------------------------------------------

bool MainMenuLayer::checkConditionForPlayGame(int minimum) {
  // The minimum itself is enough: 500 coins pass a minimum of 500, while 499 open the box. As a
  // refusal is shown to the player, this is no silent query.
  if (UserController::getMainUserCoins() >= minimum) return true;
  GeneralMessageBox::showOKMessageBox(kNoCoinsTitle, kNoCoinsMessage, nullptr);
  return false;
}

bool MainMenuLayer::isMatchmakingOpen() {
  eng::Engine* engine = eng::Engine::getInstance();
  // During a scene change the popup may already hang on the scene about to come on stage, so both
  // are searched.
  return holds<JoinTableLayer>(engine->getRunningScene()) || holds<JoinTableLayer>(engine->getNextScene());
}

template <typename Screen>
Screen* MainMenuLayer::openScreenOnce(int depth) {
  // Direct children are enough, as the addChild below puts the screen there; once it is removed,
  // the next tap can open a new one.
  for (eng::Node* child : getChildren()) {
    if (dynamic_cast<Screen*>(child)) return nullptr;  // one of its kind is open already
  }
  Screen* screen = Screen::newInstance();
  if (screen) addChild(screen, depth);
  return screen;
}

// ---- buttons ------------------------------------------------------------------------------------

void MainMenuLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string name = node->getName();
  // A true result means the tap is used up, even when no match began or the debug buttons are off,
  // so the chain below is not tried.
  if (playVariant(name) || runDebugButton(name, sender)) return;

  if (name == "btnNewGame") {
    logTap("New Game Button");
    showGameModeLayer();
  } else if (name == "btnPlayGInRummy") {
    startNewGame(GModeClassic);
  } else if (name == "btnResume" || name == "btnResumeLastSaveGame") {
    logTap("Tap Resume Button");
    if (AppGlobal::getInstance()->hasSaveGame(GModeOnePlayer)) doResumeGame(GModeOnePlayer);
  } else if (name == "btnTwoPlayer") {
    logTap("Two Player Button");
    if (AppGlobal::getInstance()->hasSaveGame(GModeTwoPlayer)) {
      // Both answers hold a counted reference, so the menu still exists when the player answers,
      // even if it has left the scene by then.
      eng::Ptr<MainMenuLayer> self(this);
      GeneralMessageBox::showYesNoMessageBox(
          kTwoPlayerTitle, kTwoPlayerMessage, eng::CallbackAction::create([self] {
            GeneralXBridge::iRateLogEvent();
            self->doResumeGame(GModeTwoPlayer);
          }),
          eng::CallbackAction::create([self] { self->startNewGame(GModeClassic); }));
    } else {
      startNewGame(GModeClassic);
    }
  } else if (name == "btnSetting") {
    openScreenOnce<SettingsLayer>(kScreenDepth);
    logTap("Tap Setting Button");
  } else if (name == "btnStatistics") {
    openScreenOnce<StatsLayer>(kScreenDepth);
    logTap("Tap Statistics Button");
  } else if (name == "btnHelp") {
    logTap("Tap Help Button");
    openScreenOnce<InstructionLayer>(kScreenDepth);
  } else if (name == "btnRate") {
    GeneralXBridge::rateApp();
    logTap("Tap Rate Button");
  } else if (name == "btnMoreGame") {
    GeneralXBridge::showMoreGames();
    logTap("Tap More Game Button");
  } else if (name == "btnGetFreeGame") {
    GeneralXBridge::getFreeGame();
    logTap("Tap Get Free Game Button");
  } else if (name == "btnGameCenter") {
    GeneralXBridge::showLeaderboard();
    logTap("Tap Game Center Button");
  } else if (name == "btnConnectFB") {
    GeneralFunction::sharedGeneralFunction()->doLoginFB();
  } else if (name == "btnShare") {
    GeneralFunction::sharedGeneralFunction()->doShareFBDialogLink();
  } else if (name == "btnWatchNow") {
    GeneralXBridge::sharedGeneralXBridge();
    GeneralXBridge::showRewardVideo();
  } else if (name == "btnTwoPlayerOnline") {
    GameModeLayer::onClickClassic(sender);
  }
}

bool MainMenuLayer::playVariant(const std::string& name) {
  for (const MenuVariant& variant : kVariants) {
    const bool online = name == variant.online;
    const bool offline = name == variant.offline;
    if (name == variant.popup) {
      if (!checkConditionForPlayGame(variant.minimumCoins)) return true;
      // The popup opens on the default bet and points, not on the stored ones.
      showGameModeLayer({variant.mode, GameDetail::kDefaultMinimumBet, GameDetail::kDefaultWinPoint,
                         0, false, true});
      return true;
    }
    if (!online && !offline) continue;
    // A reference, so a corrected wager changes the remembered settings themselves just before the
    // save. For Oklahoma, 1500 coins against a stored 3000 lower it to 1000 and the check passes;
    // with 300 coins it is lowered as well, but the check that follows refuses the start.
    GameDetailOnline& stored = GameModeLayer::defaultsOf(variant.mode);
    // A wager the player cannot pay (or a stored one below a coin) falls back to the minimum.
    if (UserController::getMainUserCoins() < stored.gameBet || stored.gameBet < 1) {
      stored.gameBet = variant.minimumCoins;
      AppGlobal::getInstance()->saveDefaultSettingGameMode();
    }
    if (!checkConditionForPlayGame(variant.minimumCoins)) return true;
    if (online) {
      openMatchmaking({variant.mode, stored.gameBet, stored.gamePoints, 0, false, false});
    } else {
      variant.offlineStarter(nullptr);
    }
    return true;
  }
  return false;
}

bool MainMenuLayer::runDebugButton(const std::string& name, eng::Object* sender) {
  static const char* const kDebugButtons[] = {"btnTest1",   "btnTestGame",   "btnTestSFS",
                                              "btnDisconnect", "btnLeaveRoom", "btnSwitchPort",
                                              "btnSwitchServer"};
  if (std::none_of(std::begin(kDebugButtons), std::end(kDebugButtons),
                   [&name](const char* button) { return name == button; })) {
    return false;
  }
  if (!BaseGameServer::settings().debugServerSwitch) {
    eng::log("KorvaneLog: %s ignored: the debug buttons are off", name.c_str());
    return true;
  }
  BaseGameServer* server = BaseGameServer::getInstance();
  if (name == "btnTest1") {
    GameModeLayer::onClickClassic(sender);
  } else if (name == "btnTestGame") {
    testQuickJoin();
  } else if (name == "btnTestSFS") {
    server->testFSF();
  } else if (name == "btnDisconnect") {
    server->disconnectToServer();
  } else if (name == "btnLeaveRoom") {
    server->leaveRoom();
  } else if (name == "btnSwitchPort") {
    switchServerPort(dynamic_cast<eng::ui::Button*>(sender));
  } else {
    // Reached only by btnSwitchServer. A name added to kDebugButtons needs a branch of its own
    // above, or it would switch the host.
    switchServerHost(dynamic_cast<eng::ui::Button*>(sender));
  }
  return true;
}

void MainMenuLayer::switchServerPort(eng::ui::Button* button) {
  BaseGameServer* server = BaseGameServer::getInstance();
  // Port B goes to A, and anything else goes to B, so a port that is neither joins the pair on the
  // first tap.
  server->serverPort = server->serverPort == kPortB ? kPortA : kPortB;
  if (button) button->setTitleText(AppGlobal::stringf("CurPort:%d", server->serverPort));
  server->disconnectToServer();
  server->connectToServer();
}

void MainMenuLayer::switchServerHost(eng::ui::Button* button) {
  BaseGameServer* server = BaseGameServer::getInstance();
  const GameServerSettings& settings = BaseGameServer::settings();
  // A host that is neither of the two becomes debugHost first; the next tap gives secondHost.
  server->serverHost = server->serverHost == settings.debugHost ? settings.secondHost : settings.debugHost;
  if (button) button->setTitleText(AppGlobal::stringf("CurSer:%s", server->serverHost.c_str()));
  server->disconnectToServer();
  server->connectToServer();
}

void MainMenuLayer::testQuickJoin() {
  openMatchmaking({GModeClassic, GameDetail::kDefaultMinimumBet, GameDetail::kDefaultWinPoint, 1, false,
                   false});
}

void MainMenuLayer::onEvent(eng::Object* sender, int) {
  // The page view of an older layout sends events here; nothing answers them.
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (node && node->getName() == "PageViewMenu") return;
}

void MainMenuLayer::onClickClose(eng::Object*) { removeFromParent(); }

// ---- tap to centre ------------------------------------------------------------------------------

void MainMenuLayer::onTouch(eng::Object* sender, TouchEventType type) {
  if (type != TouchEventType::ENDED) {
    // A new touch ends the tap scroll's hold, so dragging snaps to the centre card again and the
    // release can count as a fresh tap.
    isTapScrolling = false;
    return;
  }
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (isTapScrolling || !node || node->getName() != kPanelWrap || !listViewMenu) return;
  const long index = listViewMenu->getIndex(dynamic_cast<eng::ui::Widget*>(node->getParent()));
  // Marked before the scroll starts, so that the scroll's first notice already finds it and
  // onCarouselScrolled does not snap to a card on the way.
  isTapScrolling = true;
  listViewMenu->scrollToItem(index, kMiddle, kMiddle);
}

// ---- starts ---------------------------------------------------------------------------------------

void MainMenuLayer::startNewGame(GMode) {
  // The mode passed in is not used: this starts a Classic match whatever is asked. The pending
  // test comes before the coin test, so a second tap during a start is dropped without a box.
  if (GameModeLayer::isStartPending()) return;
  if (!checkConditionForPlayGame(GameDetail::kDefaultMinimumBet)) return;
  GameModeLayer::startGameWithGameDetail(
      GameDetail::create(GModeClassic, {}, {}, AppGlobal::yesOrNo(0.5f)));
}

void MainMenuLayer::doResumeGame(GMode slot) {
  logTap("Tap Resume Button");
  if (!AppGlobal::getInstance()->hasSaveGame(slot)) return;
  // Takes the mark that a match is starting, or gives null when another start holds it. The
  // callback below keeps a copy, so startNewGame and openMatchmaking stay blocked through the
  // delay.
  std::shared_ptr<GameModeLayer::PendingStart> pending = GameModeLayer::PendingStart::begin();
  if (!pending) {
    eng::log("KorvaneLog: a match is already starting; the resume is dropped");
    return;
  }
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return;
  GeneralMessageBox* box = GeneralMessageBox::showWaitingCancelMessageBox(kLoadingTitle, "", nullptr);
  if (box && box->getButtonCancel()) box->getButtonCancel()->setVisible(false);
  // Keeps the box valid until the callback, even if it is taken off the scene during the delay.
  eng::Ptr<GeneralMessageBox> loadingBox(box);
  // Runs on the scene, not on this layer, and captures no pointer to the menu, so closing the menu
  // during the delay does not stop the resume.
  scene->runAction(eng::Sequence::create(
      eng::Delay::create(kResumeDelay), eng::CallbackAction::create([pending, loadingBox]() mutable {
        GamePlayScene* table = GamePlayScene::newInstance();
        if (!table) {
          eng::log("KorvaneLog: the table could not be built; the saved match stays saved");
          // No scene change follows here, and the cancel button is hidden, so the box has to be
          // taken down by hand.
          if (loadingBox) loadingBox->removeFromParent();
        } else {
          // Loaded before replaceScene, so the table comes on stage with its match in place.
          table->loadGame();
          eng::Scene* next = eng::Scene::create();
          next->addChild(table);
          eng::Engine::getInstance()->replaceScene(next);
        }
        // Let go here and not left to the lambda's end, since the action may keep the lambda
        // longer. Resetting a captured copy is why the lambda is mutable.
        pending.reset();
      })));
}

void MainMenuLayer::showGameModeLayer() { openScreenOnce<GameModeLayer>(kGameModeDepth); }

void MainMenuLayer::showGameModeLayer(GameDetailOnline detail) {
  detail.isGameCustom = true;
  if (GameModeLayer* popup = openScreenOnce<GameModeLayer>(kGameModeDepth)) {
    popup->refreshUIWithGameDetail(detail);
  }
}

void MainMenuLayer::joinTableWithDetail(const GameDetailOnline& detail) { openMatchmaking(detail); }

void MainMenuLayer::openMatchmaking(const GameDetailOnline& detail) {
  // A pending start or an open popup drops the request silently, before the coin box could appear.
  // Further down, a bet of 0 or less still asks for one coin.
  if (GameModeLayer::isStartPending() || isMatchmakingOpen()) return;
  // Every match is paid from the coins: a request the player cannot pay is not sent.
  if (!checkConditionForPlayGame(std::max(detail.gameBet, 1))) return;
  JoinTableLayer* matchmaking = JoinTableLayer::newInstance();
  if (!matchmaking) return;
  // The details go in and the popup is added before the request is sent, so isMatchmakingOpen can
  // find the popup as soon as matchmaking runs.
  matchmaking->refreshUIWithGameDetail(detail);
  addChild(matchmaking, kMatchmakingDepth);
  if (detail.isPlayAgain) {
    matchmaking->playAgainGame();
  } else {
    matchmaking->quickJoinTable(detail);
  }
}
