#pragma once

#include <vector>

#include "engine/core/RefVector.h"
#include "table/CardComponent.h"
#include "ui/BaseLayer.h"

// What the stock and the discard pile share: their cards as numbers (the last is the top), the
// widgets that show them stacked on their panel, and whether a tap may take from them.
class CardPileBase : public BaseLayer {
 public:
  virtual bool init(std::vector<int> cards, bool playerIsDealer);
  // Touches go through to the card widgets.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }

  // Lets the widgets take taps (and takes them away again).
  void activate();
  void deactivate();
  bool isActivate() const { return isActivated; }

  void setCardPanel(eng::Node* panel) { cardPanel = panel; }
  eng::Node* getCardPanel() const { return cardPanel; }
  std::vector<int>& getVecCards() { return vecCards; }
  eng::RefVector<CardComponent>& getCardComponents() { return cardComponents; }

 protected:
  // Stacks every widget on the panel, over the animation speed's seconds or at once.
  void placeOnPanel(bool animate);

  // The cards; the last element is the top card.
  std::vector<int> vecCards;
  // A tap may take from the pile.
  bool isActivated = false;
  // The widgets; the last is the top.
  eng::RefVector<CardComponent> cardComponents;
  // The panel the widgets stack on ("PanelDeck", "PanelDiscard"); not owned.
  eng::Node* cardPanel = nullptr;
  // Whether the local player held the dealer flag; nothing reads it.
  bool playerIsDealer = false;
};
