/*
 * Runs actions on scene nodes and checks the resulting properties, the order of callbacks and the
 * count of running actions. Frames advance when a test calls host.step or host.runFor, and the
 * first step of an action counts as elapsed 0, which is why many tests step once before they run a
 * measured time. Callbacks made by mark append labels to one shared vector, so a single comparison
 * shows both what ran and in which order. Other tests cover references, nodes that leave and
 * re-enter the stage, misuse, and an interval action defined here.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ActionTest : public CoreFixture {
 protected:
  // A callback action appending its label to `order`.
  CallbackAction* mark(const std::string& label) {
    // The label is captured by value because the callback runs after mark has returned. `this` is
    // captured as a pointer, so the fixture has to outlive the action.
    return CallbackAction::create([this, label] { order.push_back(label); });
  }
  // Starts empty for each test, since gtest builds a new fixture; a test that loops over cases has
  // to clear it itself.
  std::vector<std::string> order;
};

TEST_F(ActionTest, FirstStepCountsNoTimeAndTheDurationEndsExactly) {
  Node* n = addNode();
  n->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
  host.step();  // first step: elapsed 0
  EXPECT_EQ(n->getPositionX(), 0.0f);
  host.step();
  EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4f);
  // One counted frame plus these 58 make 59 of 60, so the move is still running. The next frame
  // reaches 1 s, and the position must then be exactly 60 although the frame times are rounded
  // floats.
  for (int i = 0; i < 58; ++i) host.step();
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "59 frames counted: not done yet";
  host.step();
  EXPECT_EQ(n->getPositionX(), 60.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroDurationChainCompletesInOrderWithinOneActionUpdate) {
  Node* n = addNode();
  // Members without duration hand over within the same update, so all five finish in one step
  // instead of taking a frame each.
  n->runAction(Sequence::create(mark("a"), MoveTo::create(0.0f, Vec2(5, 5)), mark("b"),
                                Delay::create(0.0f), mark("c"), nullptr));
  EXPECT_TRUE(order.empty()) << "started outside a frame: waits for the next one";
  host.step();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(n->getPosition(), Vec2(5, 5));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ChainsStartedInsideTheFrameFinishInThatFrame) {
  Node* a = addNode("a");
  Node* b = addNode("b");
  // From a timer: this frame's action update.
  a->scheduleOnce([&](float) { a->runAction(mark("from timer")); }, 0.0f, "k");
  // From a callback during the action update: stepped in the same pass, after the running ones.
  a->runAction(CallbackAction::create([&] {
    order.push_back("first");
    b->runAction(Sequence::create(mark("nested 1"), mark("nested 2"), nullptr));
  }));
  host.step();
  // "first" was running before the frame, the timer added its action before the action update, and
  // the nested sequence joined during the update, hence this order.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "from timer", "nested 1", "nested 2"}));
}

TEST_F(ActionTest, CallbackRunsExactlyOnceInSequenceSpawnAndEase) {
  Node* n = addNode();
  // The handles keep both callbacks alive after their composites have finished, so that
  // executions() can still be read.
  Ptr<CallbackAction> inSequence(CallbackAction::create([] {}));
  Ptr<CallbackAction> inSpawn(CallbackAction::create([] {}));
  n->runAction(Sequence::create(Delay::create(0.1f), inSequence, Delay::create(0.1f), nullptr));
  n->runAction(Spawn::create(inSpawn, MoveBy::create(0.5f, Vec2(10, 0)), nullptr));
  // The sequence lasts 0.2 s and the spawn 0.5 s; the rest of the second would reveal a callback
  // that fires again.
  host.runFor(1.0);
  EXPECT_EQ(inSequence->executions(), 1);
  EXPECT_EQ(inSpawn->executions(), 1);
}

TEST_F(ActionTest, HeldThenCallbackFiresSynchronouslyWithoutANode) {
  int runs = 0;
  Ptr<CallbackAction> then(CallbackAction::create([&] { ++runs; }));
  host.step();  // survives the pool: the handle retains it
  then->execute();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(then->executions(), 1);
}

TEST_F(ActionTest, CallbackThatDropsItsLastHolderFinishesSafely) {
  Ptr<CallbackAction> holder;
  int runs = 0;
  // The lambda captures `holder` by reference and clears it while execute is still on the stack.
  // The action and its captures must live until the function returns, because `runs` is reached
  // through them after the reference is gone.
  holder = CallbackAction::create([&] {
    holder = nullptr;  // the last reference goes while the function runs
    ++runs;
  });
  // Lets the pool drop its own reference, so that `holder` really is the last one when execute is
  // called.
  host.step();
  holder->execute();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(holder);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextMember) {
  Node* n = addNode();
  n->runAction(Sequence::create(Delay::create(0.5f), MoveBy::create(1.0f, Vec2(100, 0)), nullptr));
  host.step(0.3);  // first step
  host.step(0.3);
  host.step(0.3);  // 0.6 s: 0.1 s into the move
  // The move covers 100 units per second, so the 0.1 s left over gives x = 10. A move that began
  // at zero on the hand-over would still stand at 0.
  EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3f);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestMember) {
  Node* n = addNode();
  n->runAction(Sequence::create(
      Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)), RotateBy::create(1.0f, 90.0f), nullptr),
      mark("after"), nullptr));
  host.step();
  // At 0.5 s the move has long ended at 10, but the 1 s turn keeps the spawn open, so the callback
  // behind it must wait.
  host.runFor(0.5);
  EXPECT_EQ(n->getPositionX(), 10.0f);
  EXPECT_TRUE(order.empty());
  host.runFor(0.5);
  EXPECT_EQ(n->getRotation(), 90.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"after"}));
}

TEST_F(ActionTest, SpawnEndsWithItsLongestMemberWhereverItStands) {
  // The 1 s turn first or in the middle; the 0.25 s move and the 0.5 s fade end on their own.
  const struct {
    const char* name;
    int longestAt;
  } cases[] = {{"longest first", 0}, {"longest in the middle", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    order.clear();
    Node* n = addNode();
    std::vector<FiniteTimeAction*> members = {MoveBy::create(0.25f, Vec2(10, 0)),
                                              FadeTo::create(0.5f, 0)};
    // Index 0 gives turn, move, fade; index 1 gives move, turn, fade. The spawn's length must not
    // depend on which member comes first or last.
    members.insert(members.begin() + c.longestAt, RotateBy::create(1.0f, 90.0f));
    n->runAction(Sequence::create(Spawn::createWithVector(members), mark("after"), nullptr));
    // Steps of 0.25 s are exact in binary, so the elapsed times 0.25, 0.5, 0.75 and 1 meet the
    // ends of the members without rounding.
    host.step(0.25);  // first step: elapsed 0
    host.step(0.25);
    EXPECT_EQ(n->getPositionX(), 10.0f);
    host.step(0.25);
    host.step(0.25);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_TRUE(order.empty()) << "0.75 s: the turn is still running";
    host.step(0.25);
    EXPECT_EQ(n->getRotation(), 90.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"after"}));
  }
}

TEST_F(ActionTest, ASequenceMemberEndingExactlyAtAFrameHandsOverInThatFrame) {
  Node* n = addNode();
  n->runAction(Sequence::create(Delay::create(0.5f), mark("half"), MoveBy::create(0.5f, Vec2(8, 0)),
                                mark("end"), nullptr));
  host.step(0.25);  // first step: elapsed 0
  host.step(0.25);
  EXPECT_TRUE(order.empty());
  host.step(0.25);  // exactly 0.5 s: the delay ends and the next member runs now
  EXPECT_EQ(order, (std::vector<std::string>{"half"}));
  // The delay used up the whole 0.5 s, so the move gets no leftover time in this frame.
  EXPECT_EQ(n->getPositionX(), 0.0f);
  host.step(0.25);
  // The move is 0.25 s into its 0.5 s, so half of the 8 units are done.
  EXPECT_EQ(n->getPositionX(), 4.0f);
  EXPECT_EQ(order.size(), 1u);
  host.step(0.25);  // exactly 1 s
  EXPECT_EQ(n->getPositionX(), 8.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"half", "end"}));
}

TEST_F(ActionTest, RepeatRunsItsCountAndRepeatForeverKeepsGoing) {
  Node* n = addNode();
  int repeated = 0, forever = 0;
  n->runAction(Repeat::create(
      Sequence::create(Delay::create(0.1f), CallbackAction::create([&] { ++repeated; }), nullptr), 3));
  n->runAction(RepeatForever::create(
      Sequence::create(Delay::create(0.25f), CallbackAction::create([&] { ++forever; }), nullptr)));
  host.step();
  host.runFor(1.0);
  // The repeat ends after three rounds of 0.1 s. The endless action fires at 0.25, 0.5, 0.75 and
  // 1.0 s and is the one still running.
  EXPECT_EQ(repeated, 3);
  EXPECT_EQ(forever, 4);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RotateToTurnsTheShortestWayAndEndsAtTheTargetModulo360) {
  struct Case {
    // `midway` is the angle at half time. It shows which way round the node went, which `end`
    // alone cannot tell.
    float from, to, midway, end;
  };
  // 750 counts as 30, so the way to 40 is +10 with 35 at half time. From 350 to 10 the node passes
  // 360, yet it must end at 10 and not at 370.
  const Case cases[] = {
      {350, 10, 360, 10}, {10, 350, 0, 350}, {750, 40, 35, 40}, {0, -90, -45, -90}, {-170, 170, -180, 170},
      // Start and end on opposite sides of 0: still the short way (20 degrees, not 340).
      {-350, 350, -360, 350}, {350, -350, 360, -350},
  };
  for (const Case& c : cases) {
    Node* n = addNode();
    n->setRotation(c.from);
    n->runAction(RotateTo::create(1.0f, c.to));
    host.step();
    host.runFor(0.5);
    EXPECT_NEAR(n->getRotation(), c.midway, 1e-2f) << c.from << " -> " << c.to;
    host.runFor(0.5);
    EXPECT_NEAR(n->getRotation(), c.end, 1e-3f) << c.from << " -> " << c.to;
  }
}

TEST_F(ActionTest, MoveByStacksAndKeepsOutsideChanges) {
  Node* n = addNode();
  n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
  n->runAction(MoveBy::create(1.0f, Vec2(50, 0)));
  host.step();
  host.runFor(0.5);
  // Changed by hand between two steps of the moves. It survives because a relative move adds to
  // the present position instead of writing back start plus offset; the same rule lets the two
  // moves add up to 150.
  n->setPositionY(7);
  host.runFor(0.5);
  EXPECT_NEAR(n->getPositionX(), 150.0f, 1e-3f);
  EXPECT_EQ(n->getPositionY(), 7.0f);
}

TEST_F(ActionTest, EasesBendTimeAndBackOutOvershoots) {
  Node* out = addNode();
  Node* back = addNode();
  out->runAction(EaseOut::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f));
  back->runAction(EaseBackOut::create(MoveBy::create(1.0f, Vec2(100, 0))));
  host.step();
  host.runFor(0.25);
  EXPECT_NEAR(out->getPositionX(), 50.0f, 0.5f);  // sqrt(0.25)
  // At 0.75 s the back ease is beyond its target. Both eases must then land on exactly 100, with
  // no overshoot left.
  host.runFor(0.5);
  EXPECT_GT(back->getPositionX(), 100.0f);
  host.runFor(0.25);
  EXPECT_EQ(out->getPositionX(), 100.0f);
  EXPECT_EQ(back->getPositionX(), 100.0f);
}

TEST_F(ActionTest, EaseWrapsASequenceAndItsCallbacksStillRunOnce) {
  Node* n = addNode();
  // One ease bends the time of the whole 1 s sequence, so the callback between the moves is
  // reached through bent time and must still fire a single time.
  n->runAction(EaseInOut::create(
      Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), mark("middle"),
                       MoveBy::create(0.5f, Vec2(10, 0)), nullptr),
      1.5f));
  host.step();
  host.runFor(1.0);
  EXPECT_EQ(n->getPositionX(), 20.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"middle"}));
}

TEST_F(ActionTest, OvershootingEaseOfASequencePlaysTheOvershootAndCallsBackOnlyAtTheEnd) {
  Node* n = addNode();
  Ptr<CallbackAction> done(CallbackAction::create([] {}));
  // This ease passes 1 before the time is up. A sequence that took the first value of 1 or more as
  // its end would fire `done` while the node is still swinging back.
  n->runAction(EaseBackOut::create(
      Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)), done.get(), nullptr)));
  Node* spawned = addNode();
  // This ease leaves the range at both ends, below 0 early and above 1 late, so the spawn's
  // members must still settle exactly on their targets.
  spawned->runAction(EaseBackInOut::create(
      Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), FadeTo::create(0.5f, 0), nullptr)));
  host.step();
  host.runFor(0.7);
  EXPECT_GT(n->getPositionX(), 100.0f);
  EXPECT_EQ(done->executions(), 0) << "still moving";
  host.runFor(0.3);
  EXPECT_EQ(n->getPositionX(), 100.0f);
  EXPECT_EQ(done->executions(), 1);
  EXPECT_EQ(spawned->getPositionX(), 100.0f);
  EXPECT_EQ(spawned->getOpacity(), 0);
}

TEST_F(ActionTest, RemoveSelfEndsItsOwnSequence) {
  Node* n = addNode();
  // Removing the node also stops the sequence that is being stepped, so the member behind
  // RemoveSelf is not reached.
  n->runAction(Sequence::create(mark("before"), RemoveSelf::create(), mark("after"), nullptr));
  host.step();
  EXPECT_EQ(order, (std::vector<std::string>{"before"}));
  EXPECT_EQ(scene->getChildren().size(), 1u) << "only the camera is left";
}

TEST_F(ActionTest, RemovalWithCleanupStopsActionsAndTimers) {
  Node* n = addNode();
  int ticks = 0;
  n->runAction(Sequence::create(Delay::create(0.5f), mark("late"), nullptr));
  n->schedule([&](float) { ++ticks; }, 0.1f, "tick");
  // Removal takes away the parent's reference; this one keeps the pointer valid until the node is
  // added again, and the release at the end balances it.
  n->retain();
  // Removes with cleanup, so the action and the timer are dropped, and adding the node again does
  // not bring them back.
  n->removeFromParent();
  scene->addChild(n);
  host.runFor(1.0);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(ticks, 0);
  n->release();
}

TEST_F(ActionTest, RemovalWithoutCleanupPausesAndReAddingResumes) {
  Node* n = addNode();
  n->runAction(Sequence::create(Delay::create(0.5f), mark("done"), nullptr));
  host.step();
  n->retain();
  n->removeFromParentAndCleanup(false);
  host.runFor(1.0);
  EXPECT_TRUE(order.empty()) << "paused while off stage";
  scene->addChild(n);
  // Released only after addChild, when the scene holds the node again.
  n->release();
  // The step before the removal counted as 0 and the second off stage did not count, so the full
  // 0.5 s of the delay is still to run.
  host.runFor(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"done"}));
}

TEST_F(ActionTest, NodeLeavingTheStageInsideItsOwnSequenceGoesOnWhenBack) {
  Node* n = addNode();
  Ptr<Node> keep(n);
  // The callback takes the node off the stage while its own sequence is being stepped. With
  // cleanup false the sequence stops at the delay and keeps its place; `keep` holds the node while
  // it has no parent.
  n->runAction(Sequence::create(CallbackAction::create([&] { n->removeFromParentAndCleanup(false); }),
                                Delay::create(0.2f), mark("resumed"), nullptr));
  host.runFor(0.5);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_TRUE(order.empty());
  scene->addChild(n);
  host.runFor(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"resumed"}));
}

TEST_F(ActionTest, ActionsOnAnOffStageNodeWaitUntilItEnters) {
  Node* n = Node::create();
  n->runAction(MoveTo::create(0.5f, Vec2(10, 0)));
  n->setPosition(4, 0);  // placed after the action was run, before it starts
  // No parent holds the node yet, so this reference carries it through the frames below.
  n->retain();
  // Twice the length of the move, so a node whose action ran off stage would already be at 10
  // instead of 4.
  host.runFor(1.0);
  EXPECT_EQ(n->getPositionX(), 4.0f);
  scene->addChild(n);
  n->release();
  host.runFor(1.0);
  EXPECT_EQ(n->getPositionX(), 10.0f);
}

TEST_F(ActionTest, StoppingFromInsideAStepIsSafeAndLaterMembersNeverRun) {
  Node* n = addNode();
  // Drops both the sequence being stepped and the move queued behind it, so the pass over the
  // actions has to cope with entries that vanish during the walk.
  n->runAction(Sequence::create(CallbackAction::create([&] { n->stopAllActions(); }), mark("never"),
                                nullptr));
  n->runAction(MoveBy::create(0.0f, Vec2(1, 0)));
  host.step();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, MisuseIsLoggedAndHarmless) {
  test::LogCapture logs;
  Node* n = addNode();
  EXPECT_EQ(n->runAction(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("null action"));

  Action* move = MoveBy::create(1.0f, Vec2(10, 0));
  EXPECT_EQ(n->runAction(move), move);
  // An action holds the state of a single run, so a second node is refused with null while the
  // first keeps it.
  EXPECT_EQ(addNode()->runAction(move), nullptr);
  EXPECT_TRUE(logs.contains("already running"));

  Delay* negative = Delay::create(-2.0f);
  EXPECT_EQ(negative->getDuration(), 0.0f);
  EXPECT_TRUE(logs.contains("duration -2"));
  // The negative delay became 0, so the sequence goes straight on and the callback runs in the
  // first step.
  n->runAction(Sequence::create(negative, mark("ran"), nullptr));
  host.step();
  EXPECT_EQ(order, (std::vector<std::string>{"ran"}));
  // Wrappers without an inner action give null instead of an object that would fail when stepped.
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
}

TEST_F(ActionTest, FinishedActionCanRunAgain) {
  Node* n = addNode();
  // Without this handle nothing would hold the finished action for its second run.
  Ptr<Action> move(MoveBy::create(0.1f, Vec2(10, 0)));
  n->runAction(move);
  host.runFor(0.5);
  // The second run starts from where the first ended: 10 + 10 = 20.
  EXPECT_EQ(n->runAction(move), move.get());
  host.runFor(0.5);
  EXPECT_NEAR(n->getPositionX(), 20.0f, 1e-4f);
}

TEST_F(ActionTest, ReversesOfCompositesNeedEveryMemberReversible) {
  Ptr<Sequence> byOnly(Sequence::create(MoveBy::create(1, Vec2(1, 0)), Delay::create(1), nullptr));
  // MoveTo knows its target but not where it came from, so it has no reverse. One such member
  // makes the whole composite answer null rather than a chain that is only partly reversed.
  Ptr<Sequence> withTo(Sequence::create(MoveBy::create(1, Vec2(1, 0)), MoveTo::create(1, Vec2()), nullptr));
  EXPECT_NE(byOnly->reverse(), nullptr);
  EXPECT_EQ(withTo->reverse(), nullptr);
  EXPECT_EQ(Spawn::create(ScaleTo::create(1, 2), nullptr)->reverse(), nullptr);
}

TEST_F(ActionTest, ValueActionsReachTheirTargets) {
  Node* n = addNode();
  n->setOpacity(0);
  // Each member writes a different property, so they can share one spawn. The first two Bezier
  // points only pull the curve; the third is its end, so the node lands on (50, 0).
  n->runAction(Spawn::create(FadeIn::create(0.5f), TintTo::create(0.5f, 10, 20, 30),
                             ScaleTo::create(0.5f, 2.0f, 3.0f), SkewTo::create(0.5f, 5, -5),
                             BezierTo::create(0.5f, {Vec2(0, 50), Vec2(50, 50), Vec2(50, 0)}),
                             nullptr));
  host.step();
  host.runFor(0.5);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(n->getScaleX(), 2.0f);
  EXPECT_EQ(n->getScaleY(), 3.0f);
  EXPECT_EQ(n->getSkewY(), -5.0f);
  EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(50, 0), 1e-3f));
  n->runAction(Sequence::create(FadeOut::create(0.0f), Hide::create(), nullptr));
  host.step();
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionTest, ProgressToMovesAProgressNodeAndIgnoresOtherKinds) {
  ProgressNode* bar = ProgressNode::create(Sprite::create());
  scene->addChild(bar);
  bar->runAction(ProgressTo::create(0.5f, 80.0f));
  Node* plain = addNode();
  {
    test::LogCapture logs;
    plain->runAction(ProgressTo::create(0.5f, 80.0f));
    // The mismatch is reported once the action starts, not by runAction. This step also starts the
    // bar's action at elapsed 0, so the 0.5 s below completes it.
    host.step();
    EXPECT_TRUE(logs.contains("not a progress node"));
  }
  host.runFor(0.5);
  EXPECT_EQ(bar->getPercentage(), 80.0f);
}

// A timed action of the system's own: like a resize, it derives from the interval action.
class WidthTo : public IntervalAction {
 public:
  static WidthTo* create(float d, float width) {
    auto* a = new WidthTo();
    a->initWithDuration(d);
    a->_to = width;
    // Hands the creator's reference to the pool; a caller who needs the action for longer must
    // retain it or run it.
    a->autorelease();
    return a;
  }
  void startWithTarget(Node* target) override {
    IntervalAction::startWithTarget(target);
    // Read at the start and not in create, so the change begins from the width that earlier
    // members or callers left.
    _from = target->getContentSize().width;
  }
  void update(float t) override {
    // Linear in t, so 100 to 200 gives 150 at t = 0.5. A t above 1 from an overshooting ease
    // simply runs past the target.
    if (_target) _target->setContentSize(Size(_from + (_to - _from) * t, 1));
  }
  // `_from` is not copied, because each run reads it anew when it starts.
  WidthTo* clone() const override { return create(_duration, _to); }

 private:
  float _from = 0, _to = 0;
};

TEST_F(ActionTest, SubclassedIntervalActionWorksInsideSequencesAndEases) {
  Node* n = addNode();
  n->setContentSize(Size(100, 1));
  n->runAction(Sequence::create(EaseOut::create(WidthTo::create(0.3f, 200.0f), 1.5f), mark("sized"),
                                nullptr));
  host.step();
  host.runFor(0.15);
  // Half the time, eased: 0.5 to the power 1/1.5 is about 0.63, so the width is near 163 and past
  // the linear 150.
  EXPECT_GT(n->getContentSize().width, 150.0f);
  host.runFor(0.15);
  EXPECT_EQ(n->getContentSize().width, 200.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"sized"}));
  EXPECT_EQ(WidthTo::create(1, 1)->reverse(), nullptr);
}

}  // namespace
