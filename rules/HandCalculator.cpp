#include "rules/HandCalculator.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/base/Log.h"
#include "rules/RulesSettings.h"

namespace {

// Card sets are 64-bit words, bit cardIndex(card): 13 bits per suit, Diamonds lowest.
using CardSet = uint64_t;

// The aces of all four suits; shifted left by r, the cards of rank r + 1.
constexpr CardSet kRankBits = 1 | CardSet{1} << 13 | CardSet{1} << 26 | CardSet{1} << 39;
// The 13 cards of the lowest suit; shifted left by 13 x s, the cards of suit s + 1.
constexpr CardSet kSuitBits = (CardSet{1} << kRanksPerSuit) - 1;
// Card values run from 101 to 413.
constexpr int kCardValueLimit = makeCard(kSuitSpades, kRankKing) + 1;

// cardIndex of each value below kCardValueLimit, -1 for the values that are no card: one look-up
// checks the value and finds its bit.
constexpr std::array<int8_t, kCardValueLimit> kIndexOfValue = [] {
  std::array<int8_t, kCardValueLimit> table{};
  for (int value = 0; value < kCardValueLimit; ++value) {
    table[value] = static_cast<int8_t>(isValidCard(value) ? cardIndex(value) : -1);
  }
  return table;
}();

constexpr std::array<int16_t, kDeckSize> kCardOfIndex = [] {
  std::array<int16_t, kDeckSize> table{};
  for (int index = 0; index < kDeckSize; ++index) {
    table[index] = static_cast<int16_t>(makeCard(index / kRanksPerSuit + 1,
                                                 index % kRanksPerSuit + 1));
  }
  return table;
}();

// Bit k of card i's deadwood points (1 to 10) as bit i of mask k: points of a set are the
// weighted counts of its cards in the four masks.
constexpr std::array<CardSet, 4> kPointBitMasks = [] {
  std::array<CardSet, 4> masks{};
  for (int index = 0; index < kDeckSize; ++index) {
    int points = cardDeadwood(makeCard(index / kRanksPerSuit + 1, index % kRanksPerSuit + 1));
    for (int k = 0; k < 4; ++k) {
      if (points >> k & 1) masks[k] |= CardSet{1} << index;
    }
  }
  return masks;
}();

// -1 when the value is not a card.
inline int indexOfValue(CardNumber value) {
  return static_cast<unsigned>(value) < static_cast<unsigned>(kCardValueLimit)
             ? kIndexOfValue[value]
             : -1;
}

inline CardNumber cardOfIndex(int index) { return kCardOfIndex[index]; }

inline bool holds(CardSet cards, CardNumber value) {
  int index = indexOfValue(value);
  return index >= 0 && (cards >> index & 1) != 0;
}

// Number of cards in the set. arm64 has a population count instruction, and so has every x86-64
// processor of Android's x86-64 ABI (its compilers enable it by default); the desktop x86-64
// baseline does not guarantee one, and there the builtin would become a library call, so a
// branch-free bit count stands in.
inline int countCards(CardSet cards) {
#if defined(__POPCNT__) || defined(__aarch64__) || defined(__ARM_NEON)
  return __builtin_popcountll(cards);
#else
  cards = cards - ((cards >> 1) & 0x5555555555555555ULL);
  cards = (cards & 0x3333333333333333ULL) + ((cards >> 2) & 0x3333333333333333ULL);
  cards = (cards + (cards >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((cards * 0x0101010101010101ULL) >> 56);
#endif
}

inline int lowestIndex(CardSet cards) { return __builtin_ctzll(cards); }
inline int highestIndex(CardSet cards) { return 63 - __builtin_clzll(cards); }

// Calls fn(index) for every set bit, lowest first (number order).
template <typename Fn>
inline void forEachCard(CardSet cards, Fn fn) {
  while (cards != 0) {
    int index = lowestIndex(cards);
    cards &= cards - 1;
    fn(index);
  }
}

inline int pointsOf(CardSet cards) {
  return countCards(cards & kPointBitMasks[0]) + 2 * countCards(cards & kPointBitMasks[1]) +
         4 * countCards(cards & kPointBitMasks[2]) + 8 * countCards(cards & kPointBitMasks[3]);
}

// The ranks (bit r for rank r + 1) of which the set holds a card.
inline unsigned ranksOf(CardSet cards) {
  return static_cast<unsigned>((cards | cards >> 13 | cards >> 26 | cards >> 39) & kSuitBits);
}

// Where a card index stands in rank order: by rank, then by suit.
inline int rankOrderPosition(int index) {
  return (index % kRanksPerSuit) * kSuitCount + index / kRanksPerSuit;
}

std::vector<CardNumber> cardsOf(CardSet cards) {
  std::vector<CardNumber> list;
  list.reserve(static_cast<size_t>(countCards(cards)));
  forEachCard(cards, [&](int index) { list.push_back(cardOfIndex(index)); });
  return list;
}

int normalizedMode(int mode, const char* what) {
  if (mode == 0 || mode == 1) {
    return mode;
  }
  eng::log("HandCalculator: %s %d is unknown; using 0", what, mode);
  return 0;
}

// Suits in the by-suit display order: Hearts, Diamonds, Clubs, Spades.
constexpr int kSuitsForDisplay[kSuitCount] = {kSuitHearts, kSuitDiamonds, kSuitClubs, kSuitSpades};

// Cards with their copies beyond the first, as the analysis and the best discard take them.
struct TakenCards {
  CardSet distinct = 0;
  CardSet repeated = 0;
};

// Adds the valid values to taken, logging every value that is not a card; onCopy(index) for each
// copy of a card already taken.
template <typename OnCopy>
TakenCards takeValidCards(const std::vector<CardNumber>& hand, OnCopy onCopy) {
  TakenCards taken;
  for (CardNumber value : hand) {
    int index = indexOfValue(value);
    if (index < 0) {
      eng::log("HandCalculator: %d is not a card; left out of the analysis", value);
      continue;
    }
    CardSet bit = CardSet{1} << index;
    if (taken.distinct & bit) {
      taken.repeated |= bit;
      onCopy(index);
    } else {
      taken.distinct |= bit;
    }
  }
  return taken;
}

}  // namespace

// The most possible melds of any hand, the whole deck: five sets of each of the 13 ranks, and in
// each suit the (13 - 2) x (13 - 1) / 2 runs of three cards or more.
struct HandCalculator::MeldList {
  static constexpr int kCapacity =
      kRanksPerSuit * 5 + kSuitCount * (kRanksPerSuit - 2) * (kRanksPerSuit - 1) / 2;
  // Left uninitialised: only the first count are written and read.
  MeldShape melds[kCapacity];
  int count = 0;

  void add(CardSet cards, bool isRun) {
    melds[count++] = {cards, static_cast<int16_t>(pointsOf(cards)),
                      static_cast<int16_t>(cardOfIndex(lowestIndex(cards))),
                      static_cast<int16_t>(cardOfIndex(highestIndex(cards))), isRun};
  }
};

std::unique_ptr<HandCalculator> HandCalculator::createWithHand(std::vector<CardNumber> hand) {
  auto calculator = std::make_unique<HandCalculator>();
  calculator->initWithHand(std::move(hand));
  return calculator;
}

bool HandCalculator::initWithHand(std::vector<CardNumber> hand) {
  takeCards(hand);
  analyse();
  return true;
}

void HandCalculator::takeCards(const std::vector<CardNumber>& hand) {
  forEachCard(repeatedCards, [&](int index) { extraCopies[index] = 0; });
  TakenCards taken = takeValidCards(hand, [&](int index) { ++extraCopies[index]; });
  handCards = taken.distinct;
  repeatedCards = taken.repeated;
  forEachCard(repeatedCards, [&](int index) {
    for (int copy = 0; copy < extraCopies[index]; ++copy) {
      eng::log("HandCalculator: card %d appears more than once; the copy counts as deadwood",
               cardOfIndex(index));
    }
  });
}

void HandCalculator::analyse() {
  setCandidateCards = findSetCandidates(handCards);
  runCandidateCards = findRunCandidates(handCards);
  const CardSet candidates = setCandidateCards | runCandidateCards;
  deadwoodCards = handCards & ~candidates;
  finalMeldCount = 0;
  if (candidates != 0) {
    MeldList melds;
    listPossibleMelds(setCandidateCards, runCandidateCards, melds);
    Combination chosen = chooseCombination(melds, pointsOf(candidates));
    CardSet melded = 0;
    for (int m = 0; m < chosen.count; ++m) {
      // Arranged as they come: ordered by their first card in rank order.
      CardSet meld = melds.melds[chosen.melds[m]].cards;
      int position = rankOrderPosition(lowestIndex(meld));
      int at = finalMeldCount++;
      while (at > 0 && rankOrderPosition(lowestIndex(finalMelds[at - 1])) > position) {
        finalMelds[at] = finalMelds[at - 1];
        --at;
      }
      finalMelds[at] = meld;
      melded |= meld;
    }
    deadwoodCards |= candidates & ~melded;
  }
  calculateCountDeadwood();
}

uint64_t HandCalculator::findSetCandidates(uint64_t hand) {
  // A rank with three or four suits: three of the four suits' rank bits at once.
  const CardSet d = hand & kSuitBits;
  const CardSet c = hand >> 13 & kSuitBits;
  const CardSet h = hand >> 26 & kSuitBits;
  const CardSet s = hand >> 39 & kSuitBits;
  const CardSet ranks = (d & c & (h | s)) | (h & s & (d | c));
  // The rank bits repeated in every suit; the 13-bit copies cannot carry into each other.
  return hand & (ranks * kRankBits);
}

uint64_t HandCalculator::findRunCandidates(uint64_t hand) {
  // Shifts must not carry a neighbour across suits.
  constexpr CardSet kNotAce = ~kRankBits;
  constexpr CardSet kNotAceOrTwo = ~(kRankBits | kRankBits << 1);
  constexpr CardSet kNotKing = ~(kRankBits << 12);
  constexpr CardSet kNotQueenOrKing = ~(kRankBits << 11 | kRankBits << 12);
  CardSet below1 = (hand << 1) & kNotAce;
  CardSet below2 = (hand << 2) & kNotAceOrTwo;
  CardSet above1 = (hand >> 1) & kNotKing;
  CardSet above2 = (hand >> 2) & kNotQueenOrKing;
  return hand & ((below2 & below1) | (below1 & above1) | (above1 & above2));
}

void HandCalculator::listPossibleMelds(uint64_t setCandidates, uint64_t runCandidates,
                                       MeldList& melds) {
  melds.count = 0;
  // Sets, by the rank of the lowest-valued candidate first; a four-card set is followed by its
  // three-card subsets without its 4th, 3rd, 2nd and 1st card.
  unsigned ranksDone = 0;
  forEachCard(setCandidates, [&](int index) {
    int rank = index % kRanksPerSuit;
    if (ranksDone >> rank & 1) {
      return;
    }
    ranksDone |= 1u << rank;
    CardSet group = setCandidates & (kRankBits << rank);
    melds.add(group, false);
    if (group == (kRankBits << rank)) {
      for (int dropped = kSuitCount - 1; dropped >= 0; --dropped) {
        melds.add(group & ~(CardSet{1} << (dropped * kRanksPerSuit + rank)), false);
      }
    }
  });

  // Runs: each maximal run, then its contiguous sub-runs from the longest down to three cards,
  // lowest start first.
  forEachCard(runCandidates, [&](int start) {
    bool startsRun = start % kRanksPerSuit == 0 || !(runCandidates >> (start - 1) & 1);
    if (!startsRun) {
      return;
    }
    int length = 1;
    while ((start + length) % kRanksPerSuit != 0 && (runCandidates >> (start + length) & 1)) {
      ++length;
    }
    for (int len = length; len >= 3; --len) {
      CardSet span = (CardSet{1} << len) - 1;
      for (int from = start; from + len <= start + length; ++from) {
        melds.add(span << from, true);
      }
    }
  });
}

inline bool HandCalculator::areCompatible(const MeldShape& a, const MeldShape& b) {
  if (a.cards & b.cards) {
    return false;
  }
  // Two runs that join end to end are left out: their union is itself a possible meld.
  bool joined = a.isRun && b.isRun && (a.highest + 1 == b.lowest || b.highest + 1 == a.lowest);
  return !joined;
}

HandCalculator::Combination HandCalculator::chooseCombination(const MeldList& list,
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
  const MeldShape* melds = list.melds;
  const int n = list.count;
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
        if (areCompatible(melds[i], melds[k]) && areCompatible(melds[j], melds[k]) &&
            consider(afterJ - melds[k].points, 3, i, j, k)) {
          return best;
        }
      }
    }
  }
  if (n == 0) {
    best.deadwood = candidatePoints;
  }
  return best;
}

int HandCalculator::minimumDeadwood(uint64_t hand) {
  CardSet setCandidates = findSetCandidates(hand);
  CardSet runCandidates = findRunCandidates(hand);
  CardSet candidates = setCandidates | runCandidates;
  int loose = pointsOf(hand & ~candidates);
  if (candidates == 0) {
    return loose;
  }
  MeldList melds;
  listPossibleMelds(setCandidates, runCandidates, melds);
  return loose + chooseCombination(melds, pointsOf(candidates)).deadwood;
}

int HandCalculator::repeatedPoints() const {
  int sum = 0;
  forEachCard(repeatedCards, [&](int index) {
    sum += extraCopies[index] * cardDeadwood(cardOfIndex(index));
  });
  return sum;
}

void HandCalculator::calculateCountDeadwood() {
  deadwood = pointsOf(deadwoodCards) + repeatedPoints();
}

void HandCalculator::appendCopies(int index, uint64_t cards, bool withCopies,
                                  std::vector<CardNumber>& out) const {
  int copies = static_cast<int>(cards >> index & 1) + (withCopies ? extraCopies[index] : 0);
  out.insert(out.end(), static_cast<size_t>(copies), cardOfIndex(index));
}

void HandCalculator::appendInNumberOrder(uint64_t cards, bool withCopies,
                                         std::vector<CardNumber>& out) const {
  forEachCard(cards | (withCopies ? repeatedCards : 0),
              [&](int index) { appendCopies(index, cards, withCopies, out); });
}

void HandCalculator::appendInRankOrder(uint64_t cards, bool withCopies,
                                       std::vector<CardNumber>& out) const {
  const CardSet listed = cards | (withCopies ? repeatedCards : 0);
  for (unsigned ranks = ranksOf(listed); ranks != 0; ranks &= ranks - 1) {
    forEachCard(listed & (kRankBits << __builtin_ctz(ranks)),
                [&](int index) { appendCopies(index, cards, withCopies, out); });
  }
}

void HandCalculator::appendBySuit(uint64_t cards, bool withCopies,
                                  std::vector<CardNumber>& out) const {
  const CardSet listed = cards | (withCopies ? repeatedCards : 0);
  for (int suit : kSuitsForDisplay) {
    forEachCard(listed & (kSuitBits << ((suit - 1) * kRanksPerSuit)),
                [&](int index) { appendCopies(index, cards, withCopies, out); });
  }
}

std::vector<CardNumber> HandCalculator::getVecDeadwoods() const {
  std::vector<CardNumber> list;
  appendInRankOrder(deadwoodCards, true, list);
  return list;
}

std::vector<std::vector<CardNumber>> HandCalculator::getVecFinalMelds() const {
  std::vector<std::vector<CardNumber>> melds;
  melds.reserve(static_cast<size_t>(finalMeldCount));
  for (int m = 0; m < finalMeldCount; ++m) {
    melds.push_back(cardsOf(finalMelds[m]));
  }
  return melds;
}

std::vector<std::vector<CardNumber>> HandCalculator::getVecPossibleMelds() const {
  std::vector<std::vector<CardNumber>> list;
  if ((setCandidateCards | runCandidateCards) == 0) {
    return list;
  }
  MeldList melds;
  listPossibleMelds(setCandidateCards, runCandidateCards, melds);
  list.reserve(static_cast<size_t>(melds.count));
  for (int m = 0; m < melds.count; ++m) {
    list.push_back(cardsOf(melds.melds[m].cards));
  }
  return list;
}

std::vector<CardNumber> HandCalculator::getVecHand() const {
  std::vector<CardNumber> list;
  appendInNumberOrder(handCards, true, list);
  return list;
}

CardNumber HandCalculator::getMaxDeadWoodCard() const {
  const CardSet listed = deadwoodCards | repeatedCards;
  if (listed == 0) {
    return kNoCard;
  }
  const int rank = 31 - __builtin_clz(ranksOf(listed));
  return cardOfIndex(lowestIndex(listed & (kRankBits << rank)));
}

std::vector<CardNumber> HandCalculator::getArrangedHandWithSetting() const {
  const RulesSettings* settings = RulesSettings::getInstance();
  return getArrangedHandWithSetting(settings->getMeldsMode(), settings->getSortByMode());
}

std::vector<CardNumber> HandCalculator::getArrangedHandWithSetting(int meldsMode,
                                                                   int sortMode) const {
  meldsMode = normalizedMode(meldsMode, "melds mode");
  sortMode = normalizedMode(sortMode, "sort mode");
  std::vector<CardNumber> arranged;
  if (meldsMode == kWholeHand) {
    if (sortMode == kSortBySuit) {
      appendBySuit(handCards, true, arranged);
    } else {
      appendInRankOrder(handCards, true, arranged);
    }
    return arranged;
  }
  for (int m = 0; m < finalMeldCount; ++m) {
    appendInNumberOrder(finalMelds[m], false, arranged);
  }
  if (sortMode == kSortBySuit) {
    appendBySuit(deadwoodCards, true, arranged);
  } else {
    appendInRankOrder(deadwoodCards, true, arranged);
  }
  return arranged;
}

std::vector<CardNumber> HandCalculator::getArrangedHand() const {
  return getArrangedHandWithSetting(kMeldsFirst, kSortByRank);
}

bool HandCalculator::doesBelongToSet(CardNumber card) const {
  const int rank = cardRank(card);
  if (rank < kRankAce || rank > kRankKing) {
    return false;
  }
  const CardSet ofRank = kRankBits << (rank - 1);
  int count = countCards(handCards & ofRank);
  forEachCard(repeatedCards & ofRank, [&](int index) { count += extraCopies[index]; });
  return count >= 3;
}

bool HandCalculator::doesBelongToRun(CardNumber card) const {
  bool below2 = holds(handCards, card - 2);
  bool below1 = holds(handCards, card - 1);
  bool above1 = holds(handCards, card + 1);
  bool above2 = holds(handCards, card + 2);
  return (below2 && below1) || (below1 && above1) || (above1 && above2);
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

// The validity check lets callers ask for card - 2 or card + 2 without checking the range; a value
// that is no card is simply not held.
bool listHolds(const std::vector<CardNumber>& list, CardNumber card) {
  return isValidCard(card) && std::find(list.begin(), list.end(), card) != list.end();
}

}  // namespace

bool HandCalculator::doesBelongToSet(CardNumber card, const std::vector<CardNumber>& list) {
  return countOfRank(card, list) >= 3;
}

// Looks only at the neighbours, so the card itself need not be in the list. A list with card - 2
// and card - 1 is enough to answer true.
bool HandCalculator::doesBelongToRun(CardNumber card, const std::vector<CardNumber>& list) {
  bool below2 = listHolds(list, card - 2);
  bool below1 = listHolds(list, card - 1);
  bool above1 = listHolds(list, card + 1);
  bool above2 = listHolds(list, card + 2);
  return (below2 && below1) || (below1 && above1) || (above1 && above2);
}

// When the card is itself in the list it is one of the two, so a single partner is enough;
// otherwise two others are needed.
bool HandCalculator::possibleBelongToSet(CardNumber card, const std::vector<CardNumber>& list) {
  return countOfRank(card, list) >= 2;
}

bool HandCalculator::possibleBelongToRun(CardNumber card, const std::vector<CardNumber>& list) {
  return listHolds(list, card - 1) || listHolds(list, card + 1) || listHolds(list, card - 2) ||
         listHolds(list, card + 2);
}

BestDiscard HandCalculator::findBestDiscard(const std::vector<CardNumber>& hand) {
  int repeatedPoints = 0;
  const TakenCards taken = takeValidCards(
      hand, [&](int index) { repeatedPoints += cardDeadwood(cardOfIndex(index)); });
  const CardSet distinct = taken.distinct;
  // A card in no meld takes no part in the search: without it the least deadwood is the whole
  // hand's less its points, and so is it for a discarded copy of a repeated card.
  const CardSet candidates = findSetCandidates(distinct) | findRunCandidates(distinct);
  const bool needsWhole = (distinct & ~candidates) != 0 || taken.repeated != 0;
  const int whole = needsWhole ? minimumDeadwood(distinct) : 0;

  BestDiscard best;
  forEachCard(distinct, [&](int index) {
    const CardNumber card = cardOfIndex(index);
    const CardSet bit = CardSet{1} << index;
    const bool keepsSearch = (taken.repeated & bit) != 0 || (candidates & bit) == 0;
    const int left = keepsSearch ? whole + repeatedPoints - cardDeadwood(card)
                                 : minimumDeadwood(distinct & ~bit) + repeatedPoints;
    if (best.card == kNoCard || left < best.deadwood ||
        (left == best.deadwood && cardRank(card) > cardRank(best.card))) {
      best = {card, left};
    }
  });
  return best;
}
