#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// The one source of chance for the system's code: the C pair rand()/srand() and a shared
// seedable 32-bit Mersenne Twister. Tests replace the C pair's answers with a script.
class Random {
 public:
  static constexpr int kRandMax = 2147483647;

  // Same contract as the C library's rand(): 0..kRandMax. Answers scripted values first.
  static int rand();
  // Same contract as the C library's srand(). Does not drop a pending script.
  static void srand(unsigned seed);
  // Uniform integer in [lo, hi] (inclusive) from the shared Mersenne Twister.
  static int randomInt(int lo, int hi);
  static void seedRandomInt(uint32_t seed);

  // Test support: the next rand() calls answer these values in order, then the generator
  // continues as before.
  static void scriptRand(const std::vector<int>& values);
  static size_t scriptedLeft();
  // Test support: the latest seeds that were passed to srand, in order; at most
  // kSeedRecordLimit of them (the older half is dropped when it is full).
  static constexpr size_t kSeedRecordLimit = 8192;
  static const std::vector<unsigned>& srandHistory();
  // Test support: how many times srand was called (the record above may hold fewer).
  static uint64_t srandCount();
  // Test support: drop the script, the history and its count and seed both generators with 1.
  static void reset();
};

}  // namespace eng
