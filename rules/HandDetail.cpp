/*
 * Splits a hand into the given melds and the cards left over, and totals the points of the
 * leftovers.
 */
#include "rules/HandDetail.h"

#include <algorithm>

std::unique_ptr<HandDetail> HandDetail::createHandWithMelds(
    std::vector<CardNumber> hand, std::vector<std::vector<CardNumber>> melds) {
  auto detail = std::make_unique<HandDetail>();
  detail->initHandWithMelds(std::move(hand), std::move(melds));
  return detail;
}

bool HandDetail::initHandWithMelds(std::vector<CardNumber> hand,
                                   std::vector<std::vector<CardNumber>> melds) {
  vecHand = std::move(hand);
  vecMelds = std::move(melds);
  // The count reads vecDeadwoods, so that list has to be built first.
  createDeadwoods();
  calculateCountDeadwood();
  return true;
}

void HandDetail::calculateCountDeadwood() { countDeadwood = sumDeadwood(vecDeadwoods); }

void HandDetail::createDeadwoods() {
  vecDeadwoods = vecHand;
  for (const auto& meld : vecMelds) {
    for (CardNumber card : meld) {
      // Removal is by value: a card two melds share, or one the hand lacks, is simply not found.
      vecDeadwoods.erase(std::remove(vecDeadwoods.begin(), vecDeadwoods.end(), card),
                         vecDeadwoods.end());
    }
  }
}
