#pragma once

#include "engine/core/RefVector.h"
#include "table/CardComponent.h"

namespace eng {
class Node;
}

// How the stock and the pile stack their widgets on their panel.
namespace CardStack {

// A stacked card covers this share of its panel's width and height.
constexpr float kWidthShare = 0.81f;
constexpr float kHeightShare = 0.93f;
constexpr float kEaseRate = 1.2f;

// The panel's world centre and the stacked card's size there.
eng::Vec2 centreOf(eng::Node* panel);
eng::Size cardSizeOn(eng::Node* panel);
// Moves every widget onto the panel over duration seconds, or at once for 0 (then the
// widgets are laid out again so their pictures follow the new size).
void place(const eng::RefVector<CardComponent>& cards, eng::Node* panel, float duration);
// Every widget enabled or disabled.
void enableAll(const eng::RefVector<CardComponent>& cards, bool enabled);

}  // namespace CardStack
