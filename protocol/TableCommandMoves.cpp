/*
 * Translates between the command names exchanged with the server and the moves of the hand, in
 * both directions. Two move kinds share "cmd_pick_discard", so moveOf needs the phase to tell them
 * apart, while commandOf gets by with the kind alone.
 */
#include "protocol/TableCommandMoves.h"

#include "protocol/ServerCommand.h"

namespace PlayingGameCommand {

boost::optional<HandMove> moveOf(const std::string& command, Seat seat, CardNumber card,
                                 HandPhase phase) {
  if (command == kPass) return HandMove::pass(seat);
  if (command == kPickDeck) return HandMove::stockToHand(seat);
  if (command == kPickDiscard) {
    // During the offer, taking the pile's card is taking the up-card.
    return phase == HandPhase::kUpCardOffer ? HandMove::takeUpCard(seat)
                                            : HandMove::pileToHand(seat);
  }
  // Only this branch reads `card`; the other commands ignore whatever value is passed with them.
  if (command == kDiscard) return HandMove::handToPile(seat, card);
  if (command == kKnock) return HandMove::knock(seat);
  if (command == kGin) return HandMove::gin(seat);
  if (command == kBigGin) return HandMove::bigGin(seat);
  if (command == kDraw) return HandMove::drawnHand(seat);
  return boost::none;
}

const char* commandOf(MoveKind kind) {
  switch (kind) {
    case MoveKind::kPass: return kPass;
    case MoveKind::kTakeUpCard:
    case MoveKind::kPileToHand: return kPickDiscard;
    case MoveKind::kStockToHand: return kPickDeck;
    case MoveKind::kHandToPile: return kDiscard;
    case MoveKind::kKnock: return kKnock;
    case MoveKind::kGin: return kGin;
    case MoveKind::kBigGin: return kBigGin;
    case MoveKind::kDrawnHand: return kDraw;
  }
  // Reached only for a value that matches no case above, so the function still returns a valid
  // string.
  return kPass;
}

}  // namespace PlayingGameCommand
