#include "engine/base/Random.h"

#include <deque>
#include <random>

namespace eng {
namespace {

struct RandomState {
  std::deque<int> script;
  // The latest seeds, at most kSeedRecordLimit; a long-running program reseeds on every
  // computer discard, so the record keeps its newest part instead of growing without end.
  std::vector<unsigned> seeds;
  // Every srand call since the start or the last reset, whether its seed is still recorded.
  uint64_t seedCount = 0;
  // A private generator with the C pair's contract, so no other library's rand() disturbs it.
  std::minstd_rand cGenerator{1};
  std::mt19937 twister{1};
};

RandomState& state() {
  // Never destroyed: code that runs while the process ends still finds it.
  static auto* s = new RandomState();
  return *s;
}

}  // namespace

int Random::rand() {
  auto& s = state();
  if (!s.script.empty()) {
    int v = s.script.front();
    s.script.pop_front();
    return v;
  }
  // minstd yields 1..2^31-2; shift to 0..kRandMax-1, inside rand()'s range.
  return static_cast<int>(s.cGenerator() - 1);
}

void Random::srand(unsigned seed) {
  auto& s = state();
  if (s.seeds.size() >= Random::kSeedRecordLimit) {
    // Drops the older half at once, so trimming costs nothing per call on average.
    s.seeds.erase(s.seeds.begin(), s.seeds.begin() + Random::kSeedRecordLimit / 2);
  }
  s.seeds.push_back(seed);
  ++s.seedCount;
  s.cGenerator.seed(seed == 0 ? 1u : seed);
}

int Random::randomInt(int lo, int hi) {
  if (hi < lo) {
    return lo;
  }
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(state().twister);
}

void Random::seedRandomInt(uint32_t seed) { state().twister.seed(seed); }

void Random::scriptRand(const std::vector<int>& values) {
  auto& s = state();
  s.script.insert(s.script.end(), values.begin(), values.end());
}

size_t Random::scriptedLeft() { return state().script.size(); }

const std::vector<unsigned>& Random::srandHistory() { return state().seeds; }

uint64_t Random::srandCount() { return state().seedCount; }

void Random::reset() {
  auto& s = state();
  s.script.clear();
  s.seeds.clear();
  s.seedCount = 0;
  s.cGenerator.seed(1);
  s.twister.seed(1);
}

}  // namespace eng
