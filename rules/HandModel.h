#pragma once

#include <string>
#include <vector>

#include "rules/CardNumber.h"
#include "rules/GameDetail.h"
#include "rules/HandMove.h"
#include "rules/HandScore.h"

class CardDistributor;

// Where a hand stands. The table animates each step; the model says which steps may come next.
enum class HandPhase {
  kDeal,         // the cards are dealt and flying; nobody moves until finishDeal
  kUpCardOffer,  // the first up-card is offered: first to the dealer, then to the other seat
  kDraw,         // the seat to act draws from the stock or the pile
  kDiscard,      // the seat to act holds 11 cards: discards, or declares
  kDeclared,     // a knock, gin or big gin ended the hand; its result is known
  kLayOff,       // the defender's cards go onto the knocker's melds (nothing to lay off otherwise)
  kHandOver,     // scored, or drawn because the stock ran out
};

// The cards of a hand as dealt.
struct HandDeal {
  // The stock; last element = top, drawn first.
  std::vector<CardNumber> stock;
  // Ten cards per seat.
  std::vector<CardNumber> hands[kSeatCount];
  // The first up-card, the only card of the discard pile.
  CardNumber upCard = kNoCard;
};

// One hand of a match as pure state, without the engine: the stock, the discard pile, both
// hands, the phase, whose move it is, which moves are legal and what they do, the one
// declaration of the hand and its score. The table asks it before it acts and tells it every
// move; a game server checks relayed moves with the same rules, so two peers never disagree on
// what is legal. Both seats' cards are known: the table deals both offline and the server sends
// both hands with every deal online.
//
// The up-card is offered to the dealer first, then to the other seat; when both pass, the dealer
// draws from the stock. Then the seats alternate: draw (stock or pile), then discard or declare.
// A card taken from the pile cannot be thrown back in the same turn. Once the stock is empty a
// seat may end the hand as drawn (in its draw, or after it when it has nothing to declare); the
// hand otherwise goes on from the pile.
//
// A refused move changes nothing and answers why; so does a phase step asked at the wrong time.
class HandModel {
 public:
  HandModel() = default;
  virtual ~HandModel() = default;

  // Starts the hand in kDeal. The deal must hold the 52 cards once each, ten in each hand and one
  // up-card; otherwise it logs, keeps the previous state and answers false. An unknown variant
  // plays as Classic and a dealer that is no seat as seat 0, each with a log line.
  virtual bool init(GMode variant, Seat dealer, HandDeal deal);

  // The distributor's deal with the player's hand at seat 0 and the opponent's at seat 1.
  static HandDeal dealOf(const CardDistributor& distributor);

  // Rebuilds a hand interrupted in a seat's turn (a saved match): the cards as they lay, the
  // seat to act drawing (it holds 10) or discarding (it holds 11; takenFromPile, when it is in
  // that hand, may not be thrown back). The cards must be the 52 once each, the other seat
  // must hold 10; otherwise it logs, keeps the previous state and answers false. upCard is the
  // hand's first up-card, which sets the Oklahoma knock limit and doubling.
  bool resume(GMode variant, Seat dealer, CardNumber upCard, HandDeal cards,
              std::vector<CardNumber> pileCards, Seat toAct, CardNumber takenFromPile);
  // The stock in a new order, as the computer's arrangement leaves it before a draw. Refused
  // (logged, false, nothing changed) unless it holds exactly the cards of the stock.
  bool reorderStock(const std::vector<CardNumber>& newOrder);

  // Steps of the table that are no seat's move; each answers false (with a log line) and changes
  // nothing when the hand is not in the phase it leaves.
  // kDeal -> kUpCardOffer, offered to the dealer.
  bool finishDeal();
  // kDeclared -> kLayOff.
  bool layOff();
  // kLayOff -> kHandOver. True exactly once per declared hand: the table scores the hand (into
  // its MatchModel) when this answers true, so a hand never counts twice.
  bool finishHand();

  // The moves the seat to act may make now, in a fixed order (pass, up-card, stock, pile, the
  // declaration, drawn hand, then a discard per card in hand order); empty when no seat may move.
  std::vector<HandMove> getLegalMoves() const;
  // "" when the move is legal now, else why not.
  std::string findMoveFault(const HandMove& move) const;
  // Makes a legal move and answers ""; refuses any other with a log line, changes nothing and
  // answers why.
  std::string applyMove(const HandMove& move);

  HandPhase getPhase() const { return phase; }
  // The seat whose move it is during the offer, the draw and the discard; kNoSeat otherwise.
  Seat getSeatToAct() const;
  Seat getDealer() const { return dealer; }
  GMode getVariant() const { return variant; }
  // Deadwood at or below which a seat may knock (Oklahoma: set by the up-card).
  int getKnockPoint() const { return knockPoint; }
  // The first up-card is a spade: an Oklahoma hand counts twice.
  bool isSpadeUpCard() const { return spadeUpCard; }
  CardNumber getUpCard() const { return upCard; }

  const std::vector<CardNumber>& getHand(Seat seat) const;
  // Last element = top.
  const std::vector<CardNumber>& getStock() const { return stock; }
  const std::vector<CardNumber>& getPile() const { return pile; }
  // kNoCard when empty.
  CardNumber getPileTop() const { return pile.empty() ? kNoCard : pile.back(); }
  // What the seat to act may declare in its discard phase; kNone for anyone else at any other
  // time.
  Declaration getAvailableDeclaration(Seat seat) const;
  // The card the seat to act took from the pile this turn (it may not throw it back), or kNoCard.
  CardNumber getCardTakenFromPile() const { return takenFromPile; }

  // The hand's one declaration has been made.
  bool isDeclared() const { return result.declaration != Declaration::kNone; }
  // The end of the hand: valid from kDeclared on, and for a drawn hand in kHandOver.
  const HandResult& getResult() const { return result; }

 private:
  // Why a move is refused; kNone when it is legal. Deciding legality needs no text: the reason
  // is written out (faultText) only for a caller that asks for it or a refusal that is logged.
  enum class MoveFault {
    kNone,
    kNoSeat,
    kDealing,
    kDeclared,
    kHandOver,
    kUnknownPhase,
    kNotOfferedToSeat,
    kOnlyPassOrTake,
    kPileEmpty,
    kNotSeatsDraw,
    kStockEmpty,
    kStockOnly,
    kStockLeft,
    kOfferOver,
    kMustDrawFirst,
    kNotSeatsDiscard,
    kCardNotInHand,
    kCardJustTaken,
    kOtherDeclaration,
    kDeclarationInstead,
    kMustDiscard,
  };

  // Appends the move when it passes the check.
  void keepIfLegal(const HandMove& move, std::vector<HandMove>& legal) const;

  MoveFault checkMove(const HandMove& move) const;
  MoveFault checkInOffer(const HandMove& move) const;
  MoveFault checkInDraw(const HandMove& move) const;
  MoveFault checkInDiscard(const HandMove& move) const;
  // The reason as people read it; "" for kNone.
  std::string faultText(MoveFault fault, const HandMove& move) const;

  void applyInOffer(const HandMove& move);
  void applyInDraw(const HandMove& move);
  void applyInDiscard(const HandMove& move);

  // Transitions of the cards.
  void takeIntoHand(Seat seat, CardNumber card, bool fromPile);
  void handToPile(Seat seat, CardNumber card);
  // Enters the seat's discard phase and works out what it may declare.
  void startDiscard(Seat seat);
  // Enters the seat's draw phase.
  void startDraw(Seat seat, bool stockOnly);
  // Latches the declaration, throws the card it throws and scores the hand.
  void declare(Seat seat, Declaration declaration);
  bool stepPhase(HandPhase from, HandPhase to, const char* step);

  GMode variant = GModeClassic;
  Seat dealer = kPlayerSeat;
  int knockPoint = GameDetail::kKnockPoint;
  bool spadeUpCard = false;
  CardNumber upCard = kNoCard;
  HandPhase phase = HandPhase::kDeal;
  // Last element = top.
  std::vector<CardNumber> stock;
  std::vector<CardNumber> pile;
  std::vector<CardNumber> hands[kSeatCount];
  // The seat offered the up-card (kUpCardOffer), to draw (kDraw) or to discard (kDiscard).
  Seat seatToAct = kNoSeat;
  // Passes of the up-card so far: after the second the dealer must draw from the stock.
  int upCardPasses = 0;
  // This draw may only take from the stock: both seats passed the up-card.
  bool stockOnly = false;
  // The card taken from the pile in the current turn, which may not be thrown back; kNoCard.
  CardNumber takenFromPile = kNoCard;
  // What the seat to act may declare during its discard phase.
  Declaration availableDeclaration = Declaration::kNone;
  // The card a knock or gin of the seat to act would throw: its highest deadwood card.
  CardNumber declarationThrow = kNoCard;
  // The declaration (one per hand: the phase never returns to a draw after it) and its score.
  HandResult result;
};

// "deal", "up-card offer", "draw", "discard", "declared", "lay-off" or "hand over".
const char* phaseText(HandPhase phase);
