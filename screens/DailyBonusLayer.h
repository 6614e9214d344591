#pragma once

#include <cstdint>
#include <string>

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class ImageView;
class Panel;
}  // namespace ui
}  // namespace eng

// The daily-bonus popup: coins and experience once per calendar day of the device's time zone,
// growing with the streak of consecutive days (up to five). A day counts once the player has
// collected the bonus or closed the popup; one popup shows at a time.
class DailyBonusLayer : public BaseLayer {
 public:
  static constexpr int kDepth = 370;
  static constexpr int kMaxStreak = 5;
  static constexpr double kExperiencePerDay = 0.03;
  // Coins by streak (index 0 unused; entries past kMaxStreak repeat the top reward).
  static constexpr int kRewardCoins[11] = {0, 200, 350, 550, 800, 1100, 1100, 1100, 1100, 1100,
                                           1100};
  static constexpr const char* kLayoutFile = "DailyBonusLayer.csb";
  static constexpr const char* kReaderName = "DailyBonusLayerReader";
  static constexpr const char* kShowEvent = "Show Daily Bonus Screen";
  static constexpr const char* kDayButtonFormat = "btnDay%d";

  ~DailyBonusLayer() override;
  // The layer set-up, then the analytics event of the screen.
  bool init() override;

  // Today (from seconds since 1970, as the time service gave them, in the device's time zone):
  // unless a popup shows or today already counts, opens the popup with the streak of counted
  // days before today. The popup, or null.
  static DailyBonusLayer* checkAndShowDailyBonus(int64_t seconds);
  // Builds the popup, not yet added; null when the layout fails.
  static DailyBonusLayer* newInstance();
  // The store key of the local calendar day of the instant ("124-2-5" for 5 March 2024); ""
  // when the instant cannot be converted.
  static std::string dayKeyOf(int64_t seconds);
  // Consecutive counted days ending with the day of the instant, which is counted as the first
  // whether it is marked or not; 1 to kMaxStreak.
  static int streakEndingOn(int64_t seconds);
  static bool isShowing() { return shownPopup != nullptr; }

  // The streak shown and paid; enables the day buttons 1 to n.
  void setDaysContinueActive(int n);
  int getDaysContinue() const { return daysContinue; }

  void onClick(eng::Object* sender) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;
  void loadControl();
  // Remove the popup (the day counts, nothing is paid).
  void onDone();
  void onClickClose(eng::Object* sender);

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<DailyBonusLayer>;
  DailyBonusLayer() = default;

  // Marks the popup's day as counted (once) and removes the popup; pays first when asked.
  void settle(bool pay);
  void collect();

  static DailyBonusLayer* shownPopup;  // the popup on show, or null; cleared by its destructor

  eng::ui::Panel* panelMain = nullptr;  // bound by loadControl; a child of this popup
  eng::ui::ImageView* imageBG = nullptr;
  int daysContinue = 0;  // the streak shown and paid, 1 to kMaxStreak
  std::string dayKey;    // the store key of the day this popup was opened for
  bool settled = false;  // collected or closed: later taps do nothing
};
