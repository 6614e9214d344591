// AppGlobal: coins, level and experience of the guest and the registered profile.
#include <string>

#include "app/AppGlobal.h"
#include "app/AppGlobalInternal.h"
#include "app/CustomEventName.h"

using namespace appglobal;

void AppGlobal::raiseCoinsAdded(int amount) {
  // The event carries a pointer into this local string, so a listener that needs the amount after
  // dispatch must copy it.
  std::string text = std::to_string(amount);
  raiseCustomEvent(CustomEventName::kCoinsAdded, text.data());
}

// With cached false the value is read from the store, where an absent key gives 0.
int AppGlobal::getUserCoins(bool cached) {
  return cachedOrStored(cached, userCoins, kKeyUserCoins);
}
int AppGlobal::getRegisteredUserCoins(bool cached) {
  return cachedOrStored(cached, registeredUserCoins, kKeyRegisteredUserCoins);
}
float AppGlobal::getUserLevel(bool cached) {
  return cachedOrStored(cached, userLevel, kKeyUserLevel);
}
float AppGlobal::getRegisteredUserLevel(bool cached) {
  return cachedOrStored(cached, registeredUserLevel, kKeyRegisteredUserLevel);
}

void AppGlobal::addUserCoins(int amount) {
  // The sum stops at the int limits: 2147483600 plus 100 gives 2147483647, yet the event below
  // still reports 100.
  userCoins = saturatingAdd(userCoins, amount);
  putAndFlush(kKeyUserCoins, userCoins);
  raiseCoinsAdded(amount);
}

void AppGlobal::addRegisteredUserCoins(int amount) {
  // persist writes the store before the cached field; both hold the new total when the event is
  // raised.
  persist(kKeyRegisteredUserCoins, registeredUserCoins, saturatingAdd(registeredUserCoins, amount));
  raiseCoinsAdded(amount);
}

void AppGlobal::setUserCoins(int value) {
  userCoins = value;
  putAndFlush(kKeyUserCoins, value);
}

void AppGlobal::setRegisteredUserCoins(int value) {
  persist(kKeyRegisteredUserCoins, registeredUserCoins, value);
}

void AppGlobal::addUserLevel(float xp) {
  // Taken before the addition, so the comparison below detects a crossing; gaining several whole
  // levels at once still raises one event.
  const int oldLevel = wholeLevel(userLevel);
  userLevel += xp;
  // A listener of "LevelUp" sees the new level in the cache while the store still holds the
  // old one.
  if (wholeLevel(userLevel) > oldLevel) raiseCustomEvent(CustomEventName::kLevelUp);
  putAndFlush(kKeyUserLevel, userLevel);
  raiseCustomEvent(CustomEventName::kXPAdded);
}

// Unlike the guest version, this raises no level-up event.
void AppGlobal::addRegisteredUserLevel(float xp) {
  persist(kKeyRegisteredUserLevel, registeredUserLevel, registeredUserLevel + xp);
  raiseCustomEvent(CustomEventName::kXPAdded);
}

void AppGlobal::setUserLevel(float value) {
  userLevel = value;
  putAndFlush(kKeyUserLevel, value);
  // Marks the level as already rewarded, so setting it directly leaves no reward owed;
  // addUserLevel leaves this mark alone.
  setUserLastRewardedLevel(wholeLevel(value));
}

void AppGlobal::setRegisteredUserLevel(float value) {
  persist(kKeyRegisteredUserLevel, registeredUserLevel, value);
  setRegisteredUserLastRewardedLevel(wholeLevel(value));
}

// Uses the guest's cached level, even for a registered profile. Thresholds are strict and tested
// from the highest down: 5.0 gives 1, 10.0 gives 0.5, 12.0 gives a third.
float AppGlobal::getXPFactor() {
  if (userLevel > 15.0f) return 0.25f;
  if (userLevel > 10.0f) return 1.0f / 3.0f;
  if (userLevel > 5.0f) return 0.5f;
  return 1.0f;
}
