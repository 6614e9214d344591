#pragma once

#include <string>
#include <vector>

#include "online/DealCards.h"

// The listener interface of the game-server client. Every notice has an empty default; in this
// game the client sends only opponentForfeitGame, when another user leaves the room.
class PlayerCallBack {
 public:
  virtual ~PlayerCallBack() = default;

  virtual void doFirstRollWithCustomDiceValue(int value1, int value2) {}
  virtual void setOpponentName(const std::string& name) {}
  virtual void doMoveSrcLaneIndexToDesLaneIndex(int srcLaneIndex, int desLaneIndex) {}
  virtual void anotherTouchCard(int touchIndex, int cardIndex, float x, float y) {}
  virtual void anotherMoveCard(int touchIndex, int cardIndex, float x, float y) {}
  virtual void anotherReleaseCard(int touchIndex, int cardIndex, int posIndex, float x, float y) {}
  virtual void dealTheCards(DealCards* cards) {}
  virtual void playerWinTheGame(int winnerSuit, int loserSuit) {}
  virtual void playerLoseTheGame(int loserSuit, int winnerSuit) {}
  virtual void playerUseCard(const char* playerName, int cardIndex) {}
  // Rows of 25 values each.
  virtual void initTokenBoardMapFromServer(const std::vector<std::vector<int>>& board) {}
  virtual void opponentForfeitGame() {}
  virtual void setPlayerTurnTimeout(int seconds) {}
  virtual void opponentInactivityTimeout() {}
  virtual void conectionLost() {}
};
