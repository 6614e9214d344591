#pragma once

#include <memory>
#include <vector>

#include "rules/CardNumber.h"

// The cards of one hand: the stock, both hands, the discard pile and the first up-card. Offline
// (and online when this client plays a robot on a table the server has not marked for testing)
// the deal is made from a freshly shuffled deck; otherwise it is copied from the current online
// table record. The table also saves and restores an interrupted offline hand through it.
class CardDistributor {
 public:
  // Stored keys of save/load.
  static constexpr const char* kKeyFullDeck = "CardDistributor_vecFullDeck";
  static constexpr const char* kKeyPlayerHand = "CardDistributor_vecPlayerHand";
  static constexpr const char* kKeyOpponentHand = "CardDistributor_vecOpponentHand";
  static constexpr const char* kKeyDiscarded = "CardDistributor_vecDiscarded";
  static constexpr const char* kKeyFirstDiscard = "CardDistributor_firstDiscard";
  // Shuffle amounts from the settings are kept inside this range.
  static constexpr int kMinShufflingAmount = 0;
  static constexpr int kMaxShufflingAmount = 20;

  // Allocates and deals (init); null when the deal failed (a missing or unsound online deal).
  static std::unique_ptr<CardDistributor> create();

  // Empty lists; firstDiscard 0. The resume calls load at once.
  CardDistributor() = default;
  virtual ~CardDistributor() = default;

  // The deal: local, or copied from the table record (checked: both hands 10 cards, every value
  // a card, no card twice). False, with a log line and empty lists, when the online deal is
  // missing or unsound.
  virtual bool init();

  // Refills the stock with the 52 cards in number order and shuffles it: once, then the number
  // of extra passes the computer level's shuffling amount gives.
  void createFullDeck();
  // Builds a fresh stock, deals ten cards each (the player first) and takes the first up-card.
  void createHandsAndDiscard();

  // Stores the four lists and firstDiscard, then flushes the store.
  void save() const;
  // Restores what save stored. The lists must hold distinct cards and each hand 10 or 11;
  // otherwise it logs, leaves every list empty and firstDiscard 0, and answers false.
  bool load();

  std::vector<CardNumber> getPlayerHand() const { return vecPlayerHand; }
  std::vector<CardNumber> getOpponentHand() const { return vecOpponentHand; }
  std::vector<CardNumber> getDeck() const { return vecFullDeck; }
  std::vector<CardNumber> getDiscarded() const { return vecDiscarded; }

  // The stock; last element = top, drawn first.
  std::vector<CardNumber> vecFullDeck;
  // The local player's hand, in the order dealt.
  std::vector<CardNumber> vecPlayerHand;
  // The opponent's hand, in the order dealt.
  std::vector<CardNumber> vecOpponentHand;
  // The discard pile; last element = top.
  std::vector<CardNumber> vecDiscarded;
  // The first up-card of the hand; the table copies it into its GameDetail after the deal.
  CardNumber firstDiscard = 0;

 private:
  void clearAll();
  // Extra shuffle passes for the current computer level, kept inside the allowed range.
  static int shufflingAmount();
  bool copyOnlineDeal();
};

// Reseeds the shared generator with the current time in whole seconds and answers the next
// value modulo n (0 when n is 0 or less). All calls within one second answer the same.
int customRand(int n);
