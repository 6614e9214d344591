/*
 * Checks the rules page and the tutorial: which buttons close them, how one leads to the other,
 * and how they are sized when the device turns. Each test opens a screen in the scene, works it by
 * taps on node paths, and then looks at which screens are still children of the scene or measures
 * nodes in world space. A turn is played by turnTo(), which changes the view and then sends the
 * orientation event the screens lay themselves out on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/WebView.h"
#include "screens/InstructionLayer.h"
#include "screens/IntroLayer.h"

namespace {

using eng::ui::PageView;

class RulesAndTutorialTest : public MenuScreenFixture {
 protected:
  template <typename T>
  T* open() {
    T* screen = T::newInstance();
    // Does not stop the test; a null is returned after the failure is recorded, so callers check
    // the pointer before using it.
    EXPECT_NE(screen, nullptr);
    if (screen) scene->addChild(screen, 300);
    return screen;
  }
  // The event goes last, so that its handlers already find the new size. With the design size
  // equal to the frame, world widths can be compared directly with the numbers passed in.
  void turnTo(float width, float height) {
    setFrame(width, height);
    engine()->getView()->setDesignResolutionSize(width, height, 2);
    engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kOrientationDidChange);
  }
  // Picture widths of the tutorial pages in world space.
  std::vector<float> pictureWidths(IntroLayer* intro) {
    std::vector<float> widths;
    auto* pages = widget<PageView>("PageView", intro);
    for (eng::ui::Widget* page : pages->getItems()) {
      // World size includes the scale of the node and its parents, so a picture resized by scaling
      // is measured as it appears.
      widths.push_back(BaseLayer::getSizeInRealWorld(
                           AppGlobal::getChildByNameRecursively<eng::ui::ImageView>("Image", page))
                           .width);
    }
    return widths;
  }
};

TEST_F(RulesAndTutorialTest, LayoutsHoldEveryNodeTheScreensBind) {
  InstructionLayer::newInstance();
  IntroLayer::newInstance();
  EXPECT_EQ("", eng::test::checkLayoutHas("InstructionLayer.csb", {{"PanelMain", "Panel"},
                                                                   {"ImageBG", "ImageView"},
                                                                   {"PanelWebView", "Panel"},
                                                                   {"btnClose", "Button"},
                                                                   {"btnDone", "Button"},
                                                                   {"btnTutor", "Button"}}));
  EXPECT_EQ("", eng::test::checkLayoutHas("IntroLayer.csb", {{"ImageBG", "ImageView"},
                                                             {"PageView", "PageView"},
                                                             {"PageView.Page1.Image", "ImageView"},
                                                             {"PageView.Page2.Image", "ImageView"},
                                                             {"PageView.Page3.Image", "ImageView"},
                                                             {"btnClose", "Button"},
                                                             {"btnDone", "Button"},
                                                             {"btnNext", "Button"}}));
  // The layout check covers nodes alone; the page itself is a separate file that has to be among
  // the resources.
  EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(InstructionLayer::kRulesPage));
}

TEST_F(RulesAndTutorialTest, TheRulesPageShowsTheLocalPageAndClosesByEitherButton) {
  for (const char* button : {"btnClose", "btnDone"}) {
    // Opened anew for each button, because the tap at the end of the pass removes the screen.
    InstructionLayer* rules = open<InstructionLayer>();
    ASSERT_NE(rules, nullptr);
    eng::ui::WebView* page = rules->getWebView();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLastLoaded(), InstructionLayer::kRulesPage);
    EXPECT_TRUE(page->getScalesPageToFit());
    EXPECT_FALSE(page->getBounces());
    // The web view is compared with the panel that frames it, by width and horizontal centre; its
    // height is not checked.
    const eng::Rect frame = ui.worldRect("InstructionLayer.PanelWebView");
    const eng::Rect view = eng::test::Ui::worldRect(page);
    EXPECT_NEAR(view.size.width, frame.size.width, 0.5f);
    EXPECT_NEAR(view.getMidX(), frame.getMidX(), 0.5f);
    ASSERT_TRUE(ui.tap(std::string("InstructionLayer.") + button));
    EXPECT_TRUE(childrenOf<InstructionLayer>(scene).empty()) << button;
  }
}

TEST_F(RulesAndTutorialTest, TheTutorButtonLeavesOnlyTheTutorial) {
  ASSERT_NE(open<InstructionLayer>(), nullptr);
  ASSERT_TRUE(ui.tap("InstructionLayer.btnTutor"));
  EXPECT_TRUE(childrenOf<InstructionLayer>(scene).empty());
  std::vector<IntroLayer*> intros = childrenOf<IntroLayer>(scene);
  ASSERT_EQ(intros.size(), 1u);
  // The same order that open() uses, so the tutorial takes the place of the rules at the same
  // depth.
  EXPECT_EQ(intros[0]->getLocalZOrder(), 300);
}

TEST_F(RulesAndTutorialTest, TurningTheDeviceKeepsTheRulesFramed) {
  ASSERT_NE(open<InstructionLayer>(), nullptr);
  // Landscape first and then back to portrait, so the second pass starts from sizes set by the
  // first.
  for (const eng::Size& size : {eng::Size(1136, 640), eng::Size(640, 1136)}) {
    turnTo(size.width, size.height);
    const eng::Rect backdrop = ui.worldRect("InstructionLayer.ImageBG");
    // The backdrop may spill over the edges but must leave no gap, hence a lower bound, while the
    // panel below has an exact size: 1079.2 by 512 in landscape, 608 by 908.8 in portrait.
    EXPECT_GE(backdrop.size.width, size.width - 0.5f);
    EXPECT_GE(backdrop.size.height, size.height - 0.5f);
    const eng::Rect panel = ui.worldRect("InstructionLayer.PanelMain");
    EXPECT_NEAR(panel.size.width, size.width * 0.95f, 1.0f);
    EXPECT_NEAR(panel.size.height, size.height * 0.8f, 1.0f);
  }
}

TEST_F(RulesAndTutorialTest, NextStepsThroughThePagesAndClosesOnTheLast) {
  IntroLayer* intro = open<IntroLayer>();
  ASSERT_NE(intro, nullptr);
  auto* pages = widget<PageView>("PageView", intro);
  ASSERT_EQ(pages->getItems().size(), 3u);
  EXPECT_TRUE(pages->isIndicatorEnabled());
  EXPECT_FLOAT_EQ(pages->getIndicatorIndexNodesScale(), 0.25f);
  for (long page = 1; page <= 2; ++page) {
    ASSERT_TRUE(ui.tap("IntroLayer.btnNext"));
    // Waits out the page scroll and a little more, so the index is read when the page has settled.
    host.runFor(pages->getScrollDuration() + 0.1);
    EXPECT_EQ(pages->getCurrentPageIndex(), page);
    EXPECT_EQ(childrenOf<IntroLayer>(scene).size(), 1u);
  }
  // Two taps have led to index 2, the last of the three pages, so this third one closes the
  // screen.
  ASSERT_TRUE(ui.tap("IntroLayer.btnNext"));
  EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty());

  // Reaching the last page by other means, then Next, closes too; so do Close and Done.
  intro = open<IntroLayer>();
  // Next has not been tapped on this screen, so closing must depend on the current page and not on
  // a count of taps.
  widget<PageView>("PageView", intro)->setCurrentPageIndex(2);
  ASSERT_TRUE(ui.tap("IntroLayer.btnNext"));
  EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty());
  for (const char* button : {"btnClose", "btnDone"}) {
    ASSERT_NE(open<IntroLayer>(), nullptr);
    ASSERT_TRUE(ui.tap(std::string("IntroLayer.") + button));
    EXPECT_TRUE(childrenOf<IntroLayer>(scene).empty()) << button;
  }
}

TEST_F(RulesAndTutorialTest, PicturesSpanTheWidthInPortraitAndNinetyPercentInLandscape) {
  IntroLayer* intro = open<IntroLayer>();
  ASSERT_NE(intro, nullptr);
  for (float width : pictureWidths(intro)) EXPECT_NEAR(width, 640.0f, 0.5f);
  turnTo(1136, 640);
  // Ninety percent of 1136 is 1022.4. Turning back must give the full 640 again; a factor left
  // over from landscape would give 576.
  for (float width : pictureWidths(intro)) EXPECT_NEAR(width, 1136.0f * 0.9f, 0.5f);
  turnTo(640, 1136);
  for (float width : pictureWidths(intro)) EXPECT_NEAR(width, 640.0f, 0.5f);
}

}  // namespace
