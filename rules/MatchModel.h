#pragma once

#include <vector>

#include "rules/GameDetail.h"
#include "rules/HandMove.h"
#include "rules/HandScore.h"

// One of the three games a Hollywood match plays side by side: game 1 counts every hand from the
// first, game 2 from the second, game 3 from the third; a decided game takes no more hands.
struct HollywoodGame {
  // Decided: a seat reached the game's points.
  bool finished = false;
  // The seat that won it, kNoSeat while open.
  Seat winner = kNoSeat;
  // Points of each hand a seat won in this game, in order, by seat.
  std::vector<int> handPoints[kSeatCount];
  // Each seat's total: its points, and once decided the bonuses (25 per hand won for both seats;
  // 100 for the winner, and 100 more when the loser scored nothing).
  int totals[kSeatCount] = {0, 0};
};

// The progress of one match, without the engine: both running scores, the hands each seat has
// won with their points, the three Hollywood games, and who has won the match. Classic and
// Oklahoma are won by reaching the target score (exactly the target counts), Straight by winning
// four hands, Hollywood once all three of its games are decided, by the seat that won more.
// Both seats are alike, so a server and a client score a match the same way.
class MatchModel {
 public:
  static constexpr int kStraightHandsToWin = 4;
  static constexpr int kHollywoodGameCount = 3;
  // Points that decide a Hollywood game, whatever the match's target.
  static constexpr int kHollywoodGamePoints = 100;
  // Bonuses of a decided Hollywood game, and of a won match's total.
  static constexpr int kBoxBonus = 25;
  static constexpr int kGameBonus = 100;
  static constexpr int kShutoutBonus = 100;

  MatchModel() = default;
  virtual ~MatchModel() = default;

  // A new match of the variant to the target score (read only in Classic and Oklahoma). An
  // unknown variant plays as Classic and a target of 0 or less as 100, each with a log line.
  virtual bool init(GMode variant, int targetPoints);
  // The match of the settings: their variant and target (GameDetail::getWinGamePoint).
  bool init(const GameDetail& detail) { return init(detail.gameMode, detail.getWinGamePoint()); }

  // Adds a scored hand: the winner's score grows by its total, the hand joins the winner's list
  // and the Hollywood games. A drawn hand changes nothing. Refused with a log line (false) once
  // the match is decided, or for a result without a winner that is not drawn.
  bool recordHand(const HandResult& hand);

  // The seat that has won the match, kNoSeat while it goes on. Where both seats stand at or
  // past the line (which recorded hands cannot bring about, since the match stops at the first),
  // seat 1 is tested first, as the table always has.
  Seat getWinner() const;
  bool isOver() const { return getWinner() != kNoSeat; }

  GMode getVariant() const { return variant; }
  int getTargetPoints() const { return targetPoints; }
  int getScore(Seat seat) const;
  // Points of every hand the seat won, in order.
  const std::vector<int>& getHandPoints(Seat seat) const;
  int getHandsWon(Seat seat) const { return static_cast<int>(getHandPoints(seat).size()); }
  // Hands scored so far (drawn hands are not counted).
  int getHandsPlayed() const { return handsPlayed; }
  // Game 0, 1 or 2 of the Hollywood scoring (kept in every variant, read in Hollywood).
  const HollywoodGame& getHollywoodGame(int game) const;
  int getHollywoodGamesWon(Seat seat) const;
  // A won match's total for the high score: the seat's score, 25 per hand it won, and 200 when
  // the other seat scored nothing, else 100.
  int getMatchTotal(Seat seat) const;

 private:
  void addToHollywoodGames(Seat winner, int points);

  GMode variant = GModeClassic;
  int targetPoints = GameDetail::kDefaultWinPoint;
  // Running scores by seat.
  int scores[kSeatCount] = {0, 0};
  // Points of each hand won, by seat.
  std::vector<int> handPoints[kSeatCount];
  int handsPlayed = 0;
  HollywoodGame hollywood[kHollywoodGameCount];
};
