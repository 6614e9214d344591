#pragma once

#include "rules/GameDetail.h"

class GamePlayScene;

// How the player bot's runs start an offline match: the settings a player chooses before it
// (computer level, animation speed) and the seed of chance, then the table on a new scene, as
// the variant choice and the main menu's resume do.
namespace gametest {

struct MatchSettings {
  GMode variant = GModeClassic;
  // Computer level: 0 easy, 1 medium, 2 hard.
  int level = 2;
  // Animation speed factor; 0 turns the animations off.
  float animationSpeed = 0.0f;
  // Seed of every source of chance (the deal, the computer, the table's delays). The game draws
  // its chance from the wall clock's second, so on the virtual clock the seed also sets the
  // virtual date; in real time chance follows the real clock.
  unsigned seed = 1;
};

// "classic", "straight", "oklahoma", "hollywood" or the variant's number 3 to 6; false otherwise.
bool parseVariant(const char* text, GMode& out);
const char* variantName(GMode variant);

// Stores the level and the animation speed as the settings screen does, and seeds chance.
void applySettings(const MatchSettings& settings);

// A new offline match of the variant on a new table, which replaces the running scene (the
// sequence a match start runs, without its loading box and delay). Answers the table.
GamePlayScene* startOfflineMatch(GMode variant);

// The saved offline match exists (the main menu offers to resume it).
bool hasSavedMatch();
// The saved offline match on a new table that replaces the running scene, as the main menu's
// resume does. Answers the table.
GamePlayScene* resumeOfflineMatch();

}  // namespace gametest
