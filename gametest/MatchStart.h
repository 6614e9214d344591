#pragma once

#include <functional>
#include <string>

#include "engine/test/Ui.h"
#include "rules/GameDetail.h"

// How the player bot's runs start an offline match: the settings a player chooses before it
// (animation speed) and the seed of chance, then the road a user takes from the main menu: the
// resume button, or the variant's card, its popup (wager, target points, computer level) and
// its play button.
namespace gametest {

struct MatchSettings {
  GMode variant = GModeClassic;
  // Computer level: 0 easy, 1 medium, 2 hard; chosen in the variant popup.
  int level = 2;
  // The wager typed into the popup; 0 keeps the popup's own.
  int wager = 0;
  // Target points chosen in the popup (10, 50 or 100 where it offers them); 0 keeps its own.
  int target = 0;
  // Animation speed factor; 0 turns the animations off.
  float animationSpeed = 0.0f;
  // Seed of every source of chance (the deal, the computer, the table's delays). The game draws
  // its chance from the wall clock's second, so on the virtual clock the seed also sets the
  // virtual date; in real time chance follows the real clock.
  unsigned seed = 1;
};

// "classic", "straight", "oklahoma" or "hollywood", or the variant's number 3 to 6; false otherwise.
bool parseVariant(const char* text, GMode& out);
const char* variantName(GMode variant);

// Stores the animation speed as the settings screen does, and seeds chance.
void applySettings(const MatchSettings& settings);

// The saved offline match exists (the main menu offers to resume it).
bool hasSavedMatch();

// Replaces the wager that the open variant popup's "TextFieldBet" shows by `wager`: the shown
// text erased key by key, as a user does, then the wager typed. "" when the field then shows
// the wager, else what went wrong.
std::string typeWager(eng::test::Ui& ui, int wager);

// Walks from the main menu (or the first-run intro over it) to a running table through the UI
// driver, as a user does, waiting for each screen to answer. Each road fails with the reason in
// error() when a screen does not come or refuses (too few coins for the wager).
class MenuRoad {
 public:
  // `stepFrame` runs one frame of `frameSeconds`; null: the engine's own step.
  MenuRoad(eng::test::Ui::FrameStepper stepFrame, double frameSeconds);

  // A new match of the settings' variant through its card and popup.
  bool startNew(const MatchSettings& settings);
  // The saved match through the main menu's resume button.
  bool resume();

  const std::string& error() const { return failure; }
  long getFrames() const { return frames; }

 private:
  void runFrame();
  // Runs frames until `done` holds; false after `seconds` without it.
  bool waitFor(const std::function<bool()>& done, double seconds);
  void waitSeconds(double seconds);
  // The main menu's carousel shows with nothing laid over it (the intro and the daily bonus
  // closed on the way).
  bool reachMainMenu();
  // Scrolls the carousel until the variant's card is the centred one.
  bool centreCard(GMode variant);
  bool tap(const std::string& path);
  bool tapOn(const std::string& path);
  bool fail(const std::string& why);
  // Waits for the table to run; a message box instead (too few coins) is the failure.
  bool waitForTable();

  eng::test::Ui::FrameStepper stepper;
  double frameSeconds;
  eng::test::Ui ui;
  std::string failure;
  long frames = 0;
};

}  // namespace gametest
