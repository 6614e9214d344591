/*
 * Drives the avatar choice and the statistics screen through their layouts and checks what they
 * show and store. A test seeds global(), and for a rival the table held by BaseGameServer, then
 * opens a screen, taps or dispatches an event, and reads texts back by node path or stored values
 * from global(). Seeding comes before opening, because the first figures shown are compared with
 * it. The two screens meet in the last test, where a choice opened from the statistics stores a
 * number and the picture behind it must be redrawn.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/core/ClipNode.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "online/BaseGameServer.h"
#include "screens/ChangeAvatarLayer.h"
#include "screens/StatsLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

using eng::ui::ListView;

// A call reads as won, lost, gins, big gins, undercuts, high score. Games played has no argument,
// because the screen works it out as won plus lost: stats(3, 2, ...) stands for five games.
GameStatistics stats(int won, int lost, int gins, int bigGins, int undercuts, int high) {
  GameStatistics s;
  s.gamesWon = won;
  s.gamesLost = lost;
  s.gins = gins;
  s.bigGins = bigGins;
  s.undercuts = undercuts;
  s.highScore = high;
  return s;
}

class ProfileScreensTest : public MenuScreenFixture {
 protected:
  template <typename T>
  T* open(eng::Node* parent = nullptr, int z = 300) {
    T* screen = T::newInstance();
    // This records a failure without ending the test, since a fatal assertion cannot be used in a
    // function that returns a value. The caller gets the null back, so an ASSERT_NE belongs
    // between this call and the first use of the pointer.
    EXPECT_NE(screen, nullptr);
    if (screen) (parent ? parent : scene)->addChild(screen, z);
    return screen;
  }
  std::string text(const std::string& name) { return ui.text("StatsLayer." + name); }
  // The visible ticks of the avatar list, by item tag.
  std::vector<int> ticked(ChangeAvatarLayer* screen) {
    std::vector<int> tags;
    // Tags are collected in list order, so comparing with a single number also proves that no
    // second tick was left visible.
    for (eng::ui::Widget* item : widget<ListView>("ListViewItem", screen)->getItems()) {
      auto* tick = AppGlobal::getChildByNameRecursively<eng::ui::ImageView>("ImageTick", item);
      if (tick && tick->isVisible()) tags.push_back(item->getTag());
    }
    return tags;
  }
  // The index counts from 0 while the tags from ticked() count from 1: item(screen, 9) is the
  // avatar stored as "10".
  static eng::ui::Widget* item(ChangeAvatarLayer* screen, int index) {
    return AppGlobal::getChildByNameRecursively<ListView>("ListViewItem", screen)->getItem(index);
  }
  void seatOpponent() {
    auto table = boost::make_shared<TableInfo>();
    auto seat = boost::make_shared<Desk>();
    seat->displayname = "Rival";
    // The whole part becomes the level text and the fraction fills the bar: 7.25 gives "Level 7"
    // and 25 percent.
    seat->level = 7.25f;
    seat->chip = 1234567;
    // The largest 32-bit int. With the one lost game the total is 2147483648, which a 32-bit sum
    // could not hold.
    seat->gameWon = 2147483647;
    seat->gameLost = 1;
    seat->gameGins = 4;
    seat->gameBigGins = 2;
    seat->gameUndercut = 3;
    seat->gameHighScore = 160;
    // Lower case here, while the picture expected for it is SE.png, so the lookup has to raise the
    // letters.
    seat->country = "se";
    seat->dateregister = 1709596800000;  // 5 March 2024, 00:00 UTC
    table->opponentDesk = seat;
    // loadOpponentStats() takes no seat as an argument and finds it through this singleton, so the
    // table has to be in place before that call.
    BaseGameServer::getInstance()->tableInfo = table;
  }
  // The table hangs on a singleton, not on the fixture. Dropping it here keeps a seated rival from
  // reaching a later test, such as the one that expects no table at all.
  void TearDown() override { BaseGameServer::getInstance()->tableInfo.reset(); }
};

// ---- avatar choice ----

TEST_F(ProfileScreensTest, AvatarLayoutHoldsEveryNodeTheScreenBinds) {
  ChangeAvatarLayer::newInstance();
  EXPECT_EQ("", eng::test::checkLayoutHas("ChangeAvatarLayer.csb",
                                          {{"ImageBG", "ImageView"},
                                           {"ListViewItem", "ListView"},
                                           {"ListViewItem.PanelItem", "Panel"},
                                           {"PanelItem.ImageAvatar", "ImageView"},
                                           {"PanelItem.ImageTick", "ImageView"},
                                           {"btnClose", "Button"},
                                           {"btnDone", "Button"}}));
}

TEST_F(ProfileScreensTest, TheListHoldsEighteenAvatarsEachWithItsOwnPicture) {
  // The last avatar is stored so that the list has to scroll as far as it can to show it.
  global()->setGuestUserAvatar("18");
  ChangeAvatarLayer* screen = open<ChangeAvatarLayer>();
  ASSERT_NE(screen, nullptr);
  ListView* list = widget<ListView>("ListViewItem", screen);
  // Fatal on a mismatch, because the loop and the scroll checks below index items up to 17.
  ASSERT_EQ(list->getItems().size(), 18u);
  for (int i = 0; i < 18; ++i) {
    eng::ui::Widget* each = list->getItem(i);
    EXPECT_EQ(each->getTag(), i + 1);
    auto* picture = AppGlobal::getChildByNameRecursively<eng::ui::ImageView>("ImageAvatar", each);
    std::vector<eng::ClipNode*> circles = childrenOf<eng::ClipNode>(picture);
    // One clip node holding one sprite: a picture drawn twice would show up here as a second
    // child.
    ASSERT_EQ(circles.size(), 1u) << "item " << i + 1;
    std::vector<eng::Sprite*> content = childrenOf<eng::Sprite>(circles[0]);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0]->getFileName(),
              "UI/CommonUI/Avatar/guestAvatar" + std::to_string(i + 1) + ".png");
  }
  // The braces make a list with the single element 18, not eighteen elements.
  EXPECT_EQ(ticked(screen), std::vector<int>{18});
  // The list jumps to the stored avatar after 0.05 s (the last one lies at the list's end).
  list->forceDoLayout();
  // Measured after the forced layout but before any frame has run, so the last item must still lie
  // wholly to the right of the window.
  const eng::Rect view = eng::test::Ui::worldRect(list);
  EXPECT_GT(eng::test::Ui::worldRect(list->getItem(17)).getMinX(), view.getMaxX());
  // Twice the delay of the jump, so it has happened by the time the item is measured again. The
  // half unit of slack below absorbs float rounding.
  host.runFor(0.1);
  const eng::Rect last = eng::test::Ui::worldRect(list->getItem(17));
  EXPECT_GE(last.getMinX(), view.getMinX() - 0.5f);
  EXPECT_LE(last.getMaxX(), view.getMaxX() + 0.5f);
}

TEST_F(ProfileScreensTest, DoneStoresTheTappedAvatarAndCloseStoresNothing) {
  global()->setGuestUserAvatar("3");
  // The recorder lives through all three openings, so its counts add up: none after Close, one
  // after the first Done, two after the second.
  EventRecorder events({CustomEventName::kAvatarMainUser});
  ChangeAvatarLayer* screen = open<ChangeAvatarLayer>();
  ASSERT_NE(screen, nullptr);
  // Two taps in a row, on avatars 7 and 10, show that the second tick replaces the first.
  screen->onClick(item(screen, 6));
  screen->onClick(item(screen, 9));
  EXPECT_EQ(ticked(screen), std::vector<int>{10});
  // A tap on an item changes just the ticks. The choice is thrown away with the screen, so "3" is
  // still stored and no event goes out.
  ASSERT_TRUE(ui.tap("ChangeAvatarLayer.btnClose"));
  EXPECT_EQ(global()->getGuestUserAvatar(false), "3");
  EXPECT_TRUE(events.entries.empty());

  screen = open<ChangeAvatarLayer>();
  screen->onClick(item(screen, 9));
  ASSERT_TRUE(ui.tap("ChangeAvatarLayer.btnDone"));
  EXPECT_EQ(global()->getGuestUserAvatar(false), "10");
  EXPECT_EQ(events.count(CustomEventName::kAvatarMainUser), 1);
  EXPECT_EQ(UserController::getMainUserAvatarSprite()->getFileName(),
            "UI/CommonUI/Avatar/guestAvatar10.png");
  // Covers both openings so far: neither the closed screen nor the one left by Done is still in
  // the scene.
  EXPECT_TRUE(childrenOf<ChangeAvatarLayer>(scene).empty());

  // Done with no tap stores the same number again and still tells the screens.
  open<ChangeAvatarLayer>();
  ASSERT_TRUE(ui.tap("ChangeAvatarLayer.btnDone"));
  EXPECT_EQ(global()->getGuestUserAvatar(false), "10");
  EXPECT_EQ(events.count(CustomEventName::kAvatarMainUser), 2);
}

// The valid range is 1 to 18, so "19" and "0" count as no avatar although they are numbers. Done
// must then leave the stored text as it was, not overwrite it with a 0 or a default.
TEST_F(ProfileScreensTest, AStoredAvatarThatIsNoNumberTicksNothingAndIsKept) {
  for (const char* stored : {"abc", "19", "0", ""}) {
    SCOPED_TRACE(stored);
    global()->setGuestUserAvatar(stored);
    ChangeAvatarLayer* screen = open<ChangeAvatarLayer>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(ticked(screen).empty());
    ASSERT_TRUE(ui.tap("ChangeAvatarLayer.btnDone"));
    EXPECT_EQ(global()->getGuestUserAvatar(false), stored);
  }
  EXPECT_EQ(ChangeAvatarLayer::avatarNumberOf("18"), 18);
  // The whole text has to be a number; the leading 1 is not enough. 0 is the answer for "no
  // avatar", which works because the numbers start at 1.
  EXPECT_EQ(ChangeAvatarLayer::avatarNumberOf("1x"), 0);
  // Too large for a 32-bit int, so the result must be 0 and not some wrapped value.
  EXPECT_EQ(ChangeAvatarLayer::avatarNumberOf("9999999999"), 0);
}

// ---- statistics ----

TEST_F(ProfileScreensTest, StatsLayoutHoldsEveryNodeTheScreenBinds) {
  StatsLayer::newInstance();
  EXPECT_EQ("", eng::test::checkLayoutHas(
                    "StatsLayer.csb",
                    {{"PanelMain", "Panel"},           {"MainScrollView", "ScrollView"},
                     {"ImageBG", "ImageView"},         {"PanelTableInfo", "Panel"},
                     {"TextGamePlayed", "Text"},       {"TextGameWinVSLost", "Text"},
                     {"TextGins", "Text"},             {"TextBigGins", "Text"},
                     {"TextUndercuts", "Text"},        {"TextHighestWin", "Text"},
                     {"TextLevel", "Text"},            {"TextCoin", "Text"},
                     {"PanelMain.TextTitle", "Text"},  {"PanelMain.TextDateRegister", "Text"},
                     {"PanelTableInfo.ImageAvatar", "ImageView"},
                     {"PanelTableInfo.PanelAvatar", "Panel"},
                     {"PanelMain.btnChangeAvatar", "Button"},
                     {"PanelMain.PanelTableInfo.ProgessBarLevel", "LoadingBar"},
                     {"ImageFlag", "ImageView"},       {"btnClose", "Button"},
                     {"btnReset", "Button"},           {"SwitchDifficulty0", "CheckBox"},
                     {"SwitchDifficulty1", "CheckBox"}, {"SwitchDifficulty2", "CheckBox"}}));
}

// The counts are added over blocks 0 to 2: won 3 + 1 + 0 = 4, lost 2 + 4 + 0 = 6, hence 10 played.
// The highest win is the maximum, 150, and not the sum of 270.
TEST_F(ProfileScreensTest, AGuestSeesTheTotalsOfTheThreeLevels) {
  global()->setIsRegisteredUser(0);
  global()->levelStats[0] = stats(3, 2, 1, 0, 2, 120);
  global()->levelStats[1] = stats(1, 4, 2, 1, 0, 150);
  global()->levelStats[2] = GameStatistics();
  global()->levelStats[3] = stats(50, 50, 9, 9, 9, 999);  // not counted
  global()->setUserCoins(1234567);
  // Half way through level 4: the text drops the fraction and the bar shows it as 50 percent.
  global()->setUserLevel(4.5f);
  global()->setGuestUserDisplayName("Guesty");
  global()->setGuestRegisterDate(1709596800000);
  // The registration instant is 01:00 on 5 March in this zone, which is still on winter time, so
  // the day is the same as in UTC. The text puts the day before the month.
  setTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  StatsLayer* screen = open<StatsLayer>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(text("TextGamePlayed"), "10");
  EXPECT_EQ(text("TextGameWinVSLost"), "4 / 6");
  EXPECT_EQ(text("TextGins"), "3");
  EXPECT_EQ(text("TextBigGins"), "1");
  EXPECT_EQ(text("TextUndercuts"), "2");
  EXPECT_EQ(text("TextHighestWin"), "150");
  EXPECT_EQ(text("TextCoin"), "1,234,567");
  EXPECT_EQ(text("TextLevel"), "Level 4");
  EXPECT_EQ(text("TextTitle"), "Guesty");
  EXPECT_EQ(text("TextDateRegister"), "Player since: 05/03/2024");
  EXPECT_FLOAT_EQ(widget<eng::ui::LoadingBar>("ProgessBarLevel", screen)->getPercent(), 50.0f);
  EXPECT_TRUE(ui.isVisible("StatsLayer.btnChangeAvatar"));
  EXPECT_TRUE(ui.isVisible("StatsLayer.btnReset"));

  // Every level tab shows the totals and moves the selection.
  for (int tab = 2; tab >= 0; --tab) {
    screen->onClick(widget<eng::ui::CheckBox>("SwitchDifficulty" + std::to_string(tab), screen));
    host.runFor(0.05);
    EXPECT_EQ(text("TextGamePlayed"), "10");
    for (int i = 0; i < 3; ++i) {
      // Compares the three boxes with the clicked one, so the previously selected tab must also
      // have been switched off.
      EXPECT_EQ(widget<eng::ui::CheckBox>("SwitchDifficulty" + std::to_string(i), screen)->isSelected(),
                i == tab);
    }
  }
}

TEST_F(ProfileScreensTest, RegistrationDatesOutOfRangeShowNothing) {
  // A fixed zone keeps the expected days independent of the machine: west of UTC, instant 0 still
  // falls on 31 December 1969.
  setTimeZone("UTC0");
  // Zero is a real date here and not a mark for "unset"; the first value refused is -1.
  EXPECT_EQ(StatsLayer::registerDateText(0), "Player since: 01/01/1970");
  EXPECT_EQ(StatsLayer::registerDateText(999), "Player since: 01/01/1970");
  EXPECT_EQ(StatsLayer::registerDateText(-1), "");
  // The last millisecond of the year 9999. One more starts the year 10000, which no longer fits
  // four digits and gives no text.
  EXPECT_EQ(StatsLayer::registerDateText(253402300799999), "Player since: 31/12/9999");
  EXPECT_EQ(StatsLayer::registerDateText(253402300800000), "");
  EXPECT_EQ(StatsLayer::registerDateText(INT64_MAX), "");
}

TEST_F(ProfileScreensTest, TheResetClearsTheOfflineStatisticsOnlyWhenConfirmed) {
  global()->setIsRegisteredUser(0);
  global()->levelStats[1] = stats(5, 5, 1, 1, 1, 90);
  // Block 3 is left out of the totals on the screen, yet the reset has to clear it too.
  global()->levelStats[3] = stats(1, 1, 1, 1, 1, 1);
  global()->levelStats[4] = stats(7, 3, 0, 0, 0, 80);
  // Saved before the screen opens, so that the restart further down has something to load and a
  // reset that changed memory alone would be noticed.
  global()->saveLeveStats();
  ASSERT_NE(open<StatsLayer>(), nullptr);

  ASSERT_TRUE(ui.tap("StatsLayer.btnReset"));
  host.runFor(0.5);
  EXPECT_EQ(ui.text("GeneralMessageBox.TextTitle"), "Reset Statistics");
  // Refusing must leave both the figures on the screen and the block behind them: 5 + 5 is still
  // 10 played.
  ASSERT_TRUE(ui.tap("GeneralMessageBox.btnNo"));
  host.runFor(0.5);
  EXPECT_EQ(text("TextGamePlayed"), "10");
  EXPECT_EQ(global()->levelStats[1].gamesWon, 5);

  ASSERT_TRUE(ui.tap("StatsLayer.btnReset"));
  host.runFor(0.5);
  ASSERT_TRUE(ui.tap("GeneralMessageBox.btnYes"));
  host.runFor(0.5);
  EXPECT_EQ(text("TextGamePlayed"), "0");
  forgetCore();
  restart();
  for (int block = 0; block < 4; ++block) EXPECT_EQ(global()->levelStats[block].gamesWon, 0);
  // The 7 also shows that the restart loaded saved data; a fresh, empty state would satisfy the
  // zeros above as well.
  EXPECT_EQ(global()->levelStats[4].gamesWon, 7) << "the online block stays";
}

TEST_F(ProfileScreensTest, ARegisteredPlayerSeesTheOnlineBlockAndNoResetOrAvatarChoice) {
  global()->setIsRegisteredUser(1);
  global()->levelStats[0] = stats(1, 1, 1, 1, 1, 1);
  // Block 4 alone gives 7 + 3 = 10 played. Adding block 0 would make it 12.
  global()->levelStats[4] = stats(7, 3, 2, 1, 0, 80);
  StatsLayer* screen = open<StatsLayer>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(text("TextGamePlayed"), "10");
  EXPECT_EQ(text("TextGameWinVSLost"), "7 / 3");
  EXPECT_FALSE(ui.isVisible("StatsLayer.btnChangeAvatar"));
  EXPECT_FALSE(ui.isVisible("StatsLayer.btnReset"));
  // The Java side's confirmed reset still clears the offline blocks; the figures stay.
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kResetStatistics);
  // The event is handled although the button is hidden. The 10 below stays because it comes from
  // block 4, which the reset does not touch.
  EXPECT_EQ(global()->levelStats[0].gamesWon, 0);
  EXPECT_EQ(text("TextGamePlayed"), "10");
}

TEST_F(ProfileScreensTest, TheOpponentsProfileIsShownAndNothingOfThePlayersReplacesIt) {
  seatOpponent();
  global()->setIsRegisteredUser(0);
  global()->levelStats[0] = stats(1, 1, 0, 0, 0, 10);
  setTimeZone("UTC0");
  StatsLayer* screen = open<StatsLayer>();
  ASSERT_NE(screen, nullptr);
  // The screen opens on the player's own profile and changes over at this call.
  screen->loadOpponentStats();
  EXPECT_TRUE(screen->isShowingOpponent());
  EXPECT_EQ(text("TextTitle"), "Rival");
  EXPECT_EQ(text("TextLevel"), "Level 7");
  EXPECT_EQ(text("TextGamePlayed"), "2147483648") << "summed in 64 bits";
  EXPECT_EQ(text("TextGameWinVSLost"), "2147483647 / 1");
  EXPECT_EQ(text("TextHighestWin"), "160");
  EXPECT_EQ(text("TextCoin"), "1,234,567");
  EXPECT_EQ(text("TextDateRegister"), "Player since: 05/03/2024");
  EXPECT_FLOAT_EQ(widget<eng::ui::LoadingBar>("ProgessBarLevel", screen)->getPercent(), 25.0f);
  auto* flag = widget<eng::ui::ImageView>("ImageFlag", screen);
  EXPECT_TRUE(flag->isVisible());
  EXPECT_EQ(flag->getFileName(), "UI/CommonUI/flag/SE.png");
  // The player is a guest here, who would normally see both buttons; showing a rival is what hides
  // them.
  EXPECT_FALSE(ui.isVisible("StatsLayer.btnChangeAvatar"));
  EXPECT_FALSE(ui.isVisible("StatsLayer.btnReset"));

  // Level tabs, the player's avatar event and a reset leave the opponent's figures.
  screen->onClick(widget<eng::ui::CheckBox>("SwitchDifficulty1", screen));
  // Sent straight to the dispatcher, as the buttons that lead to these events are hidden while the
  // rival is shown.
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kAvatarMainUser);
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kResetStatistics);
  EXPECT_EQ(text("TextTitle"), "Rival");
  EXPECT_EQ(text("TextGamePlayed"), "2147483648");
  auto* avatar = widget<eng::ui::ImageView>("ImageAvatar", screen);
  // A second circle would mean that the avatar event had drawn the player's picture on top of the
  // rival's.
  EXPECT_EQ(childrenOf<eng::ClipNode>(avatar).size(), 1u);
}

// The country becomes part of a file name, so it has to be exactly two letters, in either case,
// with a picture to match. "X" and "ABCD" fail on length, and "../x" must not end up in the path.
TEST_F(ProfileScreensTest, FlagsComeOnlyFromCountryCodes) {
  struct Case {
    const char* country;
    const char* picture;
  };
  const Case cases[] = {{"US", "UI/CommonUI/flag/US.png"},  {"gb", "UI/CommonUI/flag/GB.png"},
                        {"X", "UI/CommonUI/flag/default.png"}, {"ABCD", "UI/CommonUI/flag/default.png"},
                        {"../x", "UI/CommonUI/flag/default.png"},
                        {"ZZ", "UI/CommonUI/flag/default.png"},  // a code without a picture
                        {"", "UI/CommonUI/flag/default.png"}};
  for (const Case& c : cases) EXPECT_EQ(StatsLayer::flagPictureFor(c.country), c.picture) << c.country;
}

TEST_F(ProfileScreensTest, WithoutATableTheOwnProfileStays) {
  global()->setGuestUserDisplayName("Guesty");
  StatsLayer* screen = open<StatsLayer>();
  ASSERT_NE(screen, nullptr);
  // First with no table at all, then below with a table in which no opponentDesk was set. Both
  // have to leave the screen as it is.
  screen->loadOpponentStats();
  EXPECT_FALSE(screen->isShowingOpponent());
  EXPECT_EQ(text("TextTitle"), "Guesty");
  BaseGameServer::getInstance()->tableInfo = boost::make_shared<TableInfo>();
  screen->loadOpponentStats();
  EXPECT_EQ(text("TextTitle"), "Guesty");
}

TEST_F(ProfileScreensTest, TheAvatarChoiceOpensOnTheStatisticsAndRedrawsIt) {
  global()->setIsRegisteredUser(0);
  global()->setGuestUserAvatar("2");
  StatsLayer* screen = open<StatsLayer>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(ui.tap("StatsLayer.btnChangeAvatar"));
  // The choice is a child of the statistics screen and not of the scene, which is why the path of
  // its Done button starts with StatsLayer.
  std::vector<ChangeAvatarLayer*> choices = childrenOf<ChangeAvatarLayer>(screen);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0]->getLocalZOrder(), 300);
  choices[0]->onClick(item(choices[0], 4));
  ASSERT_TRUE(ui.tap("StatsLayer.ChangeAvatarLayer.btnDone"));
  auto* avatar = widget<eng::ui::ImageView>("ImageAvatar", screen);
  std::vector<eng::ClipNode*> circles = childrenOf<eng::ClipNode>(avatar);
  // The redraw has to replace the old circle, not add one. Index 4 above is avatar 5, the number
  // stored below.
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(global()->getGuestUserAvatar(), "5");
}

}  // namespace
