/*
 * Takes cards into and out of the local player's hand and tells whether the hand can be declared.
 * A draw updates vecCards and cardComponents at once, then runs in stages chained by callbacks:
 * spread, arrange, meld sound, the caller's callback. A discard removes the card first and lets
 * the fan close up afterwards. The declaration check reads the analysis in handCalculator and
 * deadwood, so it depends on an arrangement having run since the last change.
 */
#include "table/PlayerNode.h"

#include "app/AppGlobal.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "rules/CardText.h"
#include "rules/GameDetail.h"

PlayerNode* PlayerNode::create(std::vector<int> cards, bool playerIsDealer) {
  return eng::createAutoreleased<PlayerNode>(std::move(cards), playerIsDealer);
}

bool PlayerNode::init(std::vector<int> cards, bool playerIsDealer) {
  return BasePlayerNode::init(std::move(cards), playerIsDealer);
}

void PlayerNode::arrangeCards(bool animate, Callback then, bool force) {
  eng::Ptr<eng::CallbackAction> held(then);
  eng::CallbackAction* done = eng::CallbackAction::create([this, held] {
    highLightMelds();
    runNow(held);
    if (playerDelegate) playerDelegate->playerNodeDidFinishArranging(this);
  });
  BasePlayerNode::arrangeCards(animate, done, force);
}

void PlayerNode::addFromDeck(CardComponent* card, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (!card) {
    runNow(then);
    return;
  }
  // The owner is tested before the next line overwrites it; a card that did not come from the
  // stock is not flipped here.
  if (card->getCardOwner() == OWNER_DECK) card->makeFaceUpAnimiation(true);
  card->setCardOwner(OWNER_PLAYER);
  card->setLocalZOrder(kFlyingCardDepth);
  const std::vector<int> cardsBefore = vecCards;
  const int deadwoodBefore = deadwood;
  const int number = card->getCardNumber();
  vecCards.push_back(number);
  cardComponents.pushBack(card);
  playEffect(SoundName::kCardSlidePlayer);

  // By now the arrangement has renewed vecCards and deadwood, so the old values are swapped in
  // just for the sound. If deadwood fell from 23 to 13, playSoundIfHaveMeldOrSuit sees 23, and 13
  // is back before the caller's callback runs.
  eng::CallbackAction* afterArrange =
      eng::CallbackAction::create([this, held, cardsBefore, deadwoodBefore, number] {
        // The meld sound compares against the hand as it was before the draw.
        std::vector<int> now = vecCards;
        const int deadwoodNow = deadwood;
        vecCards = cardsBefore;
        deadwood = deadwoodBefore;
        playSoundIfHaveMeldOrSuit(number);
        vecCards = now;
        deadwood = deadwoodNow;
        runNow(held);
      });
  // Holds the second stage alive while the spread, which comes first, is still running.
  eng::Ptr<eng::CallbackAction> next(afterArrange);
  spreadCards(true, eng::CallbackAction::create([this, next] { arrangeCards(true, next, false); }),
              -1);
}

void PlayerNode::addFromDiscard(CardComponent* card, Callback then) {
  // The card just taken from the pile may not be thrown straight back; enableAllCardComponents in
  // discard lifts the block.
  if (card) card->setEnableCard(false);
  addFromDeck(card, then);
}

void PlayerNode::discard(CardComponent* card, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  // Both the number and this very widget must belong to the hand, so another widget with the same
  // number is refused too. A refusal does not run then.
  if (!card || !holdsCard(card->getCardNumber()) || !cardComponents.contains(card)) {
    eng::log("KorvaneLog: discard of %s, which is not in the player's hand %s; nothing changes",
             card ? cardText(card->getCardNumber()).c_str() : "no card", handText(vecCards).c_str());
    return;
  }
  eng::Ptr<CardComponent> keep(card);
  selectedCardComponent = nullptr;
  deActivate();
  playEffect(SoundName::kCardDrop);
  removeCardFromHand(card->getCardNumber());
  enableAllCardComponents();
  cardComponents.eraseObject(card);
  arrangeCards(true, nullptr, false);
  if (then) {
    runNow(then);
  } else if (playerDelegate) {
    playerDelegate->playerNodeDidFinishDiscard(this, card);
  }
}

int PlayerNode::checkForKnockOrGin(GameDetail* detail) {
  if (!handCalculator) return STATUS_NONE;
  // The drawn card is still in the hand, so one loose card means gin once it is thrown. Both gin
  // answers come before the Straight test because that variant rules out only the knock.
  const std::vector<int> dw = handCalculator->getVecDeadwoods();
  if (dw.empty()) return STATUS_PLAYER_BIG_GIN;
  if (dw.size() == 1) return STATUS_PLAYER_GIN;
  if (!detail || detail->gameMode == GModeStraight) return STATUS_NONE;
  const int knockPoint = detail->getKnockPoint();
  const int points = deadwood;
  // Each loose card is tried as the discard. With loose cards of 10, 4 and 3 points and a knock
  // point of 10, throwing the first leaves 17 - 10 = 7, which is enough.
  for (int card : dw) {
    if (points - cardDeadwood(card) <= knockPoint) return STATUS_PLAYER_KNOCK;
  }
  return STATUS_NONE;
}

void PlayerNode::disableCardNum(int cardNumber) {
  if (CardComponent* card = getCardComponent(cardNumber)) card->setEnableCard(false);
}

void PlayerNode::makeSpace() {
  CardComponent* first = cardComponents.front();
  if (!first) return;
  const int n = static_cast<int>(cardComponents.size());
  // The rectangle carries the row's start in origin.x and the step between cards in size.width: a
  // start of 40 and a step of 30 put the third card at 100, plus the visible origin.
  const eng::Rect row = getStartXandCardWidth(n, first->getBoundingBox().size, eng::Rect());
  const float d = scaled(kMakeSpaceSeconds);
  const float y = getVisibleOrigin().y + AppGlobal::getInstance()->getPanelPlayerCardsPos().y;
  for (int i = 0; i < n; ++i) {
    CardComponent* card = cardComponents.at(static_cast<size_t>(i));
    const eng::Vec2 target(row.origin.x + row.size.width * i + getVisibleOrigin().x, y);
    card->stopAllActionsByTag(kCardMoveTag);
    eng::Spawn* move = eng::Spawn::create(eng::RotateTo::create(d, kMakeSpaceRotation),
                                          eng::MoveTo::create(d, target));
    move->setTag(kCardMoveTag);
    card->runAction(move);
  }
}
