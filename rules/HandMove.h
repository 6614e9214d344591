#pragma once

#include <string>

#include "rules/CardNumber.h"

// One of the two places at a table. The hand and match models treat both alike, so a server can
// hold both seats of a table; a client holds seat 0 as its local player and seat 1 as the
// opponent (the computer, a robot or a person whose moves the server relays).
using Seat = int;
constexpr int kSeatCount = 2;
constexpr Seat kNoSeat = -1;
constexpr Seat kPlayerSeat = 0;
constexpr Seat kOpponentSeat = 1;

constexpr bool isValidSeat(Seat seat) { return seat == 0 || seat == 1; }
constexpr Seat otherSeat(Seat seat) { return 1 - seat; }

// What a seat does at its moment of the hand.
enum class MoveKind {
  kPass,         // turns down the first up-card while it is offered to the seat
  kTakeUpCard,   // takes the first up-card while it is offered to the seat
  kStockToHand,  // draws the top card of the stock
  kPileToHand,   // takes the top card of the discard pile
  kHandToPile,   // discards a card of the 11 the seat holds after its draw
  kKnock,        // ends the hand with deadwood at or below the knock limit
  kGin,          // ends the hand with one unmelded card, which is thrown
  kBigGin,       // ends the hand with all 11 cards melded, nothing thrown
  kDrawnHand,    // ends the hand without a winner once the stock is empty
};

// A move of one seat. Only a discard names a card: a knock or gin throws the declarer's highest
// deadwood card, which the hand model works out itself, so two peers always throw the same one.
struct HandMove {
  MoveKind kind = MoveKind::kPass;
  Seat seat = kNoSeat;
  // The discarded card of kHandToPile; kNoCard for every other kind.
  CardNumber card = kNoCard;

  static HandMove pass(Seat seat) { return {MoveKind::kPass, seat, kNoCard}; }
  static HandMove takeUpCard(Seat seat) { return {MoveKind::kTakeUpCard, seat, kNoCard}; }
  static HandMove stockToHand(Seat seat) { return {MoveKind::kStockToHand, seat, kNoCard}; }
  static HandMove pileToHand(Seat seat) { return {MoveKind::kPileToHand, seat, kNoCard}; }
  static HandMove handToPile(Seat seat, CardNumber card) {
    return {MoveKind::kHandToPile, seat, card};
  }
  static HandMove knock(Seat seat) { return {MoveKind::kKnock, seat, kNoCard}; }
  static HandMove gin(Seat seat) { return {MoveKind::kGin, seat, kNoCard}; }
  static HandMove bigGin(Seat seat) { return {MoveKind::kBigGin, seat, kNoCard}; }
  static HandMove drawnHand(Seat seat) { return {MoveKind::kDrawnHand, seat, kNoCard}; }
};

bool operator==(const HandMove& a, const HandMove& b);
inline bool operator!=(const HandMove& a, const HandMove& b) { return !(a == b); }

// The move as people read it, for logs and test messages: "seat 0 discards 7H", "seat 1 knocks".
std::string moveText(const HandMove& move);
