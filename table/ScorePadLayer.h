#pragma once

#include <string>

#include "app/GeneralFunction.h"
#include "app/StatisticsRecords.h"
#include "table/ScorePadTally.h"
#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class Button;
class Panel;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace eng
class GameDetail;

// The match's score sheet, a modal screen over the table: the points of every hand each side
// won, their totals and, once the match is decided, the box and game bonuses and the final
// scores; in Hollywood a summary of the three games with a sheet per game. From it the player
// shares a picture of the screen, starts another match or goes back to the main menu.
// The opener builds it with newInstance, then calls loadControl with the match.
class ScorePadLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "ScorePadLayer.csb";
  static constexpr const char* kReaderName = "ScorePadLayerReader";
  // Depth of the sheet on the table.
  static constexpr int kDepth = 370;
  // Tag of every row copied from the template row.
  static constexpr int kRowTag = 10000;
  // Height of the scroll views, as a share of their parent, with and without the new-game panel.
  static constexpr float kScrollShareWithNewGame = 0.68f;
  static constexpr float kScrollShareWithoutNewGame = 0.84f;
  static constexpr const char* kShareMessageKey = "SHARE_MSG_IN_SCORE_PAD";
  static constexpr const char* kScreenshotFile = "screenshot.png";
  static constexpr const char* kScreenEvent = "Show Score Pad Screen";
  static constexpr const char* kScreenTracked = GeneralFunction::kScreenTracked;

  // Registers the reader once, builds the layout and fits it to the screen; null (logged)
  // when the layout cannot be built.
  static ScorePadLayer* newInstance();
  static bool isRegistReaderObject;

  // The screen base's set-up, then the screen's analytics event.
  bool init() override;

  // The screen base's empty binding, which newInstance runs; the opener binds with the match.
  using BaseLayer::loadControl;
  // Binds the sheet's nodes and fills it for the match (not owned; read while the sheet lives)
  // from the global state's round statistics.
  void loadControl(GameDetail* detail);
  // The title gets " - " and the variant's name.
  void addGameTyleString();
  // A new title ("YOU WON", "YOU LOSE") with the variant's name; shows the new-game panel.
  void setTextTitle(const std::string& title);
  // Shows or hides the new-game buttons; the scroll views take the room left.
  void setVisiblePanelNewGame(bool visible);
  // Fills the sheet with the hands of `stats` (in Hollywood also the summary of the games).
  void reloadDataWithRoundStatistics(const RoundStatistics& stats);
  // The sheet of Hollywood game 1, 2 or 3, with the back button to the summary.
  void loadGameDetailHollywood(int game);
  // Shares the picture at `file` when the capture succeeded.
  static void afterCaptured(bool succeeded, const std::string& file);

  void onClick(eng::Object* sender) override;
  // Closes the sheet; after a decided match the player goes back to the main menu.
  void onClickClose(eng::Object* sender);
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override { BaseLayer::orientationDidChange(sender); }
  void orientationWillChange(eng::Object* sender) override {
    BaseLayer::orientationWillChange(sender);
  }

  // 0 none yet, 1 the player, 2 the opponent: the winner of the last fill.
  int getWinner() const { return winner; }
  // The counting of the last fill.
  const ScorePadTotals& getTotals() const { return totals; }

 private:
  friend class eng::ui::NodeReaderOf<ScorePadLayer>;
  ScorePadLayer() = default;

  void fillHollywoodSummary();
  void fillTotals();
  void fillRows(const RoundStatistics& stats);
  void showSummary();
  // Draws the running scene into a picture and shares it once the file is written.
  void shareScreenshot();
  GMode variant() const;

  // Bound by loadControl; non-owning (nodes of this screen), null when the layout lacks them.
  eng::ui::Text* textTitle = nullptr;
  eng::ui::Text* textTotalPlayerScore = nullptr;
  eng::ui::Text* textPlayerGameBonusScore = nullptr;
  eng::ui::Text* textPlayerBoxBonusScore = nullptr;
  eng::ui::Text* textPlayerFinalScore = nullptr;
  eng::ui::Text* textTotalPhoneScore = nullptr;
  eng::ui::Text* textPhoneGameBonusScore = nullptr;
  eng::ui::Text* textPhoneBoxBonusScore = nullptr;
  eng::ui::Text* textPhoneFinalScore = nullptr;
  eng::ui::Panel* panelCell = nullptr;    // the row template
  eng::ui::Panel* panelBottom = nullptr;  // the totals below the rows
  eng::ui::Panel* panelNewGame = nullptr;
  eng::ui::ScrollView* mainScrollView = nullptr;
  eng::ui::ScrollView* mainScrollViewHollywood = nullptr;
  eng::ui::Button* btnBack = nullptr;
  eng::ui::Text* textPlayerScoreGame[kHollywoodGames] = {};
  eng::ui::Text* textPlayerWinHollywood = nullptr;
  eng::ui::Text* textPhoneScoreGame[kHollywoodGames] = {};
  eng::ui::Text* textPhoneWinHollywood = nullptr;
  // The inner size of the rows' scroll view as loaded: room for one row.
  eng::Size baseInnerSize;
  // The totals block's top margin as loaded.
  float baseBottomMargin = 0.0f;
  int winner = 0;
  ScorePadTotals totals;
  // The match shown; not owned.
  GameDetail* gameDetail = nullptr;
};

// The layout reader of the score pad.
using ScorePadLayerReader = eng::ui::NodeReaderOf<ScorePadLayer>;
