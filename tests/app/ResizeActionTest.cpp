/*
 * Checks the two actions that change a node's content size: SizeTo runs to a given size and SizeBy
 * adds a given change. Most tests call startWithTarget and then update with a fraction of the run
 * from 0 to 1, which makes the expected sizes exact. Others hand the actions to the engine with
 * runAction and let host time pass, which covers running them together and inside sequences. An
 * action takes its starting point from the node when it is started, so the node's size has to be
 * set before that.
 */
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/test/Host.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Widget.h"
#include "ui/SizeBy.h"
#include "ui/SizeTo.h"

namespace {

using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::Vec3;

// A node of 100 x 100 on a running scene, so that actions run on it.
class ResizeActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = eng::Scene::create();
    node = Node::create();
    node->setContentSize(Size(100, 100));
    scene->addChild(node);
    eng::Engine::getInstance()->runWithScene(scene);
    // One frame lets the engine take up the scene before a test uses the node.
    host.step();
  }

  eng::test::Host host;
  eng::Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(ResizeActionTest, SizeToPassesHalfwayAndLandsOnTheEndSize) {
  eng::Ptr<SizeTo> action = SizeTo::create(0.3f, Size(200, 100));
  action->startWithTarget(node);
  action->update(0.5f);
  // Halfway from 100 to 200 is 150; the height starts at its end value and does not move.
  EXPECT_EQ(node->getContentSize(), Size(150, 100));
  action->update(1.0f);
  EXPECT_EQ(node->getContentSize(), Size(200, 100));
}

TEST_F(ResizeActionTest, EveryFactoryFormGivesTheSameChange) {
  struct Case {
    const char* form;
    eng::Ptr<SizeBy> by;
    eng::Ptr<SizeTo> to;
  };
  // On a node of 100 x 100, a change of (40, -20) and an end size of (140, 80) are the same
  // resize. The third component of the Vec3 form must not affect width or height.
  const Case cases[] = {
      {"size", SizeBy::create(1.0f, Size(40, -20)), SizeTo::create(1.0f, Size(140, 80))},
      {"vec2", SizeBy::create(1.0f, Vec2(40, -20)), SizeTo::create(1.0f, Vec2(140, 80))},
      {"vec3", SizeBy::create(1.0f, Vec3(40, -20, 7)), SizeTo::create(1.0f, Vec3(140, 80, 7))},
  };
  for (const Case& c : cases) {
    // SizeBy builds on the size the node has, so each run has to begin at 100 x 100 again.
    node->setContentSize(Size(100, 100));
    c.by->startWithTarget(node);
    c.by->update(1.0f);
    EXPECT_EQ(node->getContentSize(), Size(140, 80)) << "SizeBy from a " << c.form;

    node->setContentSize(Size(100, 100));
    c.to->startWithTarget(node);
    c.to->update(1.0f);
    EXPECT_EQ(node->getContentSize(), Size(140, 80)) << "SizeTo from a " << c.form;
  }
}

TEST_F(ResizeActionTest, AnOutsideResizeDuringTheRunIsKept) {
  eng::Ptr<SizeBy> action = SizeBy::create(1.0f, Size(100, 0));
  action->startWithTarget(node);
  action->update(0.5f);
  ASSERT_EQ(node->getContentSize(), Size(150, 100));
  node->setContentSize(Size(170, 90));  // someone else resizes the node halfway
  action->update(1.0f);
  // The second half still owes 50 of the 100 in width, and 170 + 50 = 220; the height stays at the
  // outside value of 90. Each step must therefore add its share to the current size instead of
  // setting start plus progress.
  EXPECT_EQ(node->getContentSize(), Size(220, 90));
}

TEST_F(ResizeActionTest, ConcurrentResizesOnTheEngineAddUp) {
  node->runAction(SizeBy::create(0.5f, Size(100, 0)));
  node->runAction(SizeBy::create(0.5f, Size(50, 20)));
  host.runFor(1.0);
  // Both changes add to the starting 100 x 100: 100 + 100 + 50 = 250 and 100 + 20 = 120. The
  // tolerance allows for rounding over many small steps.
  EXPECT_NEAR(node->getContentSize().width, 250.0f, 1e-3);
  EXPECT_NEAR(node->getContentSize().height, 120.0f, 1e-3);
}

TEST_F(ResizeActionTest, WorksInsideASequenceAndASpawn) {
  // SizeBy starts when SizeTo has finished, so it adds its 50 to 300 x 100. The run lasts 0.2 +
  // 0.3 seconds, as the longer delay sets the length of the spawn.
  node->runAction(eng::Sequence::create(
      SizeTo::create(0.2f, Size(300, 100)),
      eng::Spawn::create(SizeBy::create(0.2f, Size(0, 50)), eng::Delay::create(0.3f))));
  host.runFor(1.0);
  EXPECT_EQ(node->getContentSize(), Size(300, 150));
}

TEST_F(ResizeActionTest, ACopyStartsFromTheNodeItIsStartedOn) {
  eng::Ptr<SizeTo> original = SizeTo::create(1.0f, Size(200, 200));
  original->startWithTarget(node);
  original->update(0.5f);

  Node* other = Node::create();
  other->setContentSize(Size(0, 400));
  scene->addChild(other);
  // Cloned while the original is halfway through its run. The copy must take its start from the
  // other node: halfway from 0 x 400 to 200 x 200 is 100 x 300. With the original's start of 100 x
  // 100 it would be 150 x 150.
  eng::Ptr<SizeTo> copy = original->clone();
  copy->startWithTarget(other);
  copy->update(0.5f);
  EXPECT_EQ(other->getContentSize(), Size(100, 300));
  copy->update(1.0f);
  EXPECT_EQ(other->getContentSize(), Size(200, 200));
}

TEST_F(ResizeActionTest, ReversesAndCopies) {
  eng::Ptr<SizeBy> by = SizeBy::create(0.4f, Size(30, -10));
  eng::Ptr<SizeBy> reversed = by->reverse();
  ASSERT_TRUE(reversed);
  EXPECT_FLOAT_EQ(reversed->getDuration(), 0.4f);
  EXPECT_EQ(reversed->getSizeDelta(), Vec3(-30, 10, 0));
  eng::Ptr<SizeBy> copy = by->clone();
  EXPECT_EQ(copy->getSizeDelta(), Vec3(30, -10, 0));

  eng::Ptr<SizeTo> to = SizeTo::create(0.4f, Size(10, 10));
  // A SizeTo knows its end size but not where it will start, so it has no reverse and callers must
  // expect null.
  EXPECT_EQ(to->reverse(), nullptr);
  eng::Ptr<SizeTo> toCopy = to->clone();
  EXPECT_EQ(toCopy->getEndSize(), Vec3(10, 10, 0));
  EXPECT_FLOAT_EQ(toCopy->getDuration(), 0.4f);
}

TEST_F(ResizeActionTest, AStepWithoutTargetDoesNothing) {
  eng::Ptr<SizeTo> action = SizeTo::create(1.0f, Size(500, 500));
  // Updated without having been started, so there is no target to resize and the step must not try
  // to reach one.
  action->update(0.5f);
  EXPECT_EQ(node->getContentSize(), Size(100, 100));
}

TEST_F(ResizeActionTest, ChildrenPlacedByLayoutFollowEveryStep) {
  eng::ui::Widget* child = eng::ui::Widget::create();
  node->addChild(child);
  eng::ui::LayoutComponent* layout = child->ensureLayoutComponent();
  layout->setPercentWidth(0.5f);
  layout->setPercentWidthEnabled(true);
  eng::Ptr<SizeTo> action = SizeTo::create(1.0f, Size(300, 100));
  action->startWithTarget(node);
  action->update(0.5f);
  // No layout call is made here: the child has to follow from the resize alone. Halfway the node
  // is 200 wide and half of that is 100; at the end it is 300 and the child 150.
  EXPECT_FLOAT_EQ(child->getContentSize().width, 100.0f);
  action->update(1.0f);
  EXPECT_FLOAT_EQ(child->getContentSize().width, 150.0f);
}

}  // namespace
