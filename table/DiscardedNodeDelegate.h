#pragma once

#include "engine/core/Actions.h"

class CardComponent;
class DiscardedNode;

// What the discard pile tells the table, and the player's draw the table runs itself.
class DiscardedNodeDelegate {
 public:
  // Nothing calls these two.
  virtual void discardedNodeDiscardFromPlayer(DiscardedNode* node) {}
  virtual void discardedNodeDiscardFromOpponent(DiscardedNode* node) {}
  // The player takes the top discard (the table calls it for a tap).
  virtual void discardedNodePickedByPlayer(DiscardedNode* node, eng::CallbackAction* then) = 0;
  // The opponent took `card`, which has left the pile.
  virtual void discardedNodePickedByOpponent(DiscardedNode* node, CardComponent* card) = 0;
};
