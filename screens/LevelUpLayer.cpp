/*
 * Pays coins for levels gained since the last rewarded one, through a popup of which
 * checkAndShowLevelUp shows one at a time. The debt is the current whole level minus a stored
 * rewarded level, kept separately for registered users and guests. A click on the close button
 * leads from onClick to onDone, which counts the debt again, moves the stored level up and then
 * adds the coins. shownPopup links later checks to the open popup until its destructor clears it,
 * and settled lets one popup pay at most once.
 */
#include "screens/LevelUpLayer.h"

#include <algorithm>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "platform/GeneralXBridge.h"

namespace {

constexpr const char* kBtnClose = "btnClose";
// What the store answers for a profile without a rewarded level.
constexpr int kNoRewardedLevel = -1;

bool isRegistered() { return AppGlobal::getInstance()->getIsRegisteredUser(true) != 0; }

// Reads the record of whichever kind of user is active. setLastRewardedLevel picks by the same
// test, so a read followed by a write stays on one record as long as the registration state does
// not change in between.
int lastRewardedLevel() {
  AppGlobal* global = AppGlobal::getInstance();
  return isRegistered() ? global->getRegisteredUserLastRewardedLevel()
                        : global->getUserLastRewardedLevel();
}

void setLastRewardedLevel(int level) {
  AppGlobal* global = AppGlobal::getInstance();
  if (isRegistered()) {
    global->setRegisteredUserLastRewardedLevel(level);
  } else {
    global->setUserLastRewardedLevel(level);
  }
}

}  // namespace

bool LevelUpLayer::isRegistReaderObject = false;
LevelUpLayer* LevelUpLayer::shownPopup = nullptr;

LevelUpLayer::~LevelUpLayer() {
  // A popup made directly through newInstance is never entered in shownPopup, so its destruction
  // must not clear the entry of another one.
  if (shownPopup == this) shownPopup = nullptr;
}

bool LevelUpLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kShowEvent, GeneralFunction::kScreenTracked);
  return true;
}

// At level 7 with level 5 rewarded, 2 levels are unpaid; at level 3 with 5 rewarded, the
// difference of -2 becomes 0. This query can also write: a negative stored level is replaced by
// the current level, so such a profile starts with nothing owed.
int LevelUpLayer::getUnpaidLevels() {
  const int level = AppGlobal::wholeLevel(UserController::getMainUserLevel());
  int rewarded = lastRewardedLevel();
  if (rewarded < 0) {
    // Absent while the global state is still being set up (its first-run level), or damaged.
    if (rewarded != kNoRewardedLevel) {
      eng::log("KorvaneLog: stored rewarded level %d is no level; counted as %d", rewarded,
               level);
    }
    setLastRewardedLevel(level);
    rewarded = level;
  }
  // A level that went down (a reset, a server's record) owes nothing until it passes the
  // rewarded one again.
  return std::max(0, level - rewarded);
}

// While a registered user is active, the guest record is set to the guest's own level, so those
// levels are not owed when the guest record is used again. For a guest this does nothing, which
// leaves a real debt untouched.
void LevelUpLayer::markHiddenGuestLevelRewarded() {
  if (!isRegistered()) return;
  AppGlobal* global = AppGlobal::getInstance();
  global->setUserLastRewardedLevel(AppGlobal::wholeLevel(global->getUserLevel(true)));
}

LevelUpLayer* LevelUpLayer::checkAndShowLevelUp() {
  markHiddenGuestLevelRewarded();
  if (shownPopup) {
    // A further rise while the popup shows is paid with it: the number follows.
    shownPopup->refreshLevelText();
    return nullptr;
  }
  if (getUnpaidLevels() == 0) return nullptr;
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  LevelUpLayer* popup = newInstance();
  if (!popup) return nullptr;
  // Entered before the popup joins the scene, so a check made during addChild would find it and
  // not build a second one.
  shownPopup = popup;
  scene->addChild(popup, kDepth);
  return popup;
}

LevelUpLayer* LevelUpLayer::newInstance() {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  LevelUpLayer* popup = newScreen<LevelUpLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
  if (!popup) return nullptr;
  popup->screenTimeline = loader->createTimeline(kLayoutFile);
  // The timeline is optional: without it the popup is returned all the same, only without its
  // looping animation.
  if (popup->screenTimeline) {
    popup->runAction(popup->screenTimeline);
    popup->screenTimeline->play(kSpinAnimation, true);
  }
  return popup;
}

void LevelUpLayer::loadControl() {
  panelMain = getChildByNameRecursively<eng::ui::Panel>("PanelMain", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  textLevel = getChildByNameRecursively<eng::ui::Text>("TextLevel", this);
  refreshLevelText();
  particle = getChildByNameRecursively<eng::ParticleSystem>("Particle", this);
  if (particle) particle->resetSystem();
  orientationDidChange(nullptr);
}

void LevelUpLayer::refreshLevelText() {
  if (textLevel) {
    const int level = AppGlobal::wholeLevel(UserController::getMainUserLevel());
    textLevel->setString(AppGlobal::stringf("%d", level));
  }
}

void LevelUpLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node || node->getName() != kBtnClose) return;
  // Disabled at once so that further taps on the button do nothing; settled guards onDone as well.
  if (auto* button = dynamic_cast<eng::ui::Button*>(node)) button->setEnabled(false);
  onDone();
}

void LevelUpLayer::onDone() {
  if (settled) return;
  settled = true;
  markHiddenGuestLevelRewarded();
  // Counted now and not when the popup opened, so levels gained while it was showing are included:
  // opened for one level and closed after a second, it pays for 2.
  const int levels = getUnpaidLevels();
  if (levels > 0) {
    // The ledger first: whatever a coin listener does, these levels are never paid twice.
    setLastRewardedLevel(lastRewardedLevel() + levels);
    const long long coins = static_cast<long long>(levels) * kCoinsPerLevel;
    // The product is formed in 64 bits and capped at the largest 32-bit int, so the narrowing cast
    // cannot overflow into a negative amount.
    UserController::addMainUserCoins(static_cast<int>(std::min<long long>(coins, 2147483647LL)));
  }
  removeFromParentAndCleanup(true);
}

// Closes without paying. The stored rewarded level is not moved, so the levels stay owed and a
// later check can show the popup again; settled keeps a following onDone on this popup from
// paying.
void LevelUpLayer::onClickClose(eng::Object*) {
  settled = true;
  removeFromParentAndCleanup(true);
}

void LevelUpLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  eng::ui::doLayout(this);
}

void LevelUpLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void LevelUpLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }
