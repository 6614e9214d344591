#pragma once

#include "table/BasePlayerNodeDelegate.h"

class CardComponent;
class OpponentNode;

// What the opponent's hand tells the table.
class OpponentNodeDelegate : public BasePlayerNodeDelegate {
 public:
  // An arrangement has finished and the caller's callback has run.
  virtual void opponentNodeDidFinishArranging(OpponentNode* node) = 0;
  // A discard starts, before anything moves.
  virtual void opponentNodeDidBeginDiscard(OpponentNode* node, int cardNumber) = 0;
  // The discarded widget has left the hand and the hand has started closing up.
  virtual void opponentNodeDidFinishDiscard(OpponentNode* node, CardComponent* card) = 0;
};
