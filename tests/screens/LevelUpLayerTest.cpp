#include <gtest/gtest.h>

#include <vector>

#include "ScreenTestSupport.h"
#include "engine/core/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "screens/LevelUpLayer.h"
#include "screens/MainMenu.h"

namespace {

using eng::ui::Text;

// The application's "LevelUp" listener, as start-up registers it.
class LevelUpTest : public MenuScreenFixture {
 protected:
  LevelUpTest() {
    listener = eng::CustomListener::create(
        CustomEventName::kLevelUp, [](eng::CustomEvent*) { LevelUpLayer::checkAndShowLevelUp(); });
    engine()->getEventDispatcher()->addListenerWithFixedPriority(listener, kCustomEventPriority);
  }
  ~LevelUpTest() override { engine()->getEventDispatcher()->removeListener(listener); }

  std::vector<LevelUpLayer*> popups() const {
    return childrenOf<LevelUpLayer>(engine()->getRunningScene());
  }
  LevelUpLayer* onlyPopup() {
    std::vector<LevelUpLayer*> shown = popups();
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? nullptr : shown.front();
  }
  std::string shownLevel() { return ui.text("LevelUpLayer.TextLevel"); }
  bool collect() { return ui.tap("LevelUpLayer.btnClose"); }
  static int coins() { return UserController::getMainUserCoins(); }
  // A guest whose stored level and rewarded level are `level` (as after earlier rewards).
  void guestAt(float level) {
    global()->setUserLevel(level);
    global()->setUserLastRewardedLevel(static_cast<int>(level));
  }
  // The scene goes (the popup with it) and a main menu comes, as after a match.
  void showMainMenu() {
    engine()->replaceScene(MainMenu::createScene());
    host.step();
  }

  eng::Ptr<eng::EventListener> listener;
};

TEST_F(LevelUpTest, LayoutHoldsEveryNodeThePopupBinds) {
  LevelUpLayer::newInstance();  // registers the reader
  EXPECT_EQ("", eng::test::checkLayoutHas("LevelUpLayer.csb", {{"PanelMain", "Panel"},
                                                               {"ImageBG", "ImageView"},
                                                               {"TextLevel", "Text"},
                                                               {"Particle", "ParticleSystem"},
                                                               {"btnClose", "Button"}}));
}

TEST_F(LevelUpTest, OneRiseShowsTheNewLevelAndPaysFourHundredOnce) {
  guestAt(5.97f);
  const int before = coins();
  global()->addUserLevel(0.06f);
  LevelUpLayer* popup = onlyPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), LevelUpLayer::kDepth);
  EXPECT_EQ(shownLevel(), "6");
  EXPECT_TRUE(LevelUpLayer::isShowing());
  host.runFor(1.0);  // the looping timeline turns the rays
  EXPECT_NE(ui.find("LevelUpLayer.ImageRays")->getRotation(), 0.0f);
  auto* particle = AppGlobal::getChildByNameRecursively<eng::ParticleSystem>("Particle", popup);
  ASSERT_NE(particle, nullptr);
  EXPECT_TRUE(particle->isActive());

  ASSERT_TRUE(collect());
  EXPECT_EQ(coins(), before + 400);
  EXPECT_TRUE(popups().empty());
  EXPECT_FALSE(LevelUpLayer::isShowing());
  EXPECT_EQ(global()->getUserLastRewardedLevel(), 6);

  // Nothing is owed any more: the next menu shows nothing.
  showMainMenu();
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(coins(), before + 400);
}

TEST_F(LevelUpTest, EachLevelIsPaidOnceWhateverTheRoad) {
  struct Case {
    const char* name;
    float start;
    std::vector<float> gains;  // experience added before the popup is collected
    const char* shown;         // the number when it is collected
    int paidLevels;
  };
  const Case cases[] = {
      {"one level", 2.5f, {0.5f}, "3", 1},
      {"several levels at once", 2.5f, {2.75f}, "5", 3},
      {"a rise while the popup shows", 2.5f, {0.6f, 1.0f}, "4", 2},
      {"a gain that stays within the level", 2.5f, {0.6f, 0.2f}, "3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guestAt(c.start);
    const int before = coins();
    for (float gain : c.gains) global()->addUserLevel(gain);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(shownLevel(), c.shown);
    ASSERT_TRUE(collect());
    EXPECT_EQ(coins(), before + 400 * c.paidLevels);
    EXPECT_TRUE(popups().empty()) << "no popup follows for a rise it was showing";
  }
}

TEST_F(LevelUpTest, SecondTapOnTheClosingPopupPaysNothingMore) {
  guestAt(1.9f);
  const int before = coins();
  global()->addUserLevel(0.2f);
  LevelUpLayer* popup = onlyPopup();
  ASSERT_NE(popup, nullptr);
  eng::Ptr<LevelUpLayer> held(popup);
  auto* button = AppGlobal::getChildByNameRecursively<eng::ui::Button>("btnClose", popup);
  ASSERT_NE(button, nullptr);
  popup->onClick(button);
  popup->onClick(button);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(coins(), before + 400);
}

TEST_F(LevelUpTest, APopupLostWithItsSceneOrTheProcessIsOfferedOnTheNextMainMenu) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "scene replaced");
    guestAt(7.8f);
    const int before = coins();
    global()->addUserLevel(0.3f);
    ASSERT_EQ(popups().size(), 1u);

    engine()->replaceScene(eng::Scene::create());
    host.step();
    EXPECT_FALSE(LevelUpLayer::isShowing());
    EXPECT_EQ(coins(), before);
    if (killed) {
      forgetCore();
      restart();
    }
    showMainMenu();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(shownLevel(), "8");
    ASSERT_TRUE(collect());
    EXPECT_EQ(coins(), before + 400);
    showMainMenu();
    EXPECT_TRUE(popups().empty());
  }
}

TEST_F(LevelUpTest, ARegisteredPlayerIsPaidForTheRegisteredLevelOnly) {
  guestAt(10.95f);
  global()->setIsRegisteredUser(1);
  global()->setRegisteredUserLevel(3.9f);
  const int guestCoins = global()->getUserCoins();
  const int registeredCoins = global()->getRegisteredUserCoins();

  // Both levels rise: the popup shows the registered level and pays the registered coins.
  UserController::addMainUserLevel(0.2f);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(shownLevel(), "4");
  ASSERT_TRUE(collect());
  EXPECT_EQ(global()->getRegisteredUserCoins(), registeredCoins + 400);
  EXPECT_EQ(global()->getUserCoins(), guestCoins);

  // Only the hidden guest level rises: nothing shows, and nothing is owed to the guest later.
  UserController::addMainUserLevel(0.88f);
  EXPECT_EQ(static_cast<int>(global()->getUserLevel()), 12);
  EXPECT_EQ(static_cast<int>(global()->getRegisteredUserLevel()), 4);
  EXPECT_TRUE(popups().empty());
  global()->setIsRegisteredUser(0);
  showMainMenu();
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(global()->getUserCoins(), guestCoins);
}

// After a level went down (a reset, a server's record) a rise owes nothing until it passes the
// last rewarded level: reaching it again is not passing it.
TEST_F(LevelUpTest, ARiseBelowOrOntoTheLastRewardedLevelShowsNothing) {
  struct Case {
    float from, gain;
    int shown;  // 0: no popup
  };
  for (const Case& c : {Case{6.5f, 0.6f, 0}, Case{8.9f, 0.2f, 0}, Case{9.9f, 0.2f, 10}}) {
    SCOPED_TRACE(c.from);
    global()->setUserLevel(c.from);
    global()->setUserLastRewardedLevel(9);
    const int before = coins();
    EventRecorder rises({CustomEventName::kLevelUp});
    global()->addUserLevel(c.gain);
    ASSERT_EQ(rises.count(CustomEventName::kLevelUp), 1) << "the whole level rose";
    EXPECT_EQ(LevelUpLayer::getUnpaidLevels(), c.shown ? 1 : 0);
    ASSERT_EQ(popups().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(shownLevel(), std::to_string(c.shown));
      ASSERT_TRUE(collect());
    }
    EXPECT_EQ(coins(), before + (c.shown ? 400 : 0));
    EXPECT_TRUE(popups().empty());
  }
}

TEST_F(LevelUpTest, LevelsNotEarnedOweNothing) {
  // A level taken from a server's record.
  global()->setIsRegisteredUser(1);
  global()->setRegisteredUserLevel(12.4f);
  EXPECT_EQ(LevelUpLayer::getUnpaidLevels(), 0);
  // A store from before the reward was kept: the levels it holds count as rewarded.
  global()->setIsRegisteredUser(0);
  global()->setUserLevel(9.5f);
  store()->setInt(AppGlobal::kKeyUserLastRewardedLevel, -1);
  store()->flush();
  restart();
  EXPECT_EQ(global()->getUserLastRewardedLevel(), 9);
  EXPECT_EQ(LevelUpLayer::getUnpaidLevels(), 0);
  // A damaged rewarded level is taken as the current level, with a log line.
  store()->setInt(AppGlobal::kKeyUserLastRewardedLevel, -40);
  eng::test::LogCapture log;
  EXPECT_EQ(LevelUpLayer::getUnpaidLevels(), 0);
  EXPECT_TRUE(log.contains("rewarded level -40"));
  EXPECT_EQ(global()->getUserLastRewardedLevel(), 9);
}

}  // namespace
