/*
 * Opens the main menu, and in the first test each popup over it, at every frame size, and gathers
 * layout faults as text, so a fault at one size does not hide those at the next. The first test
 * hands named nodes to a RegionList, which is asked for faults against the whole scene; the second
 * measures the proportions of cards, pictures and buttons. Both need the same order for each size:
 * set the frame, open the menu, let its carousel settle, measure, then remove the menu and run a
 * frame.
 */
#include <functional>
#include <string>
#include <vector>

#include "../app/ScreenRegions.h"
#include "MainMenuTestFixture.h"
#include "online/JoinTableLayer.h"
#include "screens/ChangeAvatarLayer.h"
#include "screens/DailyBonusLayer.h"
#include "screens/InstructionLayer.h"
#include "screens/IntroLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/SettingsLayer.h"
#include "screens/StatsLayer.h"

// What a player must see or tap on the menus and popups, at every screen size the game meets:
// each screen's buttons and main texts lie inside the frame and under nothing drawn after them.
namespace {

using screen_regions::Frame;
using screen_regions::RegionList;

// The name only labels the fault text. The test calls open once for each frame size and removes
// the screen afterwards, so open must build a new screen on every call.
struct Screen {
  const char* name;
  std::function<eng::Node*()> open;  // the screen, built; the test puts it on the scene
  std::vector<const char*> regions;  // looked up below the screen
};

// Gives every screen class the same function type, since the T pointer converts to eng::Node*.
// Nothing is built until the returned function is called.
template <typename T>
std::function<eng::Node*()> opener() {
  return [] { return T::newInstance(); };
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. It holds functions, not nodes, and can outlast any scene.
const std::vector<Screen>& popups() {
  static const std::vector<Screen> screens = {
      {"variant popup", opener<GameModeLayer>(),
       {"btnClose", "btnHelp", "TextBetRange", "btnMinus", "TextFieldBet", "btnPlus",
        "SwitchGamePoints0", "SwitchGamePoints2", "SwitchDifficulty0", "SwitchDifficulty2",
        "btnPlayCPU", "btnPlayOnline", "btnCreate", "btnMode1", "btnMode4"}},
      {"settings", opener<SettingsLayer>(), {"TextTitle", "btnClose", "MainScrollView", "btnDone"}},
      {"statistics", opener<StatsLayer>(),
       {"TextTitle", "TextDateRegister", "btnClose", "MainScrollView", "btnChangeAvatar",
        "btnReset"}},
      {"avatar choice", opener<ChangeAvatarLayer>(),
       {"TextTitle", "btnClose", "ListViewItem", "btnDone"}},
      {"daily bonus", opener<DailyBonusLayer>(),
       {"TextTitle", "TextMessage", "btnDay1", "btnDay3", "btnDay4", "btnDay5",
        "btnCollectBonus", "btnClose"}},
      {"level-up", opener<LevelUpLayer>(), {"TextTitle", "TextLevel", "TextReward", "btnClose"}},
      {"rules", opener<InstructionLayer>(),
       {"TextTitle", "btnClose", "PanelWebView", "btnTutor", "btnDone"}},
      {"tutorial", opener<IntroLayer>(), {"btnClose", "btnDone", "btnNext"}},
      {"matchmaking", opener<JoinTableLayer>(),
       {"TextTitle", "btnClose", "TextGameType", "PanelAvatarProfile1", "PanelAvatarProfile2",
        "TextMessage", "btnLeave"}},
      // The message's text box holds the blank lines that keep it under the title: the title
      // and the buttons are the regions.
      {"message box",
       [] {
         return GeneralMessageBox::showYesNoMessageBox("Reset Statistics", "Do you want to reset?",
                                                       nullptr, nullptr);
       },
       {"TextTitle", "btnNo", "btnYes"}},
      {"short message box",
       [] { return GeneralMessageBox::showYesNoMessageBox("", "Sure?", nullptr, nullptr); },
       {"btnNo", "btnYes"}},
  };
  return screens;
}

using ScreenRegionsTest = MenuFixture;

TEST_F(ScreenRegionsTest, MenuAndPopupsShowWhatAPlayerNeedsUncoveredAtEveryScreenSize) {
  std::string out;
  RegionList regions;
  auto check = [&](const Frame& frame, const std::string& screen) {
    const std::string found = regions.faults(scene, frame);
    if (!found.empty()) out += frame.text() + ", " + screen + ":\n" + found;
  };
  for (const Frame& frame : screen_regions::everyFrame()) {
    setFrame(static_cast<float>(frame.width), static_cast<float>(frame.height));
    ASSERT_NE(openMenu(), nullptr) << frame.text();
    // The carousel opens on the last card of its third run and scrolls one card on: from index 20
    // to 21, and 21 % 7 = 0 is the Classic card. Measured earlier, the centre could be a card
    // without the Classic buttons named below.
    host.runFor(1.5);
    // The menu: its profile bar, the centre card's buttons, the menu buttons and the footer.
    eng::ui::ListView* carousel = layer->getListViewMenu();
    ASSERT_NE(carousel, nullptr);
    eng::Node* centre = carousel->getCenterItemInCurrentView();
    ASSERT_NE(centre, nullptr) << frame.text();
    // Looked up below the centre card, not the layer: the carousel holds seven copies of each
    // card, and only the centre one shows its buttons at full scale.
    for (const char* name : {"btnPlayClassic", "btnPlayClassicOffline", "btnCreateClassic"}) {
      regions.addShown(centre, name);
    }
    for (const char* name : {"PanelAvatarProfile", "PanelAvatarProfileLandscape", "btnResume",
                             "btnNewGame", "btnPlayGInRummy", "btnStatistics", "btnRate",
                             "btnHelp", "btnSetting"}) {
      regions.addShown(layer, name);
    }
    check(frame, "main menu");

    for (const Screen& screen : popups()) {
      eng::Node* shown = screen.open();
      ASSERT_NE(shown, nullptr) << screen.name;
      // A screen that open has already attached keeps its parent; the others are put on the scene
      // here.
      if (!shown->getParent()) scene->addChild(shown, 400);
      host.runFor(0.6);
      for (const char* name : screen.regions) regions.addShown(shown, name);
      check(frame, screen.name);
      // Each popup goes before the next one opens, otherwise it could cover the next one's
      // regions. The pointer is not used after this.
      shown->removeFromParent();
      host.step();
    }
    menu->removeFromParent();
    host.step();
  }
  EXPECT_EQ("", out);
}

TEST_F(ScreenRegionsTest, MenuKeepsItsProportionsAtEveryScreenSize) {
  std::string out;
  for (const Frame& frame : screen_regions::everyFrame()) {
    setFrame(static_cast<float>(frame.width), static_cast<float>(frame.height));
    ASSERT_NE(openMenu(), nullptr) << frame.text();
    host.runFor(1.5);
    std::string found;
    // A missing node is written down as a fault and the test goes on. A null root counts too:
    // without the profile panel the report says that ImageAvatar is missing.
    auto check = [&](eng::Node* root, const std::string& name) {
      eng::Node* node = root ? eng::ui::findChildByName(root, name) : nullptr;
      if (!node) {
        found += "  " + name + " is missing\n";
        return;
      }
      found += screen_regions::proportionFault(name, node);
    };
    // The centre card and its neighbours: the cards, their pictures and the centre's buttons.
    eng::ui::ListView* carousel = layer->getListViewMenu();
    ASSERT_NE(carousel, nullptr);
    const long centre = carousel->getIndex(carousel->getCenterItemInCurrentView());
    // Keeps centre - 1 a valid index; the neighbour on the other side is covered by the null check
    // in the loop.
    ASSERT_GE(centre, 1) << frame.text();
    for (long i : {centre - 1, centre, centre + 1}) {
      eng::Node* card = carousel->getItem(i);
      ASSERT_NE(card, nullptr) << frame.text() << " card " << i;
      found += screen_regions::proportionFault("card " + std::to_string(i), card);
      check(card, "ImageCard");
    }
    for (const char* name : {"btnPlayClassic", "btnPlayClassicOffline", "btnCreateClassic"}) {
      check(carousel->getItem(centre), name);
    }
    // The round footer buttons, the menu buttons and the avatar of the profile bar shown.
    for (const char* name : {"btnRate", "btnHelp", "btnSetting", "btnResume", "btnNewGame",
                             "btnPlayGInRummy", "btnStatistics"}) {
      check(layer, name);
    }
    // A square frame counts as portrait, so 1000 x 1000 would measure PanelAvatarProfile.
    const bool landscape = frame.width > frame.height;
    check(eng::ui::findChildByName(
              layer, landscape ? "PanelAvatarProfileLandscape" : "PanelAvatarProfile"),
          "ImageAvatar");
    if (!found.empty()) out += frame.text() + ":\n" + found;
    menu->removeFromParent();
    host.step();
  }
  // On failure the comparison prints the whole report, grouped by frame size.
  EXPECT_EQ("", out);
}

}  // namespace
