#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "rules/OpponentTableView.h"
#include "rules/RulesSettings.h"
#include "tests/rules/RulesTestSupport.h"

using Cards = std::vector<CardNumber>;

// The computer's view of a table, filled by each test.
class FakeOpponentTable : public OpponentTableView {
 public:
  FakeOpponentTable() { detail.gameMode = GModeClassic; }

  Cards& getStockCards() override { return stock; }
  const GameDetail* getGameDetail() const override { return &detail; }
  int getOpponentScore() const override { return opponentScore; }
  MatchStanding getMatchStanding() const override { return standing; }

  // Bottom to top.
  Cards stock;
  GameDetail detail;
  int opponentScore = 0;
  MatchStanding standing;
};

// A shuffle of n elements that keeps their order: each of the two passes draws i at step i.
inline std::vector<int> keepOrder(size_t n) {
  std::vector<int> draws;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 1; i < n; ++i) {
      draws.push_back(static_cast<int>(i));
    }
  }
  return draws;
}

// Scripts the draws a choice must make, followed by one marker draw: a choice that made exactly
// those draws leaves the marker unanswered.
inline void scriptExactly(const std::vector<int>& draws) {
  eng::Random::scriptRand(draws);
  eng::Random::scriptRand({0});
}
inline bool madeExactlyTheScriptedDraws() { return eng::Random::scriptedLeft() == 1; }

inline std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A computer opponent over a chosen deal, the computer level and the table view it reads; with
// a fresh store, a virtual clock standing at a fixed second and a freshly seeded generator.
class DecisionMakerTest : public RulesStoreTest {
 protected:
  // The maker's stock copy is the table's stock; the pile holds `pile`, last element on top.
  DecisionMaker& deal(const Cards& player, const Cards& computer, const Cards& pile = {}) {
    CardDistributor distributor;
    distributor.vecPlayerHand = player;
    distributor.vecOpponentHand = computer;
    distributor.vecFullDeck = table.stock;
    distributor.vecDiscarded = pile;
    maker = DecisionMaker::create(&table.detail, &distributor);
    return *maker;
  }

  // Installed while alive; the computer level is settings.difficulty.
  FakeRulesSettings settings;
  FakeOpponentTable table;
  std::unique_ptr<DecisionMaker> maker;
};
