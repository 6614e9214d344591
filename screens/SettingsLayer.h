#pragma once

#include <string>

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class CheckBox;
class ImageView;
class Panel;
class ScrollView;
class TextField;
class Button;
}  // namespace ui
}  // namespace eng

// The settings screen: sound and computer level (stored at once), hand sorting, meld
// arrangement, discard by double tap, the three table themes and the guest's name (stored when
// the screen is left through Done or Close, which both save), Facebook log in and out, sharing,
// the feedback e-mail and the rules page.
class SettingsLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "SettingsLayer.csb";
  static constexpr const char* kReaderName = "SettingsLayerReader";
  static constexpr const char* kShowEvent = "Show Setting Screen";
  static constexpr const char* kShareMessageKey = "SHARE_MSG_IN_SETTING";
  static constexpr const char* kLostConnectionTitle = "       Lost Connection.       ";
  static constexpr const char* kLostConnectionMessage = "You can't logout at this time!";
  static constexpr int kBackgroundCount = 9;
  static constexpr int kCardBackCount = 6;
  static constexpr int kCardFaceCount = 3;
  static constexpr const char* kBackgroundThumbnail = "res/UI/Theme/Backgrounds/thumbnail/%d.png";
  static constexpr const char* kCardBackThumbnail = "res/UI/Theme/CardBacks/%d.png";
  static constexpr const char* kCardFaceThumbnail = "res/UI/Theme/Cards/%d/Hearts/1h.png";
  static constexpr int kHelpDepth = 370;
  // Longest guest name kept, in code points.
  static constexpr size_t kMaxGuestNameLength = 16;

  // A new auto-released screen for the caller to add; null when the layout fails.
  static SettingsLayer* newInstance();
  // The plain factory (the reader's way): a bare screen without its layout.
  static SettingsLayer* create();
  // The layer set-up, then the analytics event of the screen.
  bool init() override;

  // The guest name to store for what was typed: without control characters and invalid bytes,
  // trimmed, at most kMaxGuestNameLength code points; `kept` when nothing is left.
  static std::string cleanGuestName(const std::string& typed, const std::string& kept);

  void loadControl();
  // The three theme thumbnails from the indices being chosen.
  void refreshUI();
  // Name field and Facebook buttons for the account (and whether a table runs).
  void refreshLoginControls();
  // Stores the deferred settings and removes the screen.
  void onDone();
  // Closes the on-screen keyboard of both text fields.
  void closeKeyboard();
  // Removes the screen without saving (no control of the layout uses it).
  void onClickClose(eng::Object* sender);
  // With the keyboard open on a field, scrolls the field into view below "PanelGrab" (no
  // control of the layout uses it).
  void textFieldEvent(eng::Object* sender, int type);

  void onTouch(eng::Object* sender, TouchEventType type) override;
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;

  int getCurrentBackground() const { return currentBackground; }
  int getCurrentCardBack() const { return currentCardBack; }
  int getCurrentCardFace() const { return currentCardFace; }

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<SettingsLayer>;
  SettingsLayer() = default;

  void onSoundTapped(eng::ui::CheckBox* box);
  void onDifficultyTapped(eng::ui::CheckBox* box);
  void onMatchLengthTapped(eng::ui::CheckBox* box);
  void onDoubleTapTapped(eng::ui::CheckBox* box);
  void onLogOutTapped();
  // Moves a theme index on by one, wrapping after the last, and logs the tap.
  void advanceTheme(int& index, int count, const char* eventFormat);

  // Bound by loadControl; children of this screen (null when the layout lacks them).
  eng::ui::Panel* panelMain = nullptr;
  eng::ui::ScrollView* mainScrollView = nullptr;
  eng::ui::CheckBox* switchSound = nullptr;
  eng::ui::ImageView* imageBackgrounds = nullptr;
  eng::ui::ImageView* imageCardBacks = nullptr;
  eng::ui::ImageView* imageCardFaces = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::CheckBox* switchMelds = nullptr;
  eng::ui::CheckBox* switchSortBy = nullptr;
  eng::ui::CheckBox* switchPlayDoubleTap = nullptr;
  eng::ui::TextField* textFieldPlayerName = nullptr;
  eng::ui::TextField* textFieldComputer = nullptr;  // nothing reads or writes its text
  eng::ui::Button* btnLogOutFB = nullptr;
  eng::ui::Button* btnLogInFB = nullptr;
  int currentBackground = 0;  // background theme being chosen, 0..8
  int currentCardBack = 0;    // card-back theme being chosen, 0..5
  int currentCardFace = 0;    // card-face theme being chosen, 0..2
};
