#pragma once

#include <memory>
#include <vector>

#include "rules/CardNumber.h"

// One evaluated combination of melds over a set of cards: which cards the melds leave over and
// what those count.
class HandDetail {
 public:
  // Allocates and runs initHandWithMelds.
  static std::unique_ptr<HandDetail> createHandWithMelds(
      std::vector<CardNumber> hand, std::vector<std::vector<CardNumber>> melds);

  HandDetail() = default;
  virtual ~HandDetail() = default;

  // Keeps both, works out the deadwood cards and their count. Always true.
  virtual bool initHandWithMelds(std::vector<CardNumber> hand,
                                 std::vector<std::vector<CardNumber>> melds);

  std::vector<std::vector<CardNumber>> getVecMelds() const { return vecMelds; }
  std::vector<CardNumber> getVecDeadwoods() const { return vecDeadwoods; }
  int getCountDeadwood() const { return countDeadwood; }
  // Recomputes countDeadwood from vecDeadwoods.
  void calculateCountDeadwood();

 private:
  // vecDeadwoods = vecHand without every card of every meld, in vecHand order.
  void createDeadwoods();

  // The cards it was given.
  std::vector<CardNumber> vecHand;
  // The combination it evaluates.
  std::vector<std::vector<CardNumber>> vecMelds;
  // vecHand without the meld cards, in vecHand order.
  std::vector<CardNumber> vecDeadwoods;
  // Sum of the deadwood points of vecDeadwoods.
  int countDeadwood = 0;
};
