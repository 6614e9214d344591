#pragma once

#include "engine/ui/Widget.h"

class CardComponent;

// Receives every touch of a card widget (the table). The card does not own it.
class CardComponentDelegate {
 public:
  virtual void onTouchCardComponent(CardComponent* card,
                                    eng::ui::Widget::TouchEventType type) = 0;
};
