#pragma once

#include <vector>

#include "rules/CardNumber.h"
#include "rules/GameDetail.h"
#include "rules/HandMove.h"

class HandCalculator;

// What a seat ends a hand with.
enum class Declaration {
  kNone,
  kKnock,   // deadwood after the throw at or below the knock limit; the defender lays off
  kGin,     // one deadwood card, thrown; no lay-offs
  kBigGin,  // 11 cards melded, nothing thrown; no lay-offs
};

// How a declared hand is shown and counted at the end: the table's plain knock, gin, big gin and
// undercut.
enum class HandKind {
  kKnock,     // won by the knocker; also an undercut in Straight, which carries no bonus
  kGin,       // won by the gin
  kBigGin,    // a big gin, whichever seat won the hand
  kUndercut,  // the defender had no more deadwood than the declarer
};

// Hand bonuses before the Oklahoma doubling.
constexpr int kGinBonus = 25;
constexpr int kBigGinBonus = 31;
constexpr int kUndercutBonus = 25;
// Oklahoma with a spade as first up-card counts points and bonus this many times.
constexpr int kSpadeUpCardFactor = 2;

// The end of one hand: who declared what, the lay-offs, who won and what the winner scores.
struct HandResult {
  // The hand ended as drawn (the stock ran out): no declaration, no winner, no points.
  bool drawn = false;
  Seat declarer = kNoSeat;
  Declaration declaration = Declaration::kNone;
  // The card the knock or gin threw onto the pile; kNoCard for a big gin or a drawn hand.
  CardNumber thrown = kNoCard;
  Seat winner = kNoSeat;
  HandKind kind = HandKind::kKnock;
  // The declarer did not have strictly less deadwood than the defender (in Straight too, where
  // kind stays kKnock and there is no bonus).
  bool undercut = false;
  // Each seat's deadwood after the lay-offs, by seat.
  int deadwood[kSeatCount] = {0, 0};
  // The declarer's melds, each extended by the defender's cards laid off on it (a knock only).
  std::vector<std::vector<CardNumber>> declarerMelds;
  // The defender's cards laid off on them, in the order they went on.
  std::vector<CardNumber> laidOff;
  // Deadwood value of those cards: what the defender's count dropped by.
  int layoffPoints = 0;
  // |declarer's deadwood - defender's deadwood| after lay-offs, before any doubling.
  int deadwoodDifference = 0;
  // Oklahoma hand whose first up-card was a spade: points and bonus count twice.
  bool doubled = false;
  // The winner's deadwood points and bonus, doubled where the hand is doubled.
  int handPoints = 0;
  int bonus = 0;
  // What the winner's score grows by: handPoints + bonus.
  int total = 0;
};

// What a seat holding 11 cards after its draw may declare, from the analysis of those 11 cards:
// big gin when no card is deadwood, gin when one is, otherwise a knock when the deadwood less the
// card it would throw (the highest deadwood card) is at most knockPoint, except in Straight,
// which knows no knock. Only the best of them is offered.
Declaration findDeclaration(const HandCalculator& elevenCards, GMode variant, int knockPoint);

// Scores a declared hand. declarerHand is the declarer's hand after its throw (ten cards, or all
// eleven for a big gin); defenderHand the defender's ten. Against a knock the defender's deadwood
// is laid off on the knocker's melds. The declarer wins only with strictly less deadwood than the
// defender; the same rule decides every declaration, so equal deadwood, even 0 against a gin or a
// big gin, goes to the defender.
HandResult scoreDeclaredHand(GMode variant, bool spadeUpCard, Seat declarer,
                             Declaration declaration, CardNumber thrown,
                             const std::vector<CardNumber>& declarerHand,
                             const std::vector<CardNumber>& defenderHand);

// "knock", "gin", "big gin" or "nothing", for logs and test messages.
const char* declarationText(Declaration declaration);
