#pragma once

#include <cstddef>

// Where a discard lands on the pile: a little off the pile's centre and, from the third card
// on, a little turned, so the pile looks thrown rather than stacked.
struct PileLanding {
  // Offset from the pile's centre, points.
  float dx = 0;
  float dy = 0;
  // Degrees to turn by while flying (a full extra spin for the opponent's discards).
  float turn = 0;
  // The first two cards of a pile are set straight before they fly.
  bool straighten = false;
  // The flight takes this many times the normal discard time.
  float durationFactor = 1;
};

// The scatter's bounds: x from -7 to +7, y from -3 to +4, the turn from -19 to +20 degrees.
constexpr int kScatterXSpan = 15;
constexpr int kScatterXTop = 7;
constexpr int kScatterYSpan = 8;
constexpr int kScatterYTop = 4;
constexpr int kScatterTurnSpan = 40;
constexpr int kScatterTurnTop = 20;
// Piles of up to this many cards (counting the new one) lie straight.
constexpr size_t kStraightPileCards = 2;
// An opponent's discard flies longer and spins once.
constexpr float kOpponentDiscardSlowdown = 1.5f;
constexpr float kFullTurnDegrees = 360.0f;

// The landing of the pileCount-th card (the new one counted) from three draws of rand(), in
// the order x, y, turn.
PileLanding pileLanding(size_t pileCount, bool fromOpponent, int drawX, int drawY, int drawTurn);
