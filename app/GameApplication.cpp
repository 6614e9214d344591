#include "app/GameApplication.h"

#include "app/AppGlobal.h"
#include "app/AppRulesSettings.h"
#include "app/CustomEventName.h"
#include "app/GameConstants.h"
#include "app/GeneralFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "screens/LevelUpLayer.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"

GameApplication::~GameApplication() {
  eng::Engine::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  AppGlobal::disconnectToServer(false);
}

void GameApplication::initContextAttributes() {
  eng::ContextAttributes attributes;
  attributes.redBits = 8;
  attributes.greenBits = 8;
  attributes.blueBits = 8;
  attributes.alphaBits = 8;
  attributes.depthBits = 24;
  attributes.stencilBits = 8;
  attributes.multisamplingCount = 0;
  eng::View::setContextAttributes(attributes);
}

bool GameApplication::applicationDidFinishLaunching() {
  eng::Random::srand(static_cast<unsigned>(eng::Clock::wallSeconds()));
  eng::FileUtils::getInstance()->addSearchPath(kResourceFolder);
  GeneralFunction::sharedGeneralFunction();

  eng::Engine* engine = eng::Engine::getInstance();
  if (engine->getView() == nullptr) engine->setView(eng::View::create(kViewName));
  engine->setDisplayStats(false);
  engine->setFrameInterval(kFrameInterval);

  // The global state loads (and on the first run writes) every stored value; the metrics come
  // before the first screen, which is scaled with them.
  AppGlobal::getInstance()->calculateScreen();
  RulesSettings::setInstance(AppRulesSettings::getInstance());
  // A won match whose table ended before paying (the app was killed in its last reveal).
  GamePlayScene::payPendingMatchWin();
  engine->runWithScene(MainMenu::createScene());

  engine->getScheduler()->schedule([](float) { AppGlobal::connectToServer(); }, this,
                                   kConnectDelaySeconds, 0, kConnectDelaySeconds, false,
                                   kAppLaunchTimerKey);
  // Registered after the global state exists, so the first run's level-up shows no popup.
  // Never removed: it lives as long as the process.
  engine->getEventDispatcher()->addListenerWithFixedPriority(
      eng::CustomListener::create(CustomEventName::kLevelUp,
                                  [](eng::CustomEvent*) { LevelUpLayer::checkAndShowLevelUp(); }),
      kCustomEventPriority);
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  eng::Engine::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
  eng::Engine::getInstance()->startAnimation();
  AppGlobal::connectToServer();
}
