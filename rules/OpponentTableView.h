#pragma once

#include <vector>

#include "rules/CardNumber.h"

class GameDetail;

// The match's hand results so far, side by side: how many hands each side has won and the points
// of each of those hands, in the order won.
struct MatchStanding {
  // Hands won by the player.
  int playerHandsWon = 0;
  // Hands won by the computer.
  int opponentHandsWon = 0;
  // Points of every hand the player won; only the first playerHandsWon entries count (the store
  // keeps fixed slots, so the list may be longer).
  std::vector<int> playerHandPoints;
  // Points of every hand the computer won; only the first opponentHandsWon entries count.
  std::vector<int> opponentHandPoints;
};

// What the computer opponent sees of the table beyond its own memory of the moves. The table
// implements it over its stock view, its match settings, its running scores and the match's
// round statistics; tests fill small fixtures.
class OpponentTableView {
 public:
  virtual ~OpponentTableView() = default;

  // The stock's card numbers from bottom to top: the last element is the top card, the one the
  // next draw takes. The stock arrangement may reorder it (never adds or removes a card); the
  // table's stock widgets need no change, since a stock card's face is set when it is drawn.
  virtual std::vector<CardNumber>& getStockCards() = 0;
  // The match settings the table plays with (the variant is read from it). Not owned; may be
  // null, which the decisions treat as a Classic match.
  virtual const GameDetail* getGameDetail() const = 0;
  // The computer's running score in the current match.
  virtual int getOpponentScore() const = 0;
  // Hands and points won so far in the current match.
  virtual MatchStanding getMatchStanding() const = 0;
};
