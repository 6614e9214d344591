/*
 * Keeps the score of a match over its hands and tells who has won it. Each decided hand goes to
 * the winner's score and list, and also into the staggered Hollywood games, whatever the variant;
 * the variant matters only when the winner is looked up. init must come first, since it clears
 * everything and sets the variant and target.
 */
#include "rules/MatchModel.h"

#include <numeric>

#include "engine/base/Log.h"

namespace {

int sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

// A won match's total adds this when the loser scored nothing, else kGameBonus.
constexpr int kShutoutMatchBonus = MatchModel::kGameBonus + MatchModel::kShutoutBonus;

}  // namespace

bool MatchModel::init(GMode mode, int target) {
  if (!isKnownVariant(mode)) {
    eng::log("MatchModel: variant %d is unknown; playing Classic", mode);
    mode = GModeClassic;
  }
  if (target <= 0) {
    eng::log("MatchModel: target %d is not a score to play to; using %d", target,
             GameDetail::kDefaultWinPoint);
    target = GameDetail::kDefaultWinPoint;
  }
  *this = MatchModel();
  // Set after the reset above, which would otherwise wipe them.
  variant = mode;
  targetPoints = target;
  return true;
}

bool MatchModel::recordHand(const HandResult& hand) {
  // A drawn hand is accepted but leaves handsPlayed alone, so it does not bring the next Hollywood
  // game any closer to opening.
  if (hand.drawn) return true;
  if (isOver()) {
    eng::log("MatchModel: a hand worth %d after the match was decided; not counted", hand.total);
    return false;
  }
  // A total of 0 is valid: equal deadwood without a bonus, as in Straight, still gives the
  // defender a won hand.
  if (!isValidSeat(hand.winner) || hand.total < 0) {
    eng::log("MatchModel: a hand won by seat %d worth %d cannot be counted", hand.winner,
             hand.total);
    return false;
  }
  scores[hand.winner] += hand.total;
  handPoints[hand.winner].push_back(hand.total);
  // Must run before handsPlayed goes up, as it reads the number of earlier hands: the first hand
  // finds 0 and enters game 0 only, the second finds 1 and enters games 0 and 1.
  addToHollywoodGames(hand.winner, hand.total);
  ++handsPlayed;
  return true;
}

void MatchModel::addToHollywoodGames(Seat winner, int points) {
  // Game g takes the hands from the (g + 1)th on, while it is open.
  for (int g = 0; g < kHollywoodGameCount; ++g) {
    if (handsPlayed >= g && !hollywood[g].finished) {
      hollywood[g].handPoints[winner].push_back(points);
    }
  }
  for (HollywoodGame& game : hollywood) {
    if (game.finished) continue;
    int points[kSeatCount];
    // Kept apart from totals, because the bonuses added below must not influence who reached the
    // goal or who scored nothing.
    for (Seat seat = 0; seat < kSeatCount; ++seat) points[seat] = sum(game.handPoints[seat]);
    for (Seat seat = 0; seat < kSeatCount; ++seat) game.totals[seat] = points[seat];
    const bool reached[kSeatCount] = {points[0] >= kHollywoodGamePoints,
                                      points[1] >= kHollywoodGamePoints};
    if (!reached[0] && !reached[1]) continue;
    game.finished = true;
    game.winner = reached[kOpponentSeat] ? kOpponentSeat : kPlayerSeat;
    for (Seat seat = 0; seat < kSeatCount; ++seat) {
      const Seat other = otherSeat(seat);
      // Both seats get this for each hand they won in the game, including hands worth 0; the game
      // bonus goes to the winner alone.
      game.totals[seat] += kBoxBonus * static_cast<int>(game.handPoints[seat].size());
      if (game.winner == seat) game.totals[seat] += kGameBonus;
      if (points[other] <= 0) game.totals[seat] += kShutoutBonus;
    }
  }
}

Seat MatchModel::getWinner() const {
  switch (variant) {
    case GModeHollywood: {
      const int won[kSeatCount] = {getHollywoodGamesWon(0), getHollywoodGamesWon(1)};
      // No winner is named until every game is finished, even if one seat already leads beyond
      // reach.
      if (won[0] + won[1] < kHollywoodGameCount) return kNoSeat;
      return won[kPlayerSeat] > won[kOpponentSeat] ? kPlayerSeat : kOpponentSeat;
    }
    case GModeStraight:
      if (getHandsWon(kOpponentSeat) >= kStraightHandsToWin) return kOpponentSeat;
      if (getHandsWon(kPlayerSeat) >= kStraightHandsToWin) return kPlayerSeat;
      return kNoSeat;
    default:
      if (scores[kOpponentSeat] >= targetPoints) return kOpponentSeat;
      if (scores[kPlayerSeat] >= targetPoints) return kPlayerSeat;
      return kNoSeat;
  }
}

int MatchModel::getScore(Seat seat) const { return isValidSeat(seat) ? scores[seat] : 0; }

const std::vector<int>& MatchModel::getHandPoints(Seat seat) const {
  // Static because the caller gets a reference, which must outlive this call.
  static const std::vector<int> kNone;
  return isValidSeat(seat) ? handPoints[seat] : kNone;
}

const HollywoodGame& MatchModel::getHollywoodGame(int game) const {
  static const HollywoodGame kNoGame;
  return game >= 0 && game < kHollywoodGameCount ? hollywood[game] : kNoGame;
}

int MatchModel::getHollywoodGamesWon(Seat seat) const {
  int won = 0;
  for (const HollywoodGame& game : hollywood) won += game.finished && game.winner == seat ? 1 : 0;
  return won;
}

int MatchModel::getMatchTotal(Seat seat) const {
  if (!isValidSeat(seat)) return 0;
  // Depends only on the other seat's score, not on whether this seat won, so the result is a won
  // match's total only when asked for the winner.
  const int bonus = scores[otherSeat(seat)] < 1 ? kShutoutMatchBonus : kGameBonus;
  return scores[seat] + kBoxBonus * getHandsWon(seat) + bonus;
}
