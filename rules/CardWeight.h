#pragma once

#include "rules/CardNumber.h"

// A card with a weight, inside the computer opponent's choices. What the weight means is set by
// the choice that builds the list: the player's deadwood with the card added (discard), the
// card's meld potential (discard), or the deadwood the card adds to a hand (stock arrangement).
struct CardWeight {
  CardNumber card = kNoCard;
  float weight = 0.0f;
};
