/*
 * Runs one hand as a phase machine: seat moves go through applyMove, table steps through
 * stepPhase, and both refuse before they change state. checkMove alone judges legality for
 * getLegalMoves, findMoveFault and applyMove, so the three agree. An accepted move shifts cards
 * between stock, pile and hands, after which startDiscard or startDraw prepares the next turn, or
 * the hand ends. init or resume fills the state first; after init, finishDeal must run before a
 * seat can move, and after a declaration layOff and then finishHand close the hand.
 */
#include "rules/HandModel.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "rules/CardDistributor.h"
#include "rules/CardText.h"
#include "rules/HandCalculator.h"

namespace {

// Cards a seat holds after its draw.
constexpr size_t kDrawnHandSize = kHandSize + 1;

bool holds(const std::vector<CardNumber>& cards, CardNumber card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

std::string seatText(Seat seat) { return "seat " + std::to_string(seat); }

std::string stockLeftText(size_t cards) {
  return "the stock still holds " + std::to_string(cards) + (cards == 1 ? " card" : " cards");
}

// Kinds that end no hand by declaring map to kNone, which isDeclaration relies on to tell the two
// groups apart.
Declaration declarationOf(MoveKind kind) {
  switch (kind) {
    case MoveKind::kKnock: return Declaration::kKnock;
    case MoveKind::kGin: return Declaration::kGin;
    case MoveKind::kBigGin: return Declaration::kBigGin;
    default: return Declaration::kNone;
  }
}

bool isDeclaration(MoveKind kind) { return declarationOf(kind) != Declaration::kNone; }

// "" when the deal holds the 52 cards once each, ten per hand and an up-card; else the fault.
std::string findDealFault(const HandDeal& deal) {
  // The single up-card is wrapped in a list so that the card check covers it together with the
  // stock and both hands.
  const std::vector<CardNumber> upCard = {deal.upCard};
  std::string fault = findCardListFault({&deal.stock, &deal.hands[0], &deal.hands[1], &upCard});
  if (!fault.empty()) return fault;
  if (deal.hands[0].size() != kHandSize || deal.hands[1].size() != kHandSize) {
    return "hands of " + std::to_string(deal.hands[0].size()) + " and " +
           std::to_string(deal.hands[1].size()) + " cards";
  }
  // Both hands are known to hold kHandSize here, so only the stock can make the total wrong: 31 +
  // 2 * 10 + 1 = 52.
  const size_t cards = deal.stock.size() + 2 * kHandSize + 1;
  if (cards != kDeckSize) return std::to_string(cards) + " cards instead of 52";
  return "";
}

}  // namespace

const char* phaseText(HandPhase phase) {
  switch (phase) {
    case HandPhase::kDeal: return "deal";
    case HandPhase::kUpCardOffer: return "up-card offer";
    case HandPhase::kDraw: return "draw";
    case HandPhase::kDiscard: return "discard";
    case HandPhase::kDeclared: return "declared";
    case HandPhase::kLayOff: return "lay-off";
    case HandPhase::kHandOver: return "hand over";
  }
  // Reached only by a value outside the enumeration, since each phase returns above.
  return "unknown";
}

bool HandModel::init(GMode mode, Seat firstDealer, HandDeal deal) {
  // The deal is judged before the first member is assigned, which is what lets a refused deal
  // leave the previous hand intact.
  const std::string fault = findDealFault(deal);
  if (!fault.empty()) {
    eng::log("HandModel: refused the deal (%s); the hand is not started", fault.c_str());
    return false;
  }
  if (!isKnownVariant(mode)) {
    eng::log("HandModel: variant %d is unknown; playing Classic", mode);
    mode = GModeClassic;
  }
  if (!isValidSeat(firstDealer)) {
    eng::log("HandModel: dealer %d is no seat; seat 0 deals", firstDealer);
    firstDealer = kPlayerSeat;
  }
  // The knock limit and the spade doubling are the match settings' rules for this up-card.
  GameDetail rules;
  rules.gameMode = mode;
  rules.firstDiscard = deal.upCard;

  // From here every member is set anew, so one model can play hand after hand without a pass
  // count, taken card or result leaking from the last one.
  variant = mode;
  dealer = firstDealer;
  knockPoint = rules.getKnockPoint();
  spadeUpCard = rules.isFirstCardSpade();
  upCard = deal.upCard;
  phase = HandPhase::kDeal;
  stock = std::move(deal.stock);
  pile = {deal.upCard};
  for (Seat seat = 0; seat < kSeatCount; ++seat) hands[seat] = std::move(deal.hands[seat]);
  // No seat is to act until finishDeal hands the offer to the dealer.
  seatToAct = kNoSeat;
  upCardPasses = 0;
  stockOnly = false;
  takenFromPile = kNoCard;
  availableDeclaration = Declaration::kNone;
  declarationThrow = kNoCard;
  result = HandResult();
  return true;
}

HandDeal HandModel::dealOf(const CardDistributor& distributor) {
  HandDeal deal;
  // vecFullDeck serves as the stock, so it must already lack the dealt cards: init accepts the
  // deal only when 52 - 20 - 1 = 31 remain in it.
  deal.stock = distributor.vecFullDeck;
  deal.hands[kPlayerSeat] = distributor.vecPlayerHand;
  deal.hands[kOpponentSeat] = distributor.vecOpponentHand;
  deal.upCard = distributor.firstDiscard;
  return deal;
}

bool HandModel::resume(GMode mode, Seat firstDealer, CardNumber firstUpCard, HandDeal cards,
                       std::vector<CardNumber> pileCards, Seat toAct, CardNumber taken) {
  // The checks run in sequence and each is skipped once a fault is found, so the text names the
  // first one. The order matters: hands is indexed by toAct only after toAct has proved to be a
  // seat.
  std::string fault = findCardListFault(
      {&cards.stock, &cards.hands[0], &cards.hands[1], &pileCards});
  // Stock and pile may split the rest in any way: with hands of 11 and 10, a stock of 20 needs a
  // pile of 11 to reach 52.
  const size_t total =
      cards.stock.size() + cards.hands[0].size() + cards.hands[1].size() + pileCards.size();
  if (fault.empty() && total != kDeckSize) fault = std::to_string(total) + " cards instead of 52";
  if (fault.empty() && !isValidSeat(toAct)) fault = seatText(toAct) + " is no seat";
  if (fault.empty()) {
    const size_t acting = cards.hands[toAct].size();
    const size_t waiting = cards.hands[otherSeat(toAct)].size();
    if ((acting != kHandSize && acting != kDrawnHandSize) || waiting != kHandSize) {
      fault = "hands of " + std::to_string(cards.hands[0].size()) + " and " +
              std::to_string(cards.hands[1].size()) + " cards with " + seatText(toAct) +
              " to act";
    }
  }
  if (fault.empty() && !isValidCard(firstUpCard)) fault = "the up-card " + cardText(firstUpCard);
  if (!fault.empty()) {
    eng::log("HandModel: refused to resume the hand (%s); nothing changed", fault.c_str());
    return false;
  }
  // The knock limit and the spade doubling follow the hand's first up-card, as at its deal.
  GameDetail rules;
  // Unlike init, an unknown variant or dealer is replaced here without a log line.
  rules.gameMode = isKnownVariant(mode) ? mode : GModeClassic;
  rules.firstDiscard = firstUpCard;
  variant = rules.gameMode;
  dealer = isValidSeat(firstDealer) ? firstDealer : kPlayerSeat;
  knockPoint = rules.getKnockPoint();
  spadeUpCard = rules.isFirstCardSpade();
  upCard = firstUpCard;
  stock = std::move(cards.stock);
  pile = std::move(pileCards);
  for (Seat seat = 0; seat < kSeatCount; ++seat) hands[seat] = std::move(cards.hands[seat]);
  // Two passes mark the offer as finished; a resumed hand starts in a draw or a discard, never in
  // the offer.
  upCardPasses = 2;
  result = HandResult();
  if (hands[toAct].size() == kDrawnHandSize) {
    startDiscard(toAct);
    // Set after startDiscard, which leaves takenFromPile alone and would otherwise keep the value
    // of the previous hand. A taken card that is not in the acting hand is dropped, so it blocks
    // no discard.
    takenFromPile = holds(hands[toAct], taken) ? taken : kNoCard;
  } else {
    startDraw(toAct, false);
  }
  return true;
}

bool HandModel::reorderStock(const std::vector<CardNumber>& newOrder) {
  // Sorted copies are compared, so order is ignored but a missing, foreign or repeated card still
  // shows. The stock itself is untouched until the comparison succeeds.
  std::vector<CardNumber> a = stock;
  std::vector<CardNumber> b = newOrder;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) {
    eng::log("HandModel: refused a stock order of %zu cards that are not the stock's %zu",
             newOrder.size(), stock.size());
    return false;
  }
  stock = newOrder;
  return true;
}

// Moves on only from the expected phase, so repeating a step fails: the first call has already
// left that phase. The step text is used only in the log line.
bool HandModel::stepPhase(HandPhase from, HandPhase to, const char* step) {
  if (phase != from) {
    eng::log("HandModel: %s asked for in the %s phase; nothing changed", step, phaseText(phase));
    return false;
  }
  phase = to;
  return true;
}

bool HandModel::finishDeal() {
  if (!stepPhase(HandPhase::kDeal, HandPhase::kUpCardOffer, "the end of the deal")) return false;
  seatToAct = dealer;
  return true;
}

bool HandModel::layOff() {
  return stepPhase(HandPhase::kDeclared, HandPhase::kLayOff, "the lay-off");
}

// A drawn hand goes straight to kHandOver without passing kLayOff, so this answers false for it.
bool HandModel::finishHand() {
  return stepPhase(HandPhase::kLayOff, HandPhase::kHandOver, "the end of the hand");
}

Seat HandModel::getSeatToAct() const {
  // seatToAct keeps its last value after the hand ends, so it is hidden here outside the three
  // phases in which a seat moves.
  const bool moving = phase == HandPhase::kUpCardOffer || phase == HandPhase::kDraw ||
                      phase == HandPhase::kDiscard;
  return moving ? seatToAct : kNoSeat;
}

const std::vector<CardNumber>& HandModel::getHand(Seat seat) const {
  // Static, so the reference returned for an invalid seat stays valid after the call.
  static const std::vector<CardNumber> kNoCards;
  return isValidSeat(seat) ? hands[seat] : kNoCards;
}

Declaration HandModel::getAvailableDeclaration(Seat seat) const {
  return phase == HandPhase::kDiscard && seat == seatToAct ? availableDeclaration
                                                           : Declaration::kNone;
}

// ---- Legal moves, per phase ----

std::vector<HandMove> HandModel::getLegalMoves() const {
  std::vector<HandMove> legal;
  switch (phase) {
    case HandPhase::kUpCardOffer:
      legal.reserve(2);
      keepIfLegal(HandMove::pass(seatToAct), legal);
      keepIfLegal(HandMove::takeUpCard(seatToAct), legal);
      break;
    case HandPhase::kDraw:
      legal.reserve(3);
      keepIfLegal(HandMove::stockToHand(seatToAct), legal);
      keepIfLegal(HandMove::pileToHand(seatToAct), legal);
      keepIfLegal(HandMove::drawnHand(seatToAct), legal);
      break;
    case HandPhase::kDiscard:
      // One slot per possible discard plus one: at most one of the four moves tried first can
      // pass, because availableDeclaration holds a single value and a drawn hand requires it to be
      // kNone. With 11 cards that is room for 12.
      legal.reserve(hands[seatToAct].size() + 1);
      keepIfLegal(HandMove::knock(seatToAct), legal);
      keepIfLegal(HandMove::gin(seatToAct), legal);
      keepIfLegal(HandMove::bigGin(seatToAct), legal);
      keepIfLegal(HandMove::drawnHand(seatToAct), legal);
      for (CardNumber card : hands[seatToAct]) {
        keepIfLegal(HandMove::handToPile(seatToAct, card), legal);
      }
      break;
    default: break;
  }
  return legal;
}

void HandModel::keepIfLegal(const HandMove& move, std::vector<HandMove>& legal) const {
  // Tests the fault code rather than findMoveFault, so listing the moves builds no text for the
  // rejected ones.
  if (checkMove(move) == MoveFault::kNone) legal.push_back(move);
}

// ---- Checks, per phase ----

std::string HandModel::findMoveFault(const HandMove& move) const {
  return faultText(checkMove(move), move);
}

HandModel::MoveFault HandModel::checkMove(const HandMove& move) const {
  // Comes before the phase checks, so a seat number outside the table is reported as such in every
  // phase and never reaches the hands array.
  if (!isValidSeat(move.seat)) return MoveFault::kNoSeat;
  switch (phase) {
    case HandPhase::kDeal: return MoveFault::kDealing;
    case HandPhase::kUpCardOffer: return checkInOffer(move);
    case HandPhase::kDraw: return checkInDraw(move);
    case HandPhase::kDiscard: return checkInDiscard(move);
    case HandPhase::kDeclared:
    case HandPhase::kLayOff: return MoveFault::kDeclared;
    case HandPhase::kHandOver: return MoveFault::kHandOver;
  }
  return MoveFault::kUnknownPhase;
}

HandModel::MoveFault HandModel::checkInOffer(const HandMove& move) const {
  if (move.seat != seatToAct) return MoveFault::kNotOfferedToSeat;
  if (move.kind != MoveKind::kPass && move.kind != MoveKind::kTakeUpCard) {
    return MoveFault::kOnlyPassOrTake;
  }
  // A pass needs no card, so only taking depends on the pile.
  if (move.kind == MoveKind::kTakeUpCard && pile.empty()) return MoveFault::kPileEmpty;
  return MoveFault::kNone;
}

HandModel::MoveFault HandModel::checkInDraw(const HandMove& move) const {
  if (move.seat != seatToAct) return MoveFault::kNotSeatsDraw;
  switch (move.kind) {
    case MoveKind::kStockToHand:
      return stock.empty() ? MoveFault::kStockEmpty : MoveFault::kNone;
    case MoveKind::kPileToHand:
      if (stockOnly) return MoveFault::kStockOnly;
      return pile.empty() ? MoveFault::kPileEmpty : MoveFault::kNone;
    case MoveKind::kDrawnHand:
      // A drawn hand is legal only with an empty stock, yet the pile stays open to the seat, so
      // with an empty stock both moves can be legal at once.
      return stock.empty() ? MoveFault::kNone : MoveFault::kStockLeft;
    case MoveKind::kPass:
    case MoveKind::kTakeUpCard:
      return MoveFault::kOfferOver;
    default:
      return MoveFault::kMustDrawFirst;
  }
}

HandModel::MoveFault HandModel::checkInDiscard(const HandMove& move) const {
  if (move.seat != seatToAct) return MoveFault::kNotSeatsDiscard;
  if (move.kind == MoveKind::kHandToPile) {
    if (!holds(hands[move.seat], move.card)) return MoveFault::kCardNotInHand;
    // takenFromPile is kNoCard after a stock draw, and the card is known to be in the hand by now,
    // so this refuses nothing in that case.
    if (move.card == takenFromPile) return MoveFault::kCardJustTaken;
    return MoveFault::kNone;
  }
  // The guard is needed because other kinds also map to kNone: without it a pass would equal an
  // availableDeclaration of kNone and count as legal.
  if (isDeclaration(move.kind)) {
    return declarationOf(move.kind) == availableDeclaration ? MoveFault::kNone
                                                            : MoveFault::kOtherDeclaration;
  }
  if (move.kind == MoveKind::kDrawnHand) {
    if (!stock.empty()) return MoveFault::kStockLeft;
    // After its draw, a seat that could knock or go gin may not settle for a drawn hand; it
    // declares or discards.
    if (availableDeclaration != Declaration::kNone) return MoveFault::kDeclarationInstead;
    return MoveFault::kNone;
  }
  return MoveFault::kMustDiscard;
}

// Some texts read seatToAct, the stock size or availableDeclaration, so the text describes the
// current state and must be made before that state changes.
std::string HandModel::faultText(MoveFault fault, const HandMove& move) const {
  switch (fault) {
    case MoveFault::kNone: return "";
    case MoveFault::kNoSeat: return seatText(move.seat) + " is no seat";
    case MoveFault::kDealing: return "the cards are still being dealt";
    case MoveFault::kDeclared: return "the hand has been declared";
    case MoveFault::kHandOver: return "the hand is over";
    case MoveFault::kUnknownPhase: return "the hand is in no known phase";
    case MoveFault::kNotOfferedToSeat: return "the up-card is offered to " + seatText(seatToAct);
    case MoveFault::kOnlyPassOrTake:
      return "while the up-card is offered " + seatText(move.seat) + " only passes or takes it";
    case MoveFault::kPileEmpty: return "the pile is empty";
    case MoveFault::kNotSeatsDraw: return "it is " + seatText(seatToAct) + "'s turn to draw";
    case MoveFault::kStockEmpty: return "the stock is empty";
    case MoveFault::kStockOnly:
      return "both seats passed the up-card: " + seatText(move.seat) + " draws from the stock";
    case MoveFault::kStockLeft: return stockLeftText(stock.size());
    case MoveFault::kOfferOver: return "the up-card offer is over";
    case MoveFault::kMustDrawFirst: return seatText(move.seat) + " must draw first";
    case MoveFault::kNotSeatsDiscard:
      return "it is " + seatText(seatToAct) + "'s turn to discard";
    case MoveFault::kCardNotInHand:
      return cardText(move.card) + " is not in " + seatText(move.seat) + "'s hand";
    case MoveFault::kCardJustTaken: return cardText(move.card) + " was just taken from the pile";
    case MoveFault::kOtherDeclaration:
      return seatText(move.seat) + " may not declare " +
             declarationText(declarationOf(move.kind)) + " (it may declare " +
             declarationText(availableDeclaration) + ")";
    case MoveFault::kDeclarationInstead:
      return seatText(move.seat) + " may declare " + declarationText(availableDeclaration) +
             " instead";
    case MoveFault::kMustDiscard: return seatText(move.seat) + " has drawn and must discard";
  }
  return "";
}

// ---- Moves, per phase ----

std::string HandModel::applyMove(const HandMove& move) {
  // Everything after this check trusts it: the apply functions read the top card and erase from
  // the hand without testing again.
  const MoveFault fault = checkMove(move);
  if (fault != MoveFault::kNone) {
    std::string text = faultText(fault, move);
    eng::log("HandModel: refused \"%s\" (%s); nothing changed", moveText(move).c_str(),
             text.c_str());
    return text;
  }
  switch (phase) {
    case HandPhase::kUpCardOffer: applyInOffer(move); break;
    case HandPhase::kDraw: applyInDraw(move); break;
    case HandPhase::kDiscard: applyInDiscard(move); break;
    default: break;  // no move passes the check in the other phases
  }
  return "";
}

void HandModel::applyInOffer(const HandMove& move) {
  if (move.kind == MoveKind::kTakeUpCard) {
    // The card is copied into the hand before the pile drops it, and startDiscard comes last
    // because it analyses the hand with the new card in it.
    takeIntoHand(move.seat, pile.back(), true);
    pile.pop_back();
    startDiscard(move.seat);
    return;
  }
  ++upCardPasses;
  // The dealer's pass makes the count 1 and moves the offer to the other seat; that seat's pass
  // makes it 2 and returns the turn to the dealer, limited to the stock.
  if (upCardPasses == 1) {
    seatToAct = otherSeat(move.seat);
  } else {
    startDraw(dealer, true);
  }
}

void HandModel::applyInDraw(const HandMove& move) {
  switch (move.kind) {
    case MoveKind::kStockToHand:
      takeIntoHand(move.seat, stock.back(), false);
      stock.pop_back();
      startDiscard(move.seat);
      break;
    case MoveKind::kPileToHand:
      takeIntoHand(move.seat, pile.back(), true);
      pile.pop_back();
      startDiscard(move.seat);
      break;
    case MoveKind::kDrawnHand:
      // No declaration is made, so the result is reset and only marked as drawn, and the hand
      // skips the declared and lay-off phases.
      result = HandResult();
      result.drawn = true;
      phase = HandPhase::kHandOver;
      break;
    default: break;
  }
}

void HandModel::applyInDiscard(const HandMove& move) {
  if (move.kind == MoveKind::kHandToPile) {
    handToPile(move.seat, move.card);
    // The opponent's draw starts with the pile open, which also lifts the stock-only limit left by
    // two passes.
    startDraw(otherSeat(move.seat), false);
  } else if (move.kind == MoveKind::kDrawnHand) {
    result = HandResult();
    result.drawn = true;
    phase = HandPhase::kHandOver;
  } else {
    declare(move.seat, declarationOf(move.kind));
  }
}

void HandModel::takeIntoHand(Seat seat, CardNumber card, bool fromPile) {
  hands[seat].push_back(card);
  // A stock draw overwrites this with kNoCard, so the card just drawn may be discarded at once.
  takenFromPile = fromPile ? card : kNoCard;
}

void HandModel::handToPile(Seat seat, CardNumber card) {
  std::vector<CardNumber>& hand = hands[seat];
  // The card must be in the hand, as erasing at the end iterator is undefined. The remaining cards
  // keep their order.
  hand.erase(std::find(hand.begin(), hand.end(), card));
  pile.push_back(card);
}

void HandModel::startDiscard(Seat seat) {
  phase = HandPhase::kDiscard;
  seatToAct = seat;
  HandCalculator analysis;
  analysis.initWithHand(hands[seat]);
  // Only a hand of 11 is asked for a declaration; any other size gets kNone, so knock, gin and big
  // gin are then refused.
  availableDeclaration = hands[seat].size() == kDrawnHandSize
                             ? findDeclaration(analysis, variant, knockPoint)
                             : Declaration::kNone;
  // Taken from the same analysis as the declaration, so the two belong to the same hand; it must
  // be worked out again whenever the hand changes.
  declarationThrow = analysis.getMaxDeadWoodCard();
}

void HandModel::startDraw(Seat seat, bool onlyFromStock) {
  phase = HandPhase::kDraw;
  seatToAct = seat;
  stockOnly = onlyFromStock;
  // Clears what the previous turn left, so the ban on throwing back a card lasts only for the turn
  // in which it was taken.
  takenFromPile = kNoCard;
  availableDeclaration = Declaration::kNone;
  declarationThrow = kNoCard;
}

void HandModel::declare(Seat seat, Declaration declaration) {
  CardNumber thrown = kNoCard;
  if (declaration != Declaration::kBigGin) {
    thrown = declarationThrow;
    // The throw comes before scoring, so the scorer receives 10 cards from the declarer after a
    // knock or gin. A big gin skips it and is scored with all 11 and kNoCard as the thrown card.
    handToPile(seat, thrown);
  }
  result = scoreDeclaredHand(variant, spadeUpCard, seat, declaration, thrown, hands[seat],
                             hands[otherSeat(seat)]);
  phase = HandPhase::kDeclared;
  availableDeclaration = Declaration::kNone;
  declarationThrow = kNoCard;
  takenFromPile = kNoCard;
}
