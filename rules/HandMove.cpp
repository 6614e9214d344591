/*
 * Puts a move into words for logs and compares two moves field by field; neither asks whether the
 * move is legal.
 */
#include "rules/HandMove.h"

#include "rules/CardText.h"

namespace {

const char* verbOf(MoveKind kind) {
  switch (kind) {
    case MoveKind::kPass: return "passes the up-card";
    case MoveKind::kTakeUpCard: return "takes the up-card";
    case MoveKind::kStockToHand: return "draws from the stock";
    case MoveKind::kPileToHand: return "takes the top of the pile";
    case MoveKind::kHandToPile: return "discards";
    case MoveKind::kKnock: return "knocks";
    case MoveKind::kGin: return "goes gin";
    case MoveKind::kBigGin: return "goes big gin";
    case MoveKind::kDrawnHand: return "ends the hand as drawn";
  }
  // Reached only when kind holds a value outside the enum, for example one cast from a number; the
  // switch has no default, so this line gives such a value a text too.
  return "makes an unknown move";
}

}  // namespace

bool operator==(const HandMove& a, const HandMove& b) {
  return a.kind == b.kind && a.seat == b.seat && a.card == b.card;
}

std::string moveText(const HandMove& move) {
  std::string text = "seat " + std::to_string(move.seat) + " " + verbOf(move.kind);
  if (move.kind == MoveKind::kHandToPile) text += " " + cardText(move.card);
  return text;
}
