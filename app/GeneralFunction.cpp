/*
 * Turns text commands and answers from the Java side into game actions and provides helpers for
 * delayed work, the loading box and circular pictures. A menu command comes in as a direct call or
 * as a custom event carrying a C string; both end in doMenuFunction, which acts on the current
 * table. Results go onward as custom events, message boxes or calls on a screen. The menu event is
 * heard only once the shared object exists, because init registers the listener. Deferred
 * callbacks that need that object look it up when they run.
 */
#include "app/GeneralFunction.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Application.h"
#include "engine/core/ClipNode.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Button.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "platform/NativeEntryPoints.h"
#include "screens/DailyBonusLayer.h"
#include "screens/InstructionLayer.h"
#include "screens/MainMenu.h"
#include "screens/MainMenuLayer.h"
#include "screens/SettingsLayer.h"
#include "screens/StatsLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr const char* kRewardTitle = "     Congratulation!     ";
constexpr const char* kRewardMessage = "You're rewarded %d coins.\n Press OK to get it :)";
constexpr const char* kLandscape = "landscape";
constexpr int kShowAllPolicy = 2;
constexpr unsigned int kCircleSegments = 32;
// A time-service answer is taken only for a time between 2000-01-01 and 3000-01-01.
constexpr int64_t kEarliestPlausibleTime = 946684800;
// Needs more than 32 bits, hence int64_t. Its 11 digits are also the most that kMaxTimeBodyLength
// lets through.
constexpr int64_t kLatestPlausibleTime = 32503680000;
constexpr long kHttpOk = 200;

eng::EventDispatcher* dispatcher() { return eng::Engine::getInstance()->getEventDispatcher(); }

void logTap(const char* event) {
  GeneralXBridge::logEventWithContenType(event, GeneralFunction::kButtonsTracked);
}

// The waiting box of the loading states: no message, no callback, no cancel button.
GeneralMessageBox* showWaitingBoxWithoutCancel(const std::string& title) {
  GeneralMessageBox* box = GeneralMessageBox::showWaitingCancelMessageBox(title, "", nullptr);
  if (box && box->getButtonCancel()) box->getButtonCancel()->setVisible(false);
  return box;
}

// Adds a screen to the table at the depth of screens opened during play.
template <typename Screen>
void openOnTable(GamePlayScene* table, const char* event) {
  logTap(event);
  if (Screen* screen = Screen::newInstance()) {
    table->addChild(screen, GeneralFunction::kScreenDepthOnTable);
  }
}

}  // namespace

std::atomic<GeneralFunction*> GeneralFunction::instance{nullptr};

GeneralFunction* GeneralFunction::sharedGeneralFunction() {
  GeneralFunction* shared = instance.load();
  if (!shared) {
    shared = new GeneralFunction();  // lives until the process ends
    // Published before init runs, so code that init reaches and that asks for the shared object
    // finds this one instead of building a second.
    instance.store(shared);
    shared->init();
  }
  return shared;
}

GeneralFunction* GeneralFunction::peekInstance() { return instance.load(); }

// The pointer is cleared before the release, so the destructor already sees no shared instance,
// and a second call finds null and does nothing.
void GeneralFunction::destroyInstance() {
  if (GeneralFunction* shared = instance.exchange(nullptr)) shared->release();
}

ServiceSettings& GeneralFunction::settings() {
  // Never destroyed: code that runs while the process ends still finds it.
  static auto* values = new ServiceSettings();
  return *values;
}

// The thread that builds the object is recorded as the engine thread, so first use must happen
// there.
GeneralFunction::GeneralFunction() { NativeEntryPoints::setEngineThreadToCurrent(); }

bool GeneralFunction::init() {
  if (!eng::Layer::init()) return false;
  initFacebook();
  eng::CustomListener* listener = eng::CustomListener::create(
      kMenuClickEvent, [](eng::CustomEvent* event) {
        // A null command is dropped; otherwise the text is copied into a std::string for the call,
        // so the sender's buffer need not outlive the event.
        const char* command = static_cast<const char*>(event->getUserData());
        if (command) doMenuFunction(command);
      });
  menuClickListener = listener;
  dispatcher()->addListenerWithFixedPriority(listener, kCustomEventPriority);
  return true;
}

// Repeat count 0 with the same value as interval and first delay gives a single run. The timer is
// identified by this object plus key, which is how cancelPendingSignUp finds it again.
void GeneralFunction::scheduleOnceOwn(const std::function<void()>& fn, float delay,
                                      const std::string& key) {
  // Not paused: this layer is never on stage, and its timers run whatever scene is shown.
  eng::Engine::getInstance()->getScheduler()->schedule([fn](float) { fn(); }, this, delay, 0,
                                                       delay, false, key);
}

// ---- menu commands -----------------------------------------------------------------------------

void GeneralFunction::doMenuFunction(const std::string& command) {
  GamePlayScene* table = AppGlobal::getGamePlayScene();
  if (!table) return;
  if (command == kMenuMainMenu) {
    sharedGeneralFunction()->goToMainMenu();
  } else if (command == kMenuNewGame) {
    logTap("Tap New Game Button");
    // The reference keeps the asked-about table alive while the box is open, so its address cannot
    // be reused by a newer table and the comparison in the callback stays reliable.
    eng::Ptr<GamePlayScene> held(table);
    GeneralMessageBox::showYesNoMessageBox("", kForfeitMessage,
                                           eng::CallbackAction::create([held] {
                                             // Only the table the question was about.
                                             if (AppGlobal::getGamePlayScene() == held.get()) {
                                               held->newGame();
                                             }
                                           }),
                                           nullptr);
  } else if (command == kMenuSettings) {
    openOnTable<SettingsLayer>(table, "Tap Setting Button");
  } else if (command == kMenuStatistics) {
    openOnTable<StatsLayer>(table, "Tap Statistics Button");
  } else if (command == kMenuHelp) {
    openOnTable<InstructionLayer>(table, "Tap Help Button");
  } else if (command == kMenuPlayAgain) {
    table->newGameWithCurrentGameMode();
  }
  // "Cancel" and anything else: nothing.
}

void GeneralFunction::goToMainMenu() {
  // The delay below runs as an action on this scene and can be lost with it. The guard therefore
  // asks whether the action is still alive, not just whether a menu is pending; otherwise one lost
  // action would block later commands.
  eng::Scene* running = eng::Engine::getInstance()->getRunningScene();
  if (!running) return;
  // A second command while the first one's menu is on its way builds nothing more.
  if (pendingMainMenu && pendingMainMenuAction &&
      (pendingMainMenuAction->isScheduled() || pendingMainMenuAction->isRunning())) {
    return;
  }
  showWaitingBoxWithoutCancel(kLoadingTitle);
  // Built now but not yet in any scene: the member reference keeps it alive until
  // showPendingMainMenu hands it over.
  pendingMainMenu = MainMenu::create();
  eng::Action* delay = eng::Sequence::create(
      eng::Delay::create(kMainMenuDelay),
      eng::CallbackAction::create([] { sharedGeneralFunction()->showPendingMainMenu(); }));
  pendingMainMenuAction = delay;
  running->runAction(delay);
  logTap("Tap Main Menu Button");
}

void GeneralFunction::showPendingMainMenu() {
  // The local reference keeps the menu alive while both members are cleared; with them empty, a
  // later command can start a new switch.
  eng::Ptr<MainMenu> menu = pendingMainMenu;
  pendingMainMenu = nullptr;
  pendingMainMenuAction = nullptr;
  if (!menu) return;
  menu->doScaleChildren();
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(menu);
  eng::Engine::getInstance()->replaceScene(scene);
}

// ---- alert answers, orientation ----------------------------------------------------------------

void GeneralFunction::showAlertCallback(const std::string& result) {
  // The reset needs no main menu, unlike the two new-game answers, which are dropped when no menu
  // layer exists.
  if (result == "ResetStatisticsYes") {
    raiseCustomEvent(CustomEventName::kResetStatistics);
    return;
  }
  const bool resume = result == "ConfirmNewgameYes";
  if (!resume && result != "ConfirmNewgameNo") return;  // "ConfirmForfeitgameYes" and others
  MainMenu* menu = AppGlobal::getMainMenuScene();
  MainMenuLayer* layer = menu ? menu->getMainMenuLayer() : nullptr;
  if (!layer) return;
  if (resume) {
    layer->doResumeGame(GModeOnePlayer);
  } else {
    layer->showGameModeLayer();
  }
}

void GeneralFunction::orientationDidChange(const std::string& orientation) {
  eng::View* view = eng::Engine::getInstance()->getView();
  if (!view) return;
  const eng::Size frame = view->getFrameSize();
  // Sizes are chosen by length, not swapped, so a repeated notice keeps them: a 640 x 1136 frame
  // becomes 1136 x 640 for landscape however often it is reported.
  const float longSide = std::max(frame.width, frame.height);
  const float shortSide = std::min(frame.width, frame.height);
  const bool landscape = orientation == kLandscape;
  const float width = landscape ? longSide : shortSide;
  const float height = landscape ? shortSide : longSide;
  if (eng::Application* app = eng::Application::getInstance()) {
    app->applicationScreenSizeChanged(static_cast<int>(width), static_cast<int>(height));
  }
  view->setFrameSize(width, height);
  view->setDesignResolutionSize(width, height, kShowAllPolicy);
  raiseCustomEvent(CustomEventName::kOrientationDidChange);
}

// ---- remote configuration -----------------------------------------------------------------------

void GeneralFunction::setFireBaseRemoteConfig(const std::string& json) {
  rapidjson::Document document;
  // Iterative parsing: a deeply nested text cannot exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
  // Text after the closing brace is a parse error too. Only the size is logged, and the stored
  // values stay as they were.
  if (document.HasParseError() || !document.IsObject()) {
    eng::log("KorvaneLog: remote configuration is not a JSON object (%zu bytes); ignored",
             json.size());
    return;
  }
  // Reads one integer member; false when absent, of another type or below minimum.
  auto readInt = [&document](const char* key, int minimum, int32_t& out) {
    // Each failing path leaves out untouched, so the value in force survives, and one bad key does
    // not stop the next from being read. An absent key is not logged.
    auto member = document.FindMember(key);
    if (member == document.MemberEnd()) return false;
    // True only for whole numbers that fit an int: 300 passes, while 300.0, "300" and 3000000000
    // are refused.
    if (!member->value.IsInt()) {
      eng::log("KorvaneLog: remote value %s is not a 32-bit integer; ignored", key);
      return false;
    }
    const int value = member->value.GetInt();
    if (value < minimum) {
      eng::log("KorvaneLog: remote value %s = %d is below %d; ignored", key, value, minimum);
      return false;
    }
    out = value;
    return true;
  };
  // A review period below 1 is a value of its own: the result panel then never asks.
  readInt("num_ask_for_review_on_game_win", INT32_MIN, numAskForReviewOnGameWin);
  readInt("num_max_lag_value", 1, numMaxLagValue);
  readInt("num_coins_reward_for_watched_video", 1, numCoinsRewardForWatchedVideo);
  // Read through a local because the setting is a bool: 0 turns it off and any other number,
  // negative ones included, turns it on.
  int32_t showCounter = 0;
  if (readInt("num_show_player_counter", INT32_MIN, showCounter)) {
    numShowPlayerCounter = showCounter != 0;
  }
}

// ---- reward video -------------------------------------------------------------------------------

void GeneralFunction::rewardForWatchedVideo(int coins) {
  // With the default of 300, coins = 0 offers 300 and coins = 50 offers 50. The amount is captured
  // by value, so a remote configuration arriving while the box is open cannot change what was
  // promised.
  const int amount = coins < 1 ? numCoinsRewardForWatchedVideo : coins;
  GeneralMessageBox::showOKMessageBox(kRewardTitle, AppGlobal::stringf(kRewardMessage, amount),
                                      eng::CallbackAction::create([amount] {
                                        UserController::addMainUserCoins(amount);
                                        BaseGameServer::getInstance()->submitUserStatistic();
                                      }));
}

void GeneralFunction::setVideoRewardAvailable(int available) {
  // Stored before the event is raised, so listeners read the new state.
  videoRewardAvailable = available != 0;
  raiseCustomEvent(CustomEventName::kUpdateRewardVideoButton);
}

// ---- daily bonus --------------------------------------------------------------------------------

void GeneralFunction::checkAndShowDailyBonus() {
  eng::Ptr<eng::HttpRequest> request = eng::makePtr<eng::HttpRequest>();
  request->setUrl(settings().timeServiceHost + kTimeServicePath);
  request->setRequestType(eng::HttpRequest::Type::GET);
  request->setTag(kTimeRequestTag);
  // The answer arrives later. peekInstance is used because sharedGeneralFunction would build a new
  // object for an answer that outlived the old one; here such an answer is dropped.
  request->setResponseCallback([](eng::HttpClient*, eng::HttpResponse* response) {
    if (GeneralFunction* shared = peekInstance()) shared->onTimeResponse(response);
  });
  eng::HttpClient::getInstance()->send(request);
}

// One trailing newline still fits after a ten-digit time: 1700000000 plus a newline is 11
// characters and yields 1700000000, while a further leading space makes 12 and yields -1.
int64_t GeneralFunction::parseTimeServiceBody(long status, const std::string& body) {
  // The whole body counts towards the limit, white space included.
  if (status != kHttpOk || body.size() > kMaxTimeBodyLength) return -1;
  size_t first = 0;
  size_t last = body.size();
  while (first < last && std::isspace(static_cast<unsigned char>(body[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(body[last - 1]))) --last;
  if (first == last) return -1;
  int64_t seconds = 0;
  // At most 11 digits get here, so seconds stays below 100000000000 and cannot overflow. Signs,
  // decimal points and inner white space end the parse with -1. The cast matters because isdigit
  // is undefined for most negative char values.
  for (size_t i = first; i < last; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(body[i]))) return -1;
    seconds = seconds * 10 + (body[i] - '0');
  }
  if (seconds < kEarliestPlausibleTime || seconds > kLatestPlausibleTime) return -1;
  return seconds;
}

void GeneralFunction::onTimeResponse(eng::HttpResponse* response) {
  if (!response) return;
  if (!response->isSucceed()) {
    eng::log("response failed");
    eng::log("error buffer: %s", response->getErrorBuffer());
    return;
  }
  const char* tag = response->getHttpRequest() ? response->getHttpRequest()->getTag().c_str() : "";
  eng::log("%s completed", tag);
  eng::log("response code: %ld", response->getResponseCode());
  // The bytes are copied by range, so no terminator is needed. Missing data becomes an empty body,
  // which parseTimeServiceBody refuses.
  const std::vector<char>* data = response->getResponseData();
  const std::string body = data ? std::string(data->begin(), data->end()) : std::string();
  const int64_t seconds = parseTimeServiceBody(response->getResponseCode(), body);
  if (seconds < 0) {
    eng::log("KorvaneLog: time service answer is not a time (%zu bytes); no daily bonus check",
             body.size());
    return;
  }
  DailyBonusLayer::checkAndShowDailyBonus(seconds);
}

// ---- loading box --------------------------------------------------------------------------------

GeneralMessageBox* GeneralFunction::getLoadingBox() const {
  // A box whose scene was replaced has no parent any more: it counts as gone.
  return loadingBox && loadingBox->getParent() ? loadingBox.get() : nullptr;
}

GeneralMessageBox* GeneralFunction::showLoadingBox(const std::string& text) {
  // Comes first so that the old box leaves the stage before its reference is overwritten;
  // otherwise it would stay open with its cancel button hidden.
  closeLoadingBox();
  loadingBox = showWaitingBoxWithoutCancel(text.empty() ? kConnectingTitle : text);
  return loadingBox;
}

void GeneralFunction::closeLoadingBox() {
  if (GeneralMessageBox* box = getLoadingBox()) box->removeFromParent();
  loadingBox = nullptr;
}

// ---- round avatars ------------------------------------------------------------------------------

eng::ClipNode* GeneralFunction::createCircleSprite(float radius, const std::string& file,
                                                    eng::Sprite* sprite) {
  eng::DrawNode* stencil = eng::DrawNode::create();
  stencil->drawSolidCircle(eng::Vec2(0, 0), radius, 0.0f, kCircleSegments, eng::Color4F());
  eng::ClipNode* clip = eng::ClipNode::create(stencil);
  // The circle is centred on the node's origin, so this shift makes radius 50 cover 0 to 100 on
  // both axes of the parent.
  clip->setPosition(radius, radius);

  eng::Sprite* content = nullptr;
  if (sprite) {
    // A new sprite is made so that the given one keeps its own parent. The frame is preferred
    // because it may be just a part of a larger texture.
    content = sprite->getSpriteFrame() ? eng::Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
                                       : eng::Sprite::createWithTexture(sprite->getTexture());
  } else if (!file.empty()) {
    content = eng::Sprite::create(file);
  }
  if (!content) return clip;
  const eng::Size size = content->getContentSize();
  // A zero size would make the scale divide by zero; the empty clip is returned instead, as for a
  // missing picture.
  if (size.width <= 0.0f || size.height <= 0.0f) return clip;
  // Each axis is scaled by itself: for radius 50 a 200 x 100 picture gets 0.5 and 1.0, so it fills
  // the square around the circle but loses its proportions.
  content->setScale(2.0f * radius / size.width, 2.0f * radius / size.height);
  content->setPosition(0.0f, 0.0f);
  clip->addChild(content);
  return clip;
}
