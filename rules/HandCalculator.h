#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/CardNumber.h"

// The discard of an 11-card hand that leaves the least deadwood, and that deadwood.
struct BestDiscard {
  // kNoCard for an empty hand.
  CardNumber card = kNoCard;
  // Deadwood points of the hand without that card.
  int deadwood = 0;
};

// Meld and deadwood analysis of one hand: every set and run the hand could form, every
// combination of up to three compatible melds, and the earliest combination that leaves the
// least deadwood. Build one from a hand and ask it questions; a changed hand needs a new analysis,
// which initWithHand makes on the same object as well (nothing of the earlier hand stays).
//
// The analysis keeps cards as bit sets (bit cardIndex(card)) in fixed storage and allocates
// nothing; the lists of the getters are built when asked for.
//
// Display order settings: melds mode 0 melds first, 1 the whole hand sorted; sort mode 0 by
// rank, 1 by suit (Hearts, Diamonds, Clubs, Spades). Other values count as 0.
class HandCalculator {
 public:
  static constexpr int kMeldsFirst = 0;
  static constexpr int kWholeHand = 1;
  static constexpr int kSortByRank = 0;
  static constexpr int kSortBySuit = 1;

  // Allocates and analyses the hand.
  static std::unique_ptr<HandCalculator> createWithHand(std::vector<CardNumber> hand);

  HandCalculator() = default;
  virtual ~HandCalculator() = default;

  // Analyses the hand (any number of cards). Values that are not cards are left out with a log
  // line; a repeated card can meld only once, its other copies count as deadwood. Always true.
  virtual bool initWithHand(std::vector<CardNumber> hand);

  // Deadwood points of the chosen arrangement.
  int getDeadwood() const { return deadwood; }
  // The cards outside the chosen melds, in rank order.
  std::vector<CardNumber> getVecDeadwoods() const;
  // The chosen melds, ordered by their first card in rank order; each meld in number order.
  std::vector<std::vector<CardNumber>> getVecFinalMelds() const;
  // Every set and run the hand could form, sets first, in the order they are combined.
  std::vector<std::vector<CardNumber>> getVecPossibleMelds() const;
  // The analysed cards in number order.
  std::vector<CardNumber> getVecHand() const;
  // The deadwood card to throw first: the highest rank, among equal ranks the lowest value;
  // kNoCard without deadwood.
  CardNumber getMaxDeadWoodCard() const;
  // The hand in display order by the installed settings (RulesSettings).
  std::vector<CardNumber> getArrangedHandWithSetting() const;
  // The hand in display order for the given modes.
  std::vector<CardNumber> getArrangedHandWithSetting(int meldsMode, int sortMode) const;
  // The final melds followed by the deadwood cards.
  std::vector<CardNumber> getArrangedHand() const;
  // Recomputes deadwood from the deadwood cards.
  void calculateCountDeadwood();

  // The analysed hand holds at least three cards of the card's rank (the card counts when it
  // is in the hand).
  bool doesBelongToSet(CardNumber card) const;
  // The analysed hand holds two cards that make a run of three with the card.
  bool doesBelongToRun(CardNumber card) const;

  // The list holds at least three cards of the card's rank (the card counts when in the list).
  static bool doesBelongToSet(CardNumber card, const std::vector<CardNumber>& list);
  // The list holds card-2 and card-1, or card-1 and card+1, or card+1 and card+2.
  static bool doesBelongToRun(CardNumber card, const std::vector<CardNumber>& list);
  // The list holds at least two cards of the card's rank.
  static bool possibleBelongToSet(CardNumber card, const std::vector<CardNumber>& list);
  // The list holds card-1, card+1, card-2 or card+2.
  static bool possibleBelongToRun(CardNumber card, const std::vector<CardNumber>& list);

  // For an 11-card hand (any size works): the one card whose removal leaves the least deadwood,
  // the minimum over every one-card removal. A discard may break a meld, which the analysis of
  // all eleven cards never does, so this finds gins and knocks that analysis misses. Among
  // discards that leave the same deadwood: the highest rank, then the lowest value. Values that
  // are not cards are left out as in initWithHand.
  static BestDiscard findBestDiscard(const std::vector<CardNumber>& hand);

 private:
  // Melds a combination holds at most: eleven cards cannot hold four disjoint melds.
  static constexpr int kMaxCombinedMelds = 3;

  // A possible meld as a set of card bits, for fast combining.
  struct MeldShape {
    // The meld's cards as bits.
    uint64_t cards;
    // Deadwood points the meld takes out of the hand.
    int16_t points;
    // Its lowest and highest card in number order (a run's ends).
    int16_t lowest;
    int16_t highest;
    // A run, else a set.
    bool isRun;
  };
  struct MeldList;
  // A combination of up to three possible melds (indices) and the deadwood it leaves.
  struct Combination {
    // Indices into the possible melds; the first count are used, the rest -1.
    int melds[kMaxCombinedMelds];
    // Melds in the combination, 0 to 3.
    int count;
    // Deadwood points of the candidates left outside these melds.
    int deadwood;
  };

  // Cards with at least three cards of their rank in the hand.
  static uint64_t findSetCandidates(uint64_t hand);
  // Cards that make a run of three with two neighbours in the hand.
  static uint64_t findRunCandidates(uint64_t hand);
  // Every set, then every run, the candidates can form, in combining order.
  static void listPossibleMelds(uint64_t setCandidates, uint64_t runCandidates, MeldList& melds);
  static bool areCompatible(const MeldShape& a, const MeldShape& b);
  // The earliest combination, in depth-first index order, with the least deadwood.
  static Combination chooseCombination(const MeldList& melds, int candidatePoints);
  // Least deadwood of a hand of distinct cards, as the analysis counts it.
  static int minimumDeadwood(uint64_t hand);

  // Takes the valid cards of the list into hand and repeat bits, logging what is left out.
  void takeCards(const std::vector<CardNumber>& hand);
  // Finds the candidates, chooses the melds and arranges them.
  void analyse();
  // Deadwood points of the repeated copies, which always count as deadwood.
  int repeatedPoints() const;
  // Appends the cards of the set in number order, and after each repeated card its extra
  // copies when withCopies.
  void appendInNumberOrder(uint64_t cards, bool withCopies, std::vector<CardNumber>& out) const;
  void appendInRankOrder(uint64_t cards, bool withCopies, std::vector<CardNumber>& out) const;
  void appendBySuit(uint64_t cards, bool withCopies, std::vector<CardNumber>& out) const;
  // Appends one card as often as the order asks: once when it is in cards, and its extra copies.
  void appendCopies(int index, uint64_t cards, bool withCopies, std::vector<CardNumber>& out) const;

  // The distinct cards of the hand (its first copy of each).
  uint64_t handCards = 0;
  // Cards with at least three cards of their rank in the hand.
  uint64_t setCandidateCards = 0;
  // Cards with run neighbours in the hand.
  uint64_t runCandidateCards = 0;
  // Cards the hand holds more than once.
  uint64_t repeatedCards = 0;
  // Copies beyond the first, by card index; zero for every card outside repeatedCards.
  int extraCopies[kDeckSize] = {};
  // The chosen melds as card bits, ordered by their first card in rank order.
  uint64_t finalMelds[kMaxCombinedMelds] = {};
  // Melds in finalMelds, 0 to 3.
  int finalMeldCount = 0;
  // The distinct cards outside the chosen melds; the extra copies count on top of them.
  uint64_t deadwoodCards = 0;
  // Deadwood points of the chosen arrangement.
  int deadwood = 0;
};

// Meld order: a's first card comes before b's first card in rank order.
inline bool sortMeldFunction(const std::vector<CardNumber>& a, const std::vector<CardNumber>& b) {
  if (a.empty() || b.empty()) {
    return a.empty() && !b.empty();
  }
  return isBeforeInRankOrder(a.front(), b.front());
}
// Rank order: lower rank first, equal ranks by lower value.
inline bool sortCardNumFunction(CardNumber a, CardNumber b) { return isBeforeInRankOrder(a, b); }
