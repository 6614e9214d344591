// The main menu's construction: layout contract, carousel copies, centring, focus, shading,
// the Facebook and reward-video cards, the resume tints, once-per-process steps, the tutorial.
#include <cmath>
#include <vector>

#include "MainMenuTestFixture.h"
#include "engine/core/ClipNode.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "platform/GeneralXBridge.h"
#include "screens/IntroLayer.h"
#include "table/CardComponent.h"

using eng::ui::Widget;

namespace {

// Opens the main menu on a running scene and checks its carousel, cards and one-time steps by
// reading nodes back after simulated time. Most carousel tests settle the opening scroll first,
// then tap, drag or shift the content and compare item indices, scales and greys. The carousel is
// seven runs of this many cards, 49 items, so item i shows card i % 7 and the middle run starts at
// 3 * 7 = 21. Focus, shading pivot and last centred item are tracked by MainMenuLayer, the latter
// two through static getters.
constexpr int kLayoutCards = 7;  // Classic, Straight, Oklahoma, Hollywood, resume, Facebook, video

// Takes the red channel as the grey level, which relies on the tints having equal red, green and
// blue.
int grey(eng::Node* node) { return node->getColor().r; }

}  // namespace

// The helpers read the layer that openMenu() stores in the fixture, so a test must open a menu
// before calling any of them.
class MainMenuLayerTest : public MenuFixture {
 protected:
  eng::ui::ListView* list() const { return layer->getListViewMenu(); }
  Widget* item(long i) const { return list()->getItem(i); }
  // Gives a position from 0 to 48 in the repeated list, not a card number; take it modulo
  // kLayoutCards to get the card.
  long centreIndex() const { return list()->getIndex(list()->getCenterItemInCurrentView()); }
  // Moves the carousel's content by dx points (negative: toward later cards), as a drag does.
  void moveContent(float dx) {
    // The position is set at once rather than scrolled, and callers check scales and greys with no
    // frame in between, so shading has to follow the position change itself.
    list()->setInnerContainerPosition(list()->getInnerContainerPosition() + eng::Vec2(dx, 0));
  }
  float width() const { return layer->getCarouselItemWidth(); }
  // Opens the menu and lets the opening scroll settle.
  void openSettled() {
    openMenu();
    // The opening scroll is still running after 0.5 s and has finished by 1.5 s, as the test of
    // the opening scroll checks.
    host.runFor(1.5);
  }
};

TEST_F(MainMenuLayerTest, LayoutHoldsEveryNodeTheMenuBinds) {
  // No menu is opened in this test, so the registration is called here directly before the layout
  // is examined.
  MainMenuLayer::doRegistReaderObject();
  // Each entry pairs a node path, dots leading from parent to child, with the widget type expected
  // there. Comparing the returned text, rather than a flag, lets a failure print it.
  EXPECT_EQ("", eng::test::checkLayoutHas(
                    "MainMenuLayer.csb",
                    {{"ImageLogo", "ImageView"},
                     {"ImageBG", "ImageView"},
                     {"PanelAvatarProfile", "Panel"},
                     {"PanelAvatarProfile.TextLevel", "Text"},
                     {"PanelAvatarProfile.ProgessBarLevel", "LoadingBar"},
                     {"PanelAvatarProfile.TextCoin", "Text"},
                     {"PanelAvatarProfile.ImageAvatar", "ImageView"},
                     {"PanelAvatarProfileLandscape", "Panel"},
                     {"PanelAvatarProfileLandscape.TextLevel", "Text"},
                     {"PanelAvatarProfileLandscape.ProgessBarLevel", "LoadingBar"},
                     {"PanelAvatarProfileLandscape.TextCoin", "Text"},
                     {"PanelAvatarProfileLandscape.ImageAvatar", "ImageView"},
                     {"ListViewMenu", "ListView"},
                     {"ListViewMenu.CardClassic.TextUserCounter", "Text"},
                     {"ListViewMenu.CardClassic.ImageFlare", "ImageView"},
                     {"ListViewMenu.CardClassic.PanelWrap", "Panel"},
                     {"ListViewMenu.CardClassic.PanelButton.btnPlayClassic", "Button"},
                     {"ListViewMenu.CardClassic.PanelButton.btnPlayClassicOffline", "Button"},
                     {"ListViewMenu.CardClassic.PanelButton.btnCreateClassic", "Button"},
                     {"ListViewMenu.CardStraight.btnPlayStraight", "Button"},
                     {"ListViewMenu.CardStraight.btnPlayStraightOffline", "Button"},
                     {"ListViewMenu.CardStraight.btnCreateStraight", "Button"},
                     {"ListViewMenu.CardOklahoma.btnPlayOklahoma", "Button"},
                     {"ListViewMenu.CardOklahoma.btnPlayOklahomaOffline", "Button"},
                     {"ListViewMenu.CardOklahoma.btnCreateOklahoma", "Button"},
                     {"ListViewMenu.CardHollywood.btnPlayHollywood", "Button"},
                     {"ListViewMenu.CardHollywood.btnPlayHollywoodOffline", "Button"},
                     {"ListViewMenu.CardHollywood.btnCreateHollywood", "Button"},
                     {"ListViewMenu.CardResume.btnResumeLastSaveGame", "Button"},
                     {"ListViewMenu.CardFacebook.btnConnectFB", "Button"},
                     {"ListViewMenu.CardFacebook.btnShare", "Button"},
                     {"ListViewMenu.CardFacebook.PanelContentConnect", "Panel"},
                     {"ListViewMenu.CardFacebook.PanelContentShare", "Panel"},
                     {"ListViewMenu.CardVideo.PanelButton.btnWatchNow", "Button"},
                     {"ListViewMenu.CardVideo.PanelLoading.LoadingImageView", "ImageView"},
                     {"PanelFooter", "Panel"},
                     {"PanelFooter.btnRate", "Button"},
                     {"PanelFooter.btnGameCenter", "Button"},
                     {"PanelFooter.btnHelp", "Button"},
                     {"PanelFooter.btnSetting", "Button"},
                     {"btnResume", "Button"},
                     {"btnNewGame", "Button"},
                     {"btnPlayGInRummy", "Button"},
                     {"btnStatistics", "Button"},
                     {"PanelDebug.btnSwitchPort", "Button"},
                     {"PanelDebug.btnSwitchServer", "Button"},
                     {"PanelDebug.btnTestGame", "Button"}}));
}

TEST_F(MainMenuLayerTest, CarouselHoldsSevenRunsAndOpensByScrollingOntoTheMiddleRun) {
  // Built but not yet on stage: the jump has centred the last card of the third run.
  MainMenuLayer* built = MainMenuLayer::newInstance();
  ASSERT_NE(built, nullptr);
  eng::ui::ListView* carousel = built->getListViewMenu();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(built->getMenuItemCount(), kLayoutCards);
  // An assertion that stops the test, because the loop below indexes items up to 48.
  ASSERT_EQ(static_cast<int>(carousel->getItems().size()), 7 * kLayoutCards);
  // 3 * 7 - 1 = 20, one card before the middle run, which leaves the opening scroll a single card
  // to travel.
  EXPECT_EQ(carousel->getIndex(carousel->getCenterItemInCurrentView()), 3 * kLayoutCards - 1);
  EXPECT_EQ(MainMenuLayer::getLastCentredItem(), carousel->getItem(3 * kLayoutCards - 1));
  EXPECT_EQ(MainMenuLayer::getShadingPivotItem(), carousel->getItem(3 * kLayoutCards - 1));
  // Starts at the second run, since the first is the reference: item 23, for example, must match
  // item 23 % 7 = 2 in tag and name. Handlers and tests find cards by these, so copies have to
  // keep them.
  for (long i = kLayoutCards; i < 7 * kLayoutCards; ++i) {
    EXPECT_EQ(carousel->getItem(i)->getTag(), carousel->getItem(i % kLayoutCards)->getTag()) << i;
    EXPECT_EQ(carousel->getItem(i)->getName(), carousel->getItem(i % kLayoutCards)->getName()) << i;
  }
  EXPECT_FLOAT_EQ(built->getCarouselItemWidth(), 320.0f);

  // On stage the animated scroll brings the first card of the middle run to the centre.
  scene->addChild(built);
  host.runFor(0.5);
  // Sampled midway to prove that the card arrives by an animation and not by a second jump.
  EXPECT_TRUE(carousel->isAutoScrolling());
  host.runFor(1.0);
  EXPECT_EQ(carousel->getIndex(carousel->getCenterItemInCurrentView()), 3 * kLayoutCards);
  EXPECT_EQ(built->getFocusedItem(), carousel->getItem(3 * kLayoutCards));
  EXPECT_EQ(MainMenuLayer::getLastCentredItem(), carousel->getItem(3 * kLayoutCards));
  // The opening scroll is not a tap scroll; a flag left set here would make the menu look as if a
  // tapped card were still on its way.
  EXPECT_FALSE(built->getIsTapScrolling());
}

TEST_F(MainMenuLayerTest, OnlyTheCentreCardShowsItsButtonsAndATurningFlare) {
  openSettled();
  const long centre = centreIndex();
  ASSERT_EQ(centre, 3 * kLayoutCards);
  // Walks all 49 items, so the copies of the centred card in the other six runs are checked to be
  // hidden as well.
  for (long i = 0; i < 7 * kLayoutCards; ++i) {
    auto* buttons = in<eng::ui::Panel>("PanelButton", item(i));
    auto* flare = in<eng::ui::ImageView>("ImageFlare", item(i));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(flare, nullptr);
    // Buttons are hidden by scaling them to 0, not through visibility, so a test for visibility
    // alone would not notice the difference.
    EXPECT_FLOAT_EQ(buttons->getScale(), i == centre ? 1.0f : 0.0f) << i;
    // Exactly one action on the centre flare also rules out a second rotation stacked on the
    // first, which would double its speed.
    EXPECT_EQ(flare->getNumberOfRunningActions(), i == centre ? 1u : 0u) << i;
  }
  // The flare turns 60 degrees a second.
  auto* flare = in<eng::ui::ImageView>("ImageFlare", item(centre));
  const float before = flare->getRotation();
  host.runFor(0.5);
  // Adding 360 before the remainder keeps the difference positive when the angle wraps: from 350
  // to 20 gives -330 + 360 = 30. The tolerance of 1.5 degrees equals 0.025 s of turning.
  EXPECT_NEAR(std::fmod(flare->getRotation() - before + 360.0f, 360.0f), 30.0f, 1.5f);
}

TEST_F(MainMenuLayerTest, ShadingFollowsTheDistanceFromThePivotCard) {
  // The shading with the content moved by r card widths toward one side: the cards on the side
  // that comes toward the centre ("near") grow, and the near neighbour of the pivot brightens.
  struct Row {
    float r;
    float pivotScale;
    int pivotGrey;
    float near[3];
    float far[3];
    int nearGrey;  // the neighbour at distance 1 on the side of the list's centre
  };
  struct Direction {
    const char* name;
    int toward;  // +1: content moving left brings the following card (d > 0); -1: the mirror
    std::vector<Row> rows;
  };
  const Direction directions[] = {
      {"content moving left",
       +1,
       {
           {0.0f, 1.08f, 255, {0.954f, 0.828f, 0.702f}, {0.954f, 0.828f, 0.702f}, 127},
           {0.25f, 1.0485f, 223, {0.9855f, 0.8595f, 0.7335f}, {0.9225f, 0.7965f, 0.6705f}, 159},
           {0.5f, 1.017f, 191, {1.017f, 0.891f, 0.765f}, {0.891f, 0.765f, 0.639f}, 191},
       }},
      {"content moving right",
       -1,
       {
           {0.25f, 1.0485f, 223, {0.9855f, 0.8595f, 0.7335f}, {0.9225f, 0.7965f, 0.6705f}, 159},
           {0.5f, 1.017f, 191, {1.017f, 0.891f, 0.765f}, {0.891f, 0.765f, 0.639f}, 191},
           {1.0f, 0.954f, 127, {1.08f, 0.954f, 0.828f}, {0.828f, 0.702f, 0.576f}, 255},
       }},
  };
  openSettled();
  const long pivot = 3 * kLayoutCards;
  for (const Direction& direction : directions) {
    SCOPED_TRACE(direction.name);
    // Centre the pivot card exactly, then measure at each distance.
    list()->jumpToItem(pivot, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
    host.runFor(1.5);
    ASSERT_EQ(MainMenuLayer::getShadingPivotItem(), item(pivot));
    float moved = 0.0f;
    for (const Row& row : direction.rows) {
      moveContent(-direction.toward * (row.r * width() - moved));
      moved = row.r * width();
      ASSERT_EQ(MainMenuLayer::getShadingPivotItem(), item(pivot)) << row.r;
      EXPECT_NEAR(item(pivot)->getScale(), row.pivotScale, 1e-4) << row.r;
      EXPECT_EQ(grey(item(pivot)), row.pivotGrey) << row.r;
      for (int i = 1; i <= 3; ++i) {
        const long nearCard = pivot + direction.toward * i;
        const long farCard = pivot - direction.toward * i;
        EXPECT_NEAR(item(nearCard)->getScale(), row.near[i - 1], 1e-4) << row.r << " near " << i;
        EXPECT_NEAR(item(farCard)->getScale(), row.far[i - 1], 1e-4) << row.r << " far " << i;
        EXPECT_EQ(grey(item(nearCard)), i == 1 ? row.nearGrey : 127) << row.r << " near " << i;
        EXPECT_EQ(grey(item(farCard)), 127) << row.r << " far " << i;
      }
    }
  }
}

TEST_F(MainMenuLayerTest, APivotMoreThanOneCardAwayPassesToTheCentreCardAndShadesStayInRange) {
  openSettled();
  const long start = 3 * kLayoutCards;
  list()->jumpToItem(start, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
  host.runFor(1.5);
  ASSERT_EQ(MainMenuLayer::getShadingPivotItem(), item(start));

  // Exactly one card width: r = 1 keeps the pivot (shrunk and dark, its neighbour white).
  moveContent(-width());
  // The limit is exclusive: the pivot changes only when the distance is greater than one width, so
  // at exactly one the old pivot still serves, although its neighbour now looks like the centre
  // card.
  EXPECT_EQ(MainMenuLayer::getShadingPivotItem(), item(start));
  EXPECT_NEAR(item(start)->getScale(), 0.954f, 1e-4);
  EXPECT_EQ(grey(item(start)), 127);
  EXPECT_EQ(grey(item(start + 1)), 255);
  EXPECT_NEAR(item(start + 1)->getScale(), 1.08f, 1e-4);

  // 2.5 widths from the pivot in one move: the centre card (start + 2 or start + 3) becomes the
  // pivot with r = 1.5; the bright neighbour would be 127 + 192 = 319 and is held at 255.
  moveContent(-1.5f * width());
  // A distance above one width hands the pivot over and takes one width off once, so 2.5 leaves r
  // = 1.5. It is not reduced further, which is how r can exceed 1 and why the greys need limits.
  eng::Node* pivot = MainMenuLayer::getShadingPivotItem();
  ASSERT_NE(pivot, item(start));
  // At 2.5 widths two cards are equally near the centre, so the index is looked up instead of
  // assumed.
  const long p = list()->getIndex(dynamic_cast<Widget*>(pivot));
  EXPECT_EQ(grey(pivot), 255 - 192);
  EXPECT_EQ(grey(item(p + 1)), 255);
  EXPECT_NEAR(pivot->getScale(), 1.08f - 0.126f * 1.5f, 1e-4);

  // 3.5 widths from that pivot: r = 2.5 after the one subtraction, the pivot grey 255 - 320
  // would go below 0 and is held at 0.
  moveContent(-3.5f * width());
  // 255 - 128 * 2.5 = -65. Without the lower limit, a value below 0 could wrap to a bright grey in
  // a byte-sized colour channel.
  EXPECT_EQ(grey(MainMenuLayer::getShadingPivotItem()), 0);
}

TEST_F(MainMenuLayerTest, CardsNearTheEndsShadeWithoutTheirMissingNeighbours) {
  openSettled();
  // In a view two cards wide the ends cannot reach the middle: the first and last two cards
  // take turns. (The menu's own view is wider than the screen; the ends behave alike there.)
  const eng::Size view = list()->getContentSize();
  list()->setContentSize(eng::Size(2 * item(0)->getContentSize().width, view.height));
  list()->forceDoLayout();
  list()->jumpToItem(0, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
  host.runFor(1.5);
  EXPECT_LE(centreIndex(), 1);
  EXPECT_LE(list()->getIndex(dynamic_cast<Widget*>(MainMenuLayer::getShadingPivotItem())), 1);
  list()->jumpToItem(7 * kLayoutCards - 1, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
  host.runFor(1.5);
  EXPECT_GE(centreIndex(), 7 * kLayoutCards - 2);
  EXPECT_GE(list()->getIndex(dynamic_cast<Widget*>(MainMenuLayer::getShadingPivotItem())),
            7 * kLayoutCards - 2);
}

TEST_F(MainMenuLayerTest, TapOnACardScrollsItToTheCentreWithoutACompetingScroll) {
  openSettled();
  const long centre = centreIndex();
  // A real tap on the visible neighbour's tap area.
  auto* wrap = in<eng::ui::Panel>("PanelWrap", item(centre + 1));
  ASSERT_TRUE(ui.tapAt(eng::test::Ui::worldCenter(wrap))) << ui.lastError();
  // The flag is set as soon as the tap ends, before the scroll has moved anything, so centre
  // changes along the way can already be told from those of a drag.
  EXPECT_TRUE(layer->getIsTapScrolling());
  host.runFor(1.5);
  EXPECT_EQ(centreIndex(), centre + 1);
  EXPECT_FALSE(layer->getIsTapScrolling());

  // Two cards away: passing over the card between starts no centring scroll of its own, so
  // the tapped card ends in the centre.
  layer->onTouch(in<eng::ui::Panel>("PanelWrap", item(centre + 3)), BaseLayer::TouchEventType::ENDED);
  host.runFor(1.5);
  // The variable centre still holds the index from the start of the test. The previous tap moved
  // the list to centre + 1, so this target is two cards further on.
  EXPECT_EQ(centreIndex(), centre + 3);
  EXPECT_EQ(layer->getFocusedItem(), item(centre + 3));

  // The next touch that begins clears the flag; a tap ending elsewhere scrolls nothing.
  layer->onTouch(in<eng::ui::Panel>("PanelWrap", item(centre)), BaseLayer::TouchEventType::ENDED);
  EXPECT_TRUE(layer->getIsTapScrolling());
  // A null widget is passed on purpose: a touch that begins must clear the flag without needing to
  // know what was touched.
  layer->onTouch(nullptr, BaseLayer::TouchEventType::BEGAN);
  EXPECT_FALSE(layer->getIsTapScrolling());
  // The end of a touch starts a scroll for PanelWrap but not for PanelButton, so pressing near a
  // card's buttons does not move the carousel.
  layer->onTouch(in<eng::ui::Panel>("PanelButton", item(centre)), BaseLayer::TouchEventType::ENDED);
  EXPECT_FALSE(layer->getIsTapScrolling());
}

TEST_F(MainMenuLayerTest, ADragLetsTheNearestCardSettleInTheCentreWithFocus) {
  openSettled();
  const long centre = centreIndex();
  // The drag starts at the middle of the list. With cards 320 wide, 200 points is 0.625 of a card,
  // which leaves the next card 0.375 from the centre and the old one 0.625.
  const eng::Vec2 from = eng::test::Ui::worldCenter(list());
  // 200 points left: past half a card, so the next card is nearest when the drag ends.
  ASSERT_TRUE(ui.drag(from, eng::Vec2(-200, 0), 10)) << ui.lastError();
  // Allows time for the centring scroll that follows the release, since the drag itself stops
  // between two cards.
  host.runFor(2.0);
  EXPECT_EQ(centreIndex(), centre + 1);
  EXPECT_EQ(layer->getFocusedItem(), item(centre + 1));
  EXPECT_FLOAT_EQ(in<eng::ui::Panel>("PanelButton", item(centre + 1))->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(in<eng::ui::Panel>("PanelButton", item(centre))->getScale(), 0.0f);
}

TEST_F(MainMenuLayerTest, FacebookCardFollowsTheLoginStateOnEveryCopy) {
  for (int registered : {0, 1}) {
    // Set before the menu opens, because the cards choose their side while the menu is being
    // built.
    AppGlobal::getInstance()->setIsRegisteredUser(registered);
    openMenu();
    int cards = 0;
    for (Widget* card : list()->getItems()) {
      if (card->getTag() != MainMenuLayer::kTagFacebookCard) continue;
      ++cards;
      EXPECT_EQ(in<eng::ui::Button>("btnConnectFB", card)->isVisible(), registered == 0);
      EXPECT_EQ(in<eng::ui::Panel>("PanelContentConnect", card)->isVisible(), registered == 0);
      EXPECT_EQ(in<eng::ui::Button>("btnShare", card)->isVisible(), registered != 0);
      EXPECT_EQ(in<eng::ui::Panel>("PanelContentShare", card)->isVisible(), registered != 0);
    }
    // Without this count the checks above would pass even if no card carried the Facebook tag.
    EXPECT_EQ(cards, 7);
    menu->removeFromParent();
    host.step();
  }
  // A login while the menu shows turns every copy to the share side.
  AppGlobal::getInstance()->setIsRegisteredUser(0);
  openMenu();
  AppGlobal::getInstance()->setIsRegisteredUser(1);
  // The login state is changed before the event is raised, so the handler reads the new value. The
  // cards are checked with no frame in between, so the update has to happen within the event.
  raiseCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
  for (Widget* card : list()->getItems()) {
    if (card->getTag() == MainMenuLayer::kTagFacebookCard) {
      EXPECT_TRUE(in<eng::ui::Button>("btnShare", card)->isVisible());
      EXPECT_FALSE(in<eng::ui::Button>("btnConnectFB", card)->isVisible());
    }
  }
}

TEST_F(MainMenuLayerTest, RewardVideoCardShowsItsButtonOrATurningSpinner) {
  GeneralFunction::sharedGeneralFunction()->videoRewardAvailable = false;
  openMenu();
  // The pointers collected here are used again after the event below, so the update must change
  // the existing cards and not rebuild them.
  std::vector<Widget*> videoCards;
  for (Widget* card : list()->getItems()) {
    if (card->getTag() == MainMenuLayer::kTagRewardVideoCard) videoCards.push_back(card);
  }
  ASSERT_EQ(videoCards.size(), 7u);
  for (Widget* card : videoCards) {
    EXPECT_FALSE(in<eng::ui::Panel>("PanelButton", card)->isVisible());
    EXPECT_TRUE(in<eng::ui::Panel>("PanelLoading", card)->isVisible());
    EXPECT_EQ(in<eng::ui::ImageView>("LoadingImageView", card)->getNumberOfRunningActions(), 1u);
  }
  auto* spinner = in<eng::ui::ImageView>("LoadingImageView", videoCards[0]);
  const float before = spinner->getRotation();
  host.runFor(0.25);  // 360 degrees a second
  // 0.25 s at 360 degrees a second is 90 degrees. The tolerance of 7 degrees is about 0.02 s,
  // roughly one frame at 60 frames a second.
  EXPECT_NEAR(std::fmod(spinner->getRotation() - before + 720.0f, 360.0f), 90.0f, 7.0f);

  GeneralFunction::sharedGeneralFunction()->videoRewardAvailable = true;
  raiseCustomEvent(CustomEventName::kUpdateRewardVideoButton);
  for (Widget* card : videoCards) {
    EXPECT_TRUE(in<eng::ui::Panel>("PanelButton", card)->isVisible());
    EXPECT_FALSE(in<eng::ui::Panel>("PanelLoading", card)->isVisible());
  }
  // Other cards keep their panels as they were.
  EXPECT_TRUE(in<eng::ui::Panel>("PanelButton", item(0))->isVisible());
  MainMenuLayer::updateRewardVideoButton(nullptr, true);  // nothing to show on: no effect
}

TEST_F(MainMenuLayerTest, ResumeButtonsAreDimmedWithoutASavedMatch) {
  for (bool saved : {false, true}) {
    AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, saved);
    openMenu();
    // The two resume buttons dim to different levels, 77 here and 148 on the carousel card, so
    // they cannot share one expected value.
    EXPECT_EQ(grey(in<eng::ui::Button>("btnResume", layer)), saved ? 255 : 77);
    int copies = 0;
    for (Widget* card : list()->getItems()) {
      // The lookup gives null on cards without this button, so it also picks out the resume cards.
      if (auto* resume = in<eng::ui::Button>("btnResumeLastSaveGame", card)) {
        ++copies;
        EXPECT_EQ(grey(resume), saved ? 255 : 148) << saved;
      }
    }
    EXPECT_EQ(copies, 7);
    menu->removeFromParent();
    host.step();
  }
}

TEST_F(MainMenuLayerTest, TheJavaSideHearsOnceThatTheGameHasLoaded) {
  // The record of having told the Java side lasts for the whole process, so a menu opened by an
  // earlier test would otherwise have used up the one call.
  GeneralXBridge::resetForTest();
  openMenu();
  EXPECT_EQ(javaCalls("gameLoaded"), 1);
  menu->removeFromParent();
  host.step();
  openMenu();
  // The recorded calls were not cleared in between, so a count still at 1 means the second menu
  // sent nothing.
  EXPECT_EQ(javaCalls("gameLoaded"), 1);
  // Must come after the javaCalls() checks, because analytics() empties the recorder. Unlike the
  // loaded call, the screen event is sent for every menu opened.
  EXPECT_EQ(analytics(), (std::vector<std::string>{"Show Main Menu Screen", "Show Main Menu Screen"}));
}

// The menu registers the card widget's reader before it builds, so card widgets in layouts load
// from the first menu on, before any table has been opened.
TEST_F(MainMenuLayerTest, BuildingTheMenuRegistersTheCardWidgetsReader) {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  loader->unregisterReader(CardComponent::kReaderName);  // as in a process that never dealt
  {
    eng::test::LogCapture quiet;
    EXPECT_EQ(nullptr, loader->createNode(CardComponent::kLayoutFile)) << "no reader, no card";
  }
  openMenu();
  EXPECT_TRUE(loader->isReaderRegistered(CardComponent::kReaderName));
  EXPECT_NE(nullptr, dynamic_cast<CardComponent*>(loader->createNode(CardComponent::kLayoutFile)));
}

TEST_F(MainMenuLayerTest, TheTutorialOpensOnceHalfASecondAfterTheFirstMenu) {
  // Undoes the fixture's constructor, which marks the tutorial as already shown.
  store()->setBool(MainMenuLayer::kShowIntroKey, false);
  openMenu();
  // The key is stored when the menu opens, not when the tutorial appears half a second later.
  EXPECT_TRUE(store()->getBool(MainMenuLayer::kShowIntroKey));
  host.runFor(0.4);
  EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty());
  host.runFor(0.2);
  // 0.4 + 0.2 = 0.6 s have now passed, so the two checks bracket the half-second delay.
  ASSERT_EQ(childrenOf<IntroLayer>(scene).size(), 1u);
  EXPECT_EQ(childrenOf<IntroLayer>(scene)[0]->getLocalZOrder(), 300);

  // A second menu, also after a restart, shows none.
  childrenOf<IntroLayer>(scene)[0]->removeFromParent();
  menu->removeFromParent();
  restart();
  openMenu();
  host.runFor(1.0);
  EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty());
}

TEST_F(MainMenuLayerTest, AMenuGoneWithinHalfASecondNeverShowsTheTutorial) {
  store()->setBool(MainMenuLayer::kShowIntroKey, false);
  openMenu();
  host.runFor(0.2);
  menu->removeFromParent();
  // Runs past the moment the tutorial was due, so a delayed call that outlived its menu would show
  // up here.
  host.runFor(1.0);
  // The first menu already stored the key, so this one schedules no tutorial, even though the
  // player never saw it.
  openMenu();
  host.runFor(1.0);
  EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty());
}
