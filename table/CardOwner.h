#pragma once

// Where a card widget lies; written by the table when it makes the card and rewritten by the
// views whenever the card moves. The value 4 is not used.
enum CardOwner : int {
  // In the player's hand: a tap selects or discards it.
  OWNER_PLAYER = 0,
  // In the opponent's hand: face down, never flipped by the animated turn.
  OWNER_OPPONENT = 1,
  // In the stock: what every new card starts as.
  OWNER_DECK = 2,
  // On the discard pile: flips around its vertical axis.
  OWNER_DISCARDED = 3,
  // The copy of the first up-card shown in Oklahoma.
  OWNER_SPADE_CARD = 5,
};
