// Speed of the hand model: a table asks for the legal moves before every move and a game server
// checks every relayed move, so one whole hand of asks and moves is the path that repeats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "rules/HandModel.h"

namespace {

std::vector<HandDeal> randomDeals() {
  std::mt19937 generator(2024);
  std::vector<HandDeal> deals(256);
  for (HandDeal& deal : deals) {
    std::vector<CardNumber> deck = makeFullDeck();
    std::shuffle(deck.begin(), deck.end(), generator);
    deal.hands[0].assign(deck.begin(), deck.begin() + kHandSize);
    deal.hands[1].assign(deck.begin() + kHandSize, deck.begin() + 2 * kHandSize);
    deal.upCard = deck[2 * kHandSize];
    deal.stock.assign(deck.begin() + 2 * kHandSize + 1, deck.end());
  }
  return deals;
}

// One hand from the deal to its end: at every step the legal moves are listed and one of them
// (a declaration when there is one, else the first drawn or a random discard) is applied.
void BM_WholeHandOfLegalMovesAndApply(benchmark::State& state) {
  eng::setLogToStderr(false);
  const std::vector<HandDeal> deals = randomDeals();
  std::mt19937 generator(7);
  size_t next = 0;
  int64_t moves = 0;
  for (auto _ : state) {
    HandModel model;
    model.init(GModeClassic, 0, deals[next++ % deals.size()]);
    model.finishDeal();
    while (model.getSeatToAct() != kNoSeat) {
      const std::vector<HandMove> legal = model.getLegalMoves();
      HandMove chosen = legal[generator() % legal.size()];
      for (const HandMove& move : legal) {
        if (move.kind == MoveKind::kKnock || move.kind == MoveKind::kGin ||
            move.kind == MoveKind::kBigGin || move.kind == MoveKind::kDrawnHand) {
          chosen = move;
        }
      }
      model.applyMove(chosen);
      ++moves;
    }
    benchmark::DoNotOptimize(model.getResult().total);
  }
  state.counters["moves/hand"] =
      benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeHandOfLegalMovesAndApply)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
