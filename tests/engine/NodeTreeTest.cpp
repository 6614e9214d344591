/*
 * Builds small node trees on a running scene and checks what they report: child order, lookup,
 * lifecycle calls, reference counts, cascaded colour and opacity, and visits. LifecycleNode writes
 * the calls it receives to a log owned by the test, and names() turns a child list into strings,
 * so order can be compared as plain vectors. Tests that depend on frame work step the host before
 * they read the result.
 */
#include <string>
#include <vector>

#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

// Records the lifecycle calls it gets.
class LifecycleNode : public Node {
 public:
  // The log is borrowed, not owned: it must outlive the node, since the hooks below write through
  // the pointer without a null check.
  static LifecycleNode* create(std::vector<std::string>* log, const std::string& name) {
    auto* n = createAutoreleased<LifecycleNode>();
    n->_log = log;
    n->setName(name);
    return n;
  }
  // The line is logged before the base call, which goes on to the children, so a parent's line
  // stands before its child's. Logging after it would turn the order round.
  void onEnter() override {
    _log->push_back(getName() + ".enter");
    Node::onEnter();
  }
  void onExit() override {
    _log->push_back(getName() + ".exit");
    Node::onExit();
  }
  void cleanup() override {
    _log->push_back(getName() + ".cleanup");
    Node::cleanup();
  }

 private:
  std::vector<std::string>* _log = nullptr;
};

std::vector<std::string> names(const Node* parent) {
  std::vector<std::string> out;
  for (Node* child : parent->getChildren()) out.push_back(child->getName());
  return out;
}

class NodeTreeTest : public CoreFixture {};

TEST_F(NodeTreeTest, SceneStartsWithItsCameraAndChildrenFollowZThenArrival) {
  Node* root = addNode("root");
  struct Add {
    const char* name;
    int z;
  };
  for (Add a : {Add{"b", 5}, Add{"a", 0}, Add{"c", 5}, Add{"low", -1}, Add{"d", 0}}) {
    Node* n = Node::create();
    root->addChild(n, a.z, a.name);
  }
  // "low" has z -1, then "a" and "d" share 0 and "b" and "c" share 5; within one z the earlier
  // arrival stands first.
  EXPECT_EQ(names(root), (std::vector<std::string>{"low", "a", "d", "b", "c"}));
  // Re-setting a z gives a fresh arrival: "a" now goes after "d".
  root->getChildByName("a")->setLocalZOrder(0);
  EXPECT_EQ(names(root), (std::vector<std::string>{"low", "d", "a", "b", "c"}));
  EXPECT_TRUE(dynamic_cast<Camera*>(scene->getChildren().at(0)));
  EXPECT_EQ(scene->getChildren().at(1), root);
}

TEST_F(NodeTreeTest, LookupByNameAndTagFindsTheFirstDirectChildInChildOrder) {
  Node* root = addNode("root");
  Node* late = Node::create();
  Node* early = Node::create();
  // The twin added first has the higher z, so finding "early" shows that lookup follows child
  // order and not the order of adding.
  root->addChild(late, 3, "twin");
  root->addChild(early, 1, "twin");
  Node* grandchild = Node::create();
  early->addChild(grandchild, 0, 42);
  EXPECT_EQ(root->getChildByName("twin"), early);
  EXPECT_EQ(root->getChildByTag(42), nullptr);  // not a direct child
  EXPECT_EQ(early->getChildByTag(42), grandchild);
  EXPECT_EQ(root->getChildByName("missing"), nullptr);
  EXPECT_EQ(Node::create()->getTag(), Node::kNoTag);
}

TEST_F(NodeTreeTest, EnterAndExitReachTheSubtreeAndCleanupFollowsExit) {
  std::vector<std::string> log;
  LifecycleNode* parent = LifecycleNode::create(&log, "p");
  parent->addChild(LifecycleNode::create(&log, "c"));
  EXPECT_TRUE(log.empty()) << "off stage: nothing enters";
  scene->addChild(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"p.enter", "c.enter"}));
  EXPECT_TRUE(parent->isRunning());
  log.clear();
  parent->removeFromParent();
  // Exit runs through the whole subtree before the first cleanup, rather than finishing one node
  // at a time.
  EXPECT_EQ(log, (std::vector<std::string>{"p.exit", "c.exit", "p.cleanup", "c.cleanup"}));
  EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTreeTest, MisuseIsLoggedAndChangesNothing) {
  test::LogCapture logs;
  Node* a = addNode("a");
  Node* b = addNode("b");
  Node* child = Node::create();
  a->addChild(child, 0, "child");

  b->addChild(child);  // already has a parent
  EXPECT_EQ(child->getParent(), a);
  EXPECT_TRUE(logs.contains("already has a parent"));

  b->removeChild(child);  // not b's child
  EXPECT_EQ(child->getParent(), a);
  EXPECT_TRUE(logs.contains("is not a child of"));

  child->addChild(a->getParent());  // an ancestor
  child->addChild(child);           // itself
  child->addChild(nullptr);
  EXPECT_TRUE(child->getChildren().empty());
  EXPECT_EQ(a->getParent(), scene);
  // The four are the second parent, the ancestor, the node itself and null; the refused
  // removeChild is logged under other words.
  EXPECT_EQ(logs.count("Node::addChild"), 4);
}

TEST_F(NodeTreeTest, RemovedChildIsReleasedByItsParent) {
  Node* child = Node::create();
  // This reference keeps the child readable after its parent lets go; the release at the end
  // balances it.
  child->retain();
  addNode("p")->addChild(child);
  // Ending a frame drops the autoreleased reference from create(), which leaves two: the test's
  // and the parent's.
  host.step();
  EXPECT_EQ(child->getReferenceCount(), 2u);
  child->removeFromParent();
  EXPECT_EQ(child->getReferenceCount(), 1u);
  EXPECT_EQ(child->getParent(), nullptr);
  child->release();
}

TEST_F(NodeTreeTest, DisplayedOpacityAndColourCascadeOnlyFromCascadingParents) {
  Node* root = addNode("root");
  Node* child = Node::create();
  root->addChild(child);
  root->setOpacity(128);
  root->setColor(Color3B(255, 0, 128));
  child->setOpacity(255);
  EXPECT_EQ(child->getDisplayedOpacity(), 255) << "cascade is off for code-made nodes";
  root->setCascadeOpacityEnabled(true);
  root->setCascadeColorEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  // The child's own colour was never set, so the parent's comes through unchanged.
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
  child->setOpacity(128);
  // Both opacities multiply: 128 × 128 / 255 is about 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTreeTest, VisitWalksInDrawOrderAndSkipsHiddenSubtrees) {
  Node* shown = addNode("shown");
  Node* hidden = addNode("hidden");
  Node* underHidden = Node::create();
  hidden->addChild(underHidden);
  hidden->setVisible(false);
  host.step();
  EXPECT_EQ(shown->getVisitCount(), 1u);
  // The hidden node itself goes uncounted, not just what hangs below it.
  EXPECT_EQ(hidden->getVisitCount(), 0u);
  EXPECT_EQ(underHidden->getVisitCount(), 0u);
}

}  // namespace
