// Speed of the hand analysis: the table and the computer opponent analyse 10- and 11-card hands
// many times a turn, and the deal up to 33 times in a row.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "rules/CardDistributor.h"
#include "rules/HandCalculator.h"

namespace {

std::vector<std::vector<CardNumber>> randomHands(int size) {
  std::mt19937 generator(12345);
  std::vector<CardNumber> deck = makeFullDeck();
  std::vector<std::vector<CardNumber>> hands(4096);
  for (auto& hand : hands) {
    std::shuffle(deck.begin(), deck.end(), generator);
    hand.assign(deck.begin(), deck.begin() + size);
  }
  return hands;
}

// One analysis as its users make it: build, read the deadwood, let go.
void analyseNewCalculators(benchmark::State& state, int size) {
  auto hands = randomHands(size);
  size_t next = 0;
  for (auto _ : state) {
    auto analysis = HandCalculator::createWithHand(hands[next++ % hands.size()]);
    benchmark::DoNotOptimize(analysis->getDeadwood());
  }
}

void BM_AnalyseTenCardHand(benchmark::State& state) { analyseNewCalculators(state, 10); }
BENCHMARK(BM_AnalyseTenCardHand)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_AnalyseElevenCardHand(benchmark::State& state) { analyseNewCalculators(state, 11); }
BENCHMARK(BM_AnalyseElevenCardHand)->Repetitions(9)->ReportAggregatesOnly(true);

// One calculator analysing hand after hand, as a table that keeps its analysis does.
void BM_ReusedCalculatorTenCardHand(benchmark::State& state) {
  auto hands = randomHands(10);
  HandCalculator analysis;
  size_t next = 0;
  for (auto _ : state) {
    analysis.initWithHand(hands[next++ % hands.size()]);
    benchmark::DoNotOptimize(analysis.getDeadwood());
  }
}
BENCHMARK(BM_ReusedCalculatorTenCardHand)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BestDiscardOfElevenCardHand(benchmark::State& state) {
  auto hands = randomHands(11);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HandCalculator::findBestDiscard(hands[next++ % hands.size()]));
  }
}
BENCHMARK(BM_BestDiscardOfElevenCardHand)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole local deal: two stock builds with their shuffles and up to 33 analyses.
void BM_LocalDeal(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<CardDistributor> distributor = CardDistributor::create();
    benchmark::DoNotOptimize(distributor->firstDiscard);
  }
}
BENCHMARK(BM_LocalDeal)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
