/*
 * Moves a defender's loose cards onto melds, either completely, reporting the grown melds, or as a
 * one-pass estimate that returns only a value. Both work on their own copy of the melds and let
 * each placed card extend its meld for the cards after it.
 */
#include "rules/LayOff.h"

#include <algorithm>

#include "rules/HandCalculator.h"

namespace {

bool extendsMeld(CardNumber card, const std::vector<CardNumber>& meld) {
  return HandCalculator::doesBelongToRun(card, meld) || HandCalculator::doesBelongToSet(card, meld);
}

// Index of the first meld the card extends, or -1.
int findMeldFor(CardNumber card, const std::vector<std::vector<CardNumber>>& melds) {
  for (size_t i = 0; i < melds.size(); ++i)
    if (extendsMeld(card, melds[i])) return static_cast<int>(i);
  return -1;
}

}  // namespace

LayOffResult layOffOntoMelds(std::vector<std::vector<CardNumber>> melds,
                             const std::vector<CardNumber>& deadwood) {
  LayOffResult result;
  std::vector<CardNumber> remaining = deadwood;
  // Repeating matters when cards come in rank order: with 3 and 4 against a run 5-6-7 of their
  // suit, the first pass rejects 3 and places 4, and the second places 3. The one-pass estimate
  // counts only the 4.
  for (size_t pass = 0; pass < deadwood.size() && !remaining.empty(); ++pass) {
    // The loop walks a copy because placed cards are erased from remaining on the way.
    const std::vector<CardNumber> tried = remaining;
    for (CardNumber card : tried) {
      const int meld = findMeldFor(card, melds);
      if (meld < 0) continue;
      melds[meld].push_back(card);
      std::sort(melds[meld].begin(), melds[meld].end());
      result.laidOff.push_back(card);
      result.layoffPoints += cardDeadwood(card);
      remaining.erase(std::remove(remaining.begin(), remaining.end(), card), remaining.end());
    }
  }
  result.melds = std::move(melds);
  return result;
}

int layOffValueInOnePass(const std::vector<CardNumber>& cards,
                         std::vector<std::vector<CardNumber>> melds) {
  int sum = 0;
  for (CardNumber card : cards) {
    const int meld = findMeldFor(card, melds);
    if (meld < 0) continue;
    melds[meld].push_back(card);
    sum += cardDeadwood(card);
  }
  return sum;
}
