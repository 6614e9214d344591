#pragma once

#include "ui/BaseLayer.h"

namespace eng {
class ParticleSystem;
namespace ui {
class Button;
class Panel;
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng

// The level-up popup: the new level, a looping animation and a particle effect. Closing it pays
// 400 coins for every whole level the profile in use has gained since its last reward, once;
// what was paid is kept in the store, so a popup lost with its scene or with the process is
// offered again on the next main menu. At most one shows at a time.
class LevelUpLayer : public BaseLayer {
 public:
  static constexpr int kDepth = 370;
  static constexpr int kCoinsPerLevel = 400;
  static constexpr const char* kLayoutFile = "LevelUpLayer.csb";
  static constexpr const char* kReaderName = "LevelUpLayerReader";
  static constexpr const char* kSpinAnimation = "SpinAnim";
  static constexpr const char* kShowEvent = "Show Level Up Screen";

  ~LevelUpLayer() override;
  // The layer set-up, then the analytics event of the screen.
  bool init() override;

  // Shows the popup on the running scene when the profile in use has whole levels without
  // their reward; with a popup already showing, refreshes its number instead. The popup just
  // shown, or null.
  static LevelUpLayer* checkAndShowLevelUp();
  // Builds the popup (its timeline running), not yet added; null when the layout fails.
  static LevelUpLayer* newInstance();
  // A popup exists (from its creation by checkAndShowLevelUp until it is destroyed).
  static bool isShowing() { return shownPopup != nullptr; }
  // Whole levels of the profile in use not yet rewarded (0 or more).
  static int getUnpaidLevels();

  void onClick(eng::Object* sender) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;
  void loadControl();
  // Pays the levels not yet rewarded (once) and removes the popup.
  void onDone();
  // Removes the popup, paying nothing.
  void onClickClose(eng::Object* sender);

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<LevelUpLayer>;
  LevelUpLayer() = default;

  // The whole level of the profile in use, in "TextLevel".
  void refreshLevelText();
  // While a registered player plays, the guest level rises along unseen; it is never paid, so
  // it counts as rewarded as it goes.
  static void markHiddenGuestLevelRewarded();

  static LevelUpLayer* shownPopup;  // the popup on show, or null; cleared by its destructor

  // Bound by loadControl; children of this popup.
  eng::ui::Panel* panelMain = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::Text* textLevel = nullptr;
  eng::ParticleSystem* particle = nullptr;
  bool settled = false;  // the reward was paid (or the popup closed): later taps do nothing
};
