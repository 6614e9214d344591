#pragma once

#include <cstdint>
#include <vector>

#include "rules/CardNumber.h"
#include "rules/HandCalculator.h"

// The hand analysis as it was before it moved to fixed-size storage, kept unchanged as the
// reference the current analysis must match field for field (same melds in the same order, same
// deadwood cards, same choice among ties, same best discard). Only the analysis and its results;
// the display settings come as arguments.
class ReferenceHandAnalysis {
 public:
  static constexpr int kMeldsFirst = 0;
  static constexpr int kWholeHand = 1;
  static constexpr int kSortByRank = 0;
  static constexpr int kSortBySuit = 1;

  ReferenceHandAnalysis() = default;
  virtual ~ReferenceHandAnalysis() = default;

  // Analyses the hand (any number of cards). Values that are not cards are left out with a log
  // line; a repeated card can meld only once, its other copies count as deadwood. Always true.
  virtual bool initWithHand(std::vector<CardNumber> hand);

  // Deadwood points of the chosen arrangement.
  int getDeadwood() const { return deadwood; }
  // The cards outside the chosen melds, in rank order.
  std::vector<CardNumber> getVecDeadwoods() const { return vecDeadwoods; }
  // The chosen melds, ordered by their first card in rank order; each meld in number order.
  std::vector<std::vector<CardNumber>> getVecFinalMelds() const { return vecFinalMelds; }
  // Every set and run the hand could form, sets first, in the order they are combined.
  std::vector<std::vector<CardNumber>> getVecPossibleMelds() const { return vecPossibleMelds; }
  // The analysed cards in number order.
  std::vector<CardNumber> getVecHand() const { return vecHand; }
  // The deadwood card to throw first: the highest rank, among equal ranks the lowest value;
  // kNoCard without deadwood.
  CardNumber getMaxDeadWoodCard() const;
  // The hand in display order for the given modes.
  std::vector<CardNumber> getArrangedHandWithSetting(int meldsMode, int sortMode) const;
  // The final melds followed by the deadwood cards.
  std::vector<CardNumber> getArrangedHand() const;
  // Recomputes deadwood from vecDeadwoods.
  void calculateCountDeadwood();

  // The analysed hand holds at least three cards of the card's rank (the card counts when it
  // is in the hand).
  bool doesBelongToSet(CardNumber card) const { return doesBelongToSet(card, vecHand); }
  // The analysed hand holds two cards that make a run of three with the card.
  bool doesBelongToRun(CardNumber card) const { return doesBelongToRun(card, vecHand); }

  // The list holds at least three cards of the card's rank (the card counts when in the list).
  static bool doesBelongToSet(CardNumber card, const std::vector<CardNumber>& list);
  // The list holds card-2 and card-1, or card-1 and card+1, or card+1 and card+2.
  static bool doesBelongToRun(CardNumber card, const std::vector<CardNumber>& list);

  // For an 11-card hand (any size works): the one card whose removal leaves the least deadwood,
  // the minimum over every one-card removal. A discard may break a meld, which the analysis of
  // all eleven cards never does, so this finds gins and knocks that analysis misses. Among
  // discards that leave the same deadwood: the highest rank, then the lowest value. Values that
  // are not cards are left out as in initWithHand.
  static BestDiscard findBestDiscard(std::vector<CardNumber> hand);

 private:
  // A possible meld as a set of card bits (bit cardIndex(card)), for fast combining.
  struct MeldShape {
    // The meld's cards as bits.
    uint64_t cards;
    // Deadwood points the meld takes out of the hand.
    int points;
    // Its lowest and highest card in number order (a run's ends).
    CardNumber lowest;
    CardNumber highest;
    // A run, else a set.
    bool isRun;
  };
  // A combination of up to three possible melds (indices) and the deadwood it leaves.
  struct Combination {
    // Indices into the possible melds; the first count are used, the rest -1.
    int melds[3];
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
  static void listPossibleMelds(uint64_t setCandidates, uint64_t runCandidates,
                                std::vector<MeldShape>& melds);
  static bool areCompatible(const MeldShape& a, const MeldShape& b);
  // The earliest combination, in depth-first index order, with the least deadwood.
  static Combination chooseCombination(const std::vector<MeldShape>& melds, int candidatePoints);
  // Least deadwood of a hand of distinct cards; melds is scratch space.
  static int minimumDeadwood(uint64_t hand, std::vector<MeldShape>& melds);

  void initialSort();
  void createPossibleMelds();
  void createHandDetails();
  void createFinalMeldsAndDeadwoods();
  void arrangeFinalMeldsAndDeadwoods();

  // The hand's cards, in number order after analysis.
  std::vector<CardNumber> vecHand;
  // Cards that can belong to some meld, in number order.
  std::vector<CardNumber> vecCandidates;
  // Cards with at least three cards of their rank in the hand.
  std::vector<CardNumber> vecSetCandidates;
  // Cards with run neighbours in the hand.
  std::vector<CardNumber> vecRunCandidates;
  // Every set and run the candidates can form: sets, then runs.
  std::vector<std::vector<CardNumber>> vecPossibleMelds;
  // vecPossibleMelds as card bits, in the same order.
  std::vector<MeldShape> meldShapes;
  // vecSetCandidates as card bits.
  uint64_t setCandidateCards = 0;
  // vecRunCandidates as card bits.
  uint64_t runCandidateCards = 0;
  // The chosen combination of meldShapes.
  Combination chosen = {{-1, -1, -1}, 0, 0};
  // The chosen melds, arranged.
  std::vector<std::vector<CardNumber>> vecFinalMelds;
  // The cards outside the chosen melds, arranged.
  std::vector<CardNumber> vecDeadwoods;
  // Deadwood points of the chosen arrangement.
  int deadwood = 0;
};
