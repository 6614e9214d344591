/*
 * Stacks cards on a panel by giving them all one centre and one size, both measured from the panel
 * in world space.
 */
#include "table/CardStack.h"

#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/ui/LayoutComponent.h"
#include "ui/BaseLayer.h"
#include "ui/SizeTo.h"

namespace CardStack {

eng::Vec2 centreOf(eng::Node* panel) { return BaseLayer::getCenterPosInRealWorld(panel); }

eng::Size cardSizeOn(eng::Node* panel) {
  const eng::Size size = BaseLayer::getSizeInRealWorld(panel);
  // A panel of 100 by 200 gives a card of 81 by 186.
  return eng::Size(size.width * kWidthShare, size.height * kHeightShare);
}

void place(const eng::RefVector<CardComponent>& cards, eng::Node* panel, float duration) {
  if (!panel || cards.empty()) return;
  // This is a world position, so the cards' parent has to share world coordinates.
  const eng::Vec2 position = centreOf(panel);
  const eng::Size size = cardSizeOn(panel);
  for (CardComponent* card : cards) {
    // Move and resize run side by side with the same easing, so a card arrives and fits at the
    // same moment.
    if (duration > 0) {
      card->runAction(eng::Spawn::create(
          eng::EaseOut::create(eng::MoveTo::create(duration, position), kEaseRate),
          eng::EaseOut::create(SizeTo::create(duration, size), kEaseRate)));
    } else {
      card->setPosition(position);
      card->setContentSize(size);
      eng::ui::doLayout(card);
    }
  }
}

void enableAll(const eng::RefVector<CardComponent>& cards, bool enabled) {
  for (CardComponent* card : cards) card->setEnableCard(enabled);
}

}  // namespace CardStack
