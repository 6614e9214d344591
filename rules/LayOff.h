#pragma once

#include <vector>

#include "rules/CardNumber.h"

// What laying the defender's deadwood off on the knocker's melds gave.
struct LayOffResult {
  // The knocker's melds, each extended by the cards laid off on it and sorted by number.
  std::vector<std::vector<CardNumber>> melds;
  // The laid-off cards in the order they went onto the melds.
  std::vector<CardNumber> laidOff;
  // Deadwood value of the laid-off cards: what the defender's count drops by.
  int layoffPoints = 0;
};

// Lays the defender's deadwood (in the order given, rank order at the table) off on the
// knocker's melds. As many passes as there are deadwood cards: in each pass every card still
// left is tried against the melds in order and goes onto the first one whose run or set it
// extends; a meld grows at once, so a later card of the same pass or of a later pass can extend
// it further (a run one neighbour at a time at either end, a set of three takes its fourth).
LayOffResult layOffOntoMelds(std::vector<std::vector<CardNumber>> melds,
                             const std::vector<CardNumber>& deadwood);

// The computer's quick estimate: the value of the cards that fit the melds in one pass, each
// card tried once in order; a fitting card joins its meld copy so it can carry a later card.
int layOffValueInOnePass(const std::vector<CardNumber>& cards,
                         std::vector<std::vector<CardNumber>> melds);
