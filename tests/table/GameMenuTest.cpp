/*
 * Opens the game menu on the fixture's scene and checks its widgets, its fit in both orientations,
 * the speed state it starts with and the effect of taps on it. The tests get the menu from
 * openMenu, which attaches it and steps the host once, and then find its widgets by name through
 * `ui`. The speed kept in `store()` is an input: it is written before the menu opens, and the
 * toggle's state and picture are compared with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TablePanelsFixture.h"
#include "engine/core/Label.h"
#include "engine/services/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "table/GameMenu.h"

namespace {

// Buttons whose taps must leave the scene as it was; OnlyTheCloseButtonActs taps each of them. The
// close button and the speed toggle stay out of this list because tapping them removes the menu or
// changes its state.
const char* const kButtons[] = {"btnMainMenu", "btnNewGame", "btnStatistics", "btnHelp"};

class GameMenuTest : public TablePanelsFixture {
 protected:
  // Runs after each test, even one stopped by a failed ASSERT, so a frame turned to landscape does
  // not outlast its test.
  ~GameMenuTest() override { setFrame(640, 1136); }

  // A failure is recorded with EXPECT and reported as null, because ASSERT cannot be used in a
  // function that returns a value. Callers stop on null themselves.
  GameMenu* openMenu() {
    GameMenu* menu = GameMenu::create();
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    scene->addChild(menu);
    host.step();
    return menu;
  }
  // Labels and buttons are addressed beneath the popup, so "btnHelp" becomes "ImagePopup.btnHelp";
  // the backdrop and the popup are looked up without this prefix.
  static std::string path(const char* name) { return std::string("ImagePopup.") + name; }
  // The picture file decodes to a picture under the resources.
  static bool decodes(const std::string& file) {
    eng::Image image;
    return image.initWithImageFile(std::string(GR_SOURCE_DIR) + "/res/" + file) &&
           image.getWidth() > 0 && image.getHeight() > 0;
  }
  std::string speedPicture() const {
    // The lookup result is used directly, so a menu must be open when this is called.
    return ui.findAs<eng::ui::Button>(path(GameMenu::kBtnGameSpeed))->getNormalFile();
  }
  // The popup lies inside the visible area, centred on it, over a backdrop that covers it.
  void expectFitted(const char* what) {
    SCOPED_TRACE(what);
    const eng::Size visible = engine()->getVisibleSize();
    const eng::Rect backdrop = ui.worldRect(GameMenu::kBackdrop);
    EXPECT_EQ(eng::Rect(eng::Vec2::ZERO, visible), backdrop);
    const eng::Rect popup = ui.worldRect(GameMenu::kPopup);
    // The centre is the result of division and layout arithmetic, hence the tolerance; the
    // backdrop above must match exactly.
    EXPECT_NEAR(visible.width / 2, popup.getMidX(), 0.01);
    EXPECT_NEAR(visible.height / 2, popup.getMidY(), 0.01);
    EXPECT_GE(popup.getMinY(), 0.0f);
    EXPECT_LE(popup.getMaxY(), visible.height);
    for (const char* name : kButtons) {
      const eng::Rect button = ui.worldRect(path(name));
      EXPECT_TRUE(popup.containsPoint(eng::Vec2(button.getMidX(), button.getMidY()))) << name;
    }
  }
};

TEST_F(GameMenuTest, BuildsItsBackdropPopupLabelsAndPictureButtonsInCode) {
  GameMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  auto* backdrop = ui.findAs<eng::ui::Panel>(GameMenu::kBackdrop);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(eng::ui::Panel::BackGroundColorType::SOLID, backdrop->getBackGroundColorType());
  EXPECT_EQ(eng::Color3B::BLACK, backdrop->getBackGroundColor());
  EXPECT_GT(backdrop->getBackGroundColorOpacity(), 0) << "translucent, not clear";
  EXPECT_LT(backdrop->getBackGroundColorOpacity(), 255) << "translucent, not opaque";

  auto* popup = ui.findAs<eng::ui::ImageView>(GameMenu::kPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ("bg_popup.png", popup->getFileName());
  EXPECT_TRUE(popup->hasTexture());

  for (const char* name : {GameMenu::kTextTitle, GameMenu::kTextGameSpeed}) {
    auto* label = ui.findAs<eng::Label>(path(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ("Kingthings_Foundation.ttf", label->getFontName()) << name;
    EXPECT_FALSE(label->getString().empty()) << name;
  }
  std::vector<const char*> buttons(std::begin(kButtons), std::end(kButtons));
  buttons.push_back(GameMenu::kBtnClose);
  buttons.push_back(GameMenu::kBtnGameSpeed);
  for (const char* name : buttons) {
    auto* button = ui.findAs<eng::ui::Button>(path(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(decodes(button->getNormalFile())) << name << ": " << button->getNormalFile();
    EXPECT_TRUE(ui.isVisible(path(name))) << name;
  }
  // The toggle shows one picture at a time, so the pictures of all its states are checked through
  // their formatted names.
  for (int state = 0; state < GameMenu::kSpeedStates; ++state) {
    EXPECT_TRUE(decodes(AppGlobal::stringf(GameMenu::kSpeedPicture, state))) << state;
  }
  expectFitted("portrait");
  // The menu already open is turned, so this checks a new layout and not a new menu.
  GeneralFunction::orientationDidChange("landscape");
  host.step();
  expectFitted("landscape");
}

TEST_F(GameMenuTest, TheSpeedToggleStartsAtTheStoredSpeed) {
  struct Case {
    int speed;
    int state;
  };
  // Speeds 0 to 2 give the state of the same number; 3 and -1, just outside that range, fall back
  // to 0.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    store()->setInt(AppGlobal::kKeyGameSpeed, c.speed);
    GameMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(c.state, menu->getSpeedState());
    EXPECT_EQ(AppGlobal::stringf(GameMenu::kSpeedPicture, c.state), speedPicture());
    // Without this the next case's lookup by name could find this menu instead of its own.
    menu->removeFromParent();
  }
}

// Only the close button acts; the other buttons and the toggle change nothing outside the menu.
TEST_F(GameMenuTest, OnlyTheCloseButtonActs) {
  store()->setInt(AppGlobal::kKeyGameSpeed, 1);
  GameMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Keeps the menu alive after the close button detaches it, so that getParent() can still be
  // called at the end.
  eng::Ptr<GameMenu> held(menu);
  eng::jni::clearRecordedCalls();
  const size_t sceneChildren = scene->getChildren().size();
  for (const char* name : kButtons) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ui.tap(path(name))) << ui.lastError();
    // Gives a delayed reaction time to appear before the checks that nothing happened.
    host.runFor(0.5);
    EXPECT_EQ(scene, engine()->getRunningScene());
    EXPECT_EQ(scene, menu->getParent()) << "the menu stays";
    EXPECT_EQ(sceneChildren, scene->getChildren().size()) << "nothing opens";
  }
  // The toggle shows its next states in turn, and the stored speed stays.
  for (int expected : {2, 0, 1}) {
    // From the stored 1 the taps give 2, wrap to 0 and return to 1.
    ASSERT_TRUE(ui.tap(path(GameMenu::kBtnGameSpeed))) << ui.lastError();
    EXPECT_EQ(expected, menu->getSpeedState());
    EXPECT_EQ(AppGlobal::stringf(GameMenu::kSpeedPicture, expected), speedPicture());
    EXPECT_EQ(1, store()->getInt(AppGlobal::kKeyGameSpeed)) << "the stored speed stays";
  }
  EXPECT_TRUE(analytics().empty());
  EXPECT_TRUE(eng::jni::getRecordedCalls().empty()) << "nothing reaches the Java side";

  // The menu is modal: a tap beside the popup reaches nothing beneath it.
  ASSERT_TRUE(ui.tapAt(eng::Vec2(10, 10)));
  EXPECT_EQ(scene, menu->getParent());

  ASSERT_TRUE(ui.tap(path(GameMenu::kBtnClose))) << ui.lastError();
  EXPECT_EQ(nullptr, menu->getParent());
}

}  // namespace
