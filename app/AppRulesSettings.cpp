/*
 * Answers the rules' setting queries by forwarding each one to the AppGlobal singleton. It holds
 * no settings of its own, so there is no copy here to keep in step.
 */
#include "app/AppRulesSettings.h"

#include "app/AppGlobal.h"

// The static is initialised on the first call, and later calls return the same pointer; callers
// must not delete it.
AppRulesSettings* AppRulesSettings::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static AppRulesSettings* instance = new AppRulesSettings();
  return instance;
}

int AppRulesSettings::getDifficulty() const { return AppGlobal::getInstance()->getDifficulty(true); }

int AppRulesSettings::getEasyShufflingAmount() const {
  return AppGlobal::getInstance()->getEasyShufflingAmount(true);
}

int AppRulesSettings::getMediumShufflingAmount() const {
  return AppGlobal::getInstance()->getMediumShufflingAmount(true);
}

int AppRulesSettings::getHardShufflingAmount() const {
  return AppGlobal::getInstance()->getHardShufflingAmount(true);
}

int AppRulesSettings::getMeldsMode() const { return AppGlobal::getInstance()->getMeldsMode(true); }

int AppRulesSettings::getSortByMode() const { return AppGlobal::getInstance()->getSortByMode(true); }
