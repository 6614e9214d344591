#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/wire/SFSObject.h"
#include "online/Desk.h"
#include "rules/CardNumber.h"

// The online table as the game server described it: made at every "pre_start_res" (which
// seats the players) and refreshed in place by every "start_game_res" (each hand). Shared by
// the game-server client and its readers; a reader holding it keeps it alive. Every number is
// checked once here, where it enters.
class TableInfo {
 public:
  static constexpr int kDefaultGamePoints = 100;
  static constexpr int kDefaultGameBet = 500;
  static constexpr int kDefaultMaxNumOfMissedTurn = 3;
  // Turn times taken when the server sends none, or 0 or less (which would time a turn out at
  // once), in milliseconds.
  static constexpr int kDefaultPlayTurnTime = 15000;
  static constexpr int kDefaultFirstPlayTurnTime = 20000;

  TableInfo() = default;
  ~TableInfo();
  TableInfo(const TableInfo&) = delete;
  TableInfo& operator=(const TableInfo&) = delete;

  // Reads the nested object "pre_start_res" of the response's params: the table's times,
  // target and wager, and the seats. mainUserId must be set first.
  void updateFromSFSPreStartParam(const boost::shared_ptr<gs::SFSObject>& params);
  // Reads the nested object "start_game_res": the hand's times, dealer, up-card, stock and
  // every seat's cards.
  void updateFromSFSStartGameParam(const boost::shared_ptr<gs::SFSObject>& params);
  // What makes the table unplayable for a player with ownCoins ("" when it is playable):
  // exactly one own seat and one opponent seat, a wager of 1 to ownCoins, a target above 0.
  std::string findFault(int ownCoins) const;
  // True when the player's seat exists and deals.
  bool isMainDeskDealer() const { return mainDesk && mainDesk->uID == dealerID; }

  bool isPrestart = false;               // the server's pre-start flag; nothing reads it
  int32_t prestartCountDownTime = 0;     // ms until the match starts
  int32_t playTurnTime = 0;              // ms of an ordinary turn
  int32_t firstPlayTurnTime = 0;         // ms of the first turn of a hand; may be used up once
  int32_t timeNewRound = 0;              // ms before the next hand
  int32_t timeNewGame = 0;               // ms before a rematch
  int32_t mainUserId = -1;               // the own user's id: identifies the own seat
  int32_t dealerID = 0;                  // uID of the seat that deals this hand
  CardNumber firstDiscardCard = 0;       // the hand's first up-card
  bool isDataForNewGame = false;         // first hand of a match (else a following hand)
  CardNumber curDiscardCard = 0;         // the card discarded last, by either side
  int32_t aiLevel = 0;                   // the computer level the server chose
  int32_t maxNumOfMissedTurn = kDefaultMaxNumOfMissedTurn;  // missed turns before removal
  bool hasLeftTable = false;             // the player missed too many turns: no more commands
  int32_t testGameMode = 0;              // 1 or more: the server's deal is used also vs a robot
  int32_t gamePoints = kDefaultGamePoints;  // target score
  int32_t gameBet = kDefaultGameBet;        // wager
  std::vector<CardNumber> listDeckCard;     // the stock in the server's order, last the top
  std::vector<boost::shared_ptr<Desk>> desks;  // every seat in the server's order
  boost::shared_ptr<Desk> mainDesk;         // the player's seat (also in desks)
  boost::shared_ptr<Desk> opponentDesk;     // the opponent's seat (also in desks)

 private:
  void readSeat(const gs::SFSObject& seat);
  int ownSeats = 0;       // seats that matched mainUserId
  int opponentSeats = 0;  // seats that did not
  bool seatsRead = false; // "list_desk" was there
};
