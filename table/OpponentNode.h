#pragma once

#include "table/BasePlayerNode.h"
#include "table/OpponentNodeDelegate.h"

class PlayerNode;

// The opponent's hand, whoever plays it: face-down cards on the mirrored fan along the
// opponent's panel, drawn cards sliding in, a discard by number, and the computer's decision
// to knock, go gin or go big gin after its draw.
class OpponentNode : public BasePlayerNode {
 public:
  // A drawn card slides in over this many seconds (times the animation speed) and turns face
  // down at this share of the slide.
  static constexpr float kSlideSeconds = 0.55f;
  static constexpr float kFaceDownShare = 0.6f;

  static OpponentNode* create(std::vector<int> cards, bool playerIsDealer);

  bool init(std::vector<int> cards, bool playerIsDealer) override;
  void dealCards() override {}
  // The base arrangement, then opponentNodeDidFinishArranging. Melds are never coloured.
  void arrangeCards(bool animate, Callback then, bool force) override;
  // The card slides face down onto the end of the fan; after a short pause the hand jumps
  // into its order.
  void addFromDeck(CardComponent* card, Callback then) override;
  void addFromDiscard(CardComponent* card, Callback then) override { addFromDeck(card, then); }
  void discard(CardComponent* card, Callback then) override;
  // The card leaves the hand, which closes up; the table hears the start and the end. A
  // number the hand does not hold (a repeated or out-of-order discard) is logged and changes
  // nothing. then, when given, runs after the end is reported.
  virtual void discard(int cardNumber, Callback then);
  int getNodePosition() const override { return 1; }

  // The computer's declaration after its draw (STATUS_OPPONENT_BIG_GIN, GIN, KNOCK or
  // STATUS_NONE), with the player's deadwood, the player's hand (for what it could lay off of
  // this hand's deadwood) and the stock's count. Reseeds the generator with the current second.
  int checkForKnockOrGinWithPlayerDeadwood(GameDetail* detail, int playerDeadwood,
                                           PlayerNode* playerNode, int stockCount);
  // Older forms; nothing calls them.
  int checkForKnockOrGinWithPlayerStatus(int, GAME_STATUS) { return STATUS_NONE; }
  int checkForKnockOrGin(int knockPoint);

  void setDelegate(OpponentNodeDelegate* receiver) {
    opponentDelegate = receiver;
    BasePlayerNode::setDelegate(receiver);
  }
  OpponentNodeDelegate* getDelegate() const { return opponentDelegate; }

 private:
  // The table; not owned.
  OpponentNodeDelegate* opponentDelegate = nullptr;
};
