#pragma once

#include <string>

#include "ui/BaseLayer.h"

namespace eng {
class Label;
namespace ui {
class Button;
class ImageView;
class Panel;
}  // namespace ui
}  // namespace eng

// The older in-game menu, built in code rather than from a layout: a translucent backdrop over
// the screen, the popup picture with a title, picture buttons for the main menu, a new game,
// the statistics and the rules, a close button, and a three-state game-speed toggle that starts
// at the state of the stored "GAME_SPEED". Only the close button acts (it removes the menu);
// the other buttons do nothing, and the toggle only shows its next state, storing nothing.
// Modal like every screen: it swallows the touches that reach it.
class GameMenu : public BaseLayer {
 public:
  static constexpr const char* kPopupPicture = "bg_popup.png";
  static constexpr const char* kFontName = "Kingthings_Foundation.ttf";
  static constexpr const char* kTitle = "MENU";
  static constexpr const char* kSpeedCaption = "Game Speed";
  // The toggle's pictures, one per state ("%d": the state).
  static constexpr const char* kSpeedPicture = "UI/GameMenu/speed%d.png";
  static constexpr int kSpeedStates = 3;
  // The backdrop's black and how much of it shows.
  static constexpr int kBackdropOpacity = 160;
  // Names of the pieces.
  static constexpr const char* kBackdrop = "LayerBackdrop";
  static constexpr const char* kPopup = "ImagePopup";
  static constexpr const char* kTextTitle = "TextTitle";
  static constexpr const char* kTextGameSpeed = "TextGameSpeed";
  static constexpr const char* kBtnGameSpeed = "btnGameSpeed";
  static constexpr const char* kBtnClose = "btnClose";

  // A new auto-released menu with every piece built; null when the layer cannot be made.
  static GameMenu* create();
  bool init() override;

  // The toggle's state for a stored "GAME_SPEED": 2 the third, 1 the second, any other the first.
  static int speedStateFor(int storedSpeed);
  // The state the toggle shows (0 to 2).
  int getSpeedState() const { return speedState; }

  void onClick(eng::Object* sender) override;
  // The screen base's re-layout, then the backdrop and the popup fit the turned screen.
  void orientationDidChange(eng::Object* sender) override;

 private:
  void build();
  eng::ui::Button* addButton(const char* name, const std::string& picture, const eng::Vec2& pos);
  eng::Label* addLabel(const char* name, const char* text, float size, const eng::Vec2& pos);
  // Covers the visible area with the backdrop and centres the popup on it.
  void place();
  void showSpeedState();

  eng::ui::Panel* backdrop = nullptr;     // the translucent cover, a child
  eng::ui::ImageView* popup = nullptr;    // "bg_popup.png", a child; the pieces sit on it
  eng::ui::Button* speedToggle = nullptr;  // a child of the popup
  int speedState = 0;                      // 0 to 2, shown by the toggle's picture
};
