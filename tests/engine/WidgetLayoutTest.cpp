/*
 * Checks how a layout pass sizes and places widgets inside their parent. The tests build a small
 * tree under the fixture's scene, set layout components, run doLayout on the top panel and compare
 * content sizes and positions. The y axis points up, so a top margin counts down from the parent's
 * height. A parent's new size reaches its children only in a pass, run directly or requested for
 * the next frame.
 */
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"

using eng::Size;
using eng::Vec2;
using eng::ui::LayoutComponent;
using eng::ui::Panel;
using eng::ui::Widget;
using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

namespace {

// A 400 x 200 parent with one child of 40 x 20 whose component the case sets.
struct Placement {
  const char* what;
  Vec2 anchor;
  Vec2 scale;
  std::function<void(LayoutComponent*)> set;
  Size size;   // after the pass
  Vec2 pos;
};

}  // namespace

TEST_F(UiTest, LayoutPassAppliesPercentSizesEdgesAndMargins) {
  const Placement cases[] = {
      {"percent size", {0, 0}, {1, 1},
       [](LayoutComponent* c) {
         c->setPercentWidth(0.5f);
         c->setPercentHeight(0.25f);
         c->setPercentWidthEnabled(true);
         c->setPercentHeightEnabled(true);
       },
       {200, 50}, {5, 5}},
      {"stretch between margins", {0, 0}, {1, 1},
       [](LayoutComponent* c) {
         // The width is what the margins leave, 400 - 10 - 30 = 360. Nothing rules the vertical
         // axis, so height and y keep 20 and 5.
         c->setLeftMargin(10);
         c->setRightMargin(30);
         c->setStretchWidthEnabled(true);
         c->setHorizontalEdge(HEdge::LEFT);
       },
       {360, 20}, {10, 5}},
      {"left and top edges, centred anchor, scaled", {0.5f, 0.5f}, {2, 2},
       [](LayoutComponent* c) {
         // Margins are measured to the scaled box of 80 x 40 and the position is its centre: x is
         // 10 + 80 / 2 = 50, y is 200 - 15 - 40 / 2 = 165. The content size stays unscaled.
         c->setHorizontalEdge(HEdge::LEFT);
         c->setVerticalEdge(VEdge::TOP);
         c->setLeftMargin(10);
         c->setTopMargin(15);
       },
       {40, 20}, {10 + 40, 200 - 15 - 20}},
      {"right and bottom edges", {0, 0}, {1, 1},
       [](LayoutComponent* c) {
         c->setHorizontalEdge(HEdge::RIGHT);
         c->setVerticalEdge(VEdge::BOTTOM);
         c->setRightMargin(8);
         c->setBottomMargin(12);
       },
       {40, 20}, {400 - 8 - 40, 12}},
      {"centre edges take the percent position", {0.5f, 0.5f}, {1, 1},
       [](LayoutComponent* c) {
         // The percents place the anchor point, here the child's middle, at 0.25 x 400 and 0.75 x
         // 200, with no half size added. Centre edges need no separate percent position switch.
         c->setHorizontalEdge(HEdge::CENTER);
         c->setVerticalEdge(VEdge::CENTER);
         c->setPositionPercentX(0.25f);
         c->setPositionPercentY(0.75f);
       },
       {40, 20}, {100, 150}},
      {"percent position without an edge", {0, 0}, {1, 1},
       [](LayoutComponent* c) {
         c->setPositionPercentX(0.5f);
         c->setPositionPercentXEnabled(true);
       },
       {40, 20}, {200, 5}},
  };
  for (const Placement& c : cases) {
    Panel* parent = add<Panel>(scene, "parent", Vec2(0, 0), Size(400, 200));
    Widget* child = Widget::create();
    child->setAnchorPoint(c.anchor);
    child->setScale(c.scale.x, c.scale.y);
    child->setContentSize(Size(40, 20));
    child->setPosition(Vec2(5, 5));
    parent->addChild(child);
    child->setLayoutComponentEnabled(true);
    c.set(child->getLayoutComponent());
    eng::ui::doLayout(parent);
    EXPECT_EQ(c.size, child->getContentSize()) << c.what;
    EXPECT_TRUE(child->getPosition().fuzzyEquals(c.pos, 0.01f))
        << c.what << ": " << child->getPosition().x << "," << child->getPosition().y;
    parent->removeFromParent();
  }
}

TEST_F(UiTest, CodePlacementRewritesMarginsSoLaterPassesKeepIt) {
  Panel* parent = add<Panel>(scene, "parent", Vec2(0, 0), Size(400, 200));
  Widget* child = add<Widget>(parent, "child", Vec2(0, 0), Size(40, 20));
  LayoutComponent* c = child->ensureLayoutComponent();
  c->setHorizontalEdge(HEdge::RIGHT);
  c->setRightMargin(0);
  eng::ui::doLayout(parent);
  EXPECT_EQ(360, child->getPositionX());

  // Code moves it 50 from the right edge; a wider parent keeps that distance.
  child->setPosition(Vec2(310, 0));
  // 400 - 310 - 40 = 50, worked out by setPosition itself, before any pass. With the old margin of
  // 0 the next pass would put the child at 560.
  EXPECT_FLOAT_EQ(50, c->getRightMargin());
  parent->setContentSize(Size(600, 200));
  eng::ui::doLayout(parent);
  EXPECT_EQ(510, child->getPositionX());

  // Scale does not rewrite the margins; the next pass places the scaled box.
  child->setScale(2.0f);
  eng::ui::doLayout(parent);
  EXPECT_EQ(600 - 50 - 80, child->getPositionX());
}

TEST_F(UiTest, PlacementBeforeAddChildIsAdoptedAgainstTheNewParent) {
  Panel* parent = add<Panel>(scene, "parent", Vec2(0, 0), Size(400, 200));
  Widget* child = Widget::create();
  child->setAnchorPoint(Vec2::ZERO);
  child->setContentSize(Size(100, 50));
  child->setPosition(Vec2(100, 50));
  child->setLayoutComponentEnabled(true);
  parent->addChild(child);
  LayoutComponent* c = child->getLayoutComponent();
  // Joining the parent turns absolute values into relative ones: 100 / 400 for width and x, 400 -
  // 100 - 100 = 200 on the right, 200 - 50 - 50 = 100 at the top.
  EXPECT_FLOAT_EQ(0.25f, c->getPercentWidth());
  EXPECT_FLOAT_EQ(0.25f, c->getPositionPercentX());
  EXPECT_FLOAT_EQ(200, c->getRightMargin());
  EXPECT_FLOAT_EQ(100, c->getTopMargin());

  // Moving a widget keeps a percent size set before it had a parent (its size is not yet
  // that percent of anything); the first pass then applies it.
  Widget* filler = Widget::create();
  filler->setSizePercent(Vec2(1.0f, 0.5f));
  filler->setPosition(Vec2(10, 10));
  parent->addChild(filler);
  eng::ui::doLayout(parent);
  EXPECT_EQ(Size(400, 100), filler->getContentSize());
  EXPECT_EQ(Vec2(10, 10), filler->getPosition());
}

TEST_F(UiTest, LayoutPassRunsTopDownThroughTheSubtree) {
  // The grandchild's percent width follows the child's size of this same pass.
  Panel* root = add<Panel>(scene, "root", Vec2(0, 0), Size(400, 200));
  Panel* child = add<Panel>(root, "child", Vec2(0, 0), Size(10, 10));
  Widget* grandchild = add<Widget>(child, "grandchild", Vec2(0, 0), Size(1, 1));
  child->setSizePercent(Vec2(0.5f, 1.0f));
  grandchild->setSizePercent(Vec2(0.5f, 0.5f));
  root->setContentSize(Size(800, 200));
  eng::ui::doLayout(root);
  // 0.5 x 800 = 400, and half of that is the grandchild's 200. Laid out before its parent, the
  // grandchild would take half of the child's earlier width instead.
  EXPECT_EQ(Size(400, 200), child->getContentSize());
  EXPECT_EQ(Size(200, 100), grandchild->getContentSize());

  // An inactive component leaves its widget alone.
  child->setLayoutComponentEnabled(false);
  root->setContentSize(Size(100, 100));
  eng::ui::doLayout(root);
  // An active component would have made it 50 x 100.
  EXPECT_EQ(Size(400, 200), child->getContentSize());
}

TEST_F(UiTest, RequestedLayoutWaitsForTheNextFrame) {
  Panel* root = add<Panel>(scene, "root", Vec2(0, 0), Size(400, 200));
  Widget* child = add<Widget>(root, "child", Vec2(0, 0), Size(1, 1));
  child->setSizePercent(Vec2(1, 1));
  root->setContentSize(Size(300, 100));
  root->requestDoLayout();
  root->requestDoLayout();
  // The 400 x 200 comes from setSizePercent, which sized the 1 x 1 child at once against the root
  // as it was then. The two requests are both served by the single step below.
  EXPECT_EQ(Size(400, 200), child->getContentSize());
  host.step();
  EXPECT_EQ(Size(300, 100), child->getContentSize());
  EXPECT_FALSE(root->isLayoutRequested());
}
