/*
 * Checks node transforms by their effects: the box a node covers in its parent's space, and points
 * carried between node and world space. Angles are in degrees, y points up and positive turns run
 * clockwise. Boxes are read from nodes without a parent, while most point conversions go through
 * nodes made by addNode. Expected values are worked out by hand and mostly compared within a small
 * tolerance, since sines and cosines are rounded.
 */
#include <cmath>

#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  constexpr float kTol = 1e-3f;
  EXPECT_NEAR(r.getMinX(), x, kTol) << what;
  EXPECT_NEAR(r.getMinY(), y, kTol) << what;
  EXPECT_NEAR(r.size.width, w, kTol) << what;
  EXPECT_NEAR(r.size.height, h, kTol) << what;
}

class NodeTransformTest : public CoreFixture {};

TEST_F(NodeTransformTest, BoundingBoxFollowsAnchorScaleRotationAndSkew) {
  struct Case {
    const char* what;
    Vec2 anchor;
    float scale, rotation, skewX, skewY;
    Rect expected;
  };
  // A 100 x 50 node at (200, 300).
  const float s2 = std::sqrt(2.0f);
  // The quarter turn takes (100, 0) to (0, -100) and (0, 50) to (50, 0), so the box is 50 x 100
  // and starts at y = 300 - 100 = 200. At 45 degrees each side spans (100 + 50) / s2, half of it
  // on either side of the centre. A skew of 45 adds the whole other side, as tan 45 is 1: 100 + 50
  // = 150.
  const Case cases[] = {
      {"plain", Vec2(0, 0), 1, 0, 0, 0, Rect(200, 300, 100, 50)},
      {"centre anchor", Vec2(0.5f, 0.5f), 1, 0, 0, 0, Rect(150, 275, 100, 50)},
      {"scaled about the anchor", Vec2(0.5f, 0.5f), 2, 0, 0, 0, Rect(100, 250, 200, 100)},
      {"quarter turn clockwise", Vec2(0, 0), 1, 90, 0, 0, Rect(200, 200, 50, 100)},
      {"eighth turn about the centre", Vec2(0.5f, 0.5f), 1, 45, 0, 0,
       Rect(200 - 75 / s2, 300 - 75 / s2, 150 / s2, 150 / s2)},
      {"skew x 45", Vec2(0, 0), 1, 0, 45, 0, Rect(200, 300, 150, 50)},
      {"skew y 45", Vec2(0, 0), 1, 0, 0, 45, Rect(200, 300, 100, 150)},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setPosition(200, 300);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scale);
    n->setRotation(c.rotation);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    expectRect(n->getBoundingBox(), c.expected.getMinX(), c.expected.getMinY(),
               c.expected.size.width, c.expected.size.height, c.what);
  }
}

TEST_F(NodeTransformTest, ClockwiseRotationTurnsTheXAxisDownward) {
  Node* n = addNode();
  n->setRotation(90);
  Vec2 p = n->convertToWorldSpace(Vec2(10, 0));
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, -10.0f, 1e-4f);
}

TEST_F(NodeTransformTest, WorldAndNodeSpaceRoundTripThroughNestedTransforms) {
  Node* outer = addNode();
  outer->setPosition(100, 50);
  outer->setScale(2.0f);
  outer->setRotation(30);
  Node* inner = Node::create();
  inner->setContentSize(Size(40, 20));
  inner->setAnchorPoint(Vec2(0.5f, 0.5f));
  inner->setPosition(10, 10);
  inner->setSkewX(10);
  outer->addChild(inner);
  // The last point lies outside the 40 x 20 content, so the conversion must not clamp to the
  // node's bounds.
  for (Vec2 local : {Vec2(0, 0), Vec2(40, 20), Vec2(-3, 17)}) {
    Vec2 back = inner->convertToNodeSpace(inner->convertToWorldSpace(local));
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);
  }
  // The anchor point sits at the node's position in the parent.
  Vec2 anchorInOuter = outer->convertToNodeSpace(inner->convertToWorldSpaceAR(Vec2::ZERO));
  EXPECT_NEAR(anchorInOuter.x, 10.0f, 1e-3f);
  EXPECT_NEAR(anchorInOuter.y, 10.0f, 1e-3f);
}

TEST_F(NodeTransformTest, LayersAndScenesArePlacedByTheirBottomLeftCorner) {
  Layer* layer = Layer::create();
  // On a plain node this anchor would shift the box by half its size, to x = 10 - 320 = -310; a
  // layer has to ignore it for placement.
  layer->setAnchorPoint(Vec2(0.5f, 0.5f));
  layer->setPosition(10, 20);
  EXPECT_EQ(layer->getContentSize(), engine()->getVisibleSize());
  expectRect(layer->getBoundingBox(), 10, 20, 640, 1136, "layer");
}

TEST_F(NodeTransformTest, TurnAboutYAxisForeshortensTheWidth) {
  Node* n = Node::create();
  n->setContentSize(Size(100, 50));
  n->setRotation3D(Vec3(0, 60, 0));
  // cos 60 is 0.5, so the width of 100 shows as 50, while the height along the axis stays.
  expectRect(n->getBoundingBox(), 0, 0, 50, 50, "60 degrees about y");
}

TEST_F(NodeTransformTest, ZeroScaleCollapsesWithoutBreakingTheInverse) {
  Node* n = addNode();
  // A scale of zero has no inverse, and dividing by its zero determinant would give infinity or
  // NaN. Only a finite answer is asked for, not a particular point.
  n->setScale(0.0f);
  Vec2 p = n->convertToNodeSpace(Vec2(5, 5));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
