/*
 * Plays complete hands from seeded random positions and checks the computer's choices as it goes.
 * One generator per position drives the deal, the settings and the random player. The fixture
 * keeps its own hands and pile, with the stock in the table view, and reports each move to the
 * DecisionMaker, so two records of the same hand can be compared after each pair of turns. A
 * position must be set up before deal(), which fills the maker from these cards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "rules/DecisionMaker.h"
#include "tests/rules/DecisionMakerTestTable.h"

namespace {

constexpr int kPositions = 120;

Cards sorted(Cards cards) {
  std::sort(cards.begin(), cards.end());
  return cards;
}

bool holds(const Cards& cards, CardNumber card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// The card must be present: erasing at end() is undefined behaviour.
void removeCard(Cards& cards, CardNumber card) {
  cards.erase(std::find(cards.begin(), cards.end(), card));
}

// The top is the last element, for the stock and the discard pile alike; the pile passed in must
// not be empty.
CardNumber takeTop(Cards& pile) {
  CardNumber card = pile.back();
  pile.pop_back();
  return card;
}

// Whole hands between the computer and a player who moves at random, from random deals, levels,
// variants and match standings. The table side is played here as the real table does it: it
// reports every move, lets the computer choose its draws and discards, and on a robot table lets
// the arrangement act before the player's draws from the stock.
class DecisionMakerPlayTest : public DecisionMakerTest {
 protected:
  // Ten cards go to each side and one to the pile, which leaves 31 for the stock. Each pick
  // advances the same generator, so adding or reordering one changes the later picks and the
  // player's moves for a given seed.
  void setUpPosition(std::mt19937& rng) {
    Cards deck = makeFullDeck();
    std::shuffle(deck.begin(), deck.end(), rng);
    player.assign(deck.begin(), deck.begin() + 10);
    computer.assign(deck.begin() + 10, deck.begin() + 20);
    pile = {deck[20]};
    table.stock.assign(deck.begin() + 21, deck.end());

    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // -1 and 3 lie outside the levels 0 to 2, so out-of-range settings are played too.
    settings.difficulty = pick(-1, 3);
    table.detail.gameMode = pick(GModeClassic, GModeHollywood);
    table.opponentScore = pick(0, 130);
    table.standing = {};
    table.standing.playerHandsWon = pick(0, 6);
    table.standing.opponentHandsWon = pick(0, 6);
    // One points entry per hand won, so the count and the list length agree.
    for (int i = 0; i < table.standing.playerHandsWon; ++i) {
      table.standing.playerHandPoints.push_back(pick(1, 60));
    }
    for (int i = 0; i < table.standing.opponentHandsWon; ++i) {
      table.standing.opponentHandPoints.push_back(pick(1, 60));
    }
    robotTable = pick(0, 1) == 1;
  }

  // The memory follows the table: same hands, same pile, the stock's cards.
  void expectInStep(const DecisionMaker& m, const std::string& where) {
    // Hands and stock are compared regardless of order, as the arrangement may reorder the table's
    // stock; the pile is compared in order, since its last card is the one on offer.
    EXPECT_EQ(sorted(player), sorted(m.getPlayerHand())) << where;
    EXPECT_EQ(sorted(computer), sorted(m.getOpponentHand())) << where;
    EXPECT_EQ(pile, m.getDiscarded()) << where;
    EXPECT_EQ(sorted(table.stock), sorted(m.getFullDeck())) << where;
  }

  void playerTurn(DecisionMaker& m, std::mt19937& rng, const std::string& where) {
    bool fromPile = !pile.empty() && (table.stock.empty() || rng() % 3 == 0);
    if (fromPile) {
      CardNumber card = takeTop(pile);
      player.push_back(card);
      m.fromDiscardedToPlayerHand(card);
    } else {
      if (robotTable) {
        // The arrangement has to run before the draw, because it can change which card is on top.
        Cards before = sorted(table.stock);
        m.cheatPickFromDeckForPlayer(table, &table.detail);
        EXPECT_EQ(before, sorted(table.stock)) << where << ": the arrangement changed the cards";
      }
      CardNumber card = takeTop(table.stock);
      player.push_back(card);
      m.fromDeckToPlayerHand(card);
    }
    // The hand holds 11 cards here. The random player may throw back a card it just took up, which
    // the computer may not.
    CardNumber discard = player[rng() % player.size()];
    removeCard(player, discard);
    m.fromPlayerHandToDiscarded(discard);
    pile.push_back(discard);
  }

  void computerTurn(DecisionMaker& m, const std::string& where) {
    // Asking the computer may itself rearrange the stock, so the copy is taken first and the draw
    // comes after. The pile has a card because the player has just discarded.
    Cards before = sorted(table.stock);
    bool takesUpCard = m.opponentShouldPickDiscardOrDeck(pile.back(), table);
    EXPECT_EQ(before, sorted(table.stock)) << where << ": the arrangement changed the cards";
    if (table.stock.empty()) {
      EXPECT_TRUE(takesUpCard) << where << ": asked to draw from an empty stock";
    }
    // Stays kNoCard after a draw from the stock, so the check below forbids only the return of a
    // card taken from the pile.
    CardNumber taken = kNoCard;
    if (takesUpCard) {
      taken = takeTop(pile);
      computer.push_back(taken);
      m.fromDiscardedToOpponentHand(taken);
    } else {
      CardNumber card = takeTop(table.stock);
      computer.push_back(card);
      m.fromDeckToOpponentHand(card);
    }
    CardNumber discard = m.getOpponentDiscard(table);
    // Fatal because removeCard needs the card in the hand. It leaves only this function; the loop
    // in the test then sees the failure and stops.
    ASSERT_TRUE(holds(computer, discard)) << where << ": discards " << discard
                                          << ", not in its hand";
    EXPECT_NE(taken, discard) << where << ": throws back the card it took up";
    removeCard(computer, discard);
    m.fromOpponentHandToDiscarded(discard);
    pile.push_back(discard);
  }

  Cards player, computer, pile;
  bool robotTable = false;
};

TEST_F(DecisionMakerPlayTest, EveryChoiceIsLegalAndTheMemoryFollowsTheTable) {
  for (int seed = 0; seed < kPositions; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    setUpPosition(rng);
    // The engine's generator is separate from rng and needs its own seed for a position to repeat.
    eng::Random::srand(static_cast<unsigned>(seed));
    eng::Clock::setWallEpoch(kEpoch + seed);
    DecisionMaker& m = deal(player, computer, pile);

    std::string position = "seed " + std::to_string(seed) + ", level " +
                           std::to_string(settings.difficulty) + ", variant " +
                           std::to_string(table.detail.gameMode);
    // Until the stock is used up; the computer then takes from the pile once more.
    for (int turn = 0; !table.stock.empty(); ++turn) {
      std::string where = position + ", turn " + std::to_string(turn);
      playerTurn(m, rng, where);
      computerTurn(m, where);
      expectInStep(m, where);
      // The first mismatch ends the whole test, since later turns would build on records already
      // out of step.
      if (HasFatalFailure() || HasFailure()) {
        return;
      }
    }
  }
}

}  // namespace
