#pragma once

#include <memory>
#include <vector>

#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "rules/HandModel.h"
#include "rules/MatchModel.h"
#include "rules/OpponentTableView.h"

namespace server {

// The server's robot at one seat of a table: the computer opponent's draw and discard choices
// over the hand the table tracks, so the robot only ever makes legal moves of real gin rummy.
// It declares whenever the hand lets it, and ends a hand as drawn once the stock is empty.
// The computer sees the other seat as its "player". Its stock arrangement only ever reorders
// its own copy of the stock: the clients hold the real order.
class ServerBot : private OpponentTableView {
 public:
  ServerBot() = default;
  ServerBot(const ServerBot&) = delete;
  ServerBot& operator=(const ServerBot&) = delete;

  // A new hand; call after the hand model is initialised, before any move.
  void startHand(const HandModel& hand, Seat botSeat, const MatchModel& match);
  // Tells the computer a move that is about to be applied to `hand` (by either seat).
  void observe(const HandModel& hand, const HandMove& move);
  // The robot's move now; the hand must have the robot to act. Always legal.
  HandMove chooseMove(const HandModel& hand);

 private:
  std::vector<CardNumber>& getStockCards() override { return _stock; }
  const GameDetail* getGameDetail() const override { return &_detail; }
  int getOpponentScore() const override;
  MatchStanding getMatchStanding() const override;

  HandMove chooseUnchecked(const HandModel& hand);

  Seat _seat = kNoSeat;
  const MatchModel* _match = nullptr;  // the table's; outlives the bot's use of it
  GameDetail _detail;
  CardDistributor _deal;
  std::unique_ptr<DecisionMaker> _decisions;
  // The computer's copy of the stock (it may reorder it).
  std::vector<CardNumber> _stock;
};

}  // namespace server
