#pragma once

#include "engine/core/Actions.h"

class CardComponent;
class DeckNode;

// What the stock tells the table, and the player's draw the table runs itself.
class DeckNodeDelegate {
 public:
  // Nothing calls these two.
  virtual void deckNodeDiscardFromPlayer(DeckNode* node) {}
  virtual void deckNodeDiscardFromOpponent(DeckNode* node) {}
  // The player draws from the stock (the table calls it for a tap or a time-out).
  virtual void deckNodePickedByPlayer(DeckNode* node, eng::CallbackAction* then) = 0;
  // The opponent drew `card`, which has left the stock.
  virtual void deckNodePickedByOpponent(DeckNode* node, CardComponent* card) = 0;
};
