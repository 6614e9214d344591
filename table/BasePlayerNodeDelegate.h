#pragma once

#include "engine/core/Types.h"
#include "table/CardOwner.h"

class CardComponent;

// What a hand view asks of the table. The table makes, adds and keeps every card widget.
class BasePlayerNodeDelegate {
 public:
  // A face-down card widget of cardNumber at position with that content size and skew, owned
  // by owner, added to the table at depth zOrder and kept in the table's list of widgets.
  // A hand that keeps the pointer retains it too. Null when no widget could be made.
  virtual CardComponent* addNewCardComponent(eng::Vec2 position, eng::Size size, eng::Vec2 skew,
                                             int cardNumber, CardOwner owner, int zOrder) = 0;
};
