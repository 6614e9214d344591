#pragma once

#include "table/BasePlayerNode.h"
#include "table/PlayerNodeDelegate.h"

// The local player's hand: drawn cards come in with a flip, a sound and a re-arrangement, a
// tapped card is discarded, the melds are coloured after every arrangement, and the hand
// answers whether it can knock, go gin or go big gin.
class PlayerNode : public BasePlayerNode {
 public:
  static constexpr float kMakeSpaceSeconds = 0.7f;
  static constexpr float kMakeSpaceRotation = -180.0f;

  static PlayerNode* create(std::vector<int> cards, bool playerIsDealer);

  bool init(std::vector<int> cards, bool playerIsDealer) override;
  void dealCards() override {}
  // The base arrangement, then the melds coloured, then, playerNodeDidFinishArranging.
  void arrangeCards(bool animate, Callback then, bool force) override;
  // The card flips up (from the stock), flies to the end of the fan, the hand re-arranges
  // and "meldMade.wav" plays when it joined a meld; then runs.
  void addFromDeck(CardComponent* card, Callback then) override;
  // The same for the pile's top card, which stays disabled until the next discard.
  void addFromDiscard(CardComponent* card, Callback then) override;
  // The card leaves the hand, which closes up; then runs at once, or without one the table
  // hears playerNodeDidFinishDiscard. A card not in the hand is logged and changes nothing.
  void discard(CardComponent* card, Callback then) override;
  // STATUS_PLAYER_BIG_GIN, GIN, KNOCK or STATUS_NONE from the last arrangement's analysis.
  int checkForKnockOrGin(GameDetail* detail) override;
  // Turns the cards over onto a flat row; nothing calls it.
  virtual void makeSpace();

  // Disables the first widget of the hand carrying the number (a resumed discard turn).
  void disableCardNum(int cardNumber);

  void setDelegate(PlayerNodeDelegate* receiver) {
    playerDelegate = receiver;
    BasePlayerNode::setDelegate(receiver);
  }
  PlayerNodeDelegate* getDelegate() const { return playerDelegate; }

 private:
  // The table; not owned.
  PlayerNodeDelegate* playerDelegate = nullptr;
};
