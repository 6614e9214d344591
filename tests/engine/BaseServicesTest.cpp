/*
 * Checks the log's line limit, the scripted and seeded random source, and the queue of posted
 * work. All three keep their state in static functions shared by the whole process, so the tests
 * reset or clear it first, or put it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"

TEST(LogTest, LongLineIsTruncatedNotOverflowed) {
  std::vector<std::string> lines;
  eng::setLogCapture([&](const std::string& l) { lines.push_back(l); });
  eng::setLogToStderr(false);
  std::string huge(eng::kMaxLogLineBytes * 3, 'x');
  eng::log("%s", huge.c_str());
  // Restored before the assertions, because a failing ASSERT leaves the test at once and the
  // capture refers to the local `lines`.
  eng::setLogToStderr(true);
  eng::setLogCapture(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  // The 32 bytes leave room for the truncation mark added to the cut text.
  EXPECT_LT(lines[0].size(), eng::kMaxLogLineBytes + 32);
  EXPECT_NE(lines[0].find("(truncated)"), std::string::npos);
}

TEST(RandomTest, ScriptedValuesComeFirstThenTheSeededSequenceRepeats) {
  eng::Random::reset();
  eng::Random::scriptRand({7, 11});
  EXPECT_EQ(eng::Random::rand(), 7);
  EXPECT_EQ(eng::Random::rand(), 11);
  eng::Random::srand(42);
  int a = eng::Random::rand();
  int b = eng::Random::rand();
  eng::Random::srand(42);
  EXPECT_EQ(eng::Random::rand(), a);
  EXPECT_EQ(eng::Random::rand(), b);
  EXPECT_EQ(eng::Random::srandHistory(), (std::vector<unsigned>{42, 42}));
}

TEST(RandomTest, TheSeedRecordKeepsItsNewestPartAndTheCountKeepsEveryCall) {
  eng::Random::reset();
  const size_t limit = eng::Random::kSeedRecordLimit;
  // Exactly full: every seed is still there.
  for (size_t i = 0; i < limit; ++i) eng::Random::srand(static_cast<unsigned>(i));
  ASSERT_EQ(limit, eng::Random::srandHistory().size());
  EXPECT_EQ(0u, eng::Random::srandHistory().front());
  // One past it: the older half goes, the newest seed is last, the count goes on.
  eng::Random::srand(4242);
  const auto& seeds = eng::Random::srandHistory();
  // With a limit of 8, for example, seeds 0 to 7 are stored; the next call drops 0 to 3 and
  // appends 4242, leaving 5 entries with 4 in front.
  EXPECT_EQ(limit / 2 + 1, seeds.size());
  EXPECT_EQ(static_cast<unsigned>(limit / 2), seeds.front());
  EXPECT_EQ(4242u, seeds.back());
  EXPECT_EQ(limit + 1, eng::Random::srandCount());
  // A long run stays bounded.
  for (size_t i = 0; i < 10 * limit; ++i) eng::Random::srand(1);
  EXPECT_LE(eng::Random::srandHistory().size(), limit);
  EXPECT_EQ(11 * limit + 1, eng::Random::srandCount());
  eng::Random::reset();
  EXPECT_EQ(0u, eng::Random::srandCount());
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  eng::MainThreadQueue::clear();
  std::vector<int> order;
  eng::MainThreadQueue::post([&] {
    order.push_back(1);
    // Goes into the next batch. A drain that also ran new work would not end if a task kept
    // posting itself.
    eng::MainThreadQueue::post([&] { order.push_back(3); });
  });
  eng::MainThreadQueue::post([&] { order.push_back(2); });
  eng::MainThreadQueue::drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  eng::MainThreadQueue::drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
