// The main menu's profile panel: level and level bars, the coin count-up, the avatar, the
// player counters, and the placement in portrait and landscape.
#include <vector>

#include "MainMenuTestFixture.h"
#include "engine/core/ClipNode.h"
#include "engine/test/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// The portrait and landscape panels hold children with the same names, so a lookup has to start
// from one panel. Count-ups are recorded frame by frame with countFrames() and their pace is then
// judged with expectSteps().
class MainMenuLayerProfileTest : public MenuFixture {
 protected:
  eng::ui::Panel* portrait() const { return in<eng::ui::Panel>("PanelAvatarProfile", layer); }
  eng::ui::Panel* landscape() const { return in<eng::ui::Panel>("PanelAvatarProfileLandscape", layer); }
  std::string coinText() const { return in<eng::ui::Text>("TextCoin", portrait())->getString(); }
  std::string coinTextLandscape() const {
    return in<eng::ui::Text>("TextCoin", landscape())->getString();
  }
  // Turns a shown amount such as "12,345" into 12345. Only commas are dropped, and std::stoi
  // throws when the text does not begin with a number, so the text must already show an amount.
  static int number(const std::string& text) {
    std::string digits;
    for (char c : text) {
      if (c != ',') digits += c;
    }
    return std::stoi(digits);
  }
  // The coin values shown frame by frame until the count-up stops (at most `frames` frames).
  std::vector<int> countFrames(int frames = 2000) {
    std::vector<int> shown;
    // The frame that stops the timer is still recorded, so the last value is the one the count
    // ended on. The list is empty if no count was running, and after `frames` frames it ends early
    // on a value short of the total.
    for (int i = 0; i < frames && layer->isScheduled(MainMenuLayer::kCoinTimerKey); ++i) {
      host.step();
      shown.push_back(number(coinText()));
      // Both panels must show the same amount in every frame of the count.
      EXPECT_EQ(coinText(), coinTextLandscape());
    }
    return shown;
  }
  // Checks the size of the change between frames in either direction, so it serves for gains and
  // for wagers taken.
  static void expectSteps(const std::vector<int>& shown, int start, int lowest, int highest,
                          const char* what) {
    int previous = start;
    // Writing i + 1 < size() avoids size() - 1, which would wrap round to a huge number for an
    // empty list. Lists of no or one value pass without a check.
    for (size_t i = 0; i + 1 < shown.size(); ++i) {  // the last frame is cut to the total
      const int step = std::abs(shown[i] - previous);
      EXPECT_GE(step, lowest) << what << " frame " << i;
      EXPECT_LE(step, highest) << what << " frame " << i;
      previous = shown[i];
    }
  }
};

// The whole part of the level is the number shown and the fraction fills the bar: 7.35 gives
// "Level 7" and 35 percent. The number is cut and not rounded, so 1.999 is still "Level 1" with
// the bar at 99.9.
TEST_F(MainMenuLayerProfileTest, LevelTextAndBothBarsShowTheLevelAndItsProgress) {
  struct Case {
    float level;
    const char* text;
    float percent;
  } cases[] = {{7.35f, "Level 7", 35.0f}, {12.0f, "Level 12", 0.0f}, {1.999f, "Level 1", 99.9f}};
  for (const Case& c : cases) {
    AppGlobal::getInstance()->setUserLevel(c.level);
    openMenu();
    EXPECT_EQ(in<eng::ui::Text>("TextLevel", portrait())->getString(), c.text);
    EXPECT_EQ(in<eng::ui::Text>("TextLevel", landscape())->getString(), c.text);
    // The tolerance is needed because a float cannot hold 7.35 exactly, so the fraction times 100
    // is not exactly 35.
    EXPECT_NEAR(in<eng::ui::LoadingBar>("ProgessBarLevel", portrait())->getPercent(), c.percent, 0.01);
    EXPECT_NEAR(in<eng::ui::LoadingBar>("ProgessBarLevel", landscape())->getPercent(), c.percent, 0.01);
    menu->removeFromParent();
    host.step();
  }
  // Experience while the menu shows updates the panel.
  AppGlobal::getInstance()->setUserLevel(3.5f);
  openMenu();
  // 3.5 + 0.25 = 3.75, so the bar goes to 75 percent. No frame runs before the checks, so the
  // panel must be updated within this call.
  UserController::addMainUserLevel(0.25f);
  EXPECT_EQ(in<eng::ui::Text>("TextLevel", portrait())->getString(), "Level 3");
  EXPECT_NEAR(in<eng::ui::LoadingBar>("ProgessBarLevel", portrait())->getPercent(), 75.0f, 0.01);
}

TEST_F(MainMenuLayerProfileTest, CoinsCountUpByTwoToSevenAndStopExactlyOnTheTotal) {
  setCoins(12345);
  openMenu();
  EXPECT_EQ(coinText(), "12,345");
  EXPECT_EQ(coinTextLandscape(), "12,345");
  UserController::addMainUserCoins(50);
  // Checked first because countFrames() returns an empty list when no timer is running.
  ASSERT_TRUE(layer->isScheduled(MainMenuLayer::kCoinTimerKey));
  const std::vector<int> shown = countFrames();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 12395);
  // At 2 to 7 coins a frame, a gain of 50 takes between 8 and 25 frames.
  expectSteps(shown, 12345, 2, 7, "+50");
  EXPECT_FALSE(layer->isScheduled(MainMenuLayer::kCoinTimerKey));
  EXPECT_EQ(coinText(), "12,395");
}

TEST_F(MainMenuLayerProfileTest, AWagerTakenCountsDownAndAZeroChangeEndsAtOnce) {
  setCoins(3000);
  openMenu();
  UserController::addMainUserCoins(-500);
  std::vector<int> shown = countFrames();
  EXPECT_EQ(shown.back(), 2500);
  expectSteps(shown, 3000, 2, 7, "-500");
  // About 500 / 4.5 frames.
  EXPECT_GT(shown.size(), 70u);
  // The fastest possible count, 7 a frame, takes 72 frames. A count of 250 would need the smallest
  // step of 2 in every frame.
  EXPECT_LT(shown.size(), 250u);

  // A change of zero still schedules the timer. Its first frame finds the total already reached,
  // shows 2,500 and stops, which gives a list of one value.
  UserController::addMainUserCoins(0);
  shown = countFrames();
  EXPECT_EQ(shown, std::vector<int>{2500});
}

// The pace does not simply rise with the amount. Below 450 the random part is taken modulo 6,
// giving 2 to 7 a frame; at 450 the modulus is 3, giving 2 to 4; by 4000 it is 26, giving 2 to 27.
TEST_F(MainMenuLayerProfileTest, TheStepGrowsWithChangesFrom450) {
  // With the random answer 5 every frame: 5 % 6 + 2 = 7 below 450, 5 % 3 + 2 = 4 at 450.
  struct Case {
    int amount;
    int perFrame;
  } cases[] = {{449, 7}, {450, 4}, {4000, 7}};  // 4000: step 26, 5 % 26 + 2 = 7
  for (const Case& c : cases) {
    setCoins(1000);
    openMenu();
    eng::test::Host::scriptRand(std::vector<int>(2000, 5));
    UserController::addMainUserCoins(c.amount);
    host.step();
    // One frame is enough, since the scripted answer fixes the step: a gain of 450 must show 1004.
    EXPECT_EQ(number(coinText()), 1000 + c.perFrame) << c.amount;
    menu->removeFromParent();
    host.step();
  }
}

TEST_F(MainMenuLayerProfileTest, ASecondChangeDuringACountUpKeepsTheFirstStep) {
  setCoins(1000);
  openMenu();
  // The answer 20 tells the two steps apart: 22 a frame with the step of the first change, 4 with
  // that of the second. Had the second change set a new step, the next frame would show 1026 and
  // not 1044.
  eng::test::Host::scriptRand(std::vector<int>(4000, 20));
  UserController::addMainUserCoins(4000);  // step 26: 20 % 26 + 2 = 22 a frame
  host.step();
  EXPECT_EQ(number(coinText()), 1022);
  UserController::addMainUserCoins(50);  // would step 6: 20 % 6 + 2 = 4
  host.step();
  // The count restarts from the text shown, keeps its step of 22 and ends on the new total.
  EXPECT_EQ(number(coinText()), 1044);
  const std::vector<int> shown = countFrames();
  // 1000 + 4000 + 50: the second change moves the target without losing what was left of the
  // first.
  EXPECT_EQ(shown.back(), 5050);
}

// The count keeps its own running value. The experience event writes the full total over the text,
// and the next frame goes on from 1010 to 1015 as if nothing had been shown in between.
TEST_F(MainMenuLayerProfileTest, ExperienceDuringACountUpShowsTheTotalForOneFrame) {
  setCoins(1000);
  openMenu();
  eng::test::Host::scriptRand(std::vector<int>(4000, 3));
  UserController::addMainUserCoins(100);  // 3 % 6 + 2 = 5 a frame
  host.step();
  host.step();
  EXPECT_EQ(number(coinText()), 1010);
  raiseCustomEvent(CustomEventName::kXPAdded);
  EXPECT_EQ(coinText(), "1,100");
  host.step();
  EXPECT_EQ(number(coinText()), 1015);
}

TEST_F(MainMenuLayerProfileTest, ACoinTextThatIsNoNumberCountsFromZero) {
  setCoins(20);
  openMenu();
  // Changing the portrait text is enough, because the count reads its starting value there.
  in<eng::ui::Text>("TextCoin", portrait())->setString("lots");
  UserController::addMainUserCoins(10);
  const std::vector<int> shown = countFrames();
  ASSERT_FALSE(shown.empty());
  // A count from 0 shows at most 7 after one frame, whereas one from the real 20 coins would show
  // at least 22.
  EXPECT_LE(shown.front(), 7);
  EXPECT_EQ(shown.back(), 30);
}

TEST_F(MainMenuLayerProfileTest, PlayerCountsShowOnEveryCopyOfTheirVariant) {
  openMenu();
  BaseGameServer* server = BaseGameServer::getInstance();
  // Collects the counter texts of the cards with one tag. The list repeats its variants, so seven
  // cards share a tag: 1 goes with the Classic counter, 2 with Straight and 4 with Hollywood.
  auto countersOf = [this](int tag) {
    std::vector<std::string> texts;
    for (eng::ui::Widget* card : layer->getListViewMenu()->getItems()) {
      if (card->getTag() == tag) texts.push_back(in<eng::ui::Text>("TextUserCounter", card)->getString());
    }
    return texts;
  };
  server->counterClassic = 1234;
  server->counterStraight = 0;
  server->counterHollywood = 7;
  GeneralFunction::sharedGeneralFunction()->numShowPlayerCounter = false;
  raiseCustomEvent(CustomEventName::kPlayerCounterRes);
  // The counts are already set on the server object, but with numShowPlayerCounter off the event
  // must leave the texts empty.
  EXPECT_EQ(countersOf(1), std::vector<std::string>(7, ""));

  GeneralFunction::sharedGeneralFunction()->numShowPlayerCounter = true;
  raiseCustomEvent(CustomEventName::kPlayerCounterRes);
  EXPECT_EQ(countersOf(1), std::vector<std::string>(7, "1,234 players"));
  EXPECT_EQ(countersOf(2), std::vector<std::string>(7, ""));  // a count of 0 leaves the text
  EXPECT_EQ(countersOf(4), std::vector<std::string>(7, "7 players"));

  server->counterClassic = 0;
  raiseCustomEvent(CustomEventName::kPlayerCounterRes);
  // A count that falls back to 0 does not clear the card: the last text stays.
  EXPECT_EQ(countersOf(1), std::vector<std::string>(7, "1,234 players"));
}

TEST_F(MainMenuLayerProfileTest, TheAvatarGoesIntoBothPanelsAndAgainOnEachAvatarEvent) {
  openMenu();
  for (eng::Node* panel : {static_cast<eng::Node*>(portrait()), static_cast<eng::Node*>(landscape())}) {
    auto* image = in<eng::ui::ImageView>("ImageAvatar", panel);
    const std::vector<eng::ClipNode*> circles = childrenOf<eng::ClipNode>(image);
    ASSERT_EQ(circles.size(), 1u);
    // Half the image's width serves for both coordinates of the circle's centre.
    const float r = image->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(circles[0]->getPositionX(), r);
    EXPECT_FLOAT_EQ(circles[0]->getPositionY(), r);
  }
  raiseCustomEvent(CustomEventName::kAvatarMainUser);
  // An avatar event adds a circle and leaves the earlier ones in place, so the number of circles
  // tells how often the avatar was set.
  EXPECT_EQ(childrenOf<eng::ClipNode>(in<eng::ui::ImageView>("ImageAvatar", portrait())).size(), 2u);
  EXPECT_EQ(childrenOf<eng::ClipNode>(in<eng::ui::ImageView>("ImageAvatar", landscape())).size(), 2u);

  // A registered player whose picture has not arrived gets an empty circle.
  AppGlobal::getInstance()->setIsRegisteredUser(1);
  raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
  const std::vector<eng::ClipNode*> circles =
      childrenOf<eng::ClipNode>(in<eng::ui::ImageView>("ImageAvatar", portrait()));
  ASSERT_EQ(circles.size(), 3u);
  // The newest circle is the last child, so this looks at the one the login event added.
  EXPECT_TRUE(circles.back()->getChildren().empty());
}

TEST_F(MainMenuLayerProfileTest, PortraitAndLandscapePlaceThePanelsAndTheFooter) {
  struct Case {
    float width, height;
    bool landscape;
    // Margin of the outermost footer buttons: "btnRate" from the left and "btnSetting" from the
    // right. "btnHelp" sits one button width further in, at side + w.
    float side;
  } cases[] = {{640, 1136, false, 30.0f}, {1136, 640, true, 70.0f}};
  for (const Case& c : cases) {
    setFrame(c.width, c.height);
    openMenu();
    EXPECT_EQ(portrait()->isVisible(), !c.landscape);
    EXPECT_EQ(landscape()->isVisible(), c.landscape);
    EXPECT_FALSE(in<eng::ui::ImageView>("ImageLogo", layer)->isVisible());
    if (c.landscape) {
      // The landscape panel is scaled and not resized, so its content width times its scale must
      // equal the screen width.
      EXPECT_FLOAT_EQ(landscape()->getContentSize().width * landscape()->getScaleX(), c.width);
    }
    auto* rate = in<eng::ui::Button>("btnRate", layer);
    auto* setting = in<eng::ui::Button>("btnSetting", layer);
    auto* help = in<eng::ui::Button>("btnHelp", layer);
    const float w = BaseLayer::getSizeInRealWorld(rate).width;
    EXPECT_FLOAT_EQ(rate->getLayoutComponent()->getLeftMargin(), c.side);
    EXPECT_FLOAT_EQ(setting->getLayoutComponent()->getRightMargin(), c.side);
    EXPECT_FLOAT_EQ(help->getLayoutComponent()->getRightMargin(), c.side + w);
    EXPECT_FALSE(in<eng::ui::Button>("btnGameCenter", layer)->isVisible());
    EXPECT_FLOAT_EQ(in<eng::ui::Panel>("PanelFooter", layer)->getLayoutComponent()->getBottomMargin(),
                    -42.0f * layer->getLayoutScale());
    // The background covers the screen.
    const eng::Size bg = BaseLayer::getSizeInRealWorld(in<eng::ui::ImageView>("ImageBG", layer));
    // The 0.01 allows for float rounding when the scaled background only just reaches the edge.
    EXPECT_GE(bg.width + 0.01f, c.width);
    EXPECT_GE(bg.height + 0.01f, c.height);
    menu->removeFromParent();
    host.step();
  }
}

TEST_F(MainMenuLayerProfileTest, TurningTheDeviceKeepsTheSameCardInTheCentre) {
  openMenu();
  host.runFor(1.5);
  eng::ui::ListView* list = layer->getListViewMenu();
  // Move focus two cards on first.
  layer->onTouch(in<eng::ui::Panel>("PanelWrap", list->getItem(23)), BaseLayer::TouchEventType::ENDED);
  host.runFor(1.5);
  eng::Node* focused = layer->getFocusedItem();
  // Without this check a move that failed would go unnoticed, and the rest would test whichever
  // card was central at the start.
  ASSERT_EQ(list->getIndex(dynamic_cast<eng::ui::Widget*>(focused)), 23);

  GeneralFunction::orientationDidChange("landscape");
  host.runFor(2.0);
  EXPECT_TRUE(layer->isLandscape());
  // The node itself is compared and not its index, so this holds only if the very same card is
  // back in the centre.
  EXPECT_EQ(list->getCenterItemInCurrentView(), focused);
  EXPECT_TRUE(landscape()->isVisible());
  EXPECT_FALSE(portrait()->isVisible());
  EXPECT_FLOAT_EQ(in<eng::ui::Button>("btnRate", layer)->getLayoutComponent()->getLeftMargin(), 70.0f);

  // Turning back must also restore the portrait panel and the 30 margin, with the same card still
  // in the centre.
  GeneralFunction::orientationDidChange("portrait");
  host.runFor(2.0);
  EXPECT_EQ(list->getCenterItemInCurrentView(), focused);
  EXPECT_TRUE(portrait()->isVisible());
  EXPECT_FLOAT_EQ(in<eng::ui::Button>("btnRate", layer)->getLayoutComponent()->getLeftMargin(), 30.0f);
}
