// The global state's first run, loading, settings and profile accessors.
#include <cmath>
#include <limits>

#include "app/CustomEventName.h"
#include "engine/base/Random.h"
#include "tests/app/AppGlobalTestSupport.h"

namespace {

// The tests here treat a restart as the proof of storage: restart() drops the global state and the
// store, so only flushed values come back. They start from an empty store, or from one prepared by
// hand, then compare what the getters answer from memory, what they answer from the store and what
// the store itself holds. First-run defaults, ordinary setters, theme setters and damaged values
// are each taken through that cycle. The order matters wherever a store is prepared: values must
// be flushed before restart(), and the markers of the first run decide which of them are
// overwritten.
constexpr double kEpochSeconds = 1700000000.5;

// Turns values of different types into text so that one table can hold them all. A bool prints as
// 1 or 0, and the stream's six significant digits make 0.9f print as 0.9.
template <typename T>
std::string text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

class AppGlobalSettingsTest : public AppGlobalFixture {};

TEST_F(AppGlobalSettingsTest, FirstRunWritesTheDefaultsAndASecondStartReadsThemBack) {
  // The clock and the scripted draws have to be set before global() is first called, since
  // creating the instance is what writes the dates and avatars. The half second in the epoch shows
  // that the fraction is kept: 1700000000.5 s becomes 1700000000500 ms.
  eng::test::Host::setWallEpoch(kEpochSeconds);
  // The two avatar draws: 4 % 18 + 1 and 35 % 18 + 1.
  eng::Random::scriptRand({4, 35});
  AppGlobal* g = global();

  // Each row names a key, its expected text and the typed read that fetches it, because the store
  // is read through a different call for each type.
  struct Stored {
    const char* key;
    std::string expected;
    std::function<std::string(eng::KeyValueStore*, const char*)> read;
  };
  // Each reader passes a fallback that differs from the values expected of stored keys, so a key
  // that was never written cannot pass for a default.
  auto asBool = [](eng::KeyValueStore* s, const char* k) { return text(s->getBool(k, false)); };
  auto asInt = [](eng::KeyValueStore* s, const char* k) { return text(s->getInt(k, -1)); };
  auto asFloat = [](eng::KeyValueStore* s, const char* k) { return text(s->getFloat(k, -1)); };
  auto asString = [](eng::KeyValueStore* s, const char* k) { return s->getString(k, "absent"); };
  const std::vector<Stored> expected = {
      {"SET_DEFAULT_VALUE14", "1", asBool},
      {"SET_DEFAULT_VELUE", "1", asBool},
      {"SET_DEFAULT_VELUE12", "1", asBool},
      {"UserCoins", "4000", asInt},
      {"UserLevel", "1", asFloat},
      {"RegisteredUserCoins", "4000", asInt},
      {"RegisteredUserLevel", "1", asFloat},
      {"SOUND_ON", "1", asBool},
      {"HIDE_DEADWOOD_ON", "0", [](eng::KeyValueStore* s, const char* k) {
         // The expected value is false, so the fallback has to be true here; with asBool a missing
         // key would look the same as a stored false.
         return text(s->getBool(k, true));
       }},
      {"ANIMATION_ON", "1", asBool},
      {"ANIMATION_SPEED", "0.65", asFloat},
      {"VIBRATE_ON", "0", [](eng::KeyValueStore* s, const char* k) {
         // Same reason as for HIDE_DEADWOOD_ON: a stored false has to be told from a missing key.
         return text(s->getBool(k, true));
       }},
      {"DIFFICULTY", "0", asInt},
      {"AIEASY", "50", asFloat},
      {"AIMEDIUM", "50", asFloat},
      {"AIHARD", "50", asFloat},
      {"SORT_BY_MODE", "0", asInt},
      {"MELDS_MODE", "0", asInt},
      {"PLAY_DOUBLE_TAP", "1", asBool},
      {"EasyShufflingAmount", "2", asInt},
      {"MediumShufflingAmount", "2", asInt},
      {"HardShufflingAmount", "5", asInt},
      {"IsRegisterdUser", "0", asInt},
      {"GuestUserDisplayName", "Guest", asString},
      {"GuestUserName", "", asString},
      {"RegisterdUserDisplayName", "FBUser", asString},
      {"RegisterdUserName", "FBUser", asString},
      {"GuestUserAvatar", "5", asString},
      {"RegisterdUserAvatar", "18", asString},
      // Never written at first run.
      {"MOVE_INDICATORS_ON", "absent", asString},
      {"FBUserID", "absent", asString},
      {"CURRENT_BG", "-1", asInt},
      {"CURRENT_CARD_BACK", "-1", asInt},
      {"CURRENT_CARD_FACE", "-1", asInt},
  };
  // The store is read directly here, past the getters, so a getter's own fallback cannot hide a
  // key that was not written.
  for (const Stored& s : expected) {
    EXPECT_EQ(s.read(store(), s.key), s.expected) << s.key;
  }
  // Both profiles registered now, in milliseconds since 1970.
  EXPECT_EQ(store()->getDouble("GuestRegisterDate"), 1700000000500.0);
  EXPECT_EQ(store()->getDouble("RegisteredUserRegisterDate"), 1700000000500.0);

  // A second start reads every value back and writes nothing.
  g = restart();
  // restart() opened the store afresh and the count starts again with it, so zero means that this
  // second start flushed nothing.
  EXPECT_EQ(store()->flushCount(), 0);
  EXPECT_EQ(g->getUserCoins(), 4000);
  EXPECT_EQ(g->getUserLevel(), 1.0f);
  EXPECT_EQ(g->getRegisteredUserCoins(), 4000);
  EXPECT_EQ(g->getRegisteredUserLevel(), 1.0f);
  EXPECT_TRUE(g->getSoundOn());
  EXPECT_FALSE(g->getHideDeadwood());
  EXPECT_TRUE(g->getAnimationOn());
  EXPECT_FLOAT_EQ(g->getAnimationSpeed(), 0.65f);
  EXPECT_FALSE(g->getVibrateOn());
  // This key is absent from the store, so false is the getter's own answer for a missing value.
  // The same holds for the empty FBUserID and for card face 0 below.
  EXPECT_FALSE(g->getMoveIndicators());
  EXPECT_EQ(g->getDifficulty(), 0);
  EXPECT_EQ(g->getAiEasy(), 50.0f);
  EXPECT_EQ(g->getAiMedium(), 50.0f);
  EXPECT_EQ(g->getAiHard(), 50.0f);
  EXPECT_EQ(g->getSortByMode(), 0);
  EXPECT_EQ(g->getMeldsMode(), 0);
  EXPECT_TRUE(g->getPlayDoubleTap());
  EXPECT_EQ(g->getEasyShufflingAmount(), 2);
  EXPECT_EQ(g->getMediumShufflingAmount(), 2);
  EXPECT_EQ(g->getHardShufflingAmount(), 5);
  EXPECT_EQ(g->getIsRegisteredUser(), 0);
  EXPECT_EQ(g->getGuestUserDisplayName(), "Guest");
  EXPECT_EQ(g->getRegisterdUserDisplayName(), "FBUser");
  EXPECT_EQ(g->getRegisterdUserName(), "FBUser");
  EXPECT_EQ(g->getFBUserID(), "");
  EXPECT_EQ(g->getGuestUserAvatar(), "5");
  EXPECT_EQ(g->getRegisterdUserAvatar(), "18");
  EXPECT_EQ(g->getGuestRegisterDate(), 1700000000500);
  EXPECT_EQ(g->getRegisteredUserRegisterDate(), 1700000000500);
  EXPECT_EQ(g->getCurrentCardFace(), 0);
  // The per-variant defaults: Classic, Straight, Oklahoma, Hollywood.
  const int bets[4] = {500, 2000, 1000, 5000};
  const int points[4] = {50, 50, 100, 50};
  for (int i = 0; i < 4; ++i) {
    // The index is the variant's place in the order given above, so index 2 is Oklahoma with a bet
    // of 1000 and 100 points.
    EXPECT_EQ(g->defaultSettings[i].gameMode, 3) << i;
    EXPECT_EQ(g->defaultSettings[i].gameBet, bets[i]) << i;
    EXPECT_EQ(g->defaultSettings[i].gamePoints, points[i]) << i;
  }
  EXPECT_EQ(g->gameStatus, 3);
}

TEST_F(AppGlobalSettingsTest, EverySetterStoresFlushesAndSurvivesARestart) {
  // One row per setting. The cached flag picks the getter's source: true asks for the copy in
  // memory, false for a read from the store.
  struct Case {
    const char* name;
    std::function<void(AppGlobal&)> set;
    std::function<std::string(AppGlobal&, bool cached)> get;
    std::string expected;
  };
  // The values all differ from the first-run defaults, so a setter that did nothing would be
  // noticed. A new setting needs a value chosen the same way, and one that prints exactly as its
  // expected text.
  const std::vector<Case> cases = {
      {"sound", [](AppGlobal& g) { g.setSoundOn(false); },
       [](AppGlobal& g, bool c) { return text(g.getSoundOn(c)); }, "0"},
      {"hide deadwood", [](AppGlobal& g) { g.setHideDeadwood(true); },
       [](AppGlobal& g, bool c) { return text(g.getHideDeadwood(c)); }, "1"},
      {"animation speed", [](AppGlobal& g) { g.setAnimationSpeed(0.9f); },
       [](AppGlobal& g, bool c) { return text(g.getAnimationSpeed(c)); }, "0.9"},
      {"vibrate", [](AppGlobal& g) { g.setVibrateOn(true); },
       [](AppGlobal& g, bool c) { return text(g.getVibrateOn(c)); }, "1"},
      {"move indicators", [](AppGlobal& g) { g.setMoveIndicators(true); },
       [](AppGlobal& g, bool c) { return text(g.getMoveIndicators(c)); }, "1"},
      {"difficulty", [](AppGlobal& g) { g.setDifficulty(2); },
       [](AppGlobal& g, bool c) { return text(g.getDifficulty(c)); }, "2"},
      {"ai easy", [](AppGlobal& g) { g.setAiEasy(10.5f); },
       [](AppGlobal& g, bool c) { return text(g.getAiEasy(c)); }, "10.5"},
      {"ai medium", [](AppGlobal& g) { g.setAiMedium(20.5f); },
       [](AppGlobal& g, bool c) { return text(g.getAiMedium(c)); }, "20.5"},
      {"ai hard", [](AppGlobal& g) { g.setAiHard(30.5f); },
       [](AppGlobal& g, bool c) { return text(g.getAiHard(c)); }, "30.5"},
      {"sort by", [](AppGlobal& g) { g.setSortByMode(1); },
       [](AppGlobal& g, bool c) { return text(g.getSortByMode(c)); }, "1"},
      {"melds", [](AppGlobal& g) { g.setMeldsMode(1); },
       [](AppGlobal& g, bool c) { return text(g.getMeldsMode(c)); }, "1"},
      {"double tap", [](AppGlobal& g) { g.setPlayDoubleTap(false); },
       [](AppGlobal& g, bool c) { return text(g.getPlayDoubleTap(c)); }, "0"},
      {"easy shuffles", [](AppGlobal& g) { g.setEasyShufflingAmount(7); },
       [](AppGlobal& g, bool c) { return text(g.getEasyShufflingAmount(c)); }, "7"},
      {"medium shuffles", [](AppGlobal& g) { g.setMediumShufflingAmount(8); },
       [](AppGlobal& g, bool c) { return text(g.getMediumShufflingAmount(c)); }, "8"},
      {"hard shuffles", [](AppGlobal& g) { g.setHardShufflingAmount(9); },
       [](AppGlobal& g, bool c) { return text(g.getHardShufflingAmount(c)); }, "9"},
      {"registered", [](AppGlobal& g) { g.setIsRegisteredUser(1); },
       [](AppGlobal& g, bool c) { return text(g.getIsRegisteredUser(c)); }, "1"},
      {"guest display name", [](AppGlobal& g) { g.setGuestUserDisplayName("Ana"); },
       [](AppGlobal& g, bool c) { return g.getGuestUserDisplayName(c); }, "Ana"},
      {"guest user name", [](AppGlobal& g) { g.setGuestUserName("ana1"); },
       [](AppGlobal& g, bool c) { return g.getGuestUserName(c); }, "ana1"},
      {"registered display name", [](AppGlobal& g) { g.setRegisterdUserDisplayName("Bo"); },
       [](AppGlobal& g, bool c) { return g.getRegisterdUserDisplayName(c); }, "Bo"},
      {"registered user name", [](AppGlobal& g) { g.setRegisterdUserName("velmorix.42"); },
       [](AppGlobal& g, bool c) { return g.getRegisterdUserName(c); }, "velmorix.42"},
      {"facebook id", [](AppGlobal& g) { g.setFBUserID("42"); },
       [](AppGlobal& g, bool c) { return g.getFBUserID(c); }, "42"},
      {"guest avatar", [](AppGlobal& g) { g.setGuestUserAvatar("12"); },
       [](AppGlobal& g, bool c) { return g.getGuestUserAvatar(c); }, "12"},
      {"registered avatar", [](AppGlobal& g) { g.setRegisterdUserAvatar("http://p/1.png"); },
       [](AppGlobal& g, bool c) { return g.getRegisterdUserAvatar(c); }, "http://p/1.png"},
      {"guest register date", [](AppGlobal& g) { g.setGuestRegisterDate(1600000000123); },
       [](AppGlobal& g, bool c) { return text(g.getGuestRegisterDate(c)); }, "1600000000123"},
      {"registered register date",
       [](AppGlobal& g) { g.setRegisteredUserRegisterDate(1500000000999); },
       [](AppGlobal& g, bool c) { return text(g.getRegisteredUserRegisterDate(c)); },
       "1500000000999"},
      {"guest coins", [](AppGlobal& g) { g.setUserCoins(77); },
       [](AppGlobal& g, bool c) { return text(g.getUserCoins(c)); }, "77"},
      {"registered coins", [](AppGlobal& g) { g.setRegisteredUserCoins(88); },
       [](AppGlobal& g, bool c) { return text(g.getRegisteredUserCoins(c)); }, "88"},
      {"guest level", [](AppGlobal& g) { g.setUserLevel(4.5f); },
       [](AppGlobal& g, bool c) { return text(g.getUserLevel(c)); }, "4.5"},
      {"registered level", [](AppGlobal& g) { g.setRegisteredUserLevel(3.25f); },
       [](AppGlobal& g, bool c) { return text(g.getRegisteredUserLevel(c)); }, "3.25"},
  };
  global();
  for (const Case& c : cases) {
    AppGlobal& g = *global();
    // The baseline is read after global() has returned, so the flushes of the first run are not
    // credited to the setter.
    const int flushes = store()->flushCount();
    c.set(g);
    // Greater-than leaves a setter free to flush more than once.
    EXPECT_GT(store()->flushCount(), flushes) << c.name << ": not flushed";
    EXPECT_EQ(c.get(g, true), c.expected) << c.name << ": cache";
    EXPECT_EQ(c.get(g, false), c.expected) << c.name << ": store";
  }
  restart();
  // The second pass begins only after all the setters have run, so it also catches a setter that
  // wrote over another setting's key.
  for (const Case& c : cases) {
    EXPECT_EQ(c.get(*global(), true), c.expected) << c.name << ": after restart";
  }
}

TEST_F(AppGlobalSettingsTest, AnimationOffMakesTheSpeedZeroWhereverItIsRead) {
  global()->setAnimationOn(false);
  // The getter answers zero from memory and from the store alike, so callers need not ask about
  // the animation switch themselves.
  EXPECT_EQ(global()->getAnimationSpeed(true), 0.0f);
  EXPECT_EQ(global()->getAnimationSpeed(false), 0.0f);
  AppGlobal* g = restart();
  EXPECT_FALSE(g->getAnimationOn());
  // The stored speed keeps its first-run 0.65: switching animation off changes what the getter
  // answers, not the player's chosen speed.
  EXPECT_FLOAT_EQ(store()->getFloat("ANIMATION_SPEED"), 0.65f);
  EXPECT_EQ(g->getAnimationSpeed(true), 0.0f);
  EXPECT_EQ(g->getAnimationSpeed(false), 0.0f);
}

TEST_F(AppGlobalSettingsTest, ThemeSettersRaiseChangeSkinAndWaitForTheNextFlush) {
  AppGlobal* g = global();
  // The probe reads the store while the event is being dispatched, which is the moment when a
  // listener would read the new value.
  EventRecorder events({CustomEventName::kChangeSkin},
                       [] { return text(store()->getInt("CURRENT_CARD_FACE")); });
  const int flushes = store()->flushCount();
  // What the settings screen does on every close.
  g->setCurrentBackGround(4);
  g->setCurrentCardBack(5);
  g->setCurrentCardFace(2);
  EXPECT_EQ(events.count(CustomEventName::kChangeSkin), 3);
  EXPECT_FALSE(events.entries[0].hasData);
  // The third event belongs to the card face. Had the setter raised the event before writing, the
  // probe would have read something other than 2.
  EXPECT_EQ(events.entries[2].probe, "2") << "stored before the event";
  // The count is unchanged after three writes: the theme values are in the open store but not yet
  // on their way to the next process.
  EXPECT_EQ(store()->flushCount(), flushes);
  EXPECT_EQ(g->getCurrentBackGround(), 4);
  EXPECT_EQ(g->getCurrentCardBack(), 5);
  EXPECT_EQ(g->getCurrentCardFace(), 2);

  // Unflushed theme writes do not survive the end of the process...
  g = restart();
  // The unflushed 2 is gone and no first run writes this key, so the getter is back at its
  // fallback of 0.
  EXPECT_EQ(g->getCurrentCardFace(), 0);
  // ...but the next flushed write of any key takes them along.
  g->setCurrentCardFace(1);
  // Sound has nothing to do with the theme; this call is here because its setter flushes the store
  // as a whole.
  g->setSoundOn(true);
  g = restart();
  EXPECT_EQ(g->getCurrentCardFace(), 1);
}

TEST_F(AppGlobalSettingsTest, EachFirstRunGroupIsRewrittenOnlyWhenItsMarkerIsMissing) {
  // A store that lacks only the coin-and-level marker.
  store()->setBool("SET_DEFAULT_VALUE14", true);
  // With this marker and the one above in place, SET_DEFAULT_VELUE is the only one missing, and it
  // guards the coins and levels.
  store()->setBool("SET_DEFAULT_VELUE12", true);
  // These numbers are all unlike the defaults, so a rewritten value can be told from one that was
  // left alone.
  store()->setInt("UserCoins", 123);
  store()->setFloat("UserLevel", 7.5f);
  store()->setInt("RegisteredUserCoins", 9);
  store()->setFloat("RegisteredUserLevel", 3.0f);
  store()->setBool("SOUND_ON", false);
  GameDetailOnline classic;
  classic.gameBet = 777;
  classic.gamePoints = 250;
  store()->setData("defaultSettingClassic", encodeRecord(classic));
  // Without this flush restart() would throw the prepared values away and the test would see an
  // ordinary first run.
  store()->flush();

  AppGlobal* g = restart();
  EXPECT_EQ(g->getUserCoins(), 4000);
  EXPECT_EQ(g->getUserLevel(), 1.0f);
  EXPECT_EQ(g->getRegisteredUserCoins(), 4000);
  EXPECT_EQ(g->getRegisteredUserLevel(), 1.0f);
  EXPECT_FALSE(g->getSoundOn()) << "settings group not rewritten";
  // A first run would have stored "Guest". The empty name shows that the missing key was left
  // missing, even though a neighbouring group was rewritten.
  EXPECT_EQ(g->getGuestUserDisplayName(), "") << "settings group not rewritten";
  EXPECT_EQ(g->defaultSettings[0].gameBet, 777) << "variant group not rewritten";
  EXPECT_EQ(g->defaultSettings[0].gamePoints, 250);
  // Straight is not stored: it keeps what the set-up gave it.
  EXPECT_EQ(g->defaultSettings[1].gameBet, 500);
  // 500 and 100 are the values from before any loading. The first run would have written 2000 and
  // 50 for Straight, so these also show that its group was skipped.
  EXPECT_EQ(g->defaultSettings[1].gamePoints, 100);
}

TEST_F(AppGlobalSettingsTest, SpeedMultiplierFollowsTheStoredGameSpeed) {
  global();
  EXPECT_EQ(getSpeedMultiplier(), 1.0f) << "absent";
  // Only 3 and 2 shorten the time factor, to 0.5 and 0.75. The remaining values, 0 and the
  // out-of-range 4 among them, give 1 just as a missing key does.
  const std::vector<std::pair<int, float>> cases = {{3, 0.5f}, {2, 0.75f}, {0, 1.0f},
                                                    {1, 1.0f}, {4, 1.0f}};
  for (const auto& [speed, multiplier] : cases) {
    // No restart and no flush is needed between the rows: the multiplier follows the open store at
    // once.
    store()->setInt("GAME_SPEED", speed);
    EXPECT_EQ(getSpeedMultiplier(), multiplier) << "GAME_SPEED " << speed;
  }
}

TEST_F(AppGlobalSettingsTest, OutOfRangeValuesFromOutsideFallBackWithALogLine) {
  // The first run has to be over before the bad values go in, or the restart below would write its
  // defaults on top of them.
  global();
  store()->setInt("DIFFICULTY", 7);
  store()->setDouble("GuestRegisterDate", std::numeric_limits<double>::quiet_NaN());
  // Neither NaN nor 1e300 fits a 64-bit count of milliseconds, and C++ leaves such a conversion
  // undefined, so the value has to be checked before it is converted. Both dates are expected to
  // come back as 0.
  store()->setDouble("RegisteredUserRegisterDate", 1e300);
  store()->flush();
  // The capture starts before the restart because the complaints are raised while the stored
  // values are being read.
  eng::test::LogCapture log;
  AppGlobal* g = restart();
  EXPECT_EQ(g->getDifficulty(true), 0);
  // Reading past the cache goes through the same check, so the 7 does not reappear when the store
  // is asked.
  EXPECT_EQ(g->getDifficulty(false), 0);
  EXPECT_TRUE(log.contains("computer level 7"));
  EXPECT_EQ(g->getGuestRegisterDate(), 0);
  EXPECT_EQ(g->getRegisteredUserRegisterDate(), 0);
  EXPECT_TRUE(log.contains("\"GuestRegisterDate\" is not a date"));

  // The server's level arrives through the setter: a value without a level is refused too.
  log.clear();
  g->setDifficulty(-1);
  EXPECT_EQ(g->getDifficulty(), 0);
  // The store is checked as well as the getter: the setter has to replace the refused -1 with 0
  // before writing, not pass it on to the next start.
  EXPECT_EQ(store()->getInt("DIFFICULTY"), 0);
  EXPECT_TRUE(log.contains("computer level -1"));
  // An accepted level after the refused one shows that the check lets valid levels through, 3
  // included.
  g->setDifficulty(3);
  EXPECT_EQ(g->getDifficulty(), 3);
}

}  // namespace
