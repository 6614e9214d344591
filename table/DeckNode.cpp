/*
 * Holds the stock as two parallel lists, numbers and widgets, and takes an opponent's draw off the
 * back of both before telling the delegate.
 */
#include "table/DeckNode.h"

#include "app/AppGlobal.h"
#include "engine/base/Log.h"
#include "rules/CardText.h"
#include "table/CardStack.h"

DeckNode* DeckNode::create(std::vector<int> cards, bool playerIsDealer) {
  return eng::createAutoreleased<DeckNode>(std::move(cards), playerIsDealer);
}

void DeckNode::placeDeck(bool animate) {
  // Shadows go off first, since stacked widgets would pile theirs on one another.
  for (CardComponent* card : cardComponents) card->setShadow(false);
  placeOnPanel(animate);
}

void DeckNode::pickForOpponent() {
  if (vecCards.empty() || cardComponents.empty()) {
    eng::log("KorvaneLog: the opponent draws from a stock of %zu cards and %zu widgets; nothing "
             "happens",
             vecCards.size(), cardComponents.size());
    return;
  }
  const int number = vecCards.back();
  vecCards.pop_back();
  // The counted pointer keeps the widget alive once popBack has dropped the list's reference,
  // until the delegate has received it.
  eng::Ptr<CardComponent> card(cardComponents.back());
  // Stock widgets are interchangeable: the drawn one takes the top number now.
  card->setupCard(number, false);
  cardComponents.popBack();
  card->setShadow(true);
  if (delegate) delegate->deckNodePickedByOpponent(this, card);
}

int DeckNode::getTopCardNum() const {
  if (vecCards.empty()) {
    eng::log("KorvaneLog: the top of an empty stock was asked for; answered -1");
    return kNoCard;
  }
  return vecCards.back();
}
