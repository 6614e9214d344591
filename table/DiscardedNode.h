#pragma once

#include <vector>

#include "engine/core/Actions.h"
#include "table/CardComponent.h"
#include "table/DiscardedNodeDelegate.h"
#include "table/CardPileBase.h"

// The discard pile: its cards as numbers and widgets (the last is the top), stacked on
// "PanelDiscard"; every discard flies onto it and lands a little scattered.
class DiscardedNode : public CardPileBase {
 public:
  // Depth of a card while it flies onto the pile, and of the pile's cards (50 + place).
  static constexpr int kFlyingDepth = 200;
  static constexpr int kCardDepth = 50;
  static constexpr float kDiscardSeconds = 0.4f;
  static constexpr float kLandingPause = 0.1f;
  // The pile's cards lean like the stock's.
  static constexpr float kPileSkewX = -5.0f;

  static DiscardedNode* create(std::vector<int> cards, bool playerIsDealer);

  // Stacks every widget on the panel; the shadows stay as they are.
  void placeDiscarded(bool animate);
  // Lays a discard on the pile; then runs when it has landed.
  void addCard(CardComponent* card, eng::CallbackAction* then);
  // The opponent takes the top card; an empty pile logs and changes nothing.
  void pickForOpponent();
  // Every widget at depth 50 + its place.
  void reOrderCardComponent();
  // The top card's number (the up-card); -1 (logged) for an empty pile.
  int getLastDiscardedCardNum() const;

  void setDelegate(DiscardedNodeDelegate* receiver) { delegate = receiver; }
  DiscardedNodeDelegate* getDelegate() const { return delegate; }

 private:
  // The table; not owned.
  DiscardedNodeDelegate* delegate = nullptr;
};
