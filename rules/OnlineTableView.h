#pragma once

#include <vector>

#include "rules/CardNumber.h"

class GameDetail;

// The deal of one hand as the game server sent it in the current table record.
struct OnlineDeal {
  // The stock in the server's order; the last element is the top.
  std::vector<CardNumber> listDeckCard;
  // The hand's first up-card.
  CardNumber firstDiscardCard = 0;
  // The dealt hand of the player's seat.
  std::vector<CardNumber> mainDeskCards;
  // The dealt hand of the opponent's seat.
  std::vector<CardNumber> opponentDeskCards;
};

// What the rules read of online play: the game-server client's current match and its current
// table record. The application implements it over its game-server client and installs it at
// start-up; with nothing installed there is no current match and no table record.
class OnlineTableView {
 public:
  virtual ~OnlineTableView() = default;

  // The running table's match (the client's currentGameDetail), or null. Not owned: valid while
  // that table holds it, which it does while it deals.
  virtual GameDetail* getCurrentGameDetail() const = 0;
  // True once the server has sent a table record.
  virtual bool hasTableRecord() const = 0;
  // The opponent seat is a robot that this client plays itself. Asked only with a table record.
  virtual bool isLocalBot() const = 0;
  // The record's testGameMode: 0 on normal tables, 1 or more on the server's test tables.
  virtual int getTestGameMode() const = 0;
  // The record's gamePoints: the online match's target score.
  virtual int getGamePoints() const = 0;
  // Copies the record's deal (holding the record while copying); false when there is no table
  // record or one of the two seats is missing.
  virtual bool copyDeal(OnlineDeal& deal) const = 0;

  // The installed view, or null.
  static OnlineTableView* getInstance() { return installed(); }
  // Not owned; the caller keeps it alive while installed. Null removes it.
  static void setInstance(OnlineTableView* view) { installed() = view; }

 private:
  static OnlineTableView*& installed() {
    static OnlineTableView* current = nullptr;
    return current;
  }
};
