#pragma once

#include <vector>

#include "engine/core/RefVector.h"
#include "table/CardComponent.h"
#include "table/DeckNodeDelegate.h"
#include "ui/BaseLayer.h"

// The stock: its cards as numbers (the last is the top) and as interchangeable face-down
// widgets stacked on "PanelDeck". A drawn widget gets the top number only as it is drawn, so
// the computer may rearrange the numbers alone.
class DeckNode : public BaseLayer {
 public:
  static DeckNode* create(std::vector<int> cards, bool playerIsDealer);

  virtual bool init(std::vector<int> cards, bool playerIsDealer);
  // Touches go through to the card widgets.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }

  void activate();
  void deactivate();
  bool isActivate() const { return isActivated; }
  // Stacks every widget on the panel (over the animation speed's seconds, or at once).
  void placeDeck(bool animate);
  // The opponent draws the top card; an empty stock logs and changes nothing.
  void pickForOpponent();
  // The top card's number; -1 (logged) for an empty stock.
  int getTopCardNum() const;
  int remainCards() const { return static_cast<int>(vecCards.size()); }

  void setDelegate(DeckNodeDelegate* receiver) { delegate = receiver; }
  DeckNodeDelegate* getDelegate() const { return delegate; }
  void setCardPanel(eng::Node* panel) { cardPanel = panel; }
  eng::Node* getCardPanel() const { return cardPanel; }
  std::vector<int>& getVecCards() { return vecCards; }
  eng::RefVector<CardComponent>& getCardComponents() { return cardComponents; }

 private:
  // The stock; the last element is the top card.
  std::vector<int> vecCards;
  // The stock may be drawn from by a tap.
  bool isActivated = false;
  // The stock's widgets; the last is the top.
  eng::RefVector<CardComponent> cardComponents;
  // "PanelDeck"; not owned.
  eng::Node* cardPanel = nullptr;
  // Whether the local player held the dealer flag; nothing reads it.
  bool playerIsDealer = false;
  // The table; not owned.
  DeckNodeDelegate* delegate = nullptr;
};
