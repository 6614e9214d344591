#pragma once

#include "app/StatisticsRecords.h"
#include "ui/BaseLayer.h"

// The matchmaking popup: looks for an opponent with a request and starts the online table when
// the server starts the game. This body only keeps the request it was given; the search comes
// with the online play.
class JoinTableLayer : public BaseLayer {
 public:
  // A new auto-released popup for the caller to add.
  static JoinTableLayer* newInstance();
  // Shows the request (variant, wager, target).
  void refreshUIWithGameDetail(const GameDetailOnline& detail);
  // Starts looking for an opponent with the request.
  void quickJoinTable(const GameDetailOnline& detail);
  // Asks the last opponent for a rematch.
  void playAgainGame();

  // The request last shown or sent.
  const GameDetailOnline& getGameDetail() const { return gameDetail; }
  // How many quick joins and rematches this popup has asked for.
  int getQuickJoinCount() const { return quickJoins; }
  int getPlayAgainCount() const { return playAgains; }

 private:
  GameDetailOnline gameDetail;
  int quickJoins = 0;
  int playAgains = 0;
};
