// The analyser against an independent exhaustive search on many seeded random hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// The analysis written out step by step on plain lists, as slowly as it reads: candidates, the
// possible melds (sets by their lowest card, each four-card set followed by its three-card
// subsets; each maximal run followed by its sub-runs, longest first), every combination of up to
// three compatible melds depth first, and the first combination with the least deadwood.
struct PlainAnalysis {
  Cards deadwoods;
  std::vector<Cards> possibleMelds;
  std::vector<Cards> finalMelds;
  int deadwood = 0;
};

bool listHolds(const Cards& cards, CardNumber card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

bool beforeInRankOrder(CardNumber a, CardNumber b) {
  return a % 100 < b % 100 || (a % 100 == b % 100 && a < b);
}

PlainAnalysis analysePlainly(Cards hand) {
  PlainAnalysis result;
  std::sort(hand.begin(), hand.end());
  Cards candidates, setCandidates, runCandidates;
  for (CardNumber x : hand) {
    bool set = std::count_if(hand.begin(), hand.end(),
                             [x](CardNumber y) { return y % 100 == x % 100; }) >= 3;
    bool run = (listHolds(hand, x - 2) && listHolds(hand, x - 1)) ||
               (listHolds(hand, x - 1) && listHolds(hand, x + 1)) ||
               (listHolds(hand, x + 1) && listHolds(hand, x + 2));
    if (set) setCandidates.push_back(x);
    if (run) runCandidates.push_back(x);
    (set || run ? candidates : result.deadwoods).push_back(x);
  }
  std::vector<Cards>& melds = result.possibleMelds;
  std::vector<int> ranks;
  for (CardNumber x : setCandidates) {
    if (!listHolds(ranks, x % 100)) ranks.push_back(x % 100);
  }
  for (int rank : ranks) {
    Cards group;
    for (CardNumber x : setCandidates) {
      if (x % 100 == rank) group.push_back(x);
    }
    melds.push_back(group);
    for (int dropped = 3; group.size() == 4 && dropped >= 0; --dropped) {
      Cards three = group;
      three.erase(three.begin() + dropped);
      melds.push_back(three);
    }
  }
  for (CardNumber start : runCandidates) {
    if (listHolds(runCandidates, start - 1)) continue;
    int length = 0;
    while (listHolds(runCandidates, start + length)) ++length;
    for (int len = length; len >= 3; --len) {
      for (int from = start; from + len <= start + length; ++from) {
        Cards run;
        for (int k = 0; k < len; ++k) run.push_back(from + k);
        melds.push_back(run);
      }
    }
  }
  auto isSet = [](const Cards& m) { return m[1] % 100 == m[2] % 100; };
  auto compatible = [&](const Cards& a, const Cards& b) {
    for (CardNumber x : a) {
      if (listHolds(b, x)) return false;
    }
    return isSet(a) || isSet(b) || (b.front() != a.back() + 1 && a.front() != b.back() + 1);
  };
  std::vector<std::vector<Cards>> combinations;
  const size_t n = melds.size();
  for (size_t i = 0; i < n; ++i) {
    combinations.push_back({melds[i]});
    for (size_t j = i + 1; j < n; ++j) {
      if (!compatible(melds[i], melds[j])) continue;
      combinations.push_back({melds[i], melds[j]});
      for (size_t k = j + 1; k < n; ++k) {
        if (compatible(melds[i], melds[k]) && compatible(melds[j], melds[k])) {
          combinations.push_back({melds[i], melds[j], melds[k]});
        }
      }
    }
  }
  int least = -1;
  Cards leftOver;
  for (const auto& combination : combinations) {
    Cards left = candidates;
    for (const Cards& meld : combination) {
      for (CardNumber x : meld) left.erase(std::remove(left.begin(), left.end(), x), left.end());
    }
    int count = 0;
    for (CardNumber x : left) count += std::min(x % 100, 10);
    if (least < 0 || count < least) {
      least = count;
      result.finalMelds = combination;
      leftOver = left;
    }
  }
  result.deadwoods.insert(result.deadwoods.end(), leftOver.begin(), leftOver.end());
  std::sort(result.finalMelds.begin(), result.finalMelds.end(),
            [](const Cards& a, const Cards& b) { return beforeInRankOrder(a[0], b[0]); });
  std::sort(result.deadwoods.begin(), result.deadwoods.end(), beforeInRankOrder);
  for (CardNumber x : result.deadwoods) result.deadwood += std::min(x % 100, 10);
  return result;
}

// Among arrangements of equal deadwood the chosen melds decide what the hand shows and what can
// be laid off, so the fast analysis must pick the same combination as the plain one. Hands are
// drawn from the aces to fives as often as from the whole deck, so that melds cross and tie.
TEST(HandAnalysisCrossCheckTest, ChoosesTheSameMeldsAsThePlainAnalysis) {
  constexpr int kHands = 20000;
  std::mt19937 generator(424242);
  Cards deck = makeFullDeck();
  Cards lowCards;
  std::copy_if(deck.begin(), deck.end(), std::back_inserter(lowCards),
               [](CardNumber c) { return c % 100 <= 5; });
  HandCalculator analysis;
  int failures = 0;
  for (int round = 0; round < kHands && failures < 5; ++round) {
    Cards& source = round % 2 == 0 ? deck : lowCards;
    std::shuffle(source.begin(), source.end(), generator);
    size_t size = std::min<size_t>(round % 3 == 0 ? 11 : round % 3 == 1 ? 10 : 3 + round % 9,
                                   source.size());
    Cards hand(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
    analysis.initWithHand(hand);
    PlainAnalysis plain = analysePlainly(hand);
    if (analysis.getVecPossibleMelds() != plain.possibleMelds ||
        analysis.getVecFinalMelds() != plain.finalMelds ||
        analysis.getVecDeadwoods() != plain.deadwoods || analysis.getDeadwood() != plain.deadwood) {
      ++failures;
      ADD_FAILURE() << "different analysis of " << describe(hand);
    }
  }
}

}  // namespace
