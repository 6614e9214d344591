#include "rules/Chance.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace {

class ChanceTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Random::reset(); }
  void TearDown() override {
    eng::Clock::reset();
    eng::Clock::setVirtual(false);
    eng::Random::reset();
  }
};

// round(p x 100) of the 100 values of rand() % 100 answer true: p x 100 is rounded, not cut, so
// that 0.29 (28.999... in binary) still covers 29 values.
TEST_F(ChanceTest, YesOrNoCoversTheRoundedShareOfTheHundredValues) {
  struct Case {
    double p;
    int draw;
    bool expected;
  };
  const Case cases[] = {
      {0.5, 49, true},   {0.5, 50, false},  {0.29, 28, true}, {0.29, 29, false},
      {0.05, 4, true},   {0.05, 5, false},  {0.0, 0, false},  {1.0, 99, true},
      {-3.0, 0, false},  {7.0, 99, true},   {0.5, 149, true}, {0.5, 150, false},
  };
  for (const Case& c : cases) {
    eng::Random::scriptRand({c.draw});
    EXPECT_EQ(c.expected, yesOrNo(c.p)) << "p " << c.p << ", draw " << c.draw;
    EXPECT_EQ(0u, eng::Random::scriptedLeft()) << "one draw for p " << c.p;
  }
}

TEST_F(ChanceTest, ShufflePassSwapsEachElementWithTheDrawnOne) {
  std::vector<int> items = {10, 11, 12, 13};
  std::vector<int> asked;
  shufflePass(items, [&](int n) {
    asked.push_back(n);
    return n == 2 ? 0 : n - 2;
  });
  // i = 1 swaps with 0, i = 2 with 1, i = 3 with 2.
  EXPECT_EQ((std::vector<int>{2, 3, 4}), asked);
  EXPECT_EQ((std::vector<int>{11, 12, 13, 10}), items);

  // j = rand() % (i + 1): 2 % 2, 4 % 3 and 6 % 4 give the same swaps as above.
  eng::Random::scriptRand({2, 4, 6});
  std::vector<int> cards = {1, 2, 3, 4};
  shuffleWithRand(cards);
  EXPECT_EQ((std::vector<int>{2, 3, 4, 1}), cards);
  EXPECT_EQ(0u, eng::Random::scriptedLeft());
}

TEST_F(ChanceTest, DrawsAfterAReseedInTheSameSecondRepeat) {
  eng::Clock::setVirtual(true);
  eng::Clock::setWallEpoch(1700000000.25);
  reseedWithCurrentSecond();
  int first = eng::Random::rand();
  eng::Clock::setWallEpoch(1700000000.75);
  reseedWithCurrentSecond();
  EXPECT_EQ(first, eng::Random::rand());
  EXPECT_EQ((std::vector<unsigned>{1700000000u, 1700000000u}), eng::Random::srandHistory());
}

}  // namespace
