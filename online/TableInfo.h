#pragma once

#include <boost/shared_ptr.hpp>
#include <vector>

#include "online/Desk.h"
#include "rules/CardNumber.h"

// The current online table as the game server described it: replaced at every "pre_start_res"
// and filled further by "start_game_res". Shared by the game-server client and its readers.
class TableInfo {
 public:
  static constexpr int kDefaultGamePoints = 100;
  static constexpr int kDefaultGameBet = 500;
  static constexpr int kDefaultMaxNumOfMissedTurn = 3;

  // True when the player's seat exists and deals.
  bool isMainDeskDealer() const { return mainDesk && mainDesk->uID == dealerID; }

  int testGameMode = 0;                  // 0 normally; 1 or more on the server's test tables
  std::vector<CardNumber> listDeckCard;  // the stock in the server's order, last the top
  CardNumber firstDiscardCard = 0;       // the hand's first up-card
  int dealerID = 0;                      // user id of the dealing seat
  int gamePoints = kDefaultGamePoints;   // target score
  int gameBet = kDefaultGameBet;         // wager
  int playTurnTime = 0;                  // length of a turn, milliseconds
  int firstPlayTurnTime = 0;             // length of the first turn after the deal, ms
  int timeNewRound = 0;                  // pause between hands, ms
  int timeNewGame = 0;                   // pause before an automatic rematch, ms
  int maxNumOfMissedTurn = kDefaultMaxNumOfMissedTurn;  // missed turns before removal
  CardNumber curDiscardCard = 0;         // the card of the last discard
  bool hasLeftTable = false;             // the player missed too many turns: send nothing more
  boost::shared_ptr<Desk> mainDesk;      // the player's seat
  boost::shared_ptr<Desk> opponentDesk;  // the opponent's seat
};
