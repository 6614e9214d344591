/*
 * Splits a hand into melds and deadwood by trying the combinations of up to three compatible melds
 * and keeping the first that leaves the fewest points. Cards become bits of a 64-bit set in number
 * order, so shifts and masks find the cards that can meld, and those are expanded into a list of
 * possible melds whose order decides between equal arrangements. initWithHand runs the steps in a
 * fixed order because each reads members the previous one filled, and the getters then answer for
 * the last hand given. findBestDiscard uses the same bit functions but touches none of that state.
 */
#include "tests/rules/ReferenceHandAnalysis.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "rules/HandDetail.h"

namespace {

// The card must be valid, since its index is the shift count; holds checks this first and the hand
// lists pass through keepValidCards.
constexpr uint64_t bitOf(CardNumber card) { return uint64_t{1} << cardIndex(card); }

// The aces of all four suits; shifted left by r, the cards of rank r + 1.
constexpr uint64_t kRankBits = 1 | uint64_t{1} << 13 | uint64_t{1} << 26 | uint64_t{1} << 39;

// Inverse of cardIndex: index 14 gives suit 14 / 13 + 1 = 2 and rank 14 % 13 + 1 = 2, the card
// 202.
constexpr CardNumber cardOfIndex(int index) {
  return makeCard(index / kRanksPerSuit + 1, index % kRanksPerSuit + 1);
}

bool holds(uint64_t cards, CardNumber card) {
  return isValidCard(card) && (cards & bitOf(card)) != 0;
}

// Calls fn(index) for every set bit, lowest first (number order).
template <typename Fn>
void forEachCard(uint64_t cards, Fn fn) {
  while (cards != 0) {
    int index = __builtin_ctzll(cards);
    // Clears the lowest set bit, for example 10100 becomes 10000. The loop condition matters too,
    // as __builtin_ctzll is undefined for 0.
    cards &= cards - 1;
    fn(index);
  }
}

int pointsOf(uint64_t cards) {
  int sum = 0;
  forEachCard(cards, [&](int index) { sum += cardDeadwood(cardOfIndex(index)); });
  return sum;
}

std::vector<CardNumber> cardsOf(uint64_t cards) {
  std::vector<CardNumber> list;
  forEachCard(cards, [&](int index) { list.push_back(cardOfIndex(index)); });
  return list;
}

// Leaves out (with a log line) every value that is not a card.
std::vector<CardNumber> keepValidCards(const std::vector<CardNumber>& hand) {
  std::vector<CardNumber> valid;
  valid.reserve(hand.size());
  for (CardNumber card : hand) {
    if (isValidCard(card)) {
      valid.push_back(card);
    } else {
      // The reference test compares the text after the first ": ", so that wording has to stay
      // equal to the other analyser's.
      eng::log("ReferenceHandAnalysis: %d is not a card; left out of the analysis", card);
    }
  }
  return valid;
}

// Sorts valid cards in number order (counting, since there are only 52 values); answers the
// set of distinct cards.
uint64_t sortInNumberOrder(std::vector<CardNumber>& cards) {
  int copies[kDeckSize] = {};
  uint64_t distinct = 0;
  for (CardNumber card : cards) {
    ++copies[cardIndex(card)];
    distinct |= bitOf(card);
  }
  cards.clear();
  // Rebuilds the list from the counts: 205 101 205 becomes 101 205 205, while the returned set has
  // just the two bits. Copies end up adjacent, which the callers use to spot them.
  forEachCard(distinct, [&](int index) {
    for (int copy = 0; copy < copies[index]; ++copy) {
      cards.push_back(cardOfIndex(index));
    }
  });
  return distinct;
}

// Position of a suit in the by-suit display order: Hearts, Diamonds, Clubs, Spades.
int suitDisplayPosition(CardNumber card) {
  switch (cardSuit(card)) {
    case kSuitHearts: return 0;
    case kSuitDiamonds: return 1;
    case kSuitClubs: return 2;
    default: return 3;
  }
}

std::vector<CardNumber> sortedBySuit(std::vector<CardNumber> cards) {
  // Ties can only be identical cards, so it does not matter that std::sort is not stable.
  std::sort(cards.begin(), cards.end(), [](CardNumber a, CardNumber b) {
    int sa = suitDisplayPosition(a);
    int sb = suitDisplayPosition(b);
    return sa < sb || (sa == sb && a < b);
  });
  return cards;
}

std::vector<CardNumber> sortedByRank(std::vector<CardNumber> cards) {
  std::sort(cards.begin(), cards.end(), sortCardNumFunction);
  return cards;
}

int normalizedMode(int mode, const char* what) {
  if (mode == 0 || mode == 1) {
    return mode;
  }
  eng::log("ReferenceHandAnalysis: %s %d is unknown; using 0", what, mode);
  return 0;
}

}  // namespace

// Everything an earlier hand left must be cleared first, because later steps return early when
// nothing can meld and would otherwise leave old shapes or melds in place. A chosen count of 0
// means no meld was picked. An empty hand is accepted and ends with no melds and no deadwood.
bool ReferenceHandAnalysis::initWithHand(std::vector<CardNumber> hand) {
  vecCandidates.clear();
  vecSetCandidates.clear();
  vecRunCandidates.clear();
  vecPossibleMelds.clear();
  meldShapes.clear();
  vecFinalMelds.clear();
  vecDeadwoods.clear();
  chosen = {{-1, -1, -1}, 0, 0};
  vecHand = keepValidCards(hand);

  initialSort();
  createPossibleMelds();
  createHandDetails();
  createFinalMeldsAndDeadwoods();
  arrangeFinalMeldsAndDeadwoods();
  calculateCountDeadwood();
  return true;
}

// Sorts the hand and sends each card to the candidate lists or straight to the deadwood. A bit set
// cannot hold a card twice, so only the first copy may meld: of three 205s, one is classified and
// two become deadwood here.
void ReferenceHandAnalysis::initialSort() {
  uint64_t distinct = sortInNumberOrder(vecHand);
  setCandidateCards = findSetCandidates(distinct);
  runCandidateCards = findRunCandidates(distinct);

  CardNumber previous = kNoCard;
  for (CardNumber card : vecHand) {
    bool repeated = card == previous;
    previous = card;
    if (repeated) {
      eng::log("ReferenceHandAnalysis: card %d appears more than once; the copy counts as deadwood", card);
      vecDeadwoods.push_back(card);
      continue;
    }
    bool forSet = holds(setCandidateCards, card);
    bool forRun = holds(runCandidateCards, card);
    if (forSet) {
      vecSetCandidates.push_back(card);
    }
    if (forRun) {
      vecRunCandidates.push_back(card);
    }
    if (forSet || forRun) {
      vecCandidates.push_back(card);
    } else {
      vecDeadwoods.push_back(card);
    }
  }
}

// Keeps the cards whose rank is held in at least three suits. With 107 207 307 in the hand, rank 6
// of the loop masks out three bits and all three are kept.
uint64_t ReferenceHandAnalysis::findSetCandidates(uint64_t hand) {
  uint64_t result = 0;
  for (int rank = 0; rank < kRanksPerSuit; ++rank) {
    uint64_t ofRank = hand & (kRankBits << rank);
    if (__builtin_popcountll(ofRank) >= 3) {
      result |= ofRank;
    }
  }
  return result;
}

// Shifting left by one puts a bit on each card whose lower neighbour is held; shifting right does
// the same for the upper neighbour. A card qualifies as the top, middle or bottom of three in a
// row. Without the masks, 113 (index 12) would shift onto index 13 and pass as the lower neighbour
// of 201.
uint64_t ReferenceHandAnalysis::findRunCandidates(uint64_t hand) {
  // Shifts must not carry a neighbour across suits.
  constexpr uint64_t kNotAce = ~kRankBits;
  constexpr uint64_t kNotAceOrTwo = ~(kRankBits | kRankBits << 1);
  constexpr uint64_t kNotKing = ~(kRankBits << 12);
  constexpr uint64_t kNotQueenOrKing = ~(kRankBits << 11 | kRankBits << 12);
  uint64_t below1 = (hand << 1) & kNotAce;
  uint64_t below2 = (hand << 2) & kNotAceOrTwo;
  uint64_t above1 = (hand >> 1) & kNotKing;
  uint64_t above2 = (hand >> 2) & kNotQueenOrKing;
  return hand & ((below2 & below1) | (below1 & above1) | (above1 & above2));
}

// Fills melds in an order that is part of the result: chooseCombination keeps the earliest of
// equal choices, so reordering sets, runs or sub-runs can change which melds a hand shows.
void ReferenceHandAnalysis::listPossibleMelds(uint64_t setCandidates, uint64_t runCandidates,
                                       std::vector<MeldShape>& melds) {
  melds.clear();
  auto addMeld = [&](uint64_t cards, bool isRun) {
    int lowest = __builtin_ctzll(cards);
    int highest = 63 - __builtin_clzll(cards);
    melds.push_back({cards, pointsOf(cards), cardOfIndex(lowest), cardOfIndex(highest), isRun});
  };

  // Sets, by the rank of the lowest-valued candidate first; a four-card set is followed by its
  // three-card subsets without its 4th, 3rd, 2nd and 1st card.
  bool rankDone[kRanksPerSuit] = {};
  forEachCard(setCandidates, [&](int index) {
    int rank = index % kRanksPerSuit;
    if (rankDone[rank]) {
      return;
    }
    rankDone[rank] = true;
    uint64_t group = setCandidates & (kRankBits << rank);
    addMeld(group, false);
    if (group == (kRankBits << rank)) {
      for (int dropped = kSuitCount - 1; dropped >= 0; --dropped) {
        addMeld(group & ~(uint64_t{1} << (dropped * kRanksPerSuit + rank)), false);
      }
    }
  });

  // Runs: each maximal run, then its contiguous sub-runs from the longest down to three cards,
  // lowest start first.
  forEachCard(runCandidates, [&](int start) {
    bool startsRun = start % kRanksPerSuit == 0 || !(runCandidates & (uint64_t{1} << (start - 1)));
    if (!startsRun) {
      return;
    }
    int length = 1;
    // The remainder test ends a run at the king, so 111 112 113 stops at length 3 even when 201 is
    // held.
    while ((start + length) % kRanksPerSuit != 0 &&
           (runCandidates & (uint64_t{1} << (start + length)))) {
      ++length;
    }
    // Each stretch has at least three cards, because findRunCandidates keeps whole triples. A run
    // of 105 to 108 gives 105-108, then 105-107 and 106-108.
    for (int len = length; len >= 3; --len) {
      uint64_t span = (uint64_t{1} << len) - 1;
      for (int from = start; from + len <= start + length; ++from) {
        addMeld(span << from, true);
      }
    }
  });
}

bool ReferenceHandAnalysis::areCompatible(const MeldShape& a, const MeldShape& b) {
  if (a.cards & b.cards) {
    return false;
  }
  // Two runs that join end to end are left out: their union is itself a possible meld.
  bool joined = a.isRun && b.isRun && (a.highest + 1 == b.lowest || b.highest + 1 == a.lowest);
  return !joined;
}

// Subtracts the points of one, two or three melds from those of all candidates. For 101 102 103
// 207 307 407 the total is 27: the set of sevens comes first and leaves 6, then adding the run
// leaves 0 and the search stops. Cards beyond three melds count as deadwood. The result holds
// indices into melds, with -1 for unused places.
ReferenceHandAnalysis::Combination ReferenceHandAnalysis::chooseCombination(const std::vector<MeldShape>& melds,
                                                              int candidatePoints) {
  Combination best = {{-1, -1, -1}, 0, INT_MAX};
  // Only a strictly smaller count replaces the choice, so the earliest of equal counts wins and
  // nothing after a count of 0 can win.
  auto consider = [&](int deadwood, int count, int i, int j, int k) {
    if (deadwood < best.deadwood) {
      best = {{i, j, k}, count, deadwood};
    }
    return best.deadwood == 0;
  };
  int n = static_cast<int>(melds.size());
  for (int i = 0; i < n; ++i) {
    int afterI = candidatePoints - melds[i].points;
    if (consider(afterI, 1, i, -1, -1)) {
      return best;
    }
    for (int j = i + 1; j < n; ++j) {
      if (!areCompatible(melds[i], melds[j])) {
        continue;
      }
      int afterJ = afterI - melds[j].points;
      if (consider(afterJ, 2, i, j, -1)) {
        return best;
      }
      for (int k = j + 1; k < n; ++k) {
        // consider must come last in this condition, since it may record the combination as the
        // best one.
        if (areCompatible(melds[i], melds[k]) && areCompatible(melds[j], melds[k]) &&
            consider(afterJ - melds[k].points, 3, i, j, k)) {
          return best;
        }
      }
    }
  }
  // Without melds consider never ran, so INT_MAX has to be replaced before a caller adds to it.
  if (n == 0) {
    best.deadwood = candidatePoints;
  }
  return best;
}

// Finds only the points, without building card lists. Cards outside both candidate sets can join
// no meld, so their points are added as they are. The melds vector is working space that gets
// overwritten.
int ReferenceHandAnalysis::minimumDeadwood(uint64_t hand, std::vector<MeldShape>& melds) {
  uint64_t setCandidates = findSetCandidates(hand);
  uint64_t runCandidates = findRunCandidates(hand);
  uint64_t candidates = setCandidates | runCandidates;
  int loose = pointsOf(hand & ~candidates);
  if (candidates == 0) {
    return loose;
  }
  listPossibleMelds(setCandidates, runCandidates, melds);
  return loose + chooseCombination(melds, pointsOf(candidates)).deadwood;
}

void ReferenceHandAnalysis::createPossibleMelds() {
  if (vecCandidates.empty()) {
    return;
  }
  listPossibleMelds(setCandidateCards, runCandidateCards, meldShapes);
  vecPossibleMelds.reserve(meldShapes.size());
  for (const MeldShape& meld : meldShapes) {
    // Keeps the order of meldShapes, because createFinalMeldsAndDeadwoods uses the chosen indices
    // on this list.
    vecPossibleMelds.push_back(cardsOf(meld.cards));
  }
}

void ReferenceHandAnalysis::createHandDetails() {
  if (meldShapes.empty()) {
    return;
  }
  // vecCandidates holds each card once, so its sum matches the points that the shapes subtract.
  chosen = chooseCombination(meldShapes, sumDeadwood(vecCandidates));
}

void ReferenceHandAnalysis::createFinalMeldsAndDeadwoods() {
  if (chosen.count == 0) {
    return;
  }
  std::vector<std::vector<CardNumber>> melds;
  for (int m = 0; m < chosen.count; ++m) {
    melds.push_back(vecPossibleMelds[chosen.melds[m]]);
  }
  HandDetail detail;
  detail.initHandWithMelds(vecCandidates, std::move(melds));
  vecFinalMelds = detail.getVecMelds();
  std::vector<CardNumber> left = detail.getVecDeadwoods();
  // Appends rather than assigns, as initialSort has already put the loose cards and copies here.
  vecDeadwoods.insert(vecDeadwoods.end(), left.begin(), left.end());
}

// getArrangedHandWithSetting returns the deadwood in this order when sorting by rank, without
// sorting again.
void ReferenceHandAnalysis::arrangeFinalMeldsAndDeadwoods() {
  std::sort(vecFinalMelds.begin(), vecFinalMelds.end(), sortMeldFunction);
  std::sort(vecDeadwoods.begin(), vecDeadwoods.end(), sortCardNumFunction);
}

// Sums the final list and not chosen.deadwood, which covers the candidates alone and misses loose
// cards and copies.
void ReferenceHandAnalysis::calculateCountDeadwood() { deadwood = sumDeadwood(vecDeadwoods); }

// Picks by rank, not points, so a king goes before a ten though both count 10. Among equal ranks
// the first in the sorted deadwood wins; without deadwood the answer is kNoCard.
CardNumber ReferenceHandAnalysis::getMaxDeadWoodCard() const {
  CardNumber best = kNoCard;
  for (CardNumber card : vecDeadwoods) {
    if (best == kNoCard || cardRank(card) > cardRank(best)) {
      best = card;
    }
  }
  return best;
}

std::vector<CardNumber> ReferenceHandAnalysis::getArrangedHandWithSetting(int meldsMode,
                                                                          int sortMode) const {
  meldsMode = normalizedMode(meldsMode, "melds mode");
  sortMode = normalizedMode(sortMode, "sort mode");
  if (meldsMode == kWholeHand) {
    return sortMode == kSortBySuit ? sortedBySuit(vecHand) : sortedByRank(vecHand);
  }
  std::vector<CardNumber> arranged;
  arranged.reserve(vecHand.size());
  for (const auto& meld : vecFinalMelds) {
    arranged.insert(arranged.end(), meld.begin(), meld.end());
  }
  std::vector<CardNumber> rest = sortMode == kSortBySuit ? sortedBySuit(vecDeadwoods) : vecDeadwoods;
  arranged.insert(arranged.end(), rest.begin(), rest.end());
  return arranged;
}

std::vector<CardNumber> ReferenceHandAnalysis::getArrangedHand() const {
  return getArrangedHandWithSetting(kMeldsFirst, kSortByRank);
}

namespace {

int countOfRank(CardNumber card, const std::vector<CardNumber>& list) {
  int count = 0;
  for (CardNumber other : list) {
    if (isValidCard(other) && cardRank(other) == cardRank(card)) {
      ++count;
    }
  }
  return count;
}

bool listHolds(const std::vector<CardNumber>& list, CardNumber card) {
  return isValidCard(card) && std::find(list.begin(), list.end(), card) != list.end();
}

}  // namespace

// The card itself need not be in the list: 107 is answered yes when 207 307 407 are there.
bool ReferenceHandAnalysis::doesBelongToSet(CardNumber card, const std::vector<CardNumber>& list) {
  return countOfRank(card, list) >= 3;
}

// Looks up only the neighbours, and listHolds refuses numbers that are not cards, so 113 finds
// nothing at 114 and a run never passes from king to ace.
bool ReferenceHandAnalysis::doesBelongToRun(CardNumber card, const std::vector<CardNumber>& list) {
  bool below2 = listHolds(list, card - 2);
  bool below1 = listHolds(list, card - 1);
  bool above1 = listHolds(list, card + 1);
  bool above2 = listHolds(list, card + 2);
  return (below2 && below1) || (below1 && above1) || (above1 && above2);
}

// Tries each distinct card as the throw and works out the least deadwood of the rest. An empty
// hand returns the default result.
BestDiscard ReferenceHandAnalysis::findBestDiscard(std::vector<CardNumber> hand) {
  std::vector<CardNumber> cards = keepValidCards(hand);
  uint64_t distinct = sortInNumberOrder(cards);
  // Every copy after the first is deadwood whatever melds are chosen, so these points are summed
  // once for all tries.
  int repeatedPoints = 0;
  for (size_t i = 1; i < cards.size(); ++i) {
    if (cards[i] == cards[i - 1]) {
      repeatedPoints += cardDeadwood(cards[i]);
    }
  }

  BestDiscard best;
  std::vector<MeldShape> scratch;
  scratch.reserve(64);
  for (size_t i = 0; i < cards.size(); ++i) {
    CardNumber card = cards[i];
    if (i > 0 && cards[i - 1] == card) {
      continue;  // the same discard as the copy before it
    }
    bool hasCopy = i + 1 < cards.size() && cards[i + 1] == card;
    // Throwing one of several copies leaves the distinct set as it was and only drops that copy's
    // points. For 101 102 103 205 205, throwing 205 leaves 5 + 5 - 5 = 5, while throwing 101
    // breaks the run and leaves 10 + 5 = 15.
    int left = hasCopy ? minimumDeadwood(distinct, scratch) + repeatedPoints - cardDeadwood(card)
                       : minimumDeadwood(distinct & ~bitOf(card), scratch) + repeatedPoints;
    // On equal deadwood the higher rank is thrown; if the ranks are equal too, the lower card
    // number stays chosen because it was tried first.
    if (best.card == kNoCard || left < best.deadwood ||
        (left == best.deadwood && cardRank(card) > cardRank(best.card))) {
      best = {card, left};
    }
  }
  return best;
}
