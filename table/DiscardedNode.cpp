/*
 * Takes discards onto the pile and gives the top one to the opponent. A discard joins the number
 * and widget lists at once, so the pile counts it while it is still in the air; after the flight
 * and a short pause, depths are renumbered and the caller's callback runs. Taking a card removes
 * it from both lists before the delegate hears of it.
 */
#include "table/DiscardedNode.h"

#include "app/AppGlobal.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ActionEase.h"
#include "rules/CardText.h"
#include "table/BasePlayerNode.h"
#include "table/CardStack.h"
#include "table/PileScatter.h"
#include "ui/SizeTo.h"

DiscardedNode* DiscardedNode::create(std::vector<int> cards, bool playerIsDealer) {
  return eng::createAutoreleased<DiscardedNode>(std::move(cards), playerIsDealer);
}

void DiscardedNode::placeDiscarded(bool animate) { placeOnPanel(animate); }

void DiscardedNode::reOrderCardComponent() {
  for (size_t i = 0; i < cardComponents.size(); ++i) {
    cardComponents.at(i)->setLocalZOrder(kCardDepth + static_cast<int>(i));
  }
}

void DiscardedNode::addCard(CardComponent* card, eng::CallbackAction* then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (!card) {
    // The callback runs even without a card, so a caller waiting on it is not left hanging.
    if (then) then->execute();
    return;
  }
  vecCards.push_back(card->getCardNumber());
  cardComponents.pushBack(card);

  eng::Vec2 position = cardPanel ? CardStack::centreOf(cardPanel) : card->getPosition();
  const eng::Size size = cardPanel ? CardStack::cardSizeOn(cardPanel) : card->getContentSize();
  // Drawn one by one into variables because C++ does not fix the order in which function arguments
  // are evaluated.
  const int drawX = eng::Random::rand();
  const int drawY = eng::Random::rand();
  const int drawTurn = eng::Random::rand();
  // Read now, because the owner is overwritten with OWNER_DISCARDED before the flight starts.
  const bool fromOpponent = card->getCardOwner() == OWNER_OPPONENT;
  // The size already includes this card: 1 for the first discard on an empty pile.
  const PileLanding landing =
      pileLanding(vecCards.size(), fromOpponent, drawX, drawY, drawTurn);
  position = position + eng::Vec2(landing.dx, landing.dy);
  if (landing.straighten) card->setRotation(0);
  float d = AppGlobal::getInstance()->getAnimationSpeed(true) * kDiscardSeconds;
  if (fromOpponent) card->makeFaceUp();
  d *= landing.durationFactor;
  card->setCardOwner(OWNER_DISCARDED);
  // At 200 it flies above pile cards, whose depth is 50 plus their place; landing as the third
  // card brings it down to 52.
  card->setLocalZOrder(kFlyingDepth);
  card->highlight(CardComponent::kHighlightNone);

  // An earlier move still running would compete with this flight for the position.
  card->stopAllActionsByTag(BasePlayerNode::kCardMoveTag);
  auto ease = [](eng::IntervalAction* action) { return eng::EaseOut::create(action, CardStack::kEaseRate); };
  eng::Spawn* flight = eng::Spawn::create(ease(eng::MoveTo::create(d, position)),
                                          ease(SizeTo::create(d, size)),
                                          ease(eng::RotateBy::create(d, landing.turn)),
                                          ease(eng::SkewTo::create(d, kPileSkewX, 0)));
  flight->setTag(BasePlayerNode::kCardMoveTag);
  card->runAction(flight);
  // The landing is this node's own action, so a card whose flight is stopped still lands.
  runAction(eng::Sequence::create(eng::Delay::create(d + kLandingPause),
                                  eng::CallbackAction::create([this, held] {
                                    reOrderCardComponent();
                                    if (held) held->execute();
                                  })));
}

void DiscardedNode::pickForOpponent() {
  if (vecCards.empty() || cardComponents.empty()) {
    eng::log("KorvaneLog: the opponent takes from a pile of %zu cards and %zu widgets; nothing "
             "happens",
             vecCards.size(), cardComponents.size());
    return;
  }
  vecCards.pop_back();
  eng::Ptr<CardComponent> card(cardComponents.back());
  cardComponents.popBack();
  if (delegate) delegate->discardedNodePickedByOpponent(this, card);
}

int DiscardedNode::getLastDiscardedCardNum() const {
  if (vecCards.empty()) {
    eng::log("KorvaneLog: the top of an empty discard pile was asked for; answered -1");
    return kNoCard;
  }
  return vecCards.back();
}
