// Speed of the computer opponent's turn: the draw choice and the discard choice run in the frame
// in which its thinking delay ends, so one full decision must stay well within a frame (goal: a
// median under 200 microseconds).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "rules/OpponentTableView.h"
#include "rules/RulesSettings.h"

namespace {

class BenchTable : public OpponentTableView {
 public:
  std::vector<CardNumber>& getStockCards() override { return stock; }
  const GameDetail* getGameDetail() const override { return &detail; }
  int getOpponentScore() const override { return opponentScore; }
  MatchStanding getMatchStanding() const override { return standing; }

  std::vector<CardNumber> stock;
  GameDetail detail;
  int opponentScore = 0;
  MatchStanding standing;
};

class HardLevel : public RulesSettings {
 public:
  int getDifficulty() const override { return kLevelHard; }
};

// A hand in play: both hands dealt, the up-card on the pile and the rest in the stock.
struct Position {
  CardDistributor deal;
  std::vector<CardNumber> stock;
};

std::vector<std::unique_ptr<Position>> randomPositions(size_t stockSize) {
  std::mt19937 generator(2024);
  std::vector<std::unique_ptr<Position>> positions;
  for (int i = 0; i < 64; ++i) {
    std::vector<CardNumber> deck = makeFullDeck();
    std::shuffle(deck.begin(), deck.end(), generator);
    auto position = std::make_unique<Position>();
    position->deal.vecPlayerHand.assign(deck.begin(), deck.begin() + 10);
    position->deal.vecOpponentHand.assign(deck.begin() + 10, deck.begin() + 20);
    position->deal.vecDiscarded = {deck[20]};
    position->stock.assign(deck.begin() + 21, deck.begin() + 21 + stockSize);
    position->deal.vecFullDeck = position->stock;
    positions.push_back(std::move(position));
  }
  return positions;
}

// One computer turn at hard: the draw choice, the draw itself and the discard choice. With a
// lopsided match standing the stock arrangement weighs every stock card as well.
void runDecisions(benchmark::State& state, const MatchStanding& standing, size_t stockSize) {
  HardLevel settings;
  RulesSettings::setInstance(&settings);
  BenchTable table;
  table.detail.gameMode = GModeClassic;
  table.standing = standing;
  table.opponentScore = 40;
  auto positions = randomPositions(stockSize);
  size_t next = 0;
  for (auto _ : state) {
    Position& position = *positions[next++ % positions.size()];
    table.stock = position.stock;
    auto maker = DecisionMaker::create(&table.detail, &position.deal);
    CardNumber upCard = position.deal.vecDiscarded.back();
    if (maker->opponentShouldPickDiscardOrDeck(upCard, table)) {
      maker->fromDiscardedToOpponentHand(upCard);
    } else {
      maker->fromDeckToOpponentHand(table.stock.back());
    }
    benchmark::DoNotOptimize(maker->getOpponentDiscard(table));
  }
  RulesSettings::setInstance(nullptr);
}

void BM_DecisionLevelMatch(benchmark::State& state) { runDecisions(state, MatchStanding{}, 31); }
BENCHMARK(BM_DecisionLevelMatch)->Repetitions(9)->ReportAggregatesOnly(true);

// Twelve hands to none for the player: the arrangement acts on every draw, on a full stock.
void BM_DecisionWithStockArrangement(benchmark::State& state) {
  runDecisions(state, MatchStanding{12, 0, {}, {}}, 31);
}
BENCHMARK(BM_DecisionWithStockArrangement)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
