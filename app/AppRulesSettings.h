#pragma once

#include "rules/RulesSettings.h"

// The rules' view of the player's settings, answered from the global state's cached values,
// so a changed setting reaches the next deal and the next arranged hand at once.
class AppRulesSettings : public RulesSettings {
 public:
  // The one instance, installed for the rules at start-up.
  static AppRulesSettings* getInstance();

  int getDifficulty() const override;
  int getEasyShufflingAmount() const override;
  int getMediumShufflingAmount() const override;
  int getHardShufflingAmount() const override;
  int getMeldsMode() const override;
  int getSortByMode() const override;
};
