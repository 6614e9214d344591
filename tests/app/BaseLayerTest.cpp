/*
 * Runs BaseLayer on a live test scene: a screen is built from a JSON layout, tapped, fitted to the
 * view, relaid out on rotation, and asked for radio group, reparenting and geometry results. The
 * fixture writes the layout under the host's writable path and registers its reader before a test
 * body starts, because the loader needs both to build the custom root. Handlers append to a log on
 * the screen, which the tests compare with the taps they made. Work that spreads over frames needs
 * host.step or host.runFor before it can be checked, so the order of those calls and the
 * expectations matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "app/CustomEventName.h"
#include "engine/core/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/services/AudioEngine.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/BaseLayer.h"

namespace {

using eng::Size;
using eng::Vec2;

// A screen that records what reaches its handlers; "onClickClose" is routed through the map.
class RoutingScreen : public BaseLayer {
 public:
  // The map entry is made after the base init has succeeded; a failing base init returns before
  // it. The key equals the callback name that the layout gives btnClose, so a tap there logs
  // "close:btnClose" and no "click:" line.
  bool init() override {
    if (!BaseLayer::init()) return false;
    clickCallbacks["onClickClose"] = [this](eng::Object* sender) { log.push_back("close:" + nameOf(sender)); };
    return true;
  }
  // The base handler still runs, so a logged click has also been through BaseLayer's own click
  // handling. A null sender is accepted and logged as "click:?".
  void onClick(eng::Object* sender) override {
    BaseLayer::onClick(sender);
    log.push_back("click:" + nameOf(sender));
  }
  // A press arrives as several touch phases; logging the ENDED phase alone leaves one entry per
  // completed press.
  void onTouch(eng::Object* sender, TouchEventType type) override {
    if (type == TouchEventType::ENDED) log.push_back("touch:" + nameOf(sender));
  }
  // The count goes up after the base relayout has returned, so a test that sees it can check sizes
  // straight away.
  void orientationDidChange(eng::Object* sender) override {
    BaseLayer::orientationDidChange(sender);
    ++relayouts;
  }
  // The screen pattern's newInstance, building the given layout file.
  static RoutingScreen* newInstance(const char* file) {
    return newScreen<RoutingScreen>("RoutingScreenReader", file, isRegistReaderObject);
  }
  // Binds the button by name anywhere below the screen. The pointer is null until this has run,
  // and newInstance is expected to have called it by the time it returns.
  void loadControl() { buttonClose = getChildByNameRecursively<eng::ui::Button>("btnClose", this); }
  // Shared by all instances and kept between tests in one process. newInstance hands it to
  // newScreen, after which it is expected to be true; a test that wants to see the registration
  // happen must set it back to false first.
  static bool isRegistReaderObject;
  eng::ui::Button* buttonClose = nullptr;

  // The dynamic_cast gives null both for a null sender and for an object that is not a node, so
  // both end up as "?".
  static std::string nameOf(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    return node ? node->getName() : "?";
  }

  // Entries stay in order of arrival, which lets one comparison check the routing and the order of
  // several taps.
  std::vector<std::string> log;
  int relayouts = 0;
};

bool RoutingScreen::isRegistReaderObject = false;


// The root size equals the fixture's 640 x 1136 frame, so this layout is fitted at scale 1.
// Widgets stand at least 200 apart while the buttons are 100 x 60, so buttons never overlap. The
// name "noSuchCallback" has neither a handler nor a map entry on purpose: btnNowhere covers the
// unresolved case.
constexpr const char* kRoutingLayout = R"({
  "format": "eng-layout", "version": 1,
  "root": {"custom": "RoutingScreen", "class": "Layer", "size": [640, 1136], "children": [
    {"class": "Button", "name": "btnPlay", "size": [100, 60], "pos": [100, 100],
     "callback": {"kind": "Click", "name": "onClick"}},
    {"class": "Button", "name": "btnClose", "size": [100, 60], "pos": [300, 100],
     "callback": {"kind": "Click", "name": "onClickClose"}},
    {"class": "Button", "name": "btnNowhere", "size": [100, 60], "pos": [500, 100],
     "callback": {"kind": "Click", "name": "noSuchCallback"}},
    {"class": "Button", "name": "btnDrag", "size": [100, 60], "pos": [100, 300],
     "callback": {"kind": "Touch", "name": "onTouch"}},
    {"class": "Text", "name": "TextInfo", "text": "info", "fontSize": 40, "pos": [300, 300],
     "callback": {"kind": "Click", "name": "onClick"}}
  ]}
})";

class BaseLayerTest : public ScreenFixture {
 protected:
  // The folder has to exist before the stream opens, since ofstream creates no directories. The
  // temporary stream is closed at the end of its statement, so the layout is fully on disk before
  // a test loads it.
  BaseLayerTest() {
    const std::string folder = host.writablePath() + "testres/";
    std::system(("mkdir -p " + folder + "layouts").c_str());
    std::ofstream(folder + "layouts/RoutingScreen.json") << kRoutingLayout;
    eng::FileUtils::getInstance()->addSearchPath(folder);
    // Registered here because openRoutingScreen goes straight to the loader and skips newInstance,
    // which would otherwise do the registering.
    eng::ui::LayoutLoader::getInstance()->registerReader(
        "RoutingScreenReader", &eng::ui::NodeReaderOf<RoutingScreen>::getInstance);
  }

  // Builds the screen through the loader, independent of the static registration flag. Returns
  // null when the root is not a RoutingScreen, so callers assert before using it. Depth 10 puts
  // the screen above anything a test adds at depth 0, and the step lets a frame pass before the
  // first tap.
  RoutingScreen* openRoutingScreen() {
    auto* screen = dynamic_cast<RoutingScreen*>(
        eng::ui::LayoutLoader::getInstance()->createNode("RoutingScreen.csb"));
    if (screen) scene->addChild(screen, 10);
    host.step();
    return screen;
  }

  // A plain screen with a layout of the given root size and one widget with a component.
  BaseLayer* screenWithLayoutSize(Size layout) {
    // The content size set here is what doScaleChildren later takes as the layout size; the
    // fitting itself is left to the caller. The off-centre anchor makes it visible if fitting
    // changes the anchor and does not put it back.
    BaseLayer* screen = eng::createAutoreleased<BaseLayer>();
    screen->setContentSize(layout);
    widget = eng::ui::Widget::create();
    widget->setContentSize(Size(100, 50));
    widget->setAnchorPoint(Vec2(0.25f, 0.75f));
    screen->addChild(widget);
    eng::ui::LayoutComponent* layout2 = widget->ensureLayoutComponent();
    layout2->setHorizontalEdge(eng::ui::LayoutComponent::HorizontalEdge::LEFT);
    layout2->setVerticalEdge(eng::ui::LayoutComponent::VerticalEdge::TOP);
    layout2->setLeftMargin(10);
    layout2->setTopMargin(20);
    scene->addChild(screen);
    return screen;
  }

  // Belongs to the screen built last by screenWithLayoutSize; each call replaces it, so it must
  // not be used once that screen has been removed.
  eng::ui::Widget* widget = nullptr;
};

// Both the loader's entry and the static flag are undone first. The fixture has already registered
// the reader, and a flag left true by an earlier test could hide a newInstance that registers
// nothing.
TEST_F(BaseLayerTest, NewInstanceRegistersItsReaderBuildsFitsAndBindsItsLayout) {
  eng::ui::LayoutLoader::getInstance()->unregisterReader("RoutingScreenReader");
  RoutingScreen::isRegistReaderObject = false;
  RoutingScreen* screen = RoutingScreen::newInstance("RoutingScreen.csb");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(RoutingScreen::isRegistReaderObject);
  EXPECT_TRUE(eng::ui::LayoutLoader::getInstance()->isReaderRegistered("RoutingScreenReader"));
  EXPECT_EQ(screen->getLayoutSize(), Size(640, 1136));
  ASSERT_NE(screen->buttonClose, nullptr);
  EXPECT_EQ(screen->buttonClose->getName(), "btnClose");
}

TEST_F(BaseLayerTest, NewInstanceOfAMissingOrForeignLayoutIsNullWithALogLine) {
  const std::string folder = host.writablePath() + "testres/";
  // The root has no "custom" entry, so the loader builds a plain layer and the cast to
  // RoutingScreen fails. That differs from a file that cannot be built at all: both give null, but
  // each with its own log line.
  std::ofstream(folder + "layouts/PlainLayer.json")
      << R"({"format": "eng-layout", "version": 1, "root": {"class": "Layer", "size": [10, 10]}})";
  eng::test::LogCapture log;
  EXPECT_EQ(RoutingScreen::newInstance("PlainLayer.csb"), nullptr);
  EXPECT_TRUE(log.contains("PlainLayer.csb holds no screen of the expected class"));
  EXPECT_EQ(RoutingScreen::newInstance("NoSuchScreen.csb"), nullptr);
  EXPECT_TRUE(log.contains("NoSuchScreen.csb could not be built"));
}

TEST_F(BaseLayerTest, LayoutCallbacksReachTheHandlersOrTheMapOrNothing) {
  RoutingScreen* screen = openRoutingScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(ui.tap("btnPlay")) << ui.lastError();
  ASSERT_TRUE(ui.tap("btnClose")) << ui.lastError();
  ASSERT_TRUE(ui.tap("btnNowhere")) << ui.lastError();
  ASSERT_TRUE(ui.tap("btnDrag")) << ui.lastError();
  ASSERT_TRUE(ui.tap("TextInfo")) << ui.lastError();
  // Five taps give four entries. btnNowhere is tapped without error yet leaves nothing, btnClose
  // appears once under the map's prefix because its entry replaces onClick, and TextInfo shows
  // that a text can be a click source too.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"click:btnPlay", "close:btnClose",
                                                   "touch:btnDrag", "click:TextInfo"}));
}

TEST_F(BaseLayerTest, ButtonsClickWithSoundTextsSilently) {
  RoutingScreen* screen = openRoutingScreen();
  ASSERT_NE(screen, nullptr);
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  // Clearing the recorded effects first makes the exact list below depend on this test's taps
  // alone.
  audio->reset();
  global()->setSoundOn(true);
  ASSERT_TRUE(ui.tap("btnPlay")) << ui.lastError();
  ASSERT_TRUE(ui.tap("TextInfo")) << ui.lastError();
  // Two taps, one effect: the button plays the sound and the text does not. With the sound
  // switched off, the next button tap must leave the count at 1.
  EXPECT_EQ(audio->getPlayedEffects(), std::vector<std::string>{"res/Sounds/buttonClick.wav"});
  global()->setSoundOn(false);
  ASSERT_TRUE(ui.tap("btnPlay")) << ui.lastError();
  EXPECT_EQ(audio->getPlayedEffects().size(), 1u);
  // A call from code has no sender; it must pass through the base handler without a crash and
  // still be logged.
  screen->onClick(nullptr);
  EXPECT_EQ(screen->log.back(), "click:?");
}

TEST_F(BaseLayerTest, TheTopmostScreenSwallowsTouchesItsWidgetsDoNotTake) {
  int beneathTaps = 0;
  auto* beneath = eng::ui::Button::create();
  // The button fills the whole view from the origin, so it would receive any tap that the screen
  // above lets through.
  beneath->setContentSize(Size(640, 1136));
  beneath->setAnchorPoint(Vec2(0, 0));
  beneath->addClickEventListener([&beneathTaps](eng::Object*) { ++beneathTaps; });
  scene->addChild(beneath, 0);
  RoutingScreen* screen = openRoutingScreen();
  ASSERT_NE(screen, nullptr);
  // The tap is delivered, so tapAt returns true, yet neither the button beneath nor a handler of
  // the screen hears of it. Repeating the same tap after the screen is removed shows that the
  // screen was what stopped it.
  EXPECT_TRUE(ui.tapAt(Vec2(620, 1100)));  // an empty spot of the screen
  EXPECT_EQ(beneathTaps, 0);
  EXPECT_TRUE(screen->log.empty());
  screen->removeFromParent();
  host.step();
  EXPECT_TRUE(ui.tapAt(Vec2(620, 1100)));
  EXPECT_EQ(beneathTaps, 1);
}

TEST_F(BaseLayerTest, OrientationEventRelaysEveryLiveScreenAndStopsWithTheScreen) {
  RoutingScreen* screen = openRoutingScreen();
  // The scroll view sits inside a panel, so the relayout has to look below the screen's direct
  // children to find it.
  auto* scroll = eng::ui::ScrollView::create();
  scroll->setContentSize(Size(300, 200));
  scroll->setInnerContainerSize(Size(300, 600));
  auto* panel = eng::ui::Panel::create();
  panel->addChild(scroll);
  screen->addChild(panel);

  setFrame(1136, 640);
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kOrientationDidChange);
  EXPECT_EQ(screen->relayouts, 1);
  EXPECT_EQ(screen->getContentSize(), Size(1136, 640));
  // The view grows from 300 to 500 wide. On the next event the inner container takes the new width
  // but keeps its height of 600, so the scrolling distance is not lost.
  scroll->setContentSize(Size(500, 200));
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kOrientationDidChange);
  EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 500.0f);
  EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 600.0f);

  screen->removeFromParent();
  host.step();
  engine()->getEventDispatcher()->dispatchCustomEvent(CustomEventName::kOrientationDidChange);
  SUCCEED();  // the destroyed screen's listener is gone (ASan would catch a call into it)
}

TEST_F(BaseLayerTest, LayoutScaleFollowsScreenAndLayoutShape) {
  struct Case {
    Size frame, layout;
    float scale;
  };
  // The expected scales pair long side with long side and short with short. For 1080 x 1920 over
  // 640 x 1136 that gives 1920 / 1136 = 1.6901 and 1080 / 640 = 1.6875. The larger is used when
  // frame and layout are both portrait, the smaller when either is landscape. They differ by about
  // 0.0026, so the 1e-5 tolerance can tell a wrong choice.
  const Case cases[] = {
      {Size(1080, 1920), Size(640, 1136), 1920.0f / 1136.0f},  // portrait: the larger ratio
      {Size(1920, 1080), Size(640, 1136), 1080.0f / 640.0f},   // landscape: the smaller one
      {Size(640, 1136), Size(640, 1136), 1.0f},
      {Size(1080, 1920), Size(1136, 640), 1080.0f / 640.0f},   // a landscape layout
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
    // The frame must be set before the fit, which measures against it. Each pass removes its
    // screen at the end, so the next one starts without it.
    setFrame(c.frame.width, c.frame.height);
    BaseLayer* screen = screenWithLayoutSize(c.layout);
    screen->doScaleChildren();
    EXPECT_NEAR(screen->getLayoutScale(), c.scale, 1e-5);
    EXPECT_NEAR(AppGlobal::getInstance()->uiScale, c.scale, 1e-5);
    // Fitting changes the content size to the frame but keeps the designed size apart, so the
    // scale can still be worked out from it later.
    EXPECT_EQ(screen->getLayoutSize(), c.layout);
    EXPECT_EQ(screen->getContentSize(), c.frame);
    screen->removeFromParent();
  }
}

TEST_F(BaseLayerTest, FittingScalesDirectWidgetsAndTheirMargins) {
  setFrame(1280, 2272);  // exactly twice the design
  BaseLayer* screen = screenWithLayoutSize(Size(640, 1136));
  // A width given in percent already follows the parent. Scaling it as well would count the growth
  // twice, so X stays at 1 while Y takes the factor of 2.
  auto* percentWide = eng::ui::Widget::create();
  percentWide->ensureLayoutComponent()->setPercentWidthEnabled(true);
  screen->addChild(percentWide);
  auto* plain = eng::ui::Widget::create();  // no layout component: left alone
  screen->addChild(plain);

  screen->doScaleChildren();
  EXPECT_FLOAT_EQ(widget->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(widget->getScaleY(), 2.0f);
  // Margins are stored in design units and must grow with the widget: 10 becomes 20 and 20 becomes
  // 40 at scale 2.
  EXPECT_FLOAT_EQ(widget->getLayoutComponent()->getLeftMargin(), 20.0f);
  EXPECT_FLOAT_EQ(widget->getLayoutComponent()->getTopMargin(), 40.0f);
  EXPECT_EQ(widget->getAnchorPoint(), Vec2(0.25f, 0.75f));
  EXPECT_FLOAT_EQ(percentWide->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(percentWide->getScaleY(), 2.0f);
  EXPECT_FLOAT_EQ(plain->getScaleX(), 1.0f);
  // The layout pass placed the widget at its scaled margins from the top-left corner.
  const eng::Rect box = widget->getBoundingBox();
  // The 100 x 50 widget is drawn at 200 x 100. Y grows upwards, so the top margin is measured down
  // from 2272: the top edge lies at 2232 and the left edge at 20.
  EXPECT_NEAR(box.getMinX(), 20.0f, 1e-3);
  EXPECT_NEAR(box.getMaxY(), 2272.0f - 40.0f, 1e-3);
}

TEST_F(BaseLayerTest, RadioGroupSelectsTheTaggedMemberAfterADelay) {
  BaseLayer* screen = eng::createAutoreleased<BaseLayer>();
  scene->addChild(screen);
  auto* panel = eng::ui::Panel::create();
  screen->addChild(panel);
  std::vector<eng::ui::CheckBox*> boxes;
  // Members are found by prefix plus an index from 0, here SwitchDifficulty0 to SwitchDifficulty2,
  // while the choice is made by tag, 10 to 12. Keeping the two number ranges apart shows that the
  // tag is not taken for an index.
  for (int i = 0; i < 3; ++i) {
    auto* box = eng::ui::CheckBox::create();
    box->setName("SwitchDifficulty" + std::to_string(i));
    box->setTag(10 + i);
    box->setSelected(i == 0);
    panel->addChild(box);
    boxes.push_back(box);
  }
  eng::ui::CheckBox* chosen = screen->toggleRadioGroup("SwitchDifficulty", 3, 12);
  EXPECT_EQ(chosen, boxes[2]);
  // Right after the call no box is selected, not even the returned one. The chosen box is switched
  // on a moment later, so callers must use the return value and not read the selection at once.
  for (auto* box : boxes) EXPECT_FALSE(box->isSelected());
  host.runFor(0.05);
  EXPECT_TRUE(boxes[2]->isSelected());
  EXPECT_FALSE(boxes[0]->isSelected());

  struct Refusal {
    const char* why;
    std::string prefix;
    int count, tag;
  };
  // Each case returns null but they differ in what they leave behind. A count of 0 touches
  // nothing, so the box stays selected; a missing fourth member or an unknown tag is noticed after
  // the box has been cleared.
  const Refusal refusals[] = {{"no members", "SwitchDifficulty", 0, 12},
                              {"a member missing", "SwitchDifficulty", 4, 12},
                              {"no member with the tag", "SwitchDifficulty", 3, 99}};
  for (const Refusal& r : refusals) {
    // Selected again on every pass, because an earlier refusal may have cleared it. The wait
    // afterwards would reveal a delayed selection that a refusal should not have started.
    boxes[2]->setSelected(true);
    EXPECT_EQ(screen->toggleRadioGroup(r.prefix, r.count, r.tag), nullptr) << r.why;
    host.runFor(0.05);
    EXPECT_EQ(boxes[2]->isSelected(), r.count == 0) << r.why;
  }
}

TEST_F(BaseLayerTest, MovingAChildKeepsItsRunningActions) {
  BaseLayer* screen = eng::createAutoreleased<BaseLayer>();
  scene->addChild(screen);
  eng::Node* holder = eng::Node::create();
  scene->addChild(holder);
  eng::Node* card = eng::Node::create();
  holder->addChild(card);
  card->runAction(eng::MoveBy::create(1.0f, Vec2(100, 0)));
  host.runFor(0.5);
  EXPECT_EQ(screen->addChildHasParrent(card, 260), card);
  EXPECT_EQ(card->getParent(), screen);
  EXPECT_EQ(card->getLocalZOrder(), 260);
  // Half of the one-second move was done before the change of parent. If moving the child had
  // stopped its actions, it would stay near x = 50 instead of reaching 100.
  host.runFor(1.0);
  EXPECT_NEAR(card->getPositionX(), 100.0f, 1e-3);
}

TEST_F(BaseLayerTest, WorldGeometryOfAScaledAndMovedNode) {
  eng::Node* parent = eng::Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2.0f);
  scene->addChild(parent);
  eng::Node* node = eng::Node::create();
  node->setContentSize(Size(30, 20));
  node->setAnchorPoint(Vec2(0, 0));
  node->setPosition(10, 5);
  parent->addChild(node);

  const eng::Rect box = BaseLayer::getBoundingBoxInRealWorld(node);
  // The parent's scale applies to both offset and size: x = 100 + 2 * 10 = 120, y = 50 + 2 * 5 =
  // 60, and 30 x 20 becomes 60 x 40. The centre is then (120 + 30, 60 + 20), and the top edge lies
  // at y = 100.
  EXPECT_EQ(box, eng::Rect(120, 60, 60, 40));
  EXPECT_EQ(BaseLayer::getSizeInRealWorld(node), Size(60, 40));
  EXPECT_EQ(BaseLayer::getCenterPosInRealWorld(node), Vec2(150, 80));
  EXPECT_EQ(BaseLayer::getTopLeftPosInRealWorld(node), Vec2(120, 100));
  EXPECT_EQ(BaseLayer::getBottomLeftPosInRealWorld(node), Vec2(120, 60));
  EXPECT_EQ(BaseLayer::getBottomRightPosInRealWorld(node), Vec2(180, 60));

  // Without a parent there is no transform to apply, so the node's own bounding box is the answer.
  eng::Node* orphan = eng::Node::create();
  orphan->setContentSize(Size(30, 20));
  orphan->setPosition(7, 8);
  EXPECT_EQ(BaseLayer::getBoundingBoxInRealWorld(orphan), orphan->getBoundingBox());
}

TEST_F(BaseLayerTest, AngleBetweenPointsIsClockwise) {
  const struct {
    Vec2 b;
    // The sign is the reverse of the usual mathematical angle: a point straight up gives -90. For
    // a point to the left the result is -180 and not 180, so callers comparing angles must allow
    // for that end of the range.
    float degrees;
  } cases[] = {{Vec2(1, 0), 0.0f}, {Vec2(0, 1), -90.0f}, {Vec2(0, -1), 90.0f}, {Vec2(-1, 0), -180.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(BaseLayer::calculateAngleBetweenPoints(Vec2(0, 0), c.b), c.degrees, 1e-4)
        << c.b.x << "," << c.b.y;
  }
}

}  // namespace
