#pragma once

#include <cstdint>
#include <string>

#include "app/StatisticsRecords.h"
#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class Button;
class ImageView;
class Panel;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace eng

// The statistics and profile screen: the player's name, level with its bar, coins, avatar,
// registration date and game totals, with the reset of the offline statistics and (for a
// guest) the avatar choice; refilled by loadOpponentStats it shows the current online
// opponent's profile and flag instead, which nothing on the screen can change.
class StatsLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "StatsLayer.csb";
  static constexpr const char* kReaderName = "StatsLayerReader";
  static constexpr const char* kShowEvent = "Show Statistics Screen";
  static constexpr const char* kResetTitle = "Reset Statistics";
  static constexpr const char* kResetQuestion = "Do you want to reset?";
  static constexpr const char* kSincePrefix = "Player since: ";
  static constexpr const char* kDateFormat = "%d/%m/%Y";
  static constexpr const char* kDefaultFlag = "UI/CommonUI/flag/default.png";
  static constexpr int kAvatarChoiceDepth = 300;

  // A new auto-released screen with the player's own profile, for the caller to add; null
  // when the layout fails.
  static StatsLayer* newInstance();
  // The layer set-up, the analytics event of the screen and the "ResetStatistics" listener.
  bool init() override;

  // "Player since: " and the local date, or "" for a date that cannot be shown.
  static std::string registerDateText(int64_t milliseconds);
  // The flag picture of a country code: two or three letters, else the default flag.
  static std::string flagPictureFor(const std::string& country);

  void loadControl();
  // The player's level, name and totals (whatever block is passed).
  void loadLevelStats(GameStatistics stats);
  // Refills the screen with the opponent seat of the current table record; without one the
  // screen keeps what it shows.
  void loadOpponentStats();
  void loadCurrentLevelStats(int level);
  void onChangeLevel(int level);
  // Zeroes the offline statistics (blocks 0 to 3), stores them and shows the totals again.
  void onClickReset();
  void onClickClose(eng::Object* sender);

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;
  void onExitTransitionStart() override;

  bool isShowingOpponent() const { return showingOpponent; }

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<StatsLayer>;
  StatsLayer() = default;

  void drawMainAvatar();
  void drawOpponentAvatar();
  void drawAvatar(eng::Sprite* sprite);
  void showFigures(int64_t won, int64_t lost, int64_t gins, int64_t bigGins, int64_t undercuts,
                   int64_t highScore);
  void showLevel(float level);
  void setText(eng::ui::Text* text, const std::string& value);
  void askForReset();

  // Bound by loadControl; children of this screen (null when the layout lacks them).
  eng::ui::Panel* panelMain = nullptr;
  eng::ui::ScrollView* mainScrollView = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::Panel* panelTableInfo = nullptr;
  eng::ui::Text* textGamePlayed = nullptr;
  eng::ui::Text* textGameWon = nullptr;
  eng::ui::Text* textGameLost = nullptr;
  eng::ui::Text* textHandsPlayed = nullptr;
  eng::ui::Text* textHandsWon = nullptr;
  eng::ui::Text* textHighScore = nullptr;
  eng::ui::Text* textGameWinVSLost = nullptr;
  eng::ui::Text* textGins = nullptr;
  eng::ui::Text* textBigGins = nullptr;
  eng::ui::Text* textUndercuts = nullptr;
  eng::ui::Text* textHighestWin = nullptr;
  eng::ui::Text* textLevel = nullptr;
  eng::ui::Text* textCoin = nullptr;
  eng::ui::Text* textTitle = nullptr;
  eng::ui::Text* textDateRegister = nullptr;
  eng::ui::ImageView* imageAvatar = nullptr;
  eng::ui::Panel* panelAvatar = nullptr;
  eng::ui::Button* btnChangeAvatar = nullptr;
  eng::ui::Button* btnReset = nullptr;
  // The opponent's profile is shown: the player's own figures and avatar stay out of it.
  bool showingOpponent = false;
  bool opponentAvatarListened = false;  // the "AVATAR_OPPONENT_USER" listener is registered
};
