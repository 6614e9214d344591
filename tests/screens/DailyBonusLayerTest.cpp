/*
 * Checks the daily bonus popup: which day a moment belongs to, how long the streak of counted days
 * is, and what each way of leaving the popup pays and stores. Tests pass the moment in as seconds,
 * so no real clock is involved, and marked days are kept in the store under keys built from the
 * local date. A day is marked when its popup is collected or closed, not when it is shown, and the
 * later tests rest on that order.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "screens/DailyBonusLayer.h"
#include "screens/LevelUpLayer.h"

namespace {

// Central European time with its clock changes (last Sunday of March and of October).
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

struct LocalDay {
  int year, month, day;  // month 1..12
};

class DailyBonusTest : public MenuScreenFixture {
 protected:
  // Set before each test body, because both localSeconds and the day keys depend on the zone.
  DailyBonusTest() { setTimeZone(kBerlin); }

  // Seconds since 1970 of a local wall-clock time in the fixture's time zone.
  static int64_t localSeconds(const LocalDay& d, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // With -1 mktime finds out from the zone rules whether summer time applies. A fixed 0 would
    // put summer times one hour off.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
  }
  // Years count from 1900 and months from 0, so 5 March 2024 gives 124-2-5. The key is built here
  // by hand so that it can check the one the popup makes.
  static std::string keyOf(const LocalDay& d) {
    return std::to_string(d.year - 1900) + "-" + std::to_string(d.month - 1) + "-" +
           std::to_string(d.day);
  }
  void mark(const LocalDay& d) { store()->setBool(keyOf(d), true); }
  // Marks the n days before the given one (calendar days, noon of each).
  void markDaysBefore(const LocalDay& d, int n) {
    // Steps of 86400 seconds slip by an hour across a clock change. Starting from noon, such a
    // step still lands on the intended day, at 11:00 or 13:00.
    const int64_t noon = localSeconds(d, 12);
    for (int k = 1; k <= n; ++k) {
      store()->setBool(DailyBonusLayer::dayKeyOf(noon - k * 86400), true);
    }
  }
  std::vector<DailyBonusLayer*> popups() const {
    return childrenOf<DailyBonusLayer>(engine()->getRunningScene());
  }
  int enabledDays(DailyBonusLayer* popup) {
    int n = 0;
    for (int i = 1; i <= 5; ++i) {
      auto* day = widget<eng::ui::Button>("btnDay" + std::to_string(i), popup);
      // A button that is not found counts as disabled, so a broken layout shows up as a wrong
      // count.
      if (day && day->isEnabled()) ++n;
    }
    return n;
  }
  static int coins() { return UserController::getMainUserCoins(); }
};

const LocalDay kMarch5{2024, 3, 5};

TEST_F(DailyBonusTest, LayoutHoldsEveryNodeThePopupBinds) {
  DailyBonusLayer::newInstance();  // registers the reader
  EXPECT_EQ("", eng::test::checkLayoutHas("DailyBonusLayer.csb",
                                          {{"PanelMain", "Panel"},
                                           {"ImageBG", "ImageView"},
                                           {"btnDay1", "Button"},
                                           {"btnDay2", "Button"},
                                           {"btnDay3", "Button"},
                                           {"btnDay4", "Button"},
                                           {"btnDay5", "Button"},
                                           {"btnCollectBonus", "Button"},
                                           {"btnClose", "Button"}}));
}

TEST_F(DailyBonusTest, DayKeysAreLocalCalendarDays) {
  EXPECT_EQ(DailyBonusLayer::dayKeyOf(localSeconds(kMarch5, 10)), "124-2-5");
  EXPECT_EQ(DailyBonusLayer::dayKeyOf(localSeconds({2024, 12, 31}, 23, 59)), "124-11-31");
  // 23:30 UTC on 4 March is already 5 March in Berlin.
  EXPECT_EQ(DailyBonusLayer::dayKeyOf(1709595000), "124-2-5");
  // The same instant falls on the day before once the zone is UTC, so the key follows the zone in
  // force at the call.
  setTimeZone("UTC0");
  EXPECT_EQ(DailyBonusLayer::dayKeyOf(1709595000), "124-2-4");
}

TEST_F(DailyBonusTest, TheStreakGrowsWithEachCountedDayUpToFive) {
  // The reward grows by 150, 200, 250 and 300 coins from day to day and stays at 1100 from the
  // fifth day on, as the streak is capped at 5.
  struct Case {
    const char* name;
    int markedBefore;  // consecutive counted days just before today
    int streak;
    int coins;
  };
  const Case cases[] = {{"first day ever", 0, 1, 200}, {"second day", 1, 2, 350},
                        {"third day", 2, 3, 550},      {"fourth day", 3, 4, 800},
                        {"fifth day", 4, 5, 1100},     {"ten days", 10, 5, 1100}};
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalDay today{2024, 6, day};
    // The days run 1, 13, 25, 37, 49, 61, and mktime turns day 37 of June into 7 July. Looking
    // back ten days from one case still stops short of the day the case before it marked.
    day += 12;  // far enough apart that no case sees another's days
    markDaysBefore(today, c.markedBefore);
    // Level and coins carry over from case to case, so each case measures only its own gain.
    const float level = global()->getUserLevel();
    const int before = coins();

    DailyBonusLayer* popup = DailyBonusLayer::checkAndShowDailyBonus(localSeconds(today, 9));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), DailyBonusLayer::kDepth);
    EXPECT_EQ(popup->getDaysContinue(), c.streak);
    EXPECT_EQ(enabledDays(popup), c.streak);
    ASSERT_TRUE(ui.tap("DailyBonusLayer.btnCollectBonus"));
    EXPECT_EQ(coins(), before + c.coins);
    // The level rises by 0.03 for each day of the streak, so 0.09 on the third day and 0.15 on the
    // fifth.
    EXPECT_NEAR(global()->getUserLevel(), level + 0.03f * c.streak, 1e-4);
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(DailyBonusLayer::isShowing());
  }
}

TEST_F(DailyBonusTest, TheLookBackStepsByCalendarDays) {
  struct Case {
    const char* name;
    LocalDay today;
    int hour, minute;
    std::vector<LocalDay> marked;
    int streak;
  };
  const Case cases[] = {
      {"a day missed breaks the streak", kMarch5, 10, 0, {{2024, 3, 3}, {2024, 3, 2}}, 1},
      {"into February of a leap year", {2024, 3, 1}, 8, 0, {{2024, 2, 29}, {2024, 2, 28}}, 3},
      {"over the year's end", {2025, 1, 1}, 0, 10, {{2024, 12, 31}}, 2},
      // The night after the 23-hour day: 24 hours back lands on 30 March, past 31 March.
      {"after the spring clock change", {2024, 4, 1}, 0, 30, {{2024, 3, 31}, {2024, 3, 30}}, 3},
      // Late on the 25-hour day: 24 hours back is still 27 October.
      {"on the autumn clock change", {2024, 10, 27}, 23, 30, {{2024, 10, 26}}, 2},
      {"on the spring clock change", {2024, 3, 31}, 23, 30, {{2024, 3, 30}, {2024, 3, 29}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks stay in the store for the later cases, so the order of the cases matters: 29 March is
    // marked only by the last one, and marking it sooner would make the streak ending on 1 April 4
    // instead of 3.
    for (const LocalDay& d : c.marked) mark(d);
    // The day asked about counts without being marked: 1 March plus the marked 29 and 28 February
    // gives 3.
    EXPECT_EQ(DailyBonusLayer::streakEndingOn(localSeconds(c.today, c.hour, c.minute)), c.streak);
  }
}

TEST_F(DailyBonusTest, ClosingPaysNothingButTheDayCounts) {
  const int before = coins();
  ASSERT_NE(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 10)), nullptr);
  ASSERT_TRUE(ui.tap("DailyBonusLayer.btnClose"));
  EXPECT_EQ(coins(), before);
  // Closing stores the mark just as collecting does, which is why the evening check returns null
  // and the next day starts at a streak of 2.
  EXPECT_TRUE(store()->getBool(keyOf(kMarch5)));
  EXPECT_EQ(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 18)), nullptr);
  DailyBonusLayer* tomorrow = DailyBonusLayer::checkAndShowDailyBonus(localSeconds({2024, 3, 6}, 8));
  ASSERT_NE(tomorrow, nullptr);
  EXPECT_EQ(tomorrow->getDaysContinue(), 2);
}

TEST_F(DailyBonusTest, OnePaymentPerDayWhateverIsTapped) {
  const int before = coins();
  const int64_t now = localSeconds(kMarch5, 10);
  DailyBonusLayer* popup = DailyBonusLayer::checkAndShowDailyBonus(now);
  ASSERT_NE(popup, nullptr);
  // Collecting takes the popup off the scene. This reference keeps it alive for the clicks that
  // follow, which would otherwise reach a destroyed object.
  eng::Ptr<DailyBonusLayer> held(popup);
  // A second check while it shows shows nothing.
  EXPECT_EQ(DailyBonusLayer::checkAndShowDailyBonus(now), nullptr);
  // Day buttons only click; collect and close within one frame pay once.
  ASSERT_TRUE(ui.tap("DailyBonusLayer.btnDay1"));
  EXPECT_EQ(coins(), before);
  // Clicks go straight to the handler here, because after the first one the popup can no longer be
  // found by tapping the scene.
  popup->onClick(widget<eng::ui::Button>("btnCollectBonus", popup));
  popup->onClick(widget<eng::ui::Button>("btnCollectBonus", popup));
  popup->onClick(widget<eng::ui::Button>("btnClose", popup));
  EXPECT_EQ(coins(), before + 200);
  held = nullptr;
  host.step();

  // The day survives a restart.
  forgetCore();
  // Reopening the store shows that the mark was written to the file and not just held in memory.
  restart();
  EXPECT_EQ(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 23, 59)), nullptr);
  EXPECT_EQ(coins(), before + 200);
}

TEST_F(DailyBonusTest, APopupLostWithItsSceneKeepsTheDaysBonus) {
  const int before = coins();
  ASSERT_NE(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 10)), nullptr);
  // The scene goes away without a tap on collect or close, so the popup must clear its showing
  // state by itself and leave the day unmarked. The check an hour later can then offer the same
  // bonus again.
  engine()->replaceScene(eng::Scene::create());
  host.step();
  EXPECT_FALSE(DailyBonusLayer::isShowing());
  EXPECT_FALSE(store()->getBool(keyOf(kMarch5)));

  ASSERT_NE(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 11)), nullptr);
  ASSERT_TRUE(ui.tap("DailyBonusLayer.btnCollectBonus"));
  EXPECT_EQ(coins(), before + 200);
}

TEST_F(DailyBonusTest, ABonusThatLiftsTheLevelShowsTheLevelUpPopup) {
  // The bonus only raises the event; this listener is what opens the level popup in the test.
  eng::Ptr<eng::EventListener> listener = eng::CustomListener::create(
      CustomEventName::kLevelUp, [](eng::CustomEvent*) { LevelUpLayer::checkAndShowLevelUp(); });
  engine()->getEventDispatcher()->addListenerWithFixedPriority(listener, kCustomEventPriority);
  // A first day adds 0.03, and 1.98 + 0.03 = 2.01 crosses into level 2.
  global()->setUserLevel(1.98f);
  ASSERT_NE(DailyBonusLayer::checkAndShowDailyBonus(localSeconds(kMarch5, 10)), nullptr);
  ASSERT_TRUE(ui.tap("DailyBonusLayer.btnCollectBonus"));
  EXPECT_EQ(childrenOf<LevelUpLayer>(engine()->getRunningScene()).size(), 1u);
  EXPECT_TRUE(childrenOf<DailyBonusLayer>(engine()->getRunningScene()).empty());
  // The dispatcher outlasts the test body, so the listener is taken out to keep it from answering
  // events later.
  engine()->getEventDispatcher()->removeListener(listener);
}

}  // namespace
