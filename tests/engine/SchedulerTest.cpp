/*
 * Arms timers and update hooks on the engine's scheduler and moves a virtual clock by stepping the
 * host, then checks when, how often and in what order the callbacks ran. The fixture's record()
 * and now() give run times relative to start, which a test must take just before arming. Many
 * callbacks capture locals by reference, so timers that would go on running are removed before
 * those locals go.
 */
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

class SchedulerTest : public CoreFixture {
 protected:
  Scheduler* scheduler() { return engine()->getScheduler(); }
  // Virtual times at which a callback ran, from the moment `start` was taken.
  std::vector<double> times;
  double start = 0.0;
  std::function<void(float)> record() {
    return [this](float) { times.push_back(now()); };
  }
  double now() const { return Clock::monotonicSeconds() - start; }
};

// The ASSERT leaves just this helper, not the calling test, but it keeps the loop from reading
// past the shorter list.
void expectTimes(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << what << " run " << i;
}

TEST_F(SchedulerTest, FirstRunAtTheDelayOrIntervalThenEveryIntervalForRepeatPlusOneRuns) {
  struct Case {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<double> want;
  };
  // With a delay, the first run comes at the delay and later ones an interval apart: 0.2, then 0.2
  // + 0.5 = 0.7. A repeat of 2 means three runs.
  const Case cases[] = {
      {"once after the delay (1.5, 0, 1.5)", 1.5f, 0, 1.5f, {1.5}},
      {"interval without delay", 0.5f, 2, 0.0f, {0.5, 1.0, 1.5}},
      {"delay then interval", 0.5f, 1, 0.2f, {0.2, 0.7}},
      {"one-shot with no delay fires next frame", 0.0f, 0, 0.0f, {0.1}},
  };
  for (const Case& c : cases) {
    host.reset();
    times.clear();
    // Taken after the reset and right before arming; an older value would shift the recorded
    // times.
    start = Clock::monotonicSeconds();
    Node* target = Node::create();
    // The node is on no scene, so without this reference it would go at the end of the first
    // frame.
    target->retain();
    // Steps of 0.1 s from 0; the timer is armed between frames.
    scheduler()->schedule(record(), target, c.interval, c.repeat, c.delay, false, "k");
    // Three seconds, well past the last wanted run at 1.5, so a run too many would show up.
    for (int i = 0; i < 30; ++i) host.step(0.1);
    expectTimes(times, c.want, c.what);
    EXPECT_FALSE(scheduler()->isScheduled("k", target)) << c.what;
    target->release();
  }
}

TEST_F(SchedulerTest, LongFrameFiresEveryRunThatFitsWithIntervalDtAndKeepsTheRemainder) {
  std::vector<float> dts;
  int owner = 0;
  scheduler()->schedule([&](float dt) { dts.push_back(dt); }, &owner, 0.3f, Scheduler::kRepeatForever,
                        0.0f, false, "k");
  host.step(1.0);  // 0.3, 0.6, 0.9 fit
  ASSERT_EQ(dts.size(), 3u);
  // Each run is given the interval, not the frame's 1.0.
  for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.3f);
  host.step(0.2);  // 1.2 reached with the kept 0.1
  EXPECT_EQ(dts.size(), 4u);
  // The timer repeats forever and writes to a local, so it must go before the test returns.
  scheduler()->unscheduleAllForTarget(&owner);
}

TEST_F(SchedulerTest, EveryFrameTimerRunsOncePerFrameWithTheFrameTime) {
  Node* n = addNode();
  std::vector<float> dts;
  n->schedule([&](float dt) { dts.push_back(dt); }, "tick");
  host.step(0.1);
  host.step(0.25);
  ASSERT_EQ(dts.size(), 2u);
  EXPECT_FLOAT_EQ(dts[1], 0.25f);
}

TEST_F(SchedulerTest, KeysArePerTargetAndNonNodeTargetsRunWithoutAScene) {
  int a = 0, b = 0;
  int ownerA = 0, ownerB = 0;
  // The owners are plain ints, not nodes, so changing scenes must neither pause nor drop their
  // timers.
  engine()->replaceScene(Scene::create());  // whatever the scenes do
  scheduler()->schedule([&](float) { ++a; }, &ownerA, 0.0f, 0, 0.5f, false, "same");
  scheduler()->schedule([&](float) { ++b; }, &ownerB, 0.0f, 0, 0.5f, false, "same");
  host.runFor(1.0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, ArmingAPendingKeyRestartsItAndKeepsTheFirstCallback) {
  Node* n = addNode();
  std::vector<std::string> ran;
  n->scheduleOnce([&](float) { ran.push_back("first"); }, 1.0f, "k");
  host.runFor(0.8);
  // The key is still pending, so this call restarts the wait and its own callback is dropped.
  n->scheduleOnce([&](float) { ran.push_back("second"); }, 1.0f, "k");
  host.runFor(0.8);
  EXPECT_TRUE(ran.empty()) << "restarted at 0.8 s: due at 1.8 s";
  host.runFor(0.2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  host.runFor(2.0);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SchedulerTest, ArmingTheKeyInsideItsOwnLastRunArmsAFreshTimer) {
  Node* n = addNode();
  std::vector<std::string> ran;
  n->scheduleOnce(
      [&](float) {
        ran.push_back("first");
        // During the last run the key already counts as free, so unlike the pending case above
        // this new callback is taken.
        n->scheduleOnce([&](float) { ran.push_back("again"); }, 0.5f, "k");
      },
      0.5f, "k");
  host.runFor(0.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(n->isScheduled("k"));
  host.runFor(0.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "again"}));
  EXPECT_FALSE(n->isScheduled("k"));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
  int owner = 0;
  int self = 0, other = 0;
  scheduler()->schedule(
      [&](float) {
        ++self;
        scheduler()->unschedule("self", &owner);
        // "self" was armed first and runs first, so "other" is removed in the same pass before its
        // turn.
        scheduler()->unschedule("other", &owner);
      },
      &owner, 0.1f, Scheduler::kRepeatForever, 0.0f, false, "self");
  scheduler()->schedule([&](float) { ++other; }, &owner, 0.1f, Scheduler::kRepeatForever, 0.0f, false,
                        "other");
  // Five runs of 0.1 would fit into this step; a count of 1 shows that unscheduling also stops the
  // runs still due in the frame.
  host.step(0.5);
  host.step(0.5);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, TimersArmedDuringTheTimerPassStartNextFrame) {
  int owner = 0;
  std::vector<double> armedRuns;
  start = Clock::monotonicSeconds();
  scheduler()->schedule(
      [&](float) {
        scheduler()->schedule([&](float) { armedRuns.push_back(now()); }, &owner, 0.0f, 0,
                              0.0f, false, "armed");
      },
      &owner, 0.0f, 0, 0.0f, false, "arming");
  host.step(0.1);
  EXPECT_TRUE(armedRuns.empty());
  host.step(0.1);
  // Armed during the frame at 0.1 with no delay, it still waits for the next one at 0.2.
  expectTimes(armedRuns, {0.2}, "armed in the pass");
}

TEST_F(SchedulerTest, NodeTimersPauseOffStageUnlessScheduledUnpaused) {
  Node* n = Node::create();
  // Holds the node through the frames before it joins the scene and after it leaves.
  Ptr<Node> keep(n);
  int nodeRuns = 0, unpausedRuns = 0;
  n->schedule([&](float) { ++nodeRuns; }, 0.1f, "node");
  scheduler()->schedule([&](float) { ++unpausedRuns; }, n, 0.1f, Scheduler::kRepeatForever, 0.0f,
                        false, "unpaused");
  host.runFor(1.0);
  EXPECT_EQ(nodeRuns, 0);
  // Ten runs fit into a second; one fewer is allowed for rounding at the last frame.
  EXPECT_GE(unpausedRuns, 9);
  scene->addChild(n);
  host.runFor(0.5);
  EXPECT_GE(nodeRuns, 4);
  // Without clean-up the timers stay armed, so the node's own timer is paused here, not removed.
  n->removeFromParentAndCleanup(false);
  int before = nodeRuns;
  int unpausedBefore = unpausedRuns;
  host.runFor(0.5);
  EXPECT_EQ(nodeRuns, before);
  EXPECT_GE(unpausedRuns, unpausedBefore + 4) << "armed unpaused: leaving the stage does not stop it";
  n->unscheduleAll();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationAndBeforeTimers) {
  std::vector<std::string> ran;
  int a = 0, b = 0, c = 0;
  scheduler()->scheduleUpdate(&a, 5, false, [&](float) { ran.push_back("a5"); });
  scheduler()->scheduleUpdate(&b, -1, false, [&](float) { ran.push_back("b-1"); });
  scheduler()->scheduleUpdate(&c, 5, false, [&](float) { ran.push_back("c5"); });
  scheduler()->schedule([&](float) { ran.push_back("timer"); }, &a, 0.0f, 0, 0.0f, false, "t");
  host.step();
  // The lowest priority goes first, equal ones keep their order of registration, and the timer
  // follows although it was due at once.
  EXPECT_EQ(ran, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
  for (int* t : {&a, &b, &c}) scheduler()->unscheduleAllForTarget(t);
}

TEST_F(SchedulerTest, NodeUpdateHookRunsEveryFrameOnStage) {
  struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* n = createAutoreleased<Counter>();
  scene->addChild(n);
  n->scheduleUpdate();
  host.runFor(0.5);
  // Half a second at 60 frames per second.
  EXPECT_EQ(n->updates, 30);
  n->unscheduleUpdate();
  host.runFor(0.5);
  EXPECT_EQ(n->updates, 30);
}

TEST_F(SchedulerTest, DestroyedNodeTakesItsTimersWithIt) {
  int runs = 0;
  {
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { ++runs; }, 0.1f, "k");
    n->removeFromParent();  // clean-up, and the last reference goes at the frame's end
  }
  host.runFor(0.5);
  EXPECT_EQ(runs, 0);
  // The count covers the whole scheduler, so nothing is left behind under a target that no longer
  // exists.
  EXPECT_EQ(scheduler()->getTimerCount(), 0u);
}

TEST_F(SchedulerTest, InvalidArgumentsAreLoggedAndRefused) {
  test::LogCapture logs;
  int owner = 0;
  // Each of these three calls has one thing wrong: no target, an empty key, no callback.
  scheduler()->schedule([](float) {}, nullptr, 0.1f, 0, 0.0f, false, "k");
  scheduler()->schedule([](float) {}, &owner, 0.1f, 0, 0.0f, false, "");
  scheduler()->schedule(nullptr, &owner, 0.1f, 0, 0.0f, false, "k");
  EXPECT_EQ(scheduler()->getTimerCount(), 0u);
  EXPECT_EQ(logs.count("refused"), 3);
  int runs = 0;
  // Negative times are logged but not refused: the timer acts as if both were zero and runs once
  // in the next frame.
  scheduler()->schedule([&](float) { ++runs; }, &owner, -1.0f, 0, -2.0f, false, "neg");
  EXPECT_TRUE(logs.contains("is not valid"));
  host.step();
  EXPECT_EQ(runs, 1);
}

}  // namespace
