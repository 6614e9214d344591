/*
 * Opens the table's popup menu on a table or on a bare scene, taps its entries through the UI
 * driver and checks the effects: analytics events, the stored double-tap setting, message boxes
 * and the request for the main menu. The fixture's pointer plays the part of the table's reference
 * to the menu, which the menu sets to null when it starts to close. Closing has two stages, the
 * reference first and the node itself after a fade, and the tests check both. Recorded calls are
 * cleared just before a tap, so the lists compared hold that tap's events alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TablePanelsFixture.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "online/BaseGameServer.h"
#include "table/MenuPopupLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

// A table that records what the menu tells it about the double-tap setting.
class RecordingTable : public GamePlayScene {
 public:
  // The argument is the reverse of the stored setting: true means double tap has just been
  // switched off.
  void playDoubleTapChanged(bool turnedOff) override { changes.push_back(turnedOff); }
  std::vector<bool> changes;
};

class MenuPopupLayerTest : public TablePanelsFixture {
 protected:
  // The server object is a singleton and outlives the test. Clearing its match here also covers a
  // test that stopped at a failed ASSERT before its own reset.
  ~MenuPopupLayerTest() override { BaseGameServer::getInstance()->currentGameDetail.reset(); }

  // A menu opened on `parent` the way the table opens it, with `open` as the table's reference.
  MenuPopupLayer* openMenu(eng::Node* parent) {
    MenuPopupLayer* menu = MenuPopupLayer::newInstance();
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    open = menu;
    // The menu gets the address of the pointer, not its value, so that it can null the variable
    // the tests read afterwards.
    menu->setOwnerReference(&open);
    parent->addChild(menu, MenuPopupLayer::kDepth);
    host.runFor(0.5);  // the pop-in
    return menu;
  }
  // Boxes are looked up on the running scene, not on the table, so removing a table does not clear
  // them away.
  std::vector<GeneralMessageBox*> boxes() const {
    return childrenOf<GeneralMessageBox>(engine()->getRunningScene());
  }

  // Null once a menu opened by openMenu has begun to close.
  MenuPopupLayer* open = nullptr;
};

// The dotted paths also fix where a node lies: a button moved out of PanelMenu fails here even if
// its name is unchanged.
TEST_F(MenuPopupLayerTest, LayoutHoldsEveryNodeTheMenuBinds) {
  ASSERT_NE(MenuPopupLayer::newInstance(), nullptr);  // registers the reader
  EXPECT_EQ("", eng::test::checkLayoutHas(MenuPopupLayer::kLayoutFile,
                                          {{"PanelBG", "Panel"},
                                           {"PanelMenu", "Panel"},
                                           {"PanelMenu.btnMainMenu", "Button"},
                                           {"PanelMenu.btnNewGame", "Button"},
                                           {"PanelMenu.btnSettings", "Button"},
                                           {"PanelMenu.btnStatistics", "Button"},
                                           {"PanelMenu.btnHelp", "Button"},
                                           {"PanelMenu.btnLeaveTable", "Button"},
                                           {"PanelMenu.btnRate", "Button"},
                                           {"PanelMenu.SwitchPlayDoubleTap", "CheckBox"}}));
}

TEST_F(MenuPopupLayerTest, OpensWithThePanelPoppingInAndTheSwitchAsStored) {
  for (bool doubleTap : {true, false}) {
    SCOPED_TRACE(doubleTap);
    global()->setPlayDoubleTap(doubleTap);
    MenuPopupLayer* menu = MenuPopupLayer::newInstance();
    ASSERT_NE(menu, nullptr);
    auto* panel = AppGlobal::getChildByNameRecursively<eng::Node>("PanelMenu", menu);
    // Checked before the menu joins the scene: it starts with no size and a transparent
    // background, and grows once it is added and time runs.
    EXPECT_EQ(panel->getScaleX(), 0.0f);
    EXPECT_EQ(AppGlobal::getChildByNameRecursively<eng::Node>("PanelBG", menu)->getOpacity(), 0);
    EXPECT_EQ(AppGlobal::getChildByNameRecursively<eng::ui::CheckBox>("SwitchPlayDoubleTap", menu)
                  ->isSelected(),
              doubleTap);
    scene->addChild(menu);
    host.runFor(0.4);
    // The pop-in ends at the layout's own scale, which need not be 1.
    EXPECT_FLOAT_EQ(panel->getScaleX(), menu->getLayoutScale());
    EXPECT_FLOAT_EQ(panel->getScaleY(), menu->getLayoutScale());

    menu->adjustMenuPos(eng::Vec2(500, 900));
    // The panel lands 20 below the point asked for: 900 becomes 880.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(500, 880));
    menu->removeFromParent();
  }
}

TEST_F(MenuPopupLayerTest, EachEntryRunsItsCommandAndCloses) {
  struct Case {
    const char* button;
    std::vector<std::string> events;
  };
  // Events are compared in order as well as content. The main menu entry reports its screen before
  // its tap, while settings and statistics report the tap first.
  const std::vector<Case> cases = {
      {"btnNewGame", {"Tap New Game Button/Buttons Tracked"}},
      {"btnSettings", {"Tap Setting Button/Buttons Tracked", "Show Setting Screen/Screen Tracked"}},
      {"btnStatistics",
       {"Tap Statistics Button/Buttons Tracked", "Show Statistics Screen/Screen Tracked"}},
      {"btnHelp", {"Tap Help Button/Buttons Tracked"}},
      {"btnRate", {"Tap Rate Button/Buttons Tracked"}},
      // Last: the main menu replaces the scene a moment later.
      {"btnMainMenu",
       {"Show Main Menu Screen/Screen Tracked", "Tap Main Menu Button/Buttons Tracked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GamePlayScene* table = openTable();
    MenuPopupLayer* menu = openMenu(table);
    // Keeps the menu alive after the fade removes it from the table, so that its state and parent
    // can still be read.
    eng::Ptr<MenuPopupLayer> held(menu);
    eng::jni::clearRecordedCalls();
    ASSERT_TRUE(ui.tap(std::string("MenuPopupLayer.") + c.button)) << ui.lastError();
    EXPECT_EQ(analytics(), c.events);
    if (std::string(c.button) == "btnRate") {
      EXPECT_EQ(javaCalls("rateApp").size(), 1u);
    }
    EXPECT_EQ(open, nullptr) << "the table's reference is cleared at once";
    // At this point the menu is closing but not yet gone; the fade has still to run.
    EXPECT_TRUE(menu->isClosing());
    host.runFor(0.2);
    EXPECT_EQ(menu->getParent(), nullptr) << "gone after the fade";
    // Nothing else of the table may act on a second command from a closing menu.
    for (GeneralMessageBox* box : boxes()) box->removeFromParent();
    table->removeFromParent();
  }
}

// Taps the switch twice from each starting state, so both directions are covered and the setting
// ends where it began.
TEST_F(MenuPopupLayerTest, DoubleTapSwitchStoresTellsTheTableAndStaysOpen) {
  for (bool startOn : {true, false}) {
    SCOPED_TRACE(startOn);
    global()->setPlayDoubleTap(startOn);
    RecordingTable* table = openTable(eng::createAutoreleased<RecordingTable>());
    MenuPopupLayer* menu = openMenu(table);
    eng::jni::clearRecordedCalls();
    ASSERT_TRUE(ui.tap("MenuPopupLayer.SwitchPlayDoubleTap")) << ui.lastError();
    EXPECT_EQ(store()->getBool(AppGlobal::kKeyPlayDoubleTap), !startOn);
    EXPECT_EQ(global()->getPlayDoubleTap(true), !startOn);
    ASSERT_TRUE(ui.tap("MenuPopupLayer.SwitchPlayDoubleTap")) << ui.lastError();
    EXPECT_EQ(store()->getBool(AppGlobal::kKeyPlayDoubleTap), startOn);
    const std::vector<std::string> events =
        startOn ? std::vector<std::string>{"Play Double Tap Off/Buttons Tracked",
                                           "Play Double Tap On/Buttons Tracked"}
                : std::vector<std::string>{"Play Double Tap On/Buttons Tracked",
                                           "Play Double Tap Off/Buttons Tracked"};
    EXPECT_EQ(analytics(), events);
    // Starting from on, the first tap turns double tap off and the table hears true, then false;
    // starting from off it is the other way round.
    EXPECT_EQ(table->changes, (std::vector<bool>{startOn, !startOn}))
        << "the table hears whether double tap was turned off";
    // Longer than the 0.2 s in which a closing menu disappears, so a menu still on its table was
    // not closing.
    host.runFor(0.3);
    EXPECT_EQ(open, menu);
    EXPECT_EQ(menu->getParent(), table);
    table->removeFromParent();
  }
}

// The menu's parent is the plain scene here, so the switch must work with no table to tell.
TEST_F(MenuPopupLayerTest, DoubleTapSwitchWithoutATableOnlyStoresAndReports) {
  global()->setPlayDoubleTap(false);
  openMenu(scene);
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("MenuPopupLayer.SwitchPlayDoubleTap")) << ui.lastError();
  EXPECT_TRUE(store()->getBool(AppGlobal::kKeyPlayDoubleTap));
  EXPECT_EQ(analytics(), std::vector<std::string>{"Play Double Tap On/Buttons Tracked"});
}

TEST_F(MenuPopupLayerTest, LeaveTableAsksWithTheMenuAlreadyGone) {
  struct Case {
    std::string what;
    const char* answer;
    bool online;
    bool toMainMenu;
  };
  const std::vector<Case> cases = {
      {"no", "MessageBox1.btnNo", false, false},
      {"yes offline", "MessageBox1.btnYes", false, true},
      {"yes online", "MessageBox1.btnYes", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new match for each case, as the online flag is what separates the two "yes" cases; both
    // must lead to the main menu.
    auto match = std::make_shared<GameDetail>();
    match->isOnline = c.online;
    BaseGameServer::getInstance()->currentGameDetail = match;
    GamePlayScene* table = openTable();
    MenuPopupLayer* menu = openMenu(table);
    // Needed for the parent check after the fade, and dropped before the answer is tapped.
    eng::Ptr<MenuPopupLayer> held(menu);
    ASSERT_TRUE(ui.tap("MenuPopupLayer.btnLeaveTable")) << ui.lastError();
    EXPECT_EQ(open, nullptr) << "the menu closes at once";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_YES_NO);
    EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\nForfeit the current game?\n");
    EXPECT_FALSE(ui.isVisible("MessageBox1.PanelWithTitle"));
    host.runFor(0.5);
    EXPECT_EQ(menu->getParent(), nullptr) << "the menu is gone before the answer";
    held = nullptr;  // and released: the answer must not need it
    eng::jni::clearRecordedCalls();
    // With the menu released, the box's answer has to work without using it.
    ASSERT_TRUE(ui.tap(c.answer)) << ui.lastError();
    EXPECT_EQ(mainMenuAsked(), c.toMainMenu);
    EXPECT_EQ(AppGlobal::getGamePlayScene(), table) << "the match goes on until the menu shows";
    BaseGameServer::getInstance()->currentGameDetail.reset();
    freshScene();
  }
}

// Loads a test layout that has the switch but no PanelMenu, and checks that binding, moving and
// clicking all do nothing instead of failing.
TEST_F(MenuPopupLayerTest, MenuWithoutPanelBindsNothing) {
  eng::FileUtils::getInstance()->addSearchPath("tests/table/data");
  // Stored as on so that the check below means something: a bound switch would show as selected.
  global()->setPlayDoubleTap(true);
  ASSERT_NE(MenuPopupLayer::newInstance(), nullptr);  // registers the reader
  auto* menu = dynamic_cast<MenuPopupLayer*>(
      eng::ui::LayoutLoader::getInstance()->createNode("MenuPopupLayerWithoutPanel.csb"));
  ASSERT_NE(menu, nullptr);
  // Called directly, because this menu comes from the layout loader and not from newInstance.
  menu->loadControl();
  auto* box = AppGlobal::getChildByNameRecursively<eng::ui::CheckBox>("SwitchPlayDoubleTap", menu);
  EXPECT_FALSE(box->isSelected()) << "the switch stays unbound";
  menu->adjustMenuPos(eng::Vec2(100, 100));
  eng::jni::clearRecordedCalls();
  // The click is passed in by hand, since an unbound switch would not deliver it.
  menu->onClick(box);
  EXPECT_TRUE(global()->getPlayDoubleTap(true)) << "an unbound switch changes nothing";
  EXPECT_TRUE(analytics().empty());
}

}  // namespace
