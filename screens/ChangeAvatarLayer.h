#pragma once

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class ImageView;
class ListView;
class Widget;
}  // namespace ui
}  // namespace eng

// The avatar choice: a guest picks one of the 18 built-in pictures. Done stores the number,
// rebuilds the guest's picture and tells the screens ("AVATAR_MAIN_USER"); Close stores nothing.
class ChangeAvatarLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "ChangeAvatarLayer.csb";
  static constexpr const char* kReaderName = "ChangeAvatarLayerReader";
  static constexpr const char* kAvatarPicture = "UI/CommonUI/Avatar/guestAvatar%d.png";
  static constexpr int kAvatarCount = 18;
  static constexpr float kCentreDelay = 0.05f;

  // A new auto-released screen for the caller to add; null when the layout fails.
  static ChangeAvatarLayer* newInstance();
  // The layer set-up, then "onClickClose" for the layout's callbacks.
  bool init() override;

  // The avatar number a stored text names: its decimal value, 0 for anything but digits.
  static int avatarNumberOf(const std::string& stored);

  void loadControl();
  // Shows the tick of that item alone (every tick hidden for null or a stranger).
  void setFocusItemInListView(eng::ui::Widget* item);
  void onClickClose(eng::Object* sender);
  void fixLayout() {}

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;

  int getSelectedAvatar() const { return selectedAvatar; }

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<ChangeAvatarLayer>;
  ChangeAvatarLayer() = default;

  void storeChoice();

  // Bound by loadControl; children of this screen.
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::ListView* listViewItem = nullptr;
  eng::ui::Widget* focusedItem = nullptr;  // the item of the avatar stored at opening, or null
  int selectedAvatar = 1;                  // the number chosen, 1..18 once an item is tapped
};
