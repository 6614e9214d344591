// Coins, level and experience with their events.
#include <climits>

#include "app/CustomEventName.h"
#include "tests/app/AppGlobalTestSupport.h"

namespace {

using CustomEventName::kCoinsAdded;
using CustomEventName::kLevelUp;
using CustomEventName::kXPAdded;

// An EventRecorder's probe runs while an event is being delivered, so its text shows what a
// listener could read at that moment. The tests compare it with the final values to pin the order
// of changing the cache, writing the store and raising the event.
class AppGlobalCoinsTest : public AppGlobalFixture {
 protected:
  // What a listener sees of the guest level: "cache/store".
  static std::string guestLevelSeen() {
    // Both halves go through the same stream, so equal values give equal text. For 1.99 + 0.03 the
    // level-up probe reads "2.02/1.99" and the XPAdded probe "2.02/2.02".
    std::ostringstream out;
    out << global()->getUserLevel(true) << "/" << store()->getFloat("UserLevel");
    return out.str();
  }
};

TEST_F(AppGlobalCoinsTest, FirstRunAddsTheStartingCoinsAndLevelWithTheirEvents) {
  // The listeners ask the global state while it is still being set up: they reach the object
  // under construction, with the amount already added.
  EventRecorder events({kCoinsAdded, kLevelUp, kXPAdded},
                       [] { return std::to_string(global()->getUserCoins(true)); });
  // The recorder has to exist before this call, because the starting events are raised while the
  // state is being created.
  global();
  ASSERT_EQ(events.names(), (std::vector<std::string>{kCoinsAdded, kLevelUp, kXPAdded}));
  EXPECT_EQ(events.entries[0].text, "4000");
  // The text is the amount carried by the event and the probe is the balance during it; they agree
  // because the first run starts from zero coins.
  EXPECT_EQ(events.entries[0].probe, "4000");
  // A later start adds nothing.
  events.entries.clear();
  restart();
  EXPECT_TRUE(events.entries.empty());
}

TEST_F(AppGlobalCoinsTest, GuestExperienceRaisesLevelUpOnceBeforeStoringThenXPAdded) {
  struct Case {
    float start;
    float xp;
    float expected;
    bool levelUp;
  };
  const std::vector<Case> cases = {
      {1.99f, 0.03f, 2.02f, true},   // crosses into level 2
      {1.50f, 0.03f, 1.53f, false},  // stays in level 1
      {1.0f, 2.5f, 3.5f, true},      // two levels at once: one event
      {2.2f, -0.5f, 1.7f, false},    // going down is no level-up
      {4.0f, 0.0f, 4.0f, false},     // nothing added still stores and tells
  };
  global();
  for (const Case& c : cases) {
    // Each case sets its own start, so none depends on the one before. The recorder is made after
    // the setter and sees only the addition.
    global()->setUserLevel(c.start);
    EventRecorder events({kLevelUp, kXPAdded}, guestLevelSeen);
    global()->addUserLevel(c.xp);
    const std::string name = "at " + std::to_string(c.start) + " + " + std::to_string(c.xp);
    EXPECT_FLOAT_EQ(global()->getUserLevel(true), c.expected) << name;
    EXPECT_FLOAT_EQ(store()->getFloat("UserLevel"), c.expected) << name;
    if (c.levelUp) {
      ASSERT_EQ(events.names(), (std::vector<std::string>{kLevelUp, kXPAdded})) << name;
      // The level-up listener sees the new level in the cache, the old one in the store.
      std::ostringstream seen;
      // Built from the floats rather than from the expected literals, so rounding in the sum
      // cannot make the texts differ.
      seen << global()->getUserLevel(true) << "/" << c.start;
      EXPECT_EQ(events.entries[0].probe, seen.str()) << name;
    } else {
      ASSERT_EQ(events.names(), (std::vector<std::string>{kXPAdded})) << name;
    }
    std::ostringstream after;
    after << global()->getUserLevel(true) << "/" << global()->getUserLevel(true);
    // XPAdded is the last event with or without a level-up, so back() fits both branches.
    EXPECT_EQ(events.entries.back().probe, after.str()) << name << ": stored before XPAdded";
  }
}

// Going from 1.8 to 2.3 crosses a whole level, yet no kLevelUp may come: that event belongs to the
// guest level.
TEST_F(AppGlobalCoinsTest, RegisteredExperienceRaisesOnlyXPAddedAfterStoring) {
  global()->setRegisteredUserLevel(1.8f);
  EventRecorder events({kLevelUp, kXPAdded},
                       [] { return std::to_string(store()->getFloat("RegisteredUserLevel")); });
  global()->addRegisteredUserLevel(0.5f);
  EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(), 2.3f);
  EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(false), 2.3f);
  ASSERT_EQ(events.names(), (std::vector<std::string>{kXPAdded}));
  EXPECT_EQ(events.entries[0].probe, std::to_string(2.3f));
  EXPECT_FLOAT_EQ(global()->getUserLevel(), 1.0f) << "the guest level is left alone";
  EXPECT_FLOAT_EQ(restart()->getRegisteredUserLevel(), 2.3f) << "flushed";
}

TEST_F(AppGlobalCoinsTest, CoinsAddedCarriesTheAmountAsTextAfterTheValueIsStored) {
  struct Case {
    const char* profile;
    std::function<void(int)> add;
    const char* key;
    std::function<int()> cached;
  };
  // The lambdas let one loop drive both profiles through the same checks.
  const std::vector<Case> profiles = {
      {"guest", [](int a) { global()->addUserCoins(a); }, "UserCoins",
       [] { return global()->getUserCoins(); }},
      {"registered", [](int a) { global()->addRegisteredUserCoins(a); }, "RegisteredUserCoins",
       [] { return global()->getRegisteredUserCoins(); }},
  };
  global();
  for (const Case& p : profiles) {
    int expected = 4000;
    // The balance runs 3500, 3500, 3750, -6250: it is not held at zero, and adding 0 still raises
    // the event.
    for (int amount : {-500, 0, 250, -10000}) {
      // A fresh recorder for each amount makes the size check below count that single addition.
      EventRecorder events({kCoinsAdded},
                           [&p] { return std::to_string(store()->getInt(p.key)); });
      p.add(amount);
      expected += amount;
      const std::string name = std::string(p.profile) + " " + std::to_string(amount);
      EXPECT_EQ(p.cached(), expected) << name;
      EXPECT_EQ(store()->getInt(p.key), expected) << name;
      ASSERT_EQ(events.entries.size(), 1u) << name;
      EXPECT_EQ(events.entries[0].text, std::to_string(amount)) << name;
      EXPECT_EQ(events.entries[0].probe, std::to_string(expected)) << name;
    }
  }
  // Only the amount's profile changed.
  EXPECT_EQ(global()->getUserCoins(), 4000 - 10250);
  // Checked again after both loops: an addition that reached the other profile too would have
  // shifted its total.
  EXPECT_EQ(global()->getRegisteredUserCoins(), 4000 - 10250);
  // Every addition was flushed: a new process reads the sums.
  AppGlobal* g = restart();
  EXPECT_EQ(g->getUserCoins(), 4000 - 10250);
  EXPECT_EQ(g->getRegisteredUserCoins(), 4000 - 10250);
}

// The four values all differ, so a setter writing to the wrong key would show after the restart.
TEST_F(AppGlobalCoinsTest, SettersChangeCoinsAndLevelsWithoutEvents) {
  global();
  EventRecorder events({kCoinsAdded, kLevelUp, kXPAdded});
  global()->setUserCoins(10);
  global()->setRegisteredUserCoins(20);
  global()->setUserLevel(9.5f);
  global()->setRegisteredUserLevel(3.25f);
  EXPECT_TRUE(events.entries.empty());
  AppGlobal* g = restart();
  EXPECT_EQ(g->getUserCoins(), 10);
  EXPECT_EQ(g->getRegisteredUserCoins(), 20);
  EXPECT_EQ(g->getUserLevel(), 9.5f);
  EXPECT_EQ(g->getRegisteredUserLevel(), 3.25f);
  EXPECT_EQ(g->getRegisteredUserLevel(false), 3.25f);
}

// The factor is one over the number of started blocks of five levels, with four as the limit. The
// upper edge belongs to the lower block: 10.0 gives 1/2, 10.5 gives 1/3, and 40 still gives 1/4.
TEST_F(AppGlobalCoinsTest, ExperienceFactorShrinksAsTheGuestLevelRises) {
  const std::vector<std::pair<float, float>> cases = {
      {1.0f, 1.0f},   {5.0f, 1.0f},          {5.01f, 0.5f},  {10.0f, 0.5f},
      {10.5f, 1.0f / 3.0f}, {15.0f, 1.0f / 3.0f}, {15.01f, 0.25f}, {40.0f, 0.25f}};
  for (const auto& [level, factor] : cases) {
    global()->setUserLevel(level);
    EXPECT_EQ(global()->getXPFactor(), factor) << "level " << level;
  }
  // The registered level does not count.
  global()->setUserLevel(1.0f);
  // Level 20 would give 0.25 if it were counted.
  global()->setRegisteredUserLevel(20.0f);
  EXPECT_EQ(global()->getXPFactor(), 1.0f);
}

TEST_F(AppGlobalCoinsTest, StoredExtremesDoNotBreakAdditions) {
  global();
  // The extremes are written straight to the store and flushed, so the restarted state has to load
  // them itself.
  store()->setInt("UserCoins", INT_MAX - 10);
  store()->setFloat("UserLevel", std::numeric_limits<float>::infinity());
  store()->flush();
  AppGlobal* g = restart();
  // INT_MAX - 10 + 400 does not fit an int, so the sum stops at INT_MAX instead of wrapping to a
  // negative balance.
  g->addUserCoins(400);
  EXPECT_EQ(g->getUserCoins(), INT_MAX);
  // INT_MAX + INT_MIN is exactly -1 and fits, so no limit applies here.
  g->addUserCoins(INT_MIN);
  EXPECT_EQ(g->getUserCoins(), -1);
  EventRecorder events({kLevelUp, kXPAdded});
  // Adding 0.5 to infinity changes nothing in float arithmetic, so no level is gained, but XPAdded
  // must still be raised.
  g->addUserLevel(0.5f);
  EXPECT_EQ(events.names(), (std::vector<std::string>{kXPAdded}));
}

}  // namespace
