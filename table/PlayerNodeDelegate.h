#pragma once

#include "table/BasePlayerNodeDelegate.h"

class CardComponent;
class PlayerNode;

// What the player's hand tells the table.
class PlayerNodeDelegate : public BasePlayerNodeDelegate {
 public:
  // An arrangement has finished: melds coloured, the caller's callback run.
  virtual void playerNodeDidFinishArranging(PlayerNode* node) = 0;
  // Never called by the player's hand.
  virtual void playerNodeDidBeginDiscard(PlayerNode* node, int cardNumber) = 0;
  // A discard made without a callback has left the hand.
  virtual void playerNodeDidFinishDiscard(PlayerNode* node, CardComponent* card) = 0;
};
