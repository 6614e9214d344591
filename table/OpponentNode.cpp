/*
 * Moves cards into and out of the opponent's hand and works out the computer's declaration. The
 * hand lives in two lists that must agree, the numbers in vecCards and the widgets in
 * cardComponents; a draw appends to both at once, before the card has flown in. Draws and accepted
 * discards both lead to arrangeCards, whose end is reported to the table through the delegate. The
 * declaration checks move no cards: they read handCalculator and deadwood as they stand.
 */
#include "table/OpponentNode.h"

#include <algorithm>

#include "app/AppGlobal.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ActionEase.h"
#include "rules/CardText.h"
#include "rules/Chance.h"
#include "rules/GameDetail.h"
#include "table/ComputerKnock.h"
#include "table/PlayerNode.h"
#include "ui/SizeTo.h"

namespace {

// After the slide the hand pauses (rand() mod 3 + 1.5) tenths of a second.
constexpr int kPauseChoices = 3;
// With rand() mod 3 giving 0, 1 or 2, the pause comes to 1.5, 2.5 or 3.5 tenths, so 0.15, 0.25 or
// 0.35 seconds.
constexpr float kPauseBaseTenths = 1.5f;
constexpr float kTenth = 0.1f;
constexpr float kFullTurn = 360.0f;
// The older decision's knock chances per level.
constexpr float kOldKnockChanceEasy = 0.33f;
constexpr float kOldKnockChanceMedium = 0.5f;

eng::FiniteTimeAction* easeOut(eng::IntervalAction* action) {
  return eng::EaseOut::create(action, BasePlayerNode::kEaseRate);
}

}  // namespace

OpponentNode* OpponentNode::create(std::vector<int> cards, bool playerIsDealer) {
  return eng::createAutoreleased<OpponentNode>(std::move(cards), playerIsDealer);
}

bool OpponentNode::init(std::vector<int> cards, bool playerIsDealer) {
  return BasePlayerNode::init(std::move(cards), playerIsDealer);
}

void OpponentNode::arrangeCards(bool animate, Callback then, bool force) {
  // This reference keeps the caller's callback alive inside the lambda until the arrangement ends,
  // which may be some frames away.
  eng::Ptr<eng::CallbackAction> held(then);
  eng::CallbackAction* done = eng::CallbackAction::create([this, held] {
    runNow(held);
    if (opponentDelegate) opponentDelegate->opponentNodeDidFinishArranging(this);
  });
  BasePlayerNode::arrangeCards(animate, done, force);
}

void OpponentNode::addFromDeck(CardComponent* card, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (!card) {
    runNow(then);
    return;
  }
  // Read before the new card joins the list, or the card would become its own target.
  CardComponent* previousLast = cardComponents.back();
  card->setLocalZOrder(kFlyingCardDepth);
  card->setCardOwner(OWNER_OPPONENT);
  cardComponents.pushBack(card);
  vecCards.push_back(card->getCardNumber());
  playEffect(SoundName::kCardSlideOpponent);

  // The card flies onto the fan's last card; an empty hand has no last card, so it flies to
  // its own slot instead.
  eng::Vec2 target;
  float targetRotation = 0;
  if (previousLast) {
    target = previousLast->getPosition();
    targetRotation = previousLast->getRotation();
  } else {
    // The new card is already counted, so its slot is the last index: 0 for a hand that was empty.
    const eng::Vec3 slot = createPosCardOnCurve(static_cast<int>(cardComponents.size()) - 1);
    target = eng::Vec2(slot.x, slot.y);
    targetRotation = slot.z + 180.0f;
  }
  // The card takes the panel's height and keeps its own proportions: a 100 by 150 card on a panel
  // 75 high becomes 50 by 75. Without a usable height it keeps its natural size.
  const float height = cardPanel ? getSizeInRealWorld(cardPanel).height : 0;
  const eng::Size natural = card->getRealCardSpriteSize();
  const eng::Size size = height > 0 && natural.height > 0
                             ? eng::Size(height * natural.width / natural.height, height)
                             : natural;
  const float d = scaled(kSlideSeconds);
  eng::Ptr<CardComponent> flying(card);
  card->stopAllActionsByTag(kCardMoveTag);
  // The parts run side by side over d seconds. The turn is relative, so a card lying at 0 with a
  // target of 170 turns by -190 and ends looking as if at 170. With d at 0.55 the card goes face
  // down after 0.33 seconds.
  eng::Spawn* slide = eng::Spawn::create(
      easeOut(eng::RotateBy::create(d, targetRotation - kFullTurn)),
      easeOut(eng::MoveTo::create(d, target)), easeOut(eng::SkewTo::create(d, 0, 0)),
      easeOut(SizeTo::create(d, size)),
      eng::Sequence::create(eng::Delay::create(kFaceDownShare * d),
                            eng::CallbackAction::create([flying] { flying->makeFaceDown(); })));
  slide->setTag(kCardMoveTag);
  card->runAction(slide);

  const float pause = (eng::Random::rand() % kPauseChoices + kPauseBaseTenths) * kTenth;
  runAfter(d + pause, [this, held, flying] {
    // A slide cut short still ends face down.
    flying->makeFaceDown();
    for (size_t i = 0; i < cardComponents.size(); ++i) {
      cardComponents.at(i)->setLocalZOrder(kCardDepth + static_cast<int>(i));
    }
    arrangeCards(false, held, false);
  });
}

void OpponentNode::discard(CardComponent* card, Callback then) {
  if (!card) {
    eng::log("KorvaneLog: opponent discard without a card; nothing changes");
    return;
  }
  discard(card->getCardNumber(), then);
}

// A refused discard returns before the delegate hears anything and without running then.
void OpponentNode::discard(int cardNumber, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  CardComponent* found = getCardComponent(cardNumber);
  if (!holdsCard(cardNumber) || !found) {
    eng::log("KorvaneLog: opponent discard of %s, which is not in its hand %s; nothing changes",
             cardText(cardNumber).c_str(), handText(vecCards).c_str());
    return;
  }
  // Erasing the card from cardComponents drops that list's reference, while the delegate is still
  // handed the widget afterwards.
  eng::Ptr<CardComponent> card(found);
  if (opponentDelegate) opponentDelegate->opponentNodeDidBeginDiscard(this, cardNumber);
  playEffect(SoundName::kCardDrop);
  removeCardFromHand(cardNumber);
  enableAllCardComponents();
  cardComponents.eraseObject(card);
  if (selectedCardComponent == card) selectedCardComponent = nullptr;
  arrangeCards(true, nullptr, false);
  if (opponentDelegate) opponentDelegate->opponentNodeDidFinishDiscard(this, card);
  runNow(then);
}

int OpponentNode::checkForKnockOrGinWithPlayerDeadwood(GameDetail* detail, int playerDeadwood,
                                                       PlayerNode* playerNode, int stockCount) {
  reseedWithCurrentSecond();
  if (!handCalculator) return STATUS_NONE;
  // The decision itself is made in decideComputerKnock from this snapshot and two functions, one
  // counting lay-off points and one drawing chances.
  ComputerKnockView view;
  view.handSize = static_cast<int>(vecCards.size());
  view.deadwoodCards = handCalculator->getVecDeadwoods();
  view.deadwoodPoints = deadwood;
  view.discard = handCalculator->getMaxDeadWoodCard();
  view.knockPoint = detail ? detail->getKnockPoint() : GameDetail::kKnockPoint;
  view.straight = detail && detail->gameMode == GModeStraight;
  view.level = AppGlobal::getInstance()->getDifficulty(true);
  view.playerDeadwood = playerDeadwood;
  view.stockCount = stockCount;
  const GAME_STATUS answer = decideComputerKnock(
      view,
      [playerNode](const std::vector<CardNumber>& kept) {
        std::vector<int> cards = kept;
        return playerNode ? playerNode->calculateLayoffPoint(&cards) : 0;
      },
      [](float p) { return AppGlobal::yesOrNo(p); });
  if (answer != STATUS_NONE) {
    eng::log("KorvaneLog: the computer declares %d with %s (deadwood %d, player %d)", answer,
             handText(vecCards).c_str(), deadwood, playerDeadwood);
  }
  return answer;
}

int OpponentNode::checkForKnockOrGin(int knockPoint) {
  if (!handCalculator) return STATUS_NONE;
  const size_t size = vecCards.size();
  const bool noDeadwood = handCalculator->getVecDeadwoods().empty();
  // Big gin is tested first because it needs the extra drawn card still in the hand; the checks
  // below accept exactly kHandSize cards.
  if (size == kHandSize + 1 && noDeadwood) return STATUS_OPPONENT_BIG_GIN;
  if (size != static_cast<size_t>(kHandSize)) return STATUS_NONE;
  if (noDeadwood) return STATUS_OPPONENT_GIN;
  // Deadwood equal to the limit still qualifies: 10 against a knock point of 10 goes on to the
  // level's chance. Levels other than 0 and 1 then knock without a draw of chance.
  if (deadwood > knockPoint) return STATUS_NONE;
  const int level = AppGlobal::getInstance()->getDifficulty(true);
  if (level == 0) return AppGlobal::yesOrNo(kOldKnockChanceEasy) ? STATUS_OPPONENT_KNOCK : STATUS_NONE;
  if (level == 1) return AppGlobal::yesOrNo(kOldKnockChanceMedium) ? STATUS_OPPONENT_KNOCK : STATUS_NONE;
  return STATUS_OPPONENT_KNOCK;
}
