/*
 * Keeps a pile's numbers and widgets, and leaves stacking and enabling to CardStack; the activated
 * flag and the widgets' overlays change together.
 */
#include "table/CardPileBase.h"

#include "app/AppGlobal.h"
#include "table/CardStack.h"

bool CardPileBase::init(std::vector<int> cards, bool dealer) {
  if (!eng::Layer::init()) return false;
  setContentSize(eng::Size());
  setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  vecCards = std::move(cards);
  isActivated = false;
  playerIsDealer = dealer;
  return true;
}

void CardPileBase::activate() {
  isActivated = true;
  // Reaches only the widgets listed now; one added later keeps its own state until the next call.
  CardStack::enableAll(cardComponents, true);
}

void CardPileBase::deactivate() {
  isActivated = false;
  CardStack::enableAll(cardComponents, false);
}

void CardPileBase::placeOnPanel(bool animate) {
  const float duration = animate ? AppGlobal::getInstance()->getAnimationSpeed(true) : 0;
  CardStack::place(cardComponents, cardPanel, duration);
}
