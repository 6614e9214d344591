// The analyser against an independent exhaustive search on many seeded random hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rules/HandCalculator.h"

namespace {

using Cards = std::vector<CardNumber>;

// Bit of a card in the search below: 13 bits per suit, ace lowest.
uint64_t cardBit(CardNumber card) { return uint64_t{1} << ((card / 100 - 1) * 13 + card % 100 - 1); }

int valueOfBit(int bit) { return std::min(bit % 13 + 1, 10); }

// Least deadwood over every way to lay the cards out as sets (3 or 4 of a rank) and runs (3 or
// more consecutive ranks of a suit). The lowest remaining card is either deadwood or the lowest
// card of a meld containing it, so trying both covers every layout.
int exhaustiveMinimum(uint64_t cards) {
  if (cards == 0) {
    return 0;
  }
  int low = __builtin_ctzll(cards);
  uint64_t rest = cards & (cards - 1);
  int best = valueOfBit(low) + exhaustiveMinimum(rest);
  // Runs starting at the lowest card.
  uint64_t run = uint64_t{1} << low;
  for (int next = low + 1; next % 13 != 0 && (cards >> next & 1); ++next) {
    run |= uint64_t{1} << next;
    if (next - low >= 2) {
      best = std::min(best, exhaustiveMinimum(cards & ~run));
    }
  }
  // Sets holding the lowest card: any two or three of the other cards of its rank.
  int others[3];
  int n = 0;
  for (int bit = low + 13; bit < 52; bit += 13) {
    if (cards >> bit & 1) {
      others[n++] = bit;
    }
  }
  for (int pick = 0; pick < (1 << n); ++pick) {
    if (__builtin_popcount(pick) < 2) {
      continue;
    }
    uint64_t set = uint64_t{1} << low;
    for (int i = 0; i < n; ++i) {
      if (pick >> i & 1) {
        set |= uint64_t{1} << others[i];
      }
    }
    best = std::min(best, exhaustiveMinimum(cards & ~set));
  }
  return best;
}

uint64_t bitsOf(const Cards& cards) {
  uint64_t bits = 0;
  for (CardNumber card : cards) {
    bits |= cardBit(card);
  }
  return bits;
}

// A set of three or four, or a run of three or more, in number order.
bool isValidMeld(const Cards& meld) {
  if (meld.size() < 3 || !std::is_sorted(meld.begin(), meld.end())) {
    return false;
  }
  bool set = meld.size() <= 4;
  bool run = true;
  for (size_t i = 1; i < meld.size(); ++i) {
    set = set && meld[i] % 100 == meld[0] % 100;
    run = run && meld[i] == meld[i - 1] + 1;
  }
  return set || run;
}

// Every card once in melds or deadwood; melds sound, disjoint, no two runs joining; the count
// matches the deadwood cards.
std::string findArrangementFault(const Cards& hand, const HandCalculator& analysis) {
  uint64_t laidOut = 0;
  size_t cardsLaidOut = 0;
  int sum = 0;
  for (CardNumber card : analysis.getVecDeadwoods()) {
    laidOut |= cardBit(card);
    ++cardsLaidOut;
    sum += std::min(card % 100, 10);
  }
  auto melds = analysis.getVecFinalMelds();
  for (const auto& meld : melds) {
    if (!isValidMeld(meld)) {
      return "a meld that is neither a set nor a run in number order";
    }
    for (CardNumber card : meld) {
      laidOut |= cardBit(card);
      ++cardsLaidOut;
    }
  }
  for (const auto& a : melds) {
    for (const auto& b : melds) {
      bool runs = a[0] % 100 != a[1] % 100 && b[0] % 100 != b[1] % 100;
      if (runs && a.back() + 1 == b.front()) {
        return "two runs that join end to end";
      }
    }
  }
  if (cardsLaidOut != hand.size() || laidOut != bitsOf(hand)) {
    return "cards lost or repeated";
  }
  return sum == analysis.getDeadwood() ? "" : "deadwood count differs from its cards";
}

std::string describe(const Cards& hand) {
  std::string text;
  for (CardNumber card : hand) {
    text += std::to_string(card) + " ";
  }
  return text;
}

TEST(HandAnalysisCrossCheckTest, DeadwoodAndBestDiscardMatchAnExhaustiveSearch) {
  constexpr int kHandsPerSize = 50000;
  std::mt19937 generator(20240611);
  Cards deck = makeFullDeck();
  HandCalculator analysis;
  int failures = 0;
  for (int size : {10, 11}) {
    for (int round = 0; round < kHandsPerSize && failures < 5; ++round) {
      // The first cards of a partial Fisher-Yates shuffle.
      for (int i = 0; i < size; ++i) {
        std::uniform_int_distribution<int> pick(i, kDeckSize - 1);
        std::swap(deck[i], deck[pick(generator)]);
      }
      Cards hand(deck.begin(), deck.begin() + size);
      analysis.initWithHand(hand);
      uint64_t bits = bitsOf(hand);
      int expected = exhaustiveMinimum(bits);
      std::string fault = findArrangementFault(hand, analysis);
      if (analysis.getDeadwood() != expected) {
        fault = "deadwood " + std::to_string(analysis.getDeadwood()) + ", exhaustive " +
                std::to_string(expected);
      }
      if (fault.empty() && size == 11) {
        BestDiscard best = HandCalculator::findBestDiscard(hand);
        int leastAfterDiscard = 1000;
        for (CardNumber card : hand) {
          leastAfterDiscard = std::min(leastAfterDiscard, exhaustiveMinimum(bits & ~cardBit(card)));
        }
        bool inHand = std::find(hand.begin(), hand.end(), best.card) != hand.end();
        if (!inHand || best.deadwood != leastAfterDiscard ||
            exhaustiveMinimum(bits & ~cardBit(best.card)) != best.deadwood) {
          fault = "best discard " + std::to_string(best.card) + " leaving " +
                  std::to_string(best.deadwood) + ", exhaustive " +
                  std::to_string(leastAfterDiscard);
        }
      }
      if (!fault.empty()) {
        ++failures;
        ADD_FAILURE() << fault << " for " << describe(hand);
      }
    }
  }
}

}  // namespace
