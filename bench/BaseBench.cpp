/*
 * Times single calls of eng::Random::rand, keeping each result from being optimized away.
 */
#include <benchmark/benchmark.h>

#include "engine/base/Random.h"

static void BM_RandomRand(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::Random::rand());
  }
}
BENCHMARK(BM_RandomRand);
