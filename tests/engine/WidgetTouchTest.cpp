#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::CheckBox;
using eng::ui::Panel;
using eng::ui::Widget;

namespace {

// A full-screen layer that claims and swallows every touch, like a modal screen.
eng::Layer* addModalLayer(eng::Node* parent, int z, int* touchesSeen) {
  eng::Layer* layer = eng::Layer::create();
  layer->setName("modal");
  auto* listener = eng::TouchListener::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [touchesSeen](eng::Touch*, eng::Event*) {
    ++*touchesSeen;
    return true;
  };
  eng::Engine::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, layer);
  parent->addChild(layer, z);
  return layer;
}

}  // namespace

TEST_F(UiTest, TapReachesTheTopmostOfOverlappingWidgets) {
  Button* below = add<Button>(scene, "below", Vec2(100, 100), Size(200, 100), 1);
  Button* above = add<Button>(scene, "above", Vec2(150, 120), Size(100, 60), 2);
  record(below);
  record(above);

  ASSERT_TRUE(ui.tap("above")) << ui.lastError();
  EXPECT_EQ((std::vector<std::string>{"above:began", "above:ended", "above:click"}), events);

  // The lower one's centre is covered: the driver taps the part of it that shows.
  events.clear();
  ASSERT_TRUE(ui.tap("below")) << ui.lastError();
  EXPECT_EQ((std::vector<std::string>{"below:began", "below:ended", "below:click"}), events);

  // Covered everywhere, the tap lands on the upper one, which the driver reports.
  above->setContentSize(Size(300, 200));
  above->setPosition(Vec2(50, 50));
  events.clear();
  EXPECT_FALSE(ui.tap("below"));
  EXPECT_NE(std::string::npos, ui.lastError().find("claimed by")) << ui.lastError();
  EXPECT_TRUE(events.empty() || events.back() == "above:canceled") << events.back();
  for (const std::string& e : events) EXPECT_NE("above:click", e);
}

TEST_F(UiTest, SwallowingModalLayerAboveStopsTheTap) {
  Button* button = add<Button>(scene, "btnPlay", Vec2(100, 100), Size(200, 100), 1);
  record(button);
  int modalTouches = 0;
  eng::Layer* modal = addModalLayer(scene, 10, &modalTouches);

  EXPECT_FALSE(ui.tap("btnPlay"));
  EXPECT_EQ(1, modalTouches);
  EXPECT_TRUE(events.empty());

  // A widget on the modal layer itself is above the layer's own barrier.
  Button* onModal = add<Button>(modal, "btnClose", Vec2(100, 100), Size(200, 100));
  record(onModal);
  ASSERT_TRUE(ui.tap("modal.btnClose")) << ui.lastError();
  EXPECT_EQ(1, modalTouches);
  EXPECT_EQ("btnClose:click", events.back());

  // Once the modal layer goes, the button beneath hears taps again.
  modal->removeFromParent();
  events.clear();
  ASSERT_TRUE(ui.tap("btnPlay")) << ui.lastError();
  EXPECT_EQ("btnPlay:click", events.back());
}

TEST_F(UiTest, DisabledHiddenOrUntouchableWidgetsLetTheTouchFallThrough) {
  Button* back = add<Button>(scene, "back", Vec2(0, 0), Size(400, 400), 1);
  record(back);
  Panel* panel = add<Panel>(scene, "panel", Vec2(0, 0), Size(400, 400), 2);
  Button* front = add<Button>(panel, "front", Vec2(100, 100), Size(100, 100));
  record(front);
  const Vec2 centre = eng::test::Ui::worldCenter(front);

  struct Case {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"disabled", [&] { front->setEnabled(false); }, [&] { front->setEnabled(true); }},
      {"hidden", [&] { front->setVisible(false); }, [&] { front->setVisible(true); }},
      {"hidden parent", [&] { panel->setVisible(false); }, [&] { panel->setVisible(true); }},
      {"touch off", [&] { front->setTouchEnabled(false); }, [&] { front->setTouchEnabled(true); }},
  };
  for (const Case& c : cases) {
    events.clear();
    c.change();
    ASSERT_TRUE(ui.tapAt(centre)) << c.what;
    EXPECT_EQ((std::vector<std::string>{"back:began", "back:ended", "back:click"}), events) << c.what;
    c.undo();
  }
  events.clear();
  ASSERT_TRUE(ui.tapAt(centre));
  EXPECT_EQ("front:click", events.back());
}

TEST_F(UiTest, HitTestFollowsTheFullTransform) {
  // A 200 x 20 bar turned 90 degrees about its centre at (300, 300) stands upright.
  Button* bar = Button::create();
  bar->setName("bar");
  bar->setContentSize(Size(200, 20));
  bar->setPosition(Vec2(300, 300));
  bar->setRotation(90);
  scene->addChild(bar);

  struct Case {
    Vec2 point;
    bool hit;
  } cases[] = {
      {{300, 300}, true},   // centre
      {{300, 390}, true},   // near the top end once upright
      {{305, 210}, true},   // near the bottom end
      {{390, 300}, false},  // where the unturned bar's right end would be
      {{300, 410}, false},  // beyond its end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hit, bar->hitTest(c.point)) << c.point.x << "," << c.point.y;
  }

  // A scaled parent scales the hit area with it.
  eng::Node* holder = eng::Node::create();
  holder->setScale(2.0f);
  scene->addChild(holder);
  Button* small = add<Button>(holder, "small", Vec2(10, 10), Size(10, 10));
  EXPECT_TRUE(small->hitTest(Vec2(39, 39)));
  EXPECT_FALSE(small->hitTest(Vec2(41, 41)));
}

TEST_F(UiTest, WidgetFlattenedToNothingIsNeverHit) {
  // A pop-up that grows from scale 0 (or a button hidden by scaling it away) covers no points:
  // its transform cannot be inverted, and the raw tap point must not be tested as if it were.
  Button* grown = add<Button>(scene, "grown", Vec2(50, 50), Size(100, 100));
  grown->setAnchorPoint(Vec2::ZERO);
  grown->setPosition(Vec2::ZERO);
  ASSERT_TRUE(grown->hitTest(Vec2(50, 50)));
  const struct {
    float scaleX, scaleY;
  } flattened[] = {{0, 0}, {0, 1}, {1, 0}};
  for (const auto& f : flattened) {
    grown->setScale(f.scaleX, f.scaleY);
    EXPECT_FALSE(grown->hitTest(Vec2(50, 50))) << f.scaleX << "x" << f.scaleY;
    EXPECT_FALSE(grown->hitTest(Vec2(0, 0))) << f.scaleX << "x" << f.scaleY;
  }
  grown->setScale(1.0f);
  record(grown);
  scene->setScale(0.0f);  // an ancestor flattened: the whole subtree is out of reach
  EXPECT_FALSE(ui.tapAt(Vec2(50, 50)));
  EXPECT_TRUE(events.empty());
}

TEST_F(UiTest, ClippingPanelCutsTheHitAreaOfItsChildren) {
  Panel* clip = add<Panel>(scene, "clip", Vec2(0, 0), Size(100, 100));
  clip->setClippingEnabled(true);
  Button* wide = add<Button>(clip, "wide", Vec2(50, 0), Size(200, 100));
  EXPECT_TRUE(wide->canReceiveTouchAt(Vec2(75, 50)));
  EXPECT_FALSE(wide->canReceiveTouchAt(Vec2(150, 50)));
  clip->setClippingEnabled(false);
  EXPECT_TRUE(wide->canReceiveTouchAt(Vec2(150, 50)));
}

TEST_F(UiTest, TouchEndingOutsideCancelsWithoutClick) {
  Button* button = add<Button>(scene, "btn", Vec2(100, 100), Size(100, 100));
  record(button);
  auto* dispatcher = eng::Engine::getInstance()->getEventDispatcher();
  dispatcher->dispatchTouch(eng::TouchPhase::BEGAN, 1, Vec2(150, 150));
  EXPECT_TRUE(button->isHighlighted());
  dispatcher->dispatchTouch(eng::TouchPhase::MOVED, 1, Vec2(400, 400));
  EXPECT_FALSE(button->isHighlighted());
  dispatcher->dispatchTouch(eng::TouchPhase::ENDED, 1, Vec2(400, 400));
  EXPECT_EQ((std::vector<std::string>{"btn:began", "btn:moved", "btn:canceled"}), events);
}

TEST_F(UiTest, CheckBoxClickSeesTheStateBeforeTheToggle) {
  CheckBox* box = add<CheckBox>(scene, "SwitchSound", Vec2(100, 100), Size(50, 50));
  std::vector<std::string> seen;
  box->addTouchEventListener([&](eng::Object*, Widget::TouchEventType t) {
    if (t == Widget::TouchEventType::ENDED) seen.push_back(box->isSelected() ? "ended:on" : "ended:off");
  });
  box->addClickEventListener([&](eng::Object*) { seen.push_back(box->isSelected() ? "click:on" : "click:off"); });
  box->addEventListener([&](eng::Object*, int e) {
    seen.push_back(std::string(e == CheckBox::SELECTED ? "event:selected" : "event:unselected") +
                   (box->isSelected() ? ":on" : ":off"));
  });

  ASSERT_TRUE(ui.tap("SwitchSound")) << ui.lastError();
  EXPECT_EQ((std::vector<std::string>{"ended:off", "click:off", "event:selected:on"}), seen);
  seen.clear();
  ASSERT_TRUE(ui.tap("SwitchSound"));
  EXPECT_EQ((std::vector<std::string>{"ended:on", "click:on", "event:unselected:off"}), seen);

  // setSelected changes the state silently.
  seen.clear();
  box->setSelected(true);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(box->isSelected());
}

TEST_F(UiTest, TextWidgetWithClickReachesItsHandler) {
  auto* text = eng::ui::Text::create("Terms", "arial.ttf", 20);
  text->setName("TextLink");
  text->setPosition(Vec2(100, 100));
  scene->addChild(text);
  EXPECT_EQ(Size(50, 20), text->getContentSize());  // 5 code points x 10 wide, 20 high
  record(text);
  EXPECT_FALSE(ui.tap("TextLink"));  // texts are not touch-enabled by default
  text->setTouchEnabled(true);
  ASSERT_TRUE(ui.tap("TextLink")) << ui.lastError();
  EXPECT_EQ("TextLink:click", events.back());
}

TEST_F(UiTest, RemovedWidgetIsNeverCalledAndReAddedOneHearsAgain) {
  Button* button = add<Button>(scene, "btn", Vec2(100, 100), Size(100, 100));
  record(button);
  eng::Ptr<Button> keep(button);
  button->removeFromParent();
  EXPECT_FALSE(ui.tapAt(Vec2(150, 150)));
  EXPECT_TRUE(events.empty());
  scene->addChild(button);
  ASSERT_TRUE(ui.tap("btn")) << ui.lastError();
  EXPECT_EQ("btn:click", events.back());
}
