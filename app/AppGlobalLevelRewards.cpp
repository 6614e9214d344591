// AppGlobal: the whole level up to which each profile has had its level-up reward.
#include "app/AppGlobal.h"
#include "app/AppGlobalInternal.h"

using namespace appglobal;

namespace {

// Read back when the key is absent; no whole level is negative.
constexpr int kNoRewardedLevel = -1;

int storedRewardedLevel(const char* key) { return store()->getInt(key, kNoRewardedLevel); }

}  // namespace

void AppGlobal::startLastRewardedLevels() {
  // Levels reached before the reward was kept count as paid: nothing is owed for them.
  if (storedRewardedLevel(kKeyUserLastRewardedLevel) == kNoRewardedLevel) {
    setUserLastRewardedLevel(wholeLevel(userLevel));
  }
  if (storedRewardedLevel(kKeyRegisteredUserLastRewardedLevel) == kNoRewardedLevel) {
    setRegisteredUserLastRewardedLevel(wholeLevel(registeredUserLevel));
  }
}

int AppGlobal::getUserLastRewardedLevel() {
  return storedRewardedLevel(kKeyUserLastRewardedLevel);
}

void AppGlobal::setUserLastRewardedLevel(int level) {
  putAndFlush(kKeyUserLastRewardedLevel, level);
}

int AppGlobal::getRegisteredUserLastRewardedLevel() {
  return storedRewardedLevel(kKeyRegisteredUserLastRewardedLevel);
}

void AppGlobal::setRegisteredUserLastRewardedLevel(int level) {
  putAndFlush(kKeyRegisteredUserLastRewardedLevel, level);
}
