/*
 * Feeds touches and custom events straight into the dispatcher and checks who hears them, in which
 * order, and what happens when listeners or nodes change during a dispatch. The touch helpers
 * write into one shared list, which tests compare and clear between taps. Dispatch is synchronous
 * and needs no frame, so the host is stepped only where removed nodes have to be freed first.
 */
#include <string>
#include <vector>

#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

class EventDispatcherTest : public CoreFixture {
 protected:
  EventDispatcher* dispatcher() { return engine()->getEventDispatcher(); }

  // A 100 x 100 node at the origin with a touch listener that records and claims.
  TouchListener* listenOn(Node* node, const std::string& label, bool claim, bool swallow) {
    node->setContentSize(Size(100, 100));
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(swallow);
    // The return value decides whether this listener gets the rest of the touch. The label and the
    // claim are captured by value because the listener outlives this call.
    l->onTouchBegan = [this, label, claim](Touch*, Event*) {
      heard.push_back(label + ".began");
      return claim;
    };
    l->onTouchMoved = [this, label](Touch*, Event*) { heard.push_back(label + ".moved"); };
    l->onTouchEnded = [this, label](Touch*, Event*) { heard.push_back(label + ".ended"); };
    dispatcher()->addListenerWithSceneGraphPriority(l, node);
    return l;
  }

  // Both phases carry touch id 1, which is how the end finds the listeners that claimed the
  // beginning.
  void tap(const Vec2& at = Vec2(50, 50)) {
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, at);
    dispatcher()->dispatchTouch(TouchPhase::ENDED, 1, at);
  }

  std::vector<std::string> heard;
};

TEST_F(EventDispatcherTest, TouchReachesTheTopmostNodeFirstAndStopsAtASwallowingClaimer) {
  Node* back = addNode("back", 0);
  Node* front = addNode("front", 10);
  Node* middle = Node::create();
  back->addChild(middle, 5);  // drawn after back, before front
  // Topmost first means front (z 10), then middle, which is drawn over its parent, then back.
  // Front claims and swallows, so the first tap goes no further.
  listenOn(back, "back", true, false);
  listenOn(middle, "middle", true, false);
  listenOn(front, "front", true, true);
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"front.began", "front.ended"}));
  heard.clear();
  front->setVisible(false);  // visibility is the hit test's business, not the dispatcher's
  // This removal is what silences front, not the hiding above. Nobody swallows now, so the second
  // tap reaches both remaining nodes in each phase.
  front->removeFromParentAndCleanup(false);
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"middle.began", "back.began", "middle.ended",
                                             "back.ended"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersHearTheRestOfATouch) {
  Node* a = addNode("a", 1);
  Node* b = addNode("b", 0);
  listenOn(a, "a", false, true);  // declines: swallowing does not apply
  listenOn(b, "b", true, false);
  // The report of the began phase names the claimer, here b, although a was asked first. Touch id
  // 7 ties the later phases to that claim until the end closes it, so the last move is heard by
  // nobody.
  auto report = dispatcher()->dispatchTouch(TouchPhase::BEGAN, 7, Vec2(1, 1));
  dispatcher()->dispatchTouch(TouchPhase::MOVED, 7, Vec2(2, 2));
  dispatcher()->dispatchTouch(TouchPhase::ENDED, 7, Vec2(2, 2));
  EXPECT_EQ(heard, (std::vector<std::string>{"a.began", "b.began", "b.moved", "b.ended"}));
  EXPECT_TRUE(report.claimed);
  EXPECT_EQ(report.node, b);
  heard.clear();
  dispatcher()->dispatchTouch(TouchPhase::MOVED, 7, Vec2(3, 3));  // the touch is over
  EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, SameNodeListenersNewestFirstAndOffStageOrGoneNodesSkipped) {
  Node* n = addNode("n");
  listenOn(n, "old", true, false);
  listenOn(n, "new", true, false);
  Node* offStage = Node::create();
  // Without this handle the pool would free the node at host.step, and the case of a living node
  // off stage would turn into a second case of a freed one.
  Ptr<Node> keep(offStage);
  listenOn(offStage, "off", true, false);
  {
    Node* gone = addNode("gone", 99);
    listenOn(gone, "gone", true, true);
    // With z 99 and a swallowing listener this node would block all the others if it were still
    // considered.
    gone->removeFromParent();
  }
  host.step();  // the removed node is freed with the pool
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"new.began", "old.began", "new.ended", "old.ended"}));
}

TEST_F(EventDispatcherTest, FixedPriorityTouchListenersWrapTheSceneGraphOnes) {
  Node* n = addNode("n");
  listenOn(n, "graph", true, false);
  auto fixed = [this](const std::string& label) {
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [this, label](Touch*, Event*) {
      heard.push_back(label);
      return false;
    };
    return l;
  };
  // They are added in the opposite order to the expected one, so the result must come from the
  // priority: below zero runs before the scene graph listeners, above zero after them. The graph
  // listener claims without swallowing, so "after" is still reached.
  dispatcher()->addListenerWithFixedPriority(fixed("after"), 1);
  dispatcher()->addListenerWithFixedPriority(fixed("before"), -1);
  dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, Vec2());
  EXPECT_EQ(heard, (std::vector<std::string>{"before", "graph.began", "after"}));
}

TEST_F(EventDispatcherTest, CustomEventsGoByPriorityThenRegistrationWithUserData) {
  std::vector<std::string> order;
  const char* seen = nullptr;
  auto add = [&](const std::string& label, int priority) {
    dispatcher()->addListenerWithFixedPriority(
        CustomListener::create("CoinsAdded",
                               [&, label](CustomEvent* e) {
                                 order.push_back(label);
                                 seen = static_cast<const char*>(e->getUserData());
                               }),
        priority);
  };
  // The highest number is added first and runs last, while the two at priority 1 keep the order in
  // which they were added.
  add("p2", 2);
  add("p1-first", 1);
  add("p1-second", 1);
  char amount[] = "-250";
  // The user data is passed as a bare pointer. Dispatch finishes before it returns, so a local
  // array is enough, and seen still points into it at the check below.
  dispatcher()->dispatchCustomEvent("CoinsAdded", amount);
  dispatcher()->dispatchCustomEvent("Other");
  EXPECT_EQ(order, (std::vector<std::string>{"p1-first", "p1-second", "p2"}));
  EXPECT_STREQ(seen, "-250");
}

TEST_F(EventDispatcherTest, CustomEventsWorkWithoutASceneAndWhileStopped) {
  // Drops the scene that SetUp started, so the event has to get through with no scene running and,
  // further down, with animation stopped.
  host.reset();
  int heardCount = 0;
  dispatcher()->addListenerWithFixedPriority(
      CustomListener::create("LevelUp", [&](CustomEvent* e) {
        ++heardCount;
        EXPECT_EQ(e->getUserData(), nullptr);
      }),
      1);
  engine()->stopAnimation();
  dispatcher()->dispatchCustomEvent("LevelUp");
  EXPECT_EQ(heardCount, 1);
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchIsNotCalledAgainInIt) {
  std::vector<std::string> order;
  // Both pointers are captured by reference and read only when the event arrives, by which time
  // both are assigned. Capturing second by value would freeze the null.
  CustomListener* second = nullptr;
  CustomListener* first = CustomListener::create("e", [&](CustomEvent*) {
    order.push_back("first");
    // Second is next in line in this very dispatch, so it must be skipped at once and not only
    // from the next event on. The other dispatch then finds no listeners at all.
    dispatcher()->removeListener(second);
    dispatcher()->removeListener(first);  // itself
  });
  second = CustomListener::create("e", [&](CustomEvent*) { order.push_back("second"); });
  dispatcher()->addListenerWithFixedPriority(first, 1);
  dispatcher()->addListenerWithFixedPriority(second, 2);
  dispatcher()->dispatchCustomEvent("e");
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringADispatchFirstHearsTheNextOne) {
  int late = 0;
  bool added = false;
  dispatcher()->addListenerWithFixedPriority(CustomListener::create("e", [&](CustomEvent*) {
                                               // The guard stops the second event from adding
                                               // another listener. The late one has priority 2,
                                               // behind the running one, so it would be heard in
                                               // the same pass if the dispatcher walked a list that
                                               // grew under it.
                                               if (added) return;
                                               added = true;
                                               dispatcher()->addListenerWithFixedPriority(
                                                   CustomListener::create("e", [&](CustomEvent*) { ++late; }),
                                                   2);
                                             }),
                                             1);
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(late, 0);
  dispatcher()->dispatchCustomEvent("e");
  EXPECT_EQ(late, 1);
}

TEST_F(EventDispatcherTest, NestedDispatchesAreSynchronous) {
  std::vector<std::string> order;
  dispatcher()->addListenerWithFixedPriority(CustomListener::create("outer", [&](CustomEvent*) {
                                               order.push_back("outer");
                                               // The inner listener finishes before this call
                                               // returns, so its entry lands between the two outer
                                               // ones.
                                               dispatcher()->dispatchCustomEvent("inner");
                                               order.push_back("outer done");
                                             }),
                                             1);
  dispatcher()->addListenerWithFixedPriority(
      CustomListener::create("inner", [&](CustomEvent*) { order.push_back("inner"); }), 1);
  dispatcher()->dispatchCustomEvent("outer");
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST_F(EventDispatcherTest, TouchHandlerRemovingItsOwnNodeIsSafe) {
  Node* n = addNode("n");
  TouchListener* l = listenOn(n, "n", true, true);
  // Replaces the recording handler, hence "ended" without the node's label. The node leaves the
  // tree while its own touch is still being dispatched, is freed at the following step, and the
  // second tap finds no listener.
  l->onTouchEnded = [&](Touch*, Event*) {
    heard.push_back("ended");
    n->removeFromParent();
  };
  tap();
  host.step();
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"n.began", "ended"}));
}

TEST_F(EventDispatcherTest, MisuseIsLoggedAndRefused) {
  test::LogCapture logs;
  dispatcher()->addListenerWithFixedPriority(nullptr, 1);
  dispatcher()->addListenerWithSceneGraphPriority(TouchListener::create(), addNode());  // no began
  CustomListener* l = CustomListener::create("e", [](CustomEvent*) {});
  dispatcher()->addListenerWithFixedPriority(l, 1);
  // The second add of the same listener is refused and logged, as are the null listener and the
  // touch listener without a began handler. That leaves a count of 1.
  dispatcher()->addListenerWithFixedPriority(l, 1);
  EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
  EXPECT_TRUE(logs.contains("already registered"));
  EXPECT_TRUE(logs.contains("nothing to call"));
}

}  // namespace
