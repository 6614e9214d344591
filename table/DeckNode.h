#pragma once

#include <vector>

#include "table/CardComponent.h"
#include "table/CardPileBase.h"
#include "table/DeckNodeDelegate.h"

// The stock: its cards as numbers (the last is the top) and as interchangeable face-down
// widgets stacked on "PanelDeck". A drawn widget gets the top number only as it is drawn, so
// the computer may rearrange the numbers alone.
class DeckNode : public CardPileBase {
 public:
  static DeckNode* create(std::vector<int> cards, bool playerIsDealer);

  // Stacks every widget on the panel (over the animation speed's seconds, or at once).
  void placeDeck(bool animate);
  // The opponent draws the top card; an empty stock logs and changes nothing.
  void pickForOpponent();
  // The top card's number; -1 (logged) for an empty stock.
  int getTopCardNum() const;
  int remainCards() const { return static_cast<int>(vecCards.size()); }

  void setDelegate(DeckNodeDelegate* receiver) { delegate = receiver; }
  DeckNodeDelegate* getDelegate() const { return delegate; }

 private:
  // The table; not owned.
  DeckNodeDelegate* delegate = nullptr;
};
