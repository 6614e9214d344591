#pragma once

#include <memory>
#include <vector>

#include "rules/CardNumber.h"
#include "rules/CardWeight.h"

class CardDistributor;
class GameDetail;
class OpponentTableView;

// The computer opponent of one hand. It keeps its own copy of the table as the computer follows
// it (both hands, the stock as dealt, the discard pile) and four logs of what each side took from
// and threw onto the pile; the table reports every move, whoever makes it. It answers three
// questions: take the up-card or draw from the stock, which card to discard, and whether a chosen
// card moves to the top of the stock before a draw. It sees more than a player could: the
// player's hand and the whole stock.
//
// Computer levels: 0 easy, 1 medium, 2 hard, read from the rules settings at every decision. A
// stored level outside 0..2 still gets an answer: the draw choice decides on a coin below 0 and
// by the hard comparison above 2; the discard choice takes the hard soft-line chances, the easy
// reach into the feeding cards and weighs every candidate; the stock arrangement takes the hard
// limit and chances.
class DecisionMaker {
 public:
  // Stored keys of save/load.
  static constexpr const char* kKeyPlayerPicked = "DecisionMaker_vecPlayerPicked";
  static constexpr const char* kKeyOpponentPicked = "DecisionMaker_vecOpponentPicked";
  static constexpr const char* kKeyPlayerDiscarded = "DecisionMaker_vecPlayerDiscarded";
  static constexpr const char* kKeyOpponentDiscarded = "DecisionMaker_vecOpponentDiscarded";
  static constexpr const char* kKeyFirstDiscard = "DecisionMaker_firstDiscard";

  // Allocates and runs init; null when init fails (no distributor).
  static std::unique_ptr<DecisionMaker> create(GameDetail* detail, CardDistributor* distributor);

  DecisionMaker() = default;
  virtual ~DecisionMaker() = default;

  // Keeps the settings and copies both hands, the stock and the pile from the distributor; the
  // logs start empty. False (with a log line) without a distributor.
  virtual bool init(GameDetail* detail, CardDistributor* distributor);

  // Move reports, made by the table as each move starts. A value that is not a card is ignored
  // with a log line; so is a take from the pile of a card that is not the pile copy's top, and a
  // discard of a card the pile copy already holds.
  void fromDeckToPlayerHand(CardNumber card);
  void fromDeckToOpponentHand(CardNumber card);
  void fromDiscardedToPlayerHand(CardNumber card);
  void fromDiscardedToOpponentHand(CardNumber card);
  void fromPlayerHandToDiscarded(CardNumber card);
  void fromOpponentHandToDiscarded(CardNumber card);

  // Stores the four logs and firstDiscard, then flushes the store once.
  void save() const;
  // Restores what save stored. A stored log holding a value that is not a card is refused: that
  // log stays empty and a line is logged; likewise a stored firstDiscard that is neither 0 nor a
  // card reads as 0. Answers true when everything stored was sound. Does not flush.
  bool load();

  // The draw choice: true takes upCard from the discard pile, false draws from the stock (at
  // the first up-card offer: passes). With an empty stock it answers true; with an up-card that
  // is not a card, false. May arrange the stock (cheatPickFromDeck) before it answers; changes
  // nothing of its own.
  bool opponentShouldPickDiscardOrDeck(CardNumber upCard, OpponentTableView& table);

  // The discard choice for the computer's hand after its draw: always a card of that hand, never
  // the card just taken from the pile while another card is left; kNoCard for an empty hand.
  // Reseeds the shared generator with the current second first.
  CardNumber getOpponentDiscard(OpponentTableView& table);

  // The stock arrangement: may move one chosen stock card to the top, to help the side served
  // (forOpponent: the computer, else the player) when it is behind and hinder it when ahead. True
  // when the match standing is lopsided enough to judge by it (the draw choice then draws from
  // the stock), unless the chance or the variant stopped it; false when it judged by the hands'
  // deadwood gap or did nothing. detail may be null (a Classic match).
  bool cheatPickFromDeck(OpponentTableView& table, const GameDetail* detail, bool forOpponent);
  bool cheatPickFromDeckForPlayer(OpponentTableView& table, const GameDetail* detail) {
    return cheatPickFromDeck(table, detail, false);
  }
  bool cheatPickFromDeckForOpponent(OpponentTableView& table, const GameDetail* detail) {
    return cheatPickFromDeck(table, detail, true);
  }

  // Weight highest first; equal weights: higher rank first.
  static bool compare2CardWeightDesc(const CardWeight& a, const CardWeight& b);
  // The rank of a is below the rank of b.
  static bool compare2card(CardNumber a, CardNumber b);

  const GameDetail* getGameDetail() const { return gameDetail; }
  const std::vector<CardNumber>& getPlayerHand() const { return vecPlayerHand; }
  const std::vector<CardNumber>& getOpponentHand() const { return vecOpponentHand; }
  const std::vector<CardNumber>& getFullDeck() const { return vecFullDeck; }
  const std::vector<CardNumber>& getDiscarded() const { return vecDiscarded; }
  const std::vector<CardNumber>& getPlayerPicked() const { return vecPlayerPicked; }
  const std::vector<CardNumber>& getOpponentPicked() const { return vecOpponentPicked; }
  const std::vector<CardNumber>& getPlayerDiscarded() const { return vecPlayerDiscarded; }
  const std::vector<CardNumber>& getOpponentDiscarded() const { return vecOpponentDiscarded; }
  int getFirstDiscard() const { return firstDiscard; }
  CardNumber getLastPickedDiscard() const { return lastPickedDiscard; }

 private:
  // The computer's deadwood cards that it may throw (see getOpponentDiscard).
  std::vector<CardNumber> discardCandidates() const;
  // The meld-potential choice among candidates when at least one safe card exists.
  CardNumber leastPromisingCard(const std::vector<CardNumber>& candidates,
                                const std::vector<CardWeight>& safe, int level,
                                OpponentTableView& table) const;
  // The stock card the arrangement puts on top, or kNoCard; also false in stopped when the
  // chance or the variant stopped it.
  CardNumber chooseArrangedCard(const std::vector<CardNumber>& stock,
                                const std::vector<CardNumber>& served, bool helpServed,
                                bool forOpponent, bool straight, int level, bool& stopped) const;
  // A pile card enters the served hand (and a picked log) only when it is the pile copy's top.
  bool takeTopDiscard(CardNumber card, std::vector<CardNumber>& hand,
                      std::vector<CardNumber>& picked, const char* report);
  void discardFromHand(CardNumber card, std::vector<CardNumber>& hand,
                       std::vector<CardNumber>& discarded, const char* report);

  // The match settings given at creation; not owned, kept only (the decisions take the settings
  // from the table).
  GameDetail* gameDetail = nullptr;
  // The human player's hand as the computer follows it.
  std::vector<CardNumber> vecPlayerHand;
  // The computer's own hand.
  std::vector<CardNumber> vecOpponentHand;
  // The stock as dealt, last element = top; drawn cards are removed by value, never reordered
  // (the decisions read and arrange the table's stock view instead).
  std::vector<CardNumber> vecFullDeck;
  // The discard pile, last element = top.
  std::vector<CardNumber> vecDiscarded;
  // Cards the player took from the discard pile, in order.
  std::vector<CardNumber> vecPlayerPicked;
  // Cards the computer took from the discard pile, in order.
  std::vector<CardNumber> vecOpponentPicked;
  // Cards the player discarded, in order.
  std::vector<CardNumber> vecPlayerDiscarded;
  // Cards the computer discarded, in order.
  std::vector<CardNumber> vecOpponentDiscarded;
  // Stored and restored with the logs; nothing else sets or reads it.
  int firstDiscard = 0;
  // The card the computer took from the pile on its current turn, or kNoCard after it drew from
  // the stock: the discard choice never throws it back in the same turn. Not saved: the
  // computer always draws again before its next discard.
  CardNumber lastPickedDiscard = kNoCard;
};
