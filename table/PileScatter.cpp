/*
 * Turns three random draws into the offset, turn and flight time of a discard, without keeping any
 * state.
 */
#include "table/PileScatter.h"

namespace {

// rand() answers 0 and up; a negative value from elsewhere still lands inside the bounds.
int remainder(int value, int span) {
  // In C++ -4 % 15 is -4, so adding the span gives 11.
  const int r = value % span;
  return r < 0 ? r + span : r;
}

}  // namespace

PileLanding pileLanding(size_t pileCount, bool fromOpponent, int drawX, int drawY, int drawTurn) {
  PileLanding landing;
  // A draw of 20 leaves 20 % 15 = 5, so dx is 7 - 5 = 2.
  landing.dx = static_cast<float>(kScatterXTop - remainder(drawX, kScatterXSpan));
  landing.dy = static_cast<float>(kScatterYTop - remainder(drawY, kScatterYSpan));
  if (pileCount > kStraightPileCards) {
    landing.turn = static_cast<float>(kScatterTurnTop - remainder(drawTurn, kScatterTurnSpan));
  } else {
    landing.straighten = true;
  }
  if (fromOpponent) {
    landing.durationFactor = kOpponentDiscardSlowdown;
    landing.turn += kFullTurnDegrees;
  }
  return landing;
}
