#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/StatisticsRecords.h"
#include "rules/GameDetail.h"
#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class TextField;
}
}  // namespace eng

// The variant and wager popup: the wager within the variant's range, the target points and
// the computer level, and from there an offline match or an online quick join. Its class also
// holds the one road by which every match starts (startGameWithGameDetail) and the offline
// starters of a variant with its stored settings.
class GameModeLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "GameModeLayer.csb";
  static constexpr const char* kReaderName = "GameModeLayerReader";
  // The start of a match: the loading box, then the new table after a short wait.
  static constexpr const char* kLoadingTitle = "            Loading...            ";
  static constexpr float kStartDelay = 0.7f;
  // Restores the in-game flag when a match is started from a running table (whose destruction
  // clears it after the new table was made).
  static constexpr const char* kDelayInitKey = "delayInitGamePlayScreen";
  static constexpr float kDelayInitSeconds = 0.5f;
  // Depths of what the popup opens on itself.
  static constexpr int kHelpDepth = 300;
  static constexpr int kMatchmakingDepth = 370;
  static constexpr int kRadioCount = 3;
  static constexpr const char* kDifficultyGroup = "SwitchDifficulty";
  static constexpr const char* kPointsGroup = "SwitchGamePoints";

  // The fixed range of one variant.
  struct VariantRange {
    GMode mode;
    int minBet;             // lowest wager
    int maxBet;             // highest wager
    const char* titleImage;  // the title picture of the popup
  };
  // The range of a variant, null for a mode outside Classic..Hollywood.
  static const VariantRange* rangeOf(GMode mode);
  // The wager step: 100 up to a minimum of 1,000, else a tenth of the minimum.
  static int wagerStep(int minBet);
  // A typed number: optional blanks and sign, then the leading digits, saturated to the int32
  // range; 0 when there are no digits.
  static int32_t parseDecimal(const std::string& text);
  // The stored default record of a variant (any other mode: Classic's).
  static GameDetailOnline& defaultsOf(GMode mode);

  // A new auto-released popup without a variant, for the caller to add; null when the layout
  // cannot be built.
  static GameModeLayer* newInstance();
  static bool isRegistReaderObject;

  bool init() override;
  // Binds the wager field and selects the stored computer level.
  void loadControl();
  // Shows one variant: its range and title, and its stored wager and target (the detail's own
  // wager and target are used only for a mode outside the four variants).
  void refreshUIWithGameDetail(GameDetailOnline detail);
  // Clamps the typed wager to the range, then to the player's coins, then to at least 1, and
  // stores it and the target as the variant's defaults.
  void saveSetting();

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;
  void onClickHelp(eng::Object* sender) {}
  void onClickClose(eng::Object* sender);

  // --- starting a match -----------------------------------------------------------------------
  // An offline match of the variant with its stored wager and target and a random dealer.
  static void playOfflineWithGameMode(GMode mode);
  // The detail of that offline match (new): the mode as given, the stored wager and target of
  // the variant (Classic's for any other mode).
  static std::shared_ptr<GameDetail> createOfflineDetail(GMode mode);
  static void onClickClassic(eng::Object* sender);
  static void onClickStraight(eng::Object* sender);
  static void onClickOklahoma(eng::Object* sender);
  static void onClickHollywood(eng::Object* sender);
  // The loading box, then 0.7 s later a new scene with a new table that shares the detail; the
  // start holds its share until then. Refused while another start is pending, and for an
  // offline match whose wager the player cannot pay (the not-enough-coins box); a refused or
  // cut-short start only lets its share go.
  static void startGameWithGameDetail(std::shared_ptr<GameDetail> detail);
  // A match start (or the resume of a saved match) runs: from the tap until its new scene is
  // made, or until the scene that waits for it goes away.
  static bool isStartPending();

  // Marks a start as pending for as long as it lives; the start sequence keeps it in its
  // delayed step, so the mark ends when that step runs or is dropped with its scene.
  class PendingStart {
   public:
    // Null while another start is pending.
    static std::shared_ptr<PendingStart> begin();
    ~PendingStart();
    PendingStart(const PendingStart&) = delete;
    PendingStart& operator=(const PendingStart&) = delete;

   private:
    explicit PendingStart(uint64_t serial) : serial(serial) {}
    uint64_t serial;  // the start it marks (only the newest one clears the mark)
  };

  // --- state (read by tests and the openers) --------------------------------------------------
  const GameDetailOnline& getGameDetailOnline() const { return gameDetailOnline; }
  int getMinBet() const { return minBet; }
  int getMaxBet() const { return maxBet; }
  int getSelectedPoints() const { return selectedPoints; }
  int getSelectedBet() const { return selectedBet; }

 private:
  friend class eng::ui::NodeReaderOf<GameModeLayer>;
  GameModeLayer() = default;

  // The popup opened without a variant holds Classic with an empty range: the wager buttons,
  // Close and the play buttons first load that variant's stored settings, so that nothing is
  // stored from the empty range.
  void ensureVariantLoaded();
  void changeWager(bool up);
  void selectPoints(int tag);
  void selectDifficulty(int level);
  void playFromPopup(const std::string& button);
  void showWager(int wager);

  GameDetailOnline gameDetailOnline;  // the variant shown and the request handed on
  int minBet = 0;          // lowest wager of the loaded variant
  int maxBet = 0;          // highest wager of the loaded variant
  int selectedPoints = 0;  // target points chosen
  int selectedBet = 0;     // wager after the last clamp
  bool variantLoaded = false;  // refreshUIWithGameDetail has run
  eng::ui::TextField* textFieldBet = nullptr;  // "TextFieldBet" (a child), may be absent
};
