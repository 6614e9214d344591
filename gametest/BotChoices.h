#pragma once

#include <vector>

#include "rules/CardNumber.h"

// The player bot's choices, from the cards it sees and the rules alone: which card to throw and
// whether the top of the pile is worth taking. A plain, greedy player: it keeps its deadwood low.
namespace gametest {

// The card of an 11-card hand whose throw leaves the least deadwood, never `keep` (the card just
// taken from the pile, which may not go back); among equal throws the highest rank, then the lower
// card number. kNoCard for a
// hand with nothing it may throw.
CardNumber chooseDiscard(const std::vector<CardNumber>& hand, CardNumber keep = kNoCard);

// Deadwood of the hand after the best throw other than `keep`.
int deadwoodAfterDiscard(const std::vector<CardNumber>& hand, CardNumber keep);

// Taking `top` into the 10-card hand, then throwing the best other card, leaves strictly less
// deadwood than the hand holds now.
bool shouldTakePileCard(const std::vector<CardNumber>& hand, CardNumber top);

}  // namespace gametest
