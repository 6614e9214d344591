/*
 * Decides whether a bonus is due today, measures the streak from day marks in the key-value store,
 * and pays coins and level. checkAndShowDailyBonus gives the new popup its day key, so the mark
 * made later is for the day of opening even if midnight passes meanwhile. The two buttons, onDone
 * and onClickClose all end in settle, which marks the day, pays if asked and removes the popup.
 * The static shownPopup links opening and destruction and holds back a second popup.
 */
#include "screens/DailyBonusLayer.h"

#include <ctime>
#include <limits>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"

namespace {

constexpr const char* kBtnCollectBonus = "btnCollectBonus";
constexpr const char* kBtnClose = "btnClose";
constexpr float kLandscapePanelShare = 0.9f;
// The hour a look-back lands on: every calendar day has a noon, whatever its clock changes.
constexpr int kLookBackHour = 12;

eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }

// The local calendar time of the instant; false when it cannot be converted.
bool localTimeOf(int64_t seconds, std::tm& out) {
  // Guards the cast below where time_t is narrower than 64 bits: a 32-bit one ends at 2147483647,
  // and a larger value would turn into some other date.
  if (seconds < static_cast<int64_t>(std::numeric_limits<std::time_t>::min()) ||
      seconds > static_cast<int64_t>(std::numeric_limits<std::time_t>::max())) {
    return false;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  return localtime_r(&time, &out) != nullptr;
}

// Uses the raw tm fields, years since 1900 and months from 0. These keys are what the store holds,
// so another format would lose the marks already made and with them every running streak.
std::string keyOf(const std::tm& day) {
  return AppGlobal::stringf("%d-%d-%d", day.tm_year, day.tm_mon, day.tm_mday);
}

}  // namespace

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class, or linking fails.
constexpr int DailyBonusLayer::kRewardCoins[11];

bool DailyBonusLayer::isRegistReaderObject = false;
DailyBonusLayer* DailyBonusLayer::shownPopup = nullptr;

DailyBonusLayer::~DailyBonusLayer() {
  // The comparison matters for a popup made directly through newInstance: its destruction must not
  // clear the entry of another one on show.
  if (shownPopup == this) shownPopup = nullptr;
}

bool DailyBonusLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kShowEvent, GeneralFunction::kScreenTracked);
  return true;
}

std::string DailyBonusLayer::dayKeyOf(int64_t seconds) {
  std::tm day{};
  if (!localTimeOf(seconds, day)) return "";
  return keyOf(day);
}

int DailyBonusLayer::streakEndingOn(int64_t seconds) {
  std::tm today{};
  if (!localTimeOf(seconds, today)) return 1;
  // Starts at 1 for the day itself, marked or not. With yesterday and the day before marked but
  // not the day before that, it goes 1, 2, 3 and stops at 3.
  int streak = 1;
  // Calendar days back, not 86,400-second steps: a day of 23 or 25 hours neither skips a day
  // nor reads the same day twice.
  for (int back = 1; streak < kMaxStreak; ++back) {
    std::tm day = today;
    // This may reach 0 or less; mktime then moves it into the month before. From 1 March, one day
    // back is day 0, which becomes 28 or 29 February, and keyOf must read the fields only after
    // that.
    day.tm_mday -= back;
    day.tm_hour = kLookBackHour;
    day.tm_min = 0;
    day.tm_sec = 0;
    // Makes mktime work out daylight saving for that date instead of taking over today's setting.
    day.tm_isdst = -1;
    if (std::mktime(&day) == static_cast<std::time_t>(-1)) break;
    if (!store()->getBool(keyOf(day))) break;
    ++streak;
  }
  return streak;
}

DailyBonusLayer* DailyBonusLayer::checkAndShowDailyBonus(int64_t seconds) {
  if (shownPopup) return nullptr;
  const std::string today = dayKeyOf(seconds);
  if (today.empty()) {
    eng::log("KorvaneLog: time %lld cannot be converted to a local day; no daily bonus",
             static_cast<long long>(seconds));
    return nullptr;
  }
  if (store()->getBool(today)) return nullptr;
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  DailyBonusLayer* popup = newInstance();
  if (!popup) return nullptr;
  shownPopup = popup;
  // newInstance alone leaves the key empty and the streak 0; such a popup marks no day in settle
  // and would collect 0 coins.
  popup->dayKey = today;
  popup->setDaysContinueActive(streakEndingOn(seconds));
  scene->addChild(popup, kDepth);
  return popup;
}

DailyBonusLayer* DailyBonusLayer::newInstance() {
  return newScreen<DailyBonusLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

void DailyBonusLayer::loadControl() {
  panelMain = getChildByNameRecursively<eng::ui::Panel>("PanelMain", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  orientationDidChange(nullptr);
}

void DailyBonusLayer::setDaysContinueActive(int n) {
  daysContinue = n;
  // Buttons are only ever enabled here, so a later call with a smaller n does not turn the higher
  // days off again.
  for (int i = 1; i <= n; ++i) {
    auto* day = getChildByNameRecursively<eng::ui::Button>(AppGlobal::stringf(kDayButtonFormat, i),
                                                           this);
    if (day) day->setEnabled(true);
  }
}

void DailyBonusLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  if (node->getName() == kBtnCollectBonus) {
    settle(true);
  } else if (node->getName() == kBtnClose) {
    settle(false);
  }
}

void DailyBonusLayer::settle(bool pay) {
  // A second tap that arrives before the popup is gone ends here, so neither the mark nor the
  // payment is repeated.
  if (settled) return;
  settled = true;
  // The day counts before anything is paid, so no path pays it twice.
  if (!dayKey.empty()) {
    store()->setBool(dayKey, true);
    store()->flush();
  }
  if (pay) collect();
  removeFromParentAndCleanup(true);
}

void DailyBonusLayer::collect() {
  // Keeps the index inside the eleven entries of kRewardCoins. A streak of 3 pays 550 coins and 3
  // * 0.03 = 0.09 of level.
  const int streak = daysContinue < 0 ? 0 : (daysContinue > 10 ? 10 : daysContinue);
  UserController::addMainUserCoins(kRewardCoins[streak]);
  UserController::addMainUserLevel(static_cast<float>(streak * kExperiencePerDay));
  // Comes last, after both the coins and the level have been added.
  BaseGameServer::getInstance()->submitUserStatistic();
}

void DailyBonusLayer::onDone() { settle(false); }

void DailyBonusLayer::onClickClose(eng::Object*) { settle(false); }

void DailyBonusLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  if (panelMain) {
    if (isLandscape()) {
      panelMain->setScale(layoutScale * kLandscapePanelShare);
    } else {
      // Portrait only shrinks: a panel 800 wide in a visible width of 600 has its scale multiplied
      // by 0.75, while one that fits is left alone.
      const float width = getSizeInRealWorld(panelMain).width;
      if (width > visibleSize.width) {
        panelMain->setScale(panelMain->getScale() * visibleSize.width / width);
      }
    }
  }
  eng::ui::doLayout(this);
}

void DailyBonusLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void DailyBonusLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }
