#pragma once

// What the rules read of the player's settings. The application implements it over its global
// state (the cached getters) and installs it at start-up with setInstance; until something is
// installed the first-run values apply. Tests install their own.
class RulesSettings {
 public:
  // Computer levels as getDifficulty answers them; a stored value may lie outside them.
  static constexpr int kLevelEasy = 0;
  static constexpr int kLevelMedium = 1;
  static constexpr int kLevelHard = 2;

  // First-run values of the settings below.
  static constexpr int kDefaultDifficulty = kLevelEasy;
  static constexpr int kDefaultEasyShufflingAmount = 2;
  static constexpr int kDefaultMediumShufflingAmount = 2;
  static constexpr int kDefaultHardShufflingAmount = 5;
  static constexpr int kDefaultMeldsMode = 0;
  static constexpr int kDefaultSortByMode = 0;

  virtual ~RulesSettings() = default;

  // Computer level: 0 easy, 1 medium, 2 hard ("DIFFICULTY").
  virtual int getDifficulty() const { return kDefaultDifficulty; }
  // Extra shuffle passes of the deck per level ("EasyShufflingAmount" and the others).
  virtual int getEasyShufflingAmount() const { return kDefaultEasyShufflingAmount; }
  virtual int getMediumShufflingAmount() const { return kDefaultMediumShufflingAmount; }
  virtual int getHardShufflingAmount() const { return kDefaultHardShufflingAmount; }
  // Hand display: melds mode 0 melds first, 1 whole hand sorted ("MELDS_MODE");
  // sort mode 0 by rank, 1 by suit ("SORT_BY_MODE").
  virtual int getMeldsMode() const { return kDefaultMeldsMode; }
  virtual int getSortByMode() const { return kDefaultSortByMode; }

  // Never null: the installed settings, else the first-run values.
  static const RulesSettings* getInstance() {
    static const RulesSettings defaults;
    return installed() ? installed() : &defaults;
  }
  // Not owned; the caller keeps it alive while installed. Null goes back to the first-run values.
  static void setInstance(const RulesSettings* settings) { installed() = settings; }

 private:
  static const RulesSettings*& installed() {
    static const RulesSettings* current = nullptr;
    return current;
  }
};
