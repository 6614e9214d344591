// AppGlobal: the instance, the first-run defaults, loading, and the settings and profile.
#include "app/AppGlobal.h"

#include <string>

#include "app/AppGlobalInternal.h"
#include "app/CustomEventName.h"
#include "app/GameConstants.h"
#include "app/GeneralFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

using namespace appglobal;

namespace {

// First-run values.
constexpr int kGuestAvatarCount = 18;
constexpr float kDefaultAiStrength = 50.0f;
// Status "none" of the table's GAME_STATUS.
constexpr int kGameStatusNone = 3;

// First-run wager and target per variant (Classic, Straight, Oklahoma, Hollywood).
struct VariantDefault {
  int bet;
  int points;
};
// The order matters: an index here is also the index in defaultSettings, whose records stand for
// Classic, Straight, Oklahoma and Hollywood. Index 2, for example, gives Oklahoma a wager of 1000
// and a target of 100. Moving a row would give its values to another variant.
constexpr VariantDefault kVariantDefaults[4] = {{500, 50}, {2000, 50}, {1000, 100}, {5000, 50}};

// A stored date read back as whole milliseconds; a value no date can have reads 0.
int64_t millisFromStored(const char* key) {
  // An absent key reads 0.0, which passes the range test below, so a date that was never stored
  // comes back as 0 without a log line.
  const double stored = read<double>(key);
  // 2^63: the first double past the int64 range.
  constexpr double kLimit = 9223372036854775808.0;
  // The test is written as a negated "inside the range" so that a NaN is caught too: both
  // comparisons are false for it, and the negation sends it into this branch. The check has to
  // come before the cast, because converting a double outside the int64 range to an integer is
  // undefined behaviour.
  if (!(stored > -kLimit && stored < kLimit)) {
    eng::log("KorvaneLog: stored \"%s\" is not a date; using 0", key);
    return 0;
  }
  return static_cast<int64_t>(stored);
}

// The remainder lies in 0..17 for a non-negative draw and the added 1 shifts it to 1..18, so a
// draw of 35 gives 35 % 18 = 17 and the text "18". The generator must be seeded first, which init
// does before it writes any defaults.
std::string randomAvatarNumber() {
  return std::to_string(eng::Random::rand() % kGuestAvatarCount + 1);
}

}  // namespace

// Null means that no object exists, either because none was asked for yet or because
// destroyInstance removed it.
AppGlobal* AppGlobal::instance = nullptr;

AppGlobal* AppGlobal::getInstance() {
  if (instance == nullptr) {
    // Recorded before the set-up, so that calls made during it reach this object.
    instance = new AppGlobal();
    instance->init();
  }
  return instance;
}

// Harmless when there is no instance, since deleting null does nothing. Any pointer obtained
// earlier from getInstance dangles afterwards, so callers should ask again rather than keep one
// across this call.
void AppGlobal::destroyInstance() {
  delete instance;
  instance = nullptr;
}

// Reads the store at each call and touches no AppGlobal field, so it works without an instance and
// follows a changed "GAME_SPEED" at once. An absent key reads 0 and so gives the normal 1.0.
float getSpeedMultiplier() {
  switch (read<int>(AppGlobal::kKeyGameSpeed)) {
    case 3:
      return 0.5f;
    case 2:
      return 0.75f;
    default:
      return 1.0f;
  }
}

// The first-run groups come before the loads, so a fresh store already holds its defaults when
// loadCachedFields reads it. The last rewarded levels are started after that, because a missing
// one begins at the profile's whole level.
void AppGlobal::init() {
  eng::log("KorvaneLog: AppGlobal::init() begin");
  // Seeded before the first-run groups because writeSettingDefaults draws the two avatars. The
  // seed has a resolution of one second, so two starts within the same second draw the same
  // sequence.
  eng::Random::srand(static_cast<unsigned>(eng::Clock::wallSeconds()));

  // Each run-once group has its own marker, so a store that lacks one gets only that group.
  if (!read<bool>(kKeyDefaultsMarkerVariants)) {
    // The marker is stored before the group is written, so each group is attempted at most once
    // per store.
    putAndFlush(kKeyDefaultsMarkerVariants, true);
    writeVariantDefaults();
  }
  if (!read<bool>(kKeyDefaultsMarkerCoins)) {
    putAndFlush(kKeyDefaultsMarkerCoins, true);
    writeCoinAndLevelDefaults();
  }
  if (!read<bool>(kKeyDefaultsMarkerSettings)) {
    putAndFlush(kKeyDefaultsMarkerSettings, true);
    writeSettingDefaults();
  }

  gameStatus = kGameStatusNone;
  // loadLeveStats replaces a block only when the store has one of the right size; the others keep
  // what is in memory. This reset makes sure that is a default-constructed block.
  for (GameStatistics& block : levelStats) block = GameStatistics();
  loadLeveStats();
  // The returned object is not used here. Code running inside this call sees cached fields that
  // hold only their initial or first-run values, because loadCachedFields comes next.
  GeneralFunction::sharedGeneralFunction();
  loadCachedFields();
  startLastRewardedLevels();
  loadDefaultSettingGameMode();
  eng::log("KorvaneLog: AppGlobal::init() completed");
}

// The values go into the records in memory first, since the save writes those records out. Only
// the wager and the target are touched; the other fields of each record stay as they were.
void AppGlobal::writeVariantDefaults() {
  for (int i = 0; i < 4; ++i) {
    defaultSettings[i].gameBet = kVariantDefaults[i].bet;
    defaultSettings[i].gamePoints = kVariantDefaults[i].points;
  }
  saveDefaultSettingGameMode();
}

// The guest values go through the add methods, so "CoinsAdded", "LevelUp" (the whole level grows
// from 0 to 1) and "XPAdded" are raised while init is still running. A listener must cope with an
// object whose stored values are not loaded yet. The registered values are written directly.
void AppGlobal::writeCoinAndLevelDefaults() {
  // The additions start from the cached fields, which are still empty here, so the guest
  // profile ends at 4000 coins and level 1.0 whatever the store held.
  addUserCoins(4000);
  addUserLevel(1.0f);
  persist(kKeyRegisteredUserCoins, registeredUserCoins, 4000);
  persist(kKeyRegisteredUserLevel, registeredUserLevel, 1.0f);
}

// Overwrites whatever the store holds under these keys. Keys not listed, such as the move
// indicators or fbUserID, keep their stored value, and an absent one later loads as false or
// empty.
void AppGlobal::writeSettingDefaults() {
  persist(kKeySoundOn, soundOn, true);
  persist(kKeyHideDeadwoodOn, hideDeadwoodOn, false);
  persist(kKeyAnimationOn, animationOn, true);
  persist(kKeyAnimationSpeed, animationSpeed, SPEED_MULTIPLIER);
  persist(kKeyVibrateOn, vibrateOn, false);
  persist(kKeyDifficulty, difficulty, 0);
  persist(kKeyAiEasy, aiEasy, kDefaultAiStrength);
  persist(kKeyAiMedium, aiMedium, kDefaultAiStrength);
  persist(kKeyAiHard, aiHard, kDefaultAiStrength);
  persist(kKeySortByMode, sortByMode, 0);
  persist(kKeyMeldsMode, meldsMode, 0);
  persist(kKeyPlayDoubleTap, playDoubleTap, true);
  persist(kKeyEasyShufflingAmount, easyShufflingAmount, 2);
  persist(kKeyMediumShufflingAmount, mediumShufflingAmount, 2);
  persist(kKeyHardShufflingAmount, hardShufflingAmount, 5);
  persist(kKeyIsRegisteredUser, isRegisteredUser, 0);
  persist(kKeyGuestUserDisplayName, guestUserDisplayName, std::string("Guest"));
  persist(kKeyGuestUserName, guestUserName, std::string());
  persist(kKeyRegisterdUserDisplayName, registerdUserDisplayName, std::string("FBUser"));
  persist(kKeyRegisterdUserName, registerdUserName, std::string("FBUser"));
  // Each profile gets its own draw, so the two avatars may differ or happen to be equal.
  persist(kKeyGuestUserAvatar, guestUserAvatar, randomAvatarNumber());
  persist(kKeyRegisterdUserAvatar, registerdUserAvatar, randomAvatarNumber());
  // Both profiles start with the same register date: now, in milliseconds since 1970 (UTC).
  const int64_t now = eng::Clock::wallMillis();
  setGuestRegisterDate(now);
  setRegisteredUserRegisterDate(now);
}

void AppGlobal::loadCachedFields() {
  get(kKeyAnimationOn, animationOn);
  // Relies on animationOn having been loaded just above, so these two must stay in this order.
  // With animations off only the cached speed becomes 0; the stored speed is left alone.
  animationSpeed = animationOn ? read<float>(kKeyAnimationSpeed) : 0.0f;
  get(kKeyVibrateOn, vibrateOn);
  get(kKeyMoveIndicatorsOn, moveIndicatorsOn);
  get(kKeyHideDeadwoodOn, hideDeadwoodOn);
  get(kKeySoundOn, soundOn);
  get(kKeySortByMode, sortByMode);
  get(kKeyMeldsMode, meldsMode);
  get(kKeyPlayDoubleTap, playDoubleTap);
  // The check repairs only the cached copy. A bad stored level stays in the store, and is logged
  // again at each load or uncached read, until setDifficulty writes a new one.
  difficulty = checkedDifficulty(read<int>(kKeyDifficulty));
  get(kKeyUserCoins, userCoins);
  get(kKeyUserLevel, userLevel);
  get(kKeyRegisteredUserCoins, registeredUserCoins);
  get(kKeyRegisteredUserLevel, registeredUserLevel);
  get(kKeyAiEasy, aiEasy);
  get(kKeyAiMedium, aiMedium);
  get(kKeyAiHard, aiHard);
  get(kKeyEasyShufflingAmount, easyShufflingAmount);
  get(kKeyMediumShufflingAmount, mediumShufflingAmount);
  get(kKeyHardShufflingAmount, hardShufflingAmount);
  get(kKeyIsRegisteredUser, isRegisteredUser);
  get(kKeyGuestUserDisplayName, guestUserDisplayName);
  get(kKeyGuestUserName, guestUserName);
  get(kKeyRegisterdUserDisplayName, registerdUserDisplayName);
  get(kKeyRegisterdUserName, registerdUserName);
  get(kKeyFBUserID, fbUserID);
  get(kKeyRegisterdUserAvatar, registerdUserAvatar);
  get(kKeyGuestUserAvatar, guestUserAvatar);
  // The argument must be false here: true would return the very field being filled.
  guestRegisterDate = getGuestRegisterDate(false);
  registeredUserRegisterDate = getRegisteredUserRegisterDate(false);
}

// Used on loading, on uncached reads and on setting, which keeps the cached level within 0..3.
// Both 4 and -1 become 0, the easy level, rather than the nearest valid one.
int AppGlobal::checkedDifficulty(int level) {
  if (level < 0 || level > kMaxDifficulty) {
    eng::log("KorvaneLog: computer level %d is outside 0..%d; using 0", level, kMaxDifficulty);
    return 0;
  }
  return level;
}

// ---- Settings ----

bool AppGlobal::getSoundOn(bool cached) { return cachedOrStored(cached, soundOn, kKeySoundOn); }
void AppGlobal::setSoundOn(bool on) { persist(kKeySoundOn, soundOn, on); }

bool AppGlobal::getHideDeadwood(bool cached) {
  return cachedOrStored(cached, hideDeadwoodOn, kKeyHideDeadwoodOn);
}
void AppGlobal::setHideDeadwood(bool on) { persist(kKeyHideDeadwoodOn, hideDeadwoodOn, on); }

bool AppGlobal::getAnimationOn(bool cached) {
  return cachedOrStored(cached, animationOn, kKeyAnimationOn);
}
void AppGlobal::setAnimationOn(bool on) { persist(kKeyAnimationOn, animationOn, on); }

float AppGlobal::getAnimationSpeed(bool cached) {
  if (!animationOn) return 0.0f;
  return cachedOrStored(cached, animationSpeed, kKeyAnimationSpeed);
}
void AppGlobal::setAnimationSpeed(float speed) {
  persist(kKeyAnimationSpeed, animationSpeed, speed);
}

bool AppGlobal::getVibrateOn(bool cached) {
  return cachedOrStored(cached, vibrateOn, kKeyVibrateOn);
}
void AppGlobal::setVibrateOn(bool on) { persist(kKeyVibrateOn, vibrateOn, on); }

bool AppGlobal::getMoveIndicators(bool cached) {
  return cachedOrStored(cached, moveIndicatorsOn, kKeyMoveIndicatorsOn);
}
void AppGlobal::setMoveIndicators(bool on) {
  persist(kKeyMoveIndicatorsOn, moveIndicatorsOn, on);
}

// The cached path needs no check, since the value was checked when it was loaded or set. An
// uncached read leaves the cached field unchanged.
int AppGlobal::getDifficulty(bool cached) {
  return cached ? difficulty : checkedDifficulty(read<int>(kKeyDifficulty));
}
void AppGlobal::setDifficulty(int level) {
  // Checked before persisting, so the store and the field receive the same valid level. A refused
  // value does not keep the previous level: setDifficulty(7) while the level is 2 leaves 0 in
  // both.
  persist(kKeyDifficulty, difficulty, checkedDifficulty(level));
}

float AppGlobal::getAiEasy(bool cached) { return cachedOrStored(cached, aiEasy, kKeyAiEasy); }
void AppGlobal::setAiEasy(float value) { persist(kKeyAiEasy, aiEasy, value); }
float AppGlobal::getAiMedium(bool cached) {
  return cachedOrStored(cached, aiMedium, kKeyAiMedium);
}
void AppGlobal::setAiMedium(float value) { persist(kKeyAiMedium, aiMedium, value); }
float AppGlobal::getAiHard(bool cached) { return cachedOrStored(cached, aiHard, kKeyAiHard); }
void AppGlobal::setAiHard(float value) { persist(kKeyAiHard, aiHard, value); }

int AppGlobal::getSortByMode(bool cached) {
  return cachedOrStored(cached, sortByMode, kKeySortByMode);
}
// The mode is stored as given, without a range check like that of the difficulty, so the caller
// must pass a mode the game knows. The same goes for setMeldsMode.
void AppGlobal::setSortByMode(int mode) { persist(kKeySortByMode, sortByMode, mode); }

int AppGlobal::getMeldsMode(bool cached) {
  return cachedOrStored(cached, meldsMode, kKeyMeldsMode);
}
void AppGlobal::setMeldsMode(int mode) { persist(kKeyMeldsMode, meldsMode, mode); }

bool AppGlobal::getPlayDoubleTap(bool cached) {
  return cachedOrStored(cached, playDoubleTap, kKeyPlayDoubleTap);
}
void AppGlobal::setPlayDoubleTap(bool on) { persist(kKeyPlayDoubleTap, playDoubleTap, on); }

int AppGlobal::getEasyShufflingAmount(bool cached) {
  return cachedOrStored(cached, easyShufflingAmount, kKeyEasyShufflingAmount);
}
void AppGlobal::setEasyShufflingAmount(int amount) {
  persist(kKeyEasyShufflingAmount, easyShufflingAmount, amount);
}
int AppGlobal::getMediumShufflingAmount(bool cached) {
  return cachedOrStored(cached, mediumShufflingAmount, kKeyMediumShufflingAmount);
}
void AppGlobal::setMediumShufflingAmount(int amount) {
  persist(kKeyMediumShufflingAmount, mediumShufflingAmount, amount);
}
int AppGlobal::getHardShufflingAmount(bool cached) {
  return cachedOrStored(cached, hardShufflingAmount, kKeyHardShufflingAmount);
}
void AppGlobal::setHardShufflingAmount(int amount) {
  persist(kKeyHardShufflingAmount, hardShufflingAmount, amount);
}

// ---- Themes: stored without a flush; the next flushed write persists them ----

int AppGlobal::getCurrentBackGround() { return read<int>(kKeyCurrentBackGround); }
// The index is stored before the event is raised, so a listener that reads it back gets the new
// one. The three theme setters raise the same event without saying which theme changed, and they
// raise it even when the index is the same as before.
void AppGlobal::setCurrentBackGround(int index) {
  put(kKeyCurrentBackGround, index);
  raiseCustomEvent(CustomEventName::kChangeSkin);
}
int AppGlobal::getCurrentCardBack() { return read<int>(kKeyCurrentCardBack); }
void AppGlobal::setCurrentCardBack(int index) {
  put(kKeyCurrentCardBack, index);
  raiseCustomEvent(CustomEventName::kChangeSkin);
}
int AppGlobal::getCurrentCardFace() { return read<int>(kKeyCurrentCardFace); }
void AppGlobal::setCurrentCardFace(int index) {
  put(kKeyCurrentCardFace, index);
  raiseCustomEvent(CustomEventName::kChangeSkin);
}

// ---- Profile ----

int AppGlobal::getIsRegisteredUser(bool cached) {
  return cachedOrStored(cached, isRegisteredUser, kKeyIsRegisteredUser);
}
// Changes only the flag. Names, avatars, dates, coins and levels of both profiles stay as they
// are, and nothing is copied from one to the other.
void AppGlobal::setIsRegisteredUser(int registered) {
  persist(kKeyIsRegisteredUser, isRegisteredUser, registered);
}

// The text is returned by value, here and in the other string getters, so a caller's copy survives
// a later setter call.
std::string AppGlobal::getGuestUserDisplayName(bool cached) {
  return cachedOrStored(cached, guestUserDisplayName, kKeyGuestUserDisplayName);
}
void AppGlobal::setGuestUserDisplayName(const std::string& name) {
  persist(kKeyGuestUserDisplayName, guestUserDisplayName, name);
}
std::string AppGlobal::getGuestUserName(bool cached) {
  return cachedOrStored(cached, guestUserName, kKeyGuestUserName);
}
void AppGlobal::setGuestUserName(const std::string& name) {
  persist(kKeyGuestUserName, guestUserName, name);
}
std::string AppGlobal::getRegisterdUserDisplayName(bool cached) {
  return cachedOrStored(cached, registerdUserDisplayName, kKeyRegisterdUserDisplayName);
}
void AppGlobal::setRegisterdUserDisplayName(const std::string& name) {
  persist(kKeyRegisterdUserDisplayName, registerdUserDisplayName, name);
}
std::string AppGlobal::getRegisterdUserName(bool cached) {
  return cachedOrStored(cached, registerdUserName, kKeyRegisterdUserName);
}
void AppGlobal::setRegisterdUserName(const std::string& name) {
  persist(kKeyRegisterdUserName, registerdUserName, name);
}
std::string AppGlobal::getFBUserID(bool cached) {
  return cachedOrStored(cached, fbUserID, kKeyFBUserID);
}
void AppGlobal::setFBUserID(const std::string& id) { persist(kKeyFBUserID, fbUserID, id); }
std::string AppGlobal::getRegisterdUserAvatar(bool cached) {
  return cachedOrStored(cached, registerdUserAvatar, kKeyRegisterdUserAvatar);
}
// The text is stored unchecked; whoever displays it must tell a number from a picture URL.
void AppGlobal::setRegisterdUserAvatar(const std::string& avatar) {
  persist(kKeyRegisterdUserAvatar, registerdUserAvatar, avatar);
}
std::string AppGlobal::getGuestUserAvatar(bool cached) {
  return cachedOrStored(cached, guestUserAvatar, kKeyGuestUserAvatar);
}
void AppGlobal::setGuestUserAvatar(const std::string& avatar) {
  persist(kKeyGuestUserAvatar, guestUserAvatar, avatar);
}

// Dates are stored as doubles of milliseconds and read back truncated to whole milliseconds.
int64_t AppGlobal::getGuestRegisterDate(bool cached) {
  return cached ? guestRegisterDate : millisFromStored(kKeyGuestRegisterDate);
}
void AppGlobal::setGuestRegisterDate(int64_t millis) {
  // Written out instead of calling persist because the store takes a double while the field is an
  // int64_t. The order is the same as in the other setters: store first, then the field.
  putAndFlush(kKeyGuestRegisterDate, static_cast<double>(millis));
  guestRegisterDate = millis;
}
int64_t AppGlobal::getRegisteredUserRegisterDate(bool cached) {
  return cached ? registeredUserRegisterDate : millisFromStored(kKeyRegisteredUserRegisterDate);
}
void AppGlobal::setRegisteredUserRegisterDate(int64_t millis) {
  // A double holds every whole number up to 2^53 exactly, far above the milliseconds of a
  // present-day date. 1700000000000, for example, comes back unchanged from the store, so the
  // cached and the uncached getter agree.
  putAndFlush(kKeyRegisteredUserRegisterDate, static_cast<double>(millis));
  registeredUserRegisterDate = millis;
}
