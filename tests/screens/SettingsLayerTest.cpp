/*
 * Opens the settings screen in a test scene, works it by taps and typed text, and checks the
 * stored settings, analytics, click sounds and widgets that result. A typical test writes start
 * values through global(), calls open(), taps with tapScrolled() and leaves by btnDone or
 * btnClose. Sound and computer level are stored at the tap, while sort order, melds, double tap,
 * themes and the guest name wait until the screen is left. Stored settings and recorded calls
 * carry over between the rounds of a loop, so a round that depends on a start value sets it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "online/BaseGameServer.h"
#include <algorithm>
#include "engine/ui/TextField.h"
#include "facebook/Plugin.h"
#include "screens/InstructionLayer.h"
#include "screens/SettingsLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

using eng::ui::CheckBox;

class SettingsTest : public MenuScreenFixture {
 protected:
  // The failed expectation does not end the test, so a null screen is returned and the caller has
  // to assert on it. Boxes of a radio group may be read only after the short run at the end.
  SettingsLayer* open() {
    SettingsLayer* screen = SettingsLayer::newInstance();
    EXPECT_NE(screen, nullptr);
    if (screen) scene->addChild(screen, 300);
    host.runFor(0.05);  // the radio group's delayed selection
    return screen;
  }
  std::string path(const std::string& name) const { return "SettingsLayer." + name; }
  bool tap(const std::string& name) { return ui.tap(path(name)); }
  // A missing box gives false just like an unselected one; the layout test is what proves that the
  // names exist.
  bool selected(const std::string& name) {
    auto* box = find<CheckBox>(path(name));
    return box && box->isSelected();
  }
  // Brings the widget into the scroll view's window before a tap.
  bool tapScrolled(const std::string& name) {
    eng::Node* target = ui.find(path(name));
    auto* scroll = find<eng::ui::ScrollView>(path("MainScrollView"));
    // False for a missing widget lets the caller's ASSERT_TRUE stop there instead of going on with
    // an untouched setting.
    if (!target || !scroll) return false;
    eng::Node* inner = scroll->getInnerContainer();
    // The target's position is relative to its parent, so it goes through world space to reach the
    // coordinates of the scroll view's window.
    const eng::Vec2 at = scroll->convertToNodeSpace(target->getParent()->convertToWorldSpace(
        target->getPosition()));
    // Moves the content by the distance between the target and the middle of the window. With a
    // window 600 high and the target at 100, the content goes up by 200 and the target lands at
    // 300. The position is set directly, so no scrolling has to settle before the tap.
    inner->setPositionY(inner->getPositionY() + scroll->getContentSize().height / 2 - at.y);
    return tap(name);
  }
  std::vector<SettingsLayer*> screens() const { return childrenOf<SettingsLayer>(scene); }
};

TEST_F(SettingsTest, LayoutHoldsEveryNodeTheScreenBinds) {
  SettingsLayer::newInstance();  // registers the reader
  // Each pair is a node's name, with its parent in front where the nesting matters, and the widget
  // type expected there.
  std::vector<std::pair<std::string, std::string>> nodes = {
      {"PanelMain", "Panel"},
      {"ImageBG", "ImageView"},
      {"PanelMain.MainScrollView", "ScrollView"},
      {"MainScrollView.SwitchSound", "CheckBox"},
      {"MainScrollView.SwitchSortBy", "CheckBox"},
      {"MainScrollView.SwitchMelds", "CheckBox"},
      {"MainScrollView.SwitchPlayDoubleTap", "CheckBox"},
      {"MainScrollView.ImageBackgrounds", "ImageView"},
      {"MainScrollView.ImageCardBacks", "ImageView"},
      {"MainScrollView.ImageCardFaces", "ImageView"},
      {"MainScrollView.btnBackGrounds", "Button"},
      {"MainScrollView.btnCardBacks", "Button"},
      {"MainScrollView.btnCardFaces", "Button"},
      {"MainScrollView.btnLogInFB", "Button"},
      {"MainScrollView.btnLogOutFB", "Button"},
      {"MainScrollView.PanelGroup2", "Panel"},
      {"TextFieldPlayerName", "TextField"},
      {"TextFieldComputer", "TextField"},
      {"TextPlayDoubleTab", "Text"},
      {"btnClose", "Button"},
      {"btnDone", "Button"},
      {"btnShare", "Button"},
      {"btnContactUs", "Button"},
      {"btnHelp", "Button"}};
  for (int i = 0; i < 3; ++i) nodes.push_back({"SwitchDifficulty" + std::to_string(i), "CheckBox"});
  // These boxes must exist in the layout even though the screen keeps their panel, PanelGroup2,
  // hidden.
  for (int i = 0; i < 6; ++i) nodes.push_back({"SwitchMatchLength" + std::to_string(i), "CheckBox"});
  // The check answers with a text that is empty on success, so a failure prints what it found.
  EXPECT_EQ("", eng::test::checkLayoutHas("SettingsLayer.csb", nodes));
  // The tags the radio groups select by.
  SettingsLayer* screen = SettingsLayer::newInstance();
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The tag is also the level: a tap on box 2 is expected to store difficulty 2.
    EXPECT_EQ(widget<CheckBox>("SwitchDifficulty" + std::to_string(i), screen)->getTag(), i);
  }
}

TEST_F(SettingsTest, DeferredSettingsAreSavedByDoneAndByCloseAndSurviveARestart) {
  for (const char* leave : {"btnDone", "btnClose"}) {
    SCOPED_TRACE(leave);
    // Each start value differs from what one tap leaves, so a setting that was not written shows
    // up after the restart. Setting them inside the loop also undoes what the first round stored.
    global()->setSortByMode(0);
    global()->setMeldsMode(1);
    global()->setPlayDoubleTap(false);
    global()->setCurrentBackGround(8);
    global()->setCurrentCardBack(2);
    global()->setCurrentCardFace(0);
    store()->flush();
    global()->setGuestUserDisplayName("Guest");
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    // Created after the screen is open, so it counts only the skin events from the first tap on.
    EventRecorder skins({CustomEventName::kChangeSkin});

    ASSERT_TRUE(tapScrolled("SwitchSortBy"));
    ASSERT_TRUE(tapScrolled("SwitchMelds"));
    ASSERT_TRUE(tapScrolled("SwitchPlayDoubleTap"));
    ASSERT_TRUE(tapScrolled("btnBackGrounds"));
    ASSERT_TRUE(tapScrolled("btnCardBacks"));
    ASSERT_TRUE(tapScrolled("btnCardFaces"));
    // The field already shows "Guest", so the text becomes "Guest Ada" with a line break at the
    // end. Cleaning drops the break and keeps the blank, which is now inside the name.
    ASSERT_TRUE(ui.typeText(path("TextFieldPlayerName"), " Ada\n"));
    // Nothing deferred is stored before the screen is left.
    EXPECT_EQ(global()->getSortByMode(false), 0);
    EXPECT_EQ(global()->getCurrentBackGround(), 8);
    EXPECT_TRUE(skins.entries.empty());

    ASSERT_TRUE(tap(leave));
    EXPECT_TRUE(screens().empty());
    // One event for each of the three themes, all sent on leaving, since none had arrived before
    // the tap.
    EXPECT_EQ(skins.count(CustomEventName::kChangeSkin), 3);

    // The getters below run after a restart, so they show what was stored and not merely what the
    // running game held.
    forgetCore();
    restart();
    EXPECT_EQ(global()->getSortByMode(), 1);
    EXPECT_EQ(global()->getMeldsMode(), 0);
    EXPECT_TRUE(global()->getPlayDoubleTap());
    EXPECT_EQ(global()->getCurrentBackGround(), 0) << "8 + 1 wraps to 0";
    EXPECT_EQ(global()->getCurrentCardBack(), 3);
    EXPECT_EQ(global()->getCurrentCardFace(), 1);
    EXPECT_EQ(global()->getGuestUserDisplayName(), "Guest Ada") << "typed after the shown name, cleaned";
  }
}

TEST_F(SettingsTest, SoundAndComputerLevelAreStoredAtTheTap) {
  global()->setSoundOn(true);
  global()->setDifficulty(0);
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(selected("SwitchSound"));
  EXPECT_TRUE(selected("SwitchDifficulty0"));

  // Sounds played earlier stay in the list, so the checks compare with this count instead of with
  // zero.
  const int clicks = clickSounds();
  // The click follows the setting as it was before the tap: on to off still plays, off to on does
  // not. Two taps therefore add one sound.
  ASSERT_TRUE(tapScrolled("SwitchSound"));
  EXPECT_FALSE(global()->getSoundOn(false));
  EXPECT_EQ(clickSounds(), clicks + 1) << "the tap that turns sound off still clicks";
  EXPECT_TRUE(sentAnalytics("Sound Disable"));
  ASSERT_TRUE(tapScrolled("SwitchSound"));
  EXPECT_TRUE(global()->getSoundOn(false));
  EXPECT_EQ(clickSounds(), clicks + 1) << "the tap that turns sound on is silent";
  EXPECT_TRUE(sentAnalytics("Sound Enable"));

  struct Case {
    int tapped;
    const char* event;
  };
  // Starting from level 0, the taps reach all three boxes. The second tap on 1 hits a box that is
  // already selected and must leave it selected, where a plain check box would turn off.
  for (const Case& c : {Case{2, "Tap Hard AI"}, Case{1, "Tap Medium AI"}, Case{1, "Tap Medium AI"},
                        Case{0, "Tap Easy AI"}}) {
    SCOPED_TRACE(c.tapped);
    ASSERT_TRUE(tapScrolled("SwitchDifficulty" + std::to_string(c.tapped)));
    // The group selects with a delay, so the boxes are read only after this run.
    host.runFor(0.05);
    EXPECT_EQ(global()->getDifficulty(false), c.tapped);
    EXPECT_EQ(analytics().back(), c.event);
    for (int i = 0; i < 3; ++i) {
      // Checks the whole group: the tapped box is on and the other two are off.
      EXPECT_EQ(selected("SwitchDifficulty" + std::to_string(i)), i == c.tapped) << i;
    }
  }
}

TEST_F(SettingsTest, AStoredLevelWithoutABoxSelectsNone) {
  // The boxes carry the tags 0 to 2, so level 3 matches none, and the screen must not fall back to
  // one of them.
  global()->setDifficulty(3);
  ASSERT_NE(open(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(selected("SwitchDifficulty" + std::to_string(i))) << i;
}

TEST_F(SettingsTest, ThemesCycleForwardAndShowTheirThumbnails) {
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  struct Case {
    const char* button;
    int count;
    // The getter is held as a member pointer so that one loop can serve all three themes.
    int (SettingsLayer::*index)() const;
  };
  for (const Case& c : {Case{"btnBackGrounds", 9, &SettingsLayer::getCurrentBackground},
                        Case{"btnCardBacks", 6, &SettingsLayer::getCurrentCardBack},
                        Case{"btnCardFaces", 3, &SettingsLayer::getCurrentCardFace}}) {
    SCOPED_TRACE(c.button);
    const int first = (screen->*c.index)();
    ASSERT_TRUE(tapScrolled(c.button));
    EXPECT_EQ((screen->*c.index)(), (first + 1) % c.count);
    // The first tap is already done, so count - 1 more complete the circle. For card faces
    // starting at 0 the index goes 1, 2, 0.
    for (int i = 1; i < c.count; ++i) ASSERT_TRUE(tapScrolled(c.button));
    EXPECT_EQ((screen->*c.index)(), first) << "after " << c.count << " taps";
  }
  // A full circle passes through each index, so these numbers turn up whichever theme the screen
  // started with.
  EXPECT_TRUE(sentAnalytics("Change Background 1"));
  EXPECT_TRUE(sentAnalytics("Change Card Back 5"));
  EXPECT_TRUE(sentAnalytics("Change Card Face 2"));
  // The background thumbnails are the settings' own pictures.
  ASSERT_TRUE(tapScrolled("btnBackGrounds"));
  // The circle ended on the start theme and one more tap followed, so this file is one step past
  // the start. The test sets no background itself, so the expected name depends on the one stored
  // when it begins.
  auto* thumb = widget<eng::ui::ImageView>("ImageBackgrounds", screen);
  EXPECT_EQ(thumb->getFileName(), "res/UI/Theme/Backgrounds/thumbnail/1.png");
  EXPECT_TRUE(thumb->hasTexture());
}

TEST_F(SettingsTest, AStoredThemeOutOfRangeMovesIntoTheCycle) {
  struct Case {
    int stored;
    int background, cardBack, cardFace;  // after one tap on each: (stored + 1) mod 9, 6, 3
  };
  // The result must be a true modulo, never negative. For 12, the next value 13 gives 4, 1 and 1.
  // For -3 it is -2, which gives 7, 4 and 1, whereas the % operator alone would leave -2. For -1
  // it is 0 everywhere.
  for (const Case& c : {Case{12, 4, 1, 1}, Case{-3, 7, 4, 1}, Case{-1, 0, 0, 0}}) {
    SCOPED_TRACE(c.stored);
    global()->setCurrentBackGround(c.stored);
    global()->setCurrentCardBack(c.stored);
    global()->setCurrentCardFace(c.stored);
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    // Opening does not correct the value; only the tap brings it into range.
    EXPECT_EQ(screen->getCurrentBackground(), c.stored) << "shown as read";
    ASSERT_TRUE(tapScrolled("btnBackGrounds"));
    ASSERT_TRUE(tapScrolled("btnCardBacks"));
    ASSERT_TRUE(tapScrolled("btnCardFaces"));
    EXPECT_EQ(screen->getCurrentBackground(), c.background);
    // Done stores the three values and also removes the screen, so the next round opens a fresh
    // one.
    ASSERT_TRUE(tap("btnDone"));
    EXPECT_EQ(global()->getCurrentBackGround(), c.background);
    EXPECT_EQ(global()->getCurrentCardBack(), c.cardBack);
    EXPECT_EQ(global()->getCurrentCardFace(), c.cardFace);
  }
}

// A registered player's Done writes no guest name, whose setter would flush the store: the
// screen's own flush keeps the themes (their setters do not flush) across a kill.
TEST_F(SettingsTest, ARegisteredPlayersChoicesSurviveAKillAfterDone) {
  for (const char* leave : {"btnClose", "btnDone"}) {
    SCOPED_TRACE(leave);
    // As a guest the stored name would flush the themes along with it and hide a missing flush by
    // the screen.
    global()->setIsRegisteredUser(1);
    global()->setSortByMode(0);
    global()->setMeldsMode(0);
    global()->setCurrentBackGround(2);
    global()->setCurrentCardBack(2);
    global()->setCurrentCardFace(0);
    // Puts the start values into the flushed state, so a choice lost in the kill reads as its old
    // value, such as background 2 instead of 3.
    store()->flush();
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(tapScrolled("SwitchSortBy"));
    ASSERT_TRUE(tapScrolled("SwitchMelds"));
    ASSERT_TRUE(tapScrolled("btnBackGrounds"));
    ASSERT_TRUE(tapScrolled("btnCardBacks"));
    ASSERT_TRUE(tapScrolled("btnCardFaces"));
    ASSERT_TRUE(tap(leave));
    // A kill: what was not flushed is lost.
    forgetCore();
    restart();
    EXPECT_EQ(global()->getSortByMode(), 1);
    EXPECT_EQ(global()->getMeldsMode(), 1);
    EXPECT_EQ(global()->getCurrentBackGround(), 3);
    EXPECT_EQ(global()->getCurrentCardBack(), 3);
    EXPECT_EQ(global()->getCurrentCardFace(), 1);
  }
}

TEST_F(SettingsTest, TheDoubleTapSwitchLogsTheStateItTurnsTo) {
  global()->setPlayDoubleTap(false);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(tapScrolled("SwitchPlayDoubleTap"));
  EXPECT_EQ(analytics().back(), "Play Double Tap On");
  ASSERT_TRUE(tapScrolled("SwitchPlayDoubleTap"));
  EXPECT_EQ(analytics().back(), "Play Double Tap Off");
  EXPECT_FALSE(global()->getPlayDoubleTap(false)) << "stored only on Done";
  // The switch has gone on and off again; this third tap leaves it on, so Done has a change to
  // store.
  ASSERT_TRUE(tapScrolled("SwitchPlayDoubleTap"));
  ASSERT_TRUE(tap("btnDone"));
  EXPECT_TRUE(global()->getPlayDoubleTap(false));
}

TEST_F(SettingsTest, TheGuestNameIsCleanedBeforeItIsStored) {
  struct Case {
    // UTF-8 bytes. A literal is split after a hex escape when the next letter is itself a hex
    // digit, because "\x01d" would be read as a single escape.
    const char* typed;
    const char* stored;
  };
  // Control characters and invalid bytes are dropped without leaving a blank, and blanks at both
  // ends go, including U+0085 and U+00A0. The limit is 16 characters, not bytes: the name starting
  // with \xc3\x86 keeps 16 characters in 19 bytes. Trimming must also follow the cut, since
  // "abcdefghijklmno q" cut to 16 ends in a blank and is stored with 15. A name with nothing left
  // gives the fallback, "Old".
  const Case cases[] = {
      {"Ada", "Ada"},
      {"  Ada Lovelace \t", "Ada Lovelace"},
      {"A\x01" "d\x7f" "a\n", "Ada"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},    // 16: kept whole
      {"abcdefghijklmnopq", "abcdefghijklmnop"},   // 17: cut to 16
      {"abcdefghijklmno q", "abcdefghijklmno"},    // the cut leaves no trailing blank
      {"\xc3\x86r\xc3\xb8sk\xc3\xb8" "bing Kommune", "\xc3\x86r\xc3\xb8sk\xc3\xb8" "bing Kommu"},
      {"Bad\xff\xc3(", "Bad("},
      {"\xc2\x85Zoe\xc2\xa0", "Zoe"},
      {"   ", "Old"},
      {"", "Old"},
      {"\x1b\x1b", "Old"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsLayer::cleanGuestName(c.typed, "Old"), c.stored) << c.typed;
  }

  // Through the screen: an empty field keeps the old name.
  global()->setGuestUserDisplayName("Old");
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  widget<eng::ui::TextField>("TextFieldPlayerName", screen)->setString("");
  ASSERT_TRUE(tap("btnDone"));
  EXPECT_EQ(global()->getGuestUserDisplayName(false), "Old");
}

TEST_F(SettingsTest, TheAccountDecidesTheNameFieldAndTheFacebookButtons) {
  global()->setGuestUserDisplayName("Guesty");
  global()->setRegisterdUserDisplayName("Ada");
  struct Case {
    const char* name;
    int registered;
    bool inPlay;
    const char* shownName;
    bool editable, logIn, logOut;
  };
  // Registration alone decides the shown name and whether it can be edited. The buttons also
  // depend on play: outside it exactly one is visible, during it neither.
  const Case cases[] = {{"guest", 0, false, "Guesty", true, true, false},
                        {"registered", 1, false, "Ada", false, false, true},
                        {"guest during play", 0, true, "Guesty", true, false, false},
                        {"registered during play", 1, true, "Ada", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Account and play state are set before the screen opens, so each row checks what it shows
    // from the start.
    global()->setIsRegisteredUser(c.registered);
    GeneralFunction::sharedGeneralFunction()->inGamePlayScene = c.inPlay;
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    auto* field = widget<eng::ui::TextField>("TextFieldPlayerName", screen);
    EXPECT_EQ(field->getString(), c.shownName);
    EXPECT_EQ(field->isEnabled(), c.editable);
    EXPECT_EQ(ui.isVisible(path("btnLogInFB")), c.logIn);
    EXPECT_EQ(ui.isVisible(path("btnLogOutFB")), c.logOut);
    // Setting the text from code fills even the disabled field, so the check after Done shows that
    // a registered player's text is not stored as the guest name.
    field->setString("Typed");
    ASSERT_TRUE(tap("btnDone"));
    EXPECT_EQ(global()->getGuestUserDisplayName(), c.registered ? "Guesty" : "Typed");
    // The guest rows stored "Typed"; later rows expect "Guesty" again.
    global()->setGuestUserDisplayName("Guesty");
  }
}

TEST_F(SettingsTest, FacebookLogInAndLogOutFromTheScreen) {
  global()->setIsRegisteredUser(0);
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(tapScrolled("btnLogInFB"));
  EXPECT_TRUE(GeneralFunction::sharedGeneralFunction()->fbLoginPending);
  ASSERT_NE(GeneralFunction::sharedGeneralFunction()->getLoadingBox(), nullptr);
  const std::vector<std::string>& calls = fb::Plugin::getInstance()->getCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "login"), calls.end());

  // The sign-up succeeded: the screen follows the account.
  GeneralFunction::sharedGeneralFunction()->closeLoadingBox();
  host.runFor(0.5);
  // The test takes the place of the sign-up here. The flag has to be set before the event, because
  // the screen reads the account when the event arrives, and no time runs before the buttons are
  // checked.
  global()->setIsRegisteredUser(1);
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kFbLoginLogoutSuccess);
  EXPECT_FALSE(ui.isVisible(path("btnLogInFB")));
  ASSERT_TRUE(ui.isVisible(path("btnLogOutFB")));

  // Without a live connection the log-out is refused and nothing changes.
  ASSERT_FALSE(BaseGameServer::getInstance()->isConnectionAlive());
  ASSERT_TRUE(tapScrolled("btnLogOutFB"));
  std::vector<GeneralMessageBox*> boxes = childrenOf<GeneralMessageBox>(scene);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ui.text("GeneralMessageBox.TextTitle"), "Lost Connection.");
  EXPECT_EQ(ui.text("GeneralMessageBox.TextMessage"), "\n\nYou can't logout at this time!\n");
  // The player stays registered, so a refused log-out must stop before it touches the account.
  EXPECT_EQ(global()->getIsRegisteredUser(), 1);
  host.runFor(0.5);
  ASSERT_TRUE(ui.tap("GeneralMessageBox.btnOK"));
  host.runFor(0.5);

  // A log-out done elsewhere (the services object) reaches the screen through its event.
  GeneralFunction::sharedGeneralFunction()->doLogOutFB(false);
  EXPECT_TRUE(ui.isVisible(path("btnLogInFB")));
  EXPECT_FALSE(ui.isVisible(path("btnLogOutFB")));
  EXPECT_TRUE(widget<eng::ui::TextField>("TextFieldPlayerName", screen)->isEnabled());
}

TEST_F(SettingsTest, OtherButtonsOpenTheRulesShareAndMail) {
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(tapScrolled("btnHelp"));
  // The rules are a child of the settings screen and not of the scene, which is why the path to
  // their close button starts with SettingsLayer.
  std::vector<InstructionLayer*> rules = childrenOf<InstructionLayer>(screen);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->getLocalZOrder(), 370);
  ASSERT_TRUE(ui.tap("SettingsLayer.InstructionLayer.btnClose"));
  EXPECT_TRUE(childrenOf<InstructionLayer>(screen).empty());

  // Analytics are read from the same record of Java calls, so clearing it limits both the method
  // and the event checks to the two taps below.
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(tapScrolled("btnShare"));
  ASSERT_TRUE(tapScrolled("btnContactUs"));
  std::vector<std::string> methods;
  for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) methods.push_back(call.method);
  EXPECT_NE(std::find(methods.begin(), methods.end(), "shareMessageToFBWithImage"), methods.end());
  EXPECT_NE(std::find(methods.begin(), methods.end(), "sendMailFeedback"), methods.end());
  EXPECT_TRUE(sentAnalytics("Tap Share Game Button"));
  EXPECT_TRUE(sentAnalytics("Tap Contact Us Button"));
}

TEST_F(SettingsTest, TheMatchLengthBoxesSelectAndLogButStoreNothing) {
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(ui.isVisible(path("PanelGroup2")));
  // Taken just before the click, so an equal count afterwards shows that the click flushed
  // nothing.
  const int flushes = store()->flushCount();
  auto* box = widget<CheckBox>("SwitchMatchLength3", screen);
  // The boxes sit in a hidden panel where a tap would not reach them, so the click goes straight
  // to the screen's handler.
  screen->onClick(box);
  host.runFor(0.05);
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(sentAnalytics("Tap Match Length: 3"));
  EXPECT_EQ(store()->flushCount(), flushes);
}

// On a screen too low for all its rows the list shows its first row at its top, opened that
// way or turned after opening.
TEST_F(SettingsTest, OnALowScreenTheListShowsItsFirstRow) {
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned after opening" : "opened on its side");
    // Frame and design resolution change together, so the view is really 1136 by 640 when the
    // screen lays itself out.
    auto turn = [this] {
      setFrame(1136, 640);
      engine()->getView()->setDesignResolutionSize(1136, 640, 2);
    };
    if (!turned) turn();
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    if (turned) {
      turn();
      // The test calls the handler itself, and only after the view has its new size, since the
      // layout is worked out from that size.
      screen->orientationDidChange(nullptr);
    }
    const eng::Rect list = ui.worldRect(path("MainScrollView"));
    const eng::Rect first = ui.worldRect(path("SwitchSound"));
    // The upper edge of the row may not pass that of the list, nor the lower edge the list's lower
    // one, with half a unit left for rounding.
    EXPECT_LE(first.getMaxY(), list.getMaxY() + 0.5f);
    EXPECT_GE(first.getMinY(), list.getMinY() - 0.5f);
    screen->removeFromParent();
    // Back to upright, because the round that turns the screen after opening has to open it
    // upright.
    setFrame(640, 1136);
    engine()->getView()->setDesignResolutionSize(640, 1136, 2);
  }
}

TEST_F(SettingsTest, TurningTheDeviceRefitsThePanelAndTheBackdrop) {
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  setFrame(1136, 640);
  engine()->getView()->setDesignResolutionSize(1136, 640, 2);
  screen->orientationDidChange(nullptr);
  EXPECT_EQ(ui.text(path("TextPlayDoubleTab")), "PLAY  DOUBLE TAP");
  const eng::Rect backdrop = ui.worldRect(path("ImageBG"));
  // The backdrop may be larger than the screen but must not leave a strip uncovered, so only a
  // lower bound is checked.
  EXPECT_GE(backdrop.size.width, 1136 - 0.5f);
  EXPECT_GE(backdrop.size.height, 640 - 0.5f);
  const eng::Rect panel = ui.worldRect(path("PanelMain"));
  // The panel is fitted to shares of the turned screen: 95 percent of 1136 is 1079.2 wide and 79
  // percent of 640 is 505.6 high, each within one unit.
  EXPECT_NEAR(panel.size.width, 1136 * 0.95f, 1.0f);
  EXPECT_NEAR(panel.size.height, 640 * 0.79f, 1.0f);
}

}  // namespace
