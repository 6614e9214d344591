/*
 * Turns the computer opponent's choices into moves for one seat, from the deal to the end of the
 * hand. startHand comes first, since it copies the deal and creates the decision maker; observe
 * then reports the cards that change place, and chooseMove asks for a move and checks it against
 * the hand model. In the rules code's names the robot is the "opponent" and the other seat the
 * "player". The decision maker is handed this object with each question, so it can read the stock
 * copy, the detail and the match standing through the private view methods.
 */
#include "server/ServerBot.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace server {

void ServerBot::startHand(const HandModel& hand, Seat botSeat, const MatchModel& match) {
  _seat = botSeat;
  _match = &match;
  _detail = GameDetail();
  _detail.gameMode = hand.getVariant();
  _detail.firstDiscard = hand.getUpCard();
  _deal.vecFullDeck = hand.getStock();
  _deal.vecPlayerHand = hand.getHand(otherSeat(botSeat));
  _deal.vecOpponentHand = hand.getHand(botSeat);
  _deal.vecDiscarded = hand.getPile();
  _deal.firstDiscard = hand.getUpCard();
  // The decision maker gets the addresses of _detail and _deal, so both are filled for this hand
  // before it is created.
  _decisions = DecisionMaker::create(&_detail, &_deal);
}

void ServerBot::observe(const HandModel& hand, const HandMove& move) {
  if (!_decisions) return;
  const bool mine = move.seat == _seat;
  switch (move.kind) {
    case MoveKind::kStockToHand: {
      if (hand.getStock().empty()) return;
      // The move is not applied yet, so the card being drawn is still the last of the stock; after
      // the move this would name the card beneath it.
      CardNumber card = hand.getStock().back();
      mine ? _decisions->fromDeckToOpponentHand(card) : _decisions->fromDeckToPlayerHand(card);
      return;
    }
    case MoveKind::kTakeUpCard:
    case MoveKind::kPileToHand: {
      CardNumber card = hand.getPileTop();
      mine ? _decisions->fromDiscardedToOpponentHand(card)
           : _decisions->fromDiscardedToPlayerHand(card);
      return;
    }
    case MoveKind::kHandToPile:
      mine ? _decisions->fromOpponentHandToDiscarded(move.card)
           : _decisions->fromPlayerHandToDiscarded(move.card);
      return;
    default:
      return;  // passes and the end of the hand change no card the computer follows
  }
}

HandMove ServerBot::chooseMove(const HandModel& hand) {
  HandMove move = chooseUnchecked(hand);
  if (hand.findMoveFault(move).empty()) return move;
  std::vector<HandMove> legal = hand.getLegalMoves();
  eng::log("robot: %s is not legal now (%s); taking another legal move of its kind",
           moveText(move).c_str(), hand.findMoveFault(move).c_str());
  // A refused discard (the card just taken from the pile) becomes another discard, not the
  // first legal move of the phase, which may end the hand.
  auto sameKind = std::find_if(legal.begin(), legal.end(),
                               [&move](const HandMove& m) { return m.kind == move.kind; });
  if (sameKind != legal.end()) return *sameKind;
  return legal.empty() ? move : legal.front();
}

HandMove ServerBot::chooseUnchecked(const HandModel& hand) {
  // Copied afresh for each choice: getStockCards hands the copy out for writing, and an earlier
  // reordering must not carry over into this one.
  _stock = hand.getStock();
  switch (hand.getPhase()) {
    case HandPhase::kUpCardOffer: {
      bool take = _decisions && _decisions->opponentShouldPickDiscardOrDeck(hand.getPileTop(), *this);
      return take ? HandMove::takeUpCard(_seat) : HandMove::pass(_seat);
    }
    case HandPhase::kDraw: {
      if (hand.getStock().empty()) return HandMove::drawnHand(_seat);
      // Checked before the computer is asked, so that it is not consulted about a take from the
      // pile that the hand would refuse.
      if (!hand.findMoveFault(HandMove::pileToHand(_seat)).empty()) {
        return HandMove::stockToHand(_seat);
      }
      bool take = _decisions && _decisions->opponentShouldPickDiscardOrDeck(hand.getPileTop(), *this);
      return take ? HandMove::pileToHand(_seat) : HandMove::stockToHand(_seat);
    }
    case HandPhase::kDiscard: {
      switch (hand.getAvailableDeclaration(_seat)) {
        case Declaration::kBigGin: return HandMove::bigGin(_seat);
        case Declaration::kGin: return HandMove::gin(_seat);
        case Declaration::kKnock: return HandMove::knock(_seat);
        case Declaration::kNone: break;
      }
      // Without a decision maker the card is kNoCard; if the hand refuses that, chooseMove looks
      // for a legal discard instead.
      CardNumber card = _decisions ? _decisions->getOpponentDiscard(*this) : kNoCard;
      return HandMove::handToPile(_seat, card);
    }
    default:
      return HandMove::pass(_seat);
  }
}

int ServerBot::getOpponentScore() const { return _match ? _match->getScore(_seat) : 0; }

MatchStanding ServerBot::getMatchStanding() const {
  MatchStanding standing;
  if (!_match) return standing;
  Seat other = otherSeat(_seat);
  standing.playerHandsWon = _match->getHandsWon(other);
  standing.opponentHandsWon = _match->getHandsWon(_seat);
  standing.playerHandPoints = _match->getHandPoints(other);
  standing.opponentHandPoints = _match->getHandPoints(_seat);
  return standing;
}

}  // namespace server
