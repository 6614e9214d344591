/*
 * Keeps one hand as two parallel lists, card numbers in vecCards and widgets in cardComponents,
 * and animates it through play and the final reveal. In play, arrangeCards takes the order from
 * HandCalculator, reorders the widgets to match and spreads them. At the end
 * makeVecFinalMeldsWithLayOffCards has to run before showMeldsAndDeadwoods, and the knocker is
 * revealed before the opponent, whose deadwood row reads the knocker's layoffCopies; doLayoff then
 * moves those copies. Steps are chained by runAfter, which carries on within the same call when
 * the delay is zero.
 */
#include "table/BasePlayerNode.h"

#include <algorithm>

#include "app/AppGlobal.h"
#include "app/SoundName.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "rules/CardText.h"
#include "rules/Chance.h"
#include "rules/LayOff.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "ui/SizeTo.h"

namespace {

// Praise pictures, shuffled for every reveal so the melds of one hand never repeat one.
const char* const kPraisePictures[] = {
    "amazingText.png",    "awesomeText.png",    "coolText.png",       "excellentText.png",
    "fantasticText.png",  "greatText.png",      "impressiveText.png", "legendaryText.png",
    "niceText.png",       "perfectText.png",    "phenomenalText.png", "remarkableText.png",
    "spectacularText.png", "strikingText.png",  "stunningText.png",   "superbText.png",
    "wondefulText.png",   "woowText.png",
};
// The praise rises by the panel's height, holds, then rises 1.3 heights more and fades.
constexpr float kPraiseSecondRise = 1.3f;
// The second rise ends at this multiple of the scale the picture was held at: held at 0.5, it ends
// at 0.7.
constexpr float kPraiseGrowth = 1.4f;
// The held picture's height as a share of the meld panel's, before the layout scale: a panel 230
// high gives a picture 100 high.
constexpr float kPraiseHeightShare = 1.0f / 2.3f;
// Steps of the praise in reveal-step units.
constexpr float kPraiseInSteps = 2.0f;
// Coming in, holding and leaving take 2 + 4 + 2 = 8 reveal steps. The reveal's completion counts
// the cards' movements and not these.
constexpr float kPraiseHoldSteps = 4.0f;
// The deadwood row starts this many reveal steps after the last meld card.
constexpr float kDeadwoodPauseSteps = 2.0f;
// The last card of a spread waits this many spread times before the completion.
constexpr float kSpreadSettleSteps = 2.0f;
// A hand of this size does not take the shortcut in arrangeCards, so it is spread again even when
// its last card keeps its place.
constexpr int kExactlyTenCards = 10;
constexpr int kLayoffDepthRise = 40;

// The result wraps the given action. A tag has to go on the wrapper, because that is the action
// the node runs and can stop by tag.
eng::FiniteTimeAction* easeOut(eng::IntervalAction* action) {
  return eng::EaseOut::create(action, BasePlayerNode::kEaseRate);
}

}  // namespace

// What the reveal's layout of one hand works with.
struct BasePlayerNode::RevealPlan {
  // The meld panel's world box, its left edge and the height every card stands at.
  eng::Rect meldBox;
  float left = 0;
  // Taken from the meld panel and used for the deadwood row too, so both rows of a hand stand
  // level.
  float rowY = 0;
  // The size of a card in the reveal.
  eng::Size cardSize;
  // A reveal step and the stagger between cards (both 0 when not animated).
  float step = 0;
  float stagger = 0;
  // When the next card starts, and the depth counter.
  float delay = 0;
  // Runs on from the melds into the deadwood row, so a card placed later lies over the earlier
  // ones.
  int depth = 1;
  // When the last movement so far ends.
  float end = 0;
  std::vector<int> deadwood;
  std::vector<const char*> praise;
};

BasePlayerNode* BasePlayerNode::create(std::vector<int> cards, bool playerIsDealer) {
  return eng::createAutoreleased<BasePlayerNode>(std::move(cards), playerIsDealer);
}

BasePlayerNode::~BasePlayerNode() = default;

bool BasePlayerNode::init(std::vector<int> cards, bool dealer) {
  if (!eng::Layer::init()) return false;
  setContentSize(eng::Engine::getInstance()->getVisibleSize());
  setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  vecCards = std::move(cards);
  playerIsDealer = dealer;
  // Stays unknown although the calculator below already has the hand; arrangeCards or
  // getNewestDeadwood stores the real value.
  deadwood = kUnknownDeadwood;
  isActivated = false;
  handCalculator = HandCalculator::createWithHand(vecCards);
  return true;
}

// ---- helpers -------------------------------------------------------------------------------------

float BasePlayerNode::scaled(float seconds) {
  // The setting multiplies time, so a smaller value means faster play: 0.5 turns 0.4 seconds into
  // 0.2. A value of 0 makes placeCard and runAfter act at once.
  return AppGlobal::getInstance()->getAnimationSpeed(true) * seconds;
}

void BasePlayerNode::runNow(Callback then) {
  if (then) then->execute();
}

// With a delay, fn runs later from an action on this node. Without one it has already run when
// this returns, so a caller must have its own state settled before the call.
void BasePlayerNode::runAfter(float delay, std::function<void()> fn) {
  if (delay <= 0) {
    // Nothing to wait for: the chain goes on in order, in this frame.
    fn();
    return;
  }
  runAction(eng::Sequence::create(eng::Delay::create(delay),
                                  eng::CallbackAction::create(std::move(fn))));
}

void BasePlayerNode::playEffect(const char* file) const { AppGlobal::getInstance()->playEffect(file); }

// Moves, turns, straightens and resizes the card as one tagged action. The tag lets a new
// placement replace an unfinished one, so two of them never pull the same card in different
// directions.
void BasePlayerNode::placeCard(CardComponent* card, const eng::Vec2& position, float rotation,
                               const eng::Size& size, float duration, bool easeMove) {
  card->stopAllActionsByTag(kCardMoveTag);
  if (duration <= 0) {
    card->setRotation(rotation);
    card->setPosition(position);
    card->setSkewX(0);
    card->setSkewY(0);
    // An empty size means that the card keeps its present one. The timed branch below has no such
    // test, so a caller that passes a duration has to pass a full size as well.
    if (size.width > 0 && size.height > 0) {
      card->setContentSize(size);
      eng::ui::doLayout(card);
    }
    return;
  }
  eng::IntervalAction* moveTo = eng::MoveTo::create(duration, position);
  eng::Spawn* move = eng::Spawn::create(
      eng::RotateTo::create(duration, rotation), easeMove ? easeOut(moveTo) : moveTo,
      easeOut(eng::SkewTo::create(duration, 0, 0)), easeOut(SizeTo::create(duration, size)));
  move->setTag(kCardMoveTag);
  card->runAction(move);
}

// Fits the card to the panel's height and keeps its proportions: a natural size of 100 by 150 in a
// panel 75 high gives 50 by 75. Without a usable panel height the natural size is returned, which
// is empty when there is no first widget to measure.
eng::Size BasePlayerNode::handCardSize() const {
  const float height = cardPanel ? getSizeInRealWorld(cardPanel).height : 0;
  CardComponent* first = cardComponents.front();
  const eng::Size natural = first ? first->getRealCardSpriteSize() : eng::Size();
  if (height <= 0 || natural.width <= 0 || natural.height <= 0) return natural;
  return eng::Size(height * natural.width / natural.height, height);
}

bool BasePlayerNode::holdsCard(int cardNumber) const {
  return std::find(vecCards.begin(), vecCards.end(), cardNumber) != vecCards.end();
}

void BasePlayerNode::endPlay() { playEnded = true; }

// Declaring ends the play of both hands. Passing false clears the flag but does not reopen play.
void BasePlayerNode::setIsDeclarer(bool declarer) {
  isDeclarer = declarer;
  if (!declarer) return;
  endPlay();
  if (oppositeHand) oppositeHand->endPlay();
}

void BasePlayerNode::setDeclaredKind(int kind) {
  declaredKind = kind;
  if (kind == STATUS_NONE) return;
  endPlay();
  if (oppositeHand) oppositeHand->endPlay();
}

// ---- the fan -------------------------------------------------------------------------------------

eng::Vec3 BasePlayerNode::createPosCardOnCurve(int index) {
  // The panel's size comes from its bounding box while its centre is in world coordinates. The z
  // of the result carries the angle, without the half turn that spreadCards adds for the opponent.
  const eng::Rect box = cardPanel ? cardPanel->getBoundingBox() : eng::Rect();
  const eng::Vec2 centre = cardPanel ? getCenterPosInRealWorld(cardPanel) : eng::Vec2();
  const bool opponent = dynamic_cast<OpponentNode*>(this) != nullptr;
  const FanSlot slot = fanSlot(index, static_cast<int>(cardComponents.size()), box.size.width,
                               box.size.height, centre.x, centre.y, opponent);
  return eng::Vec3(slot.x, slot.y, slot.angle);
}

// The result is a packed row and not an area: origin.x is the first card's x, size.width the step
// between cards and size.height the card's height. With a start of 40 and a step of 30 the cards
// stand at 40, 70 and 100. A count of zero or less returns the area unchanged.
eng::Rect BasePlayerNode::getStartXandCardWidth(int count, eng::Size cardSize, eng::Rect area) {
  if (count <= 0) return area;
  // An all-zero area stands for the card panel's own left edge and width, which is how spreadCards
  // asks for the flat hand row.
  if (area.origin.x == 0 && area.origin.y == 0 && area.size.width == 0 && area.size.height == 0) {
    const eng::Rect panel = cardPanel ? getBoundingBoxInRealWorld(cardPanel) : eng::Rect();
    area.origin.x = panel.origin.x;
    area.size.width = panel.size.width;
  }
  const FlatRow row = flatRow(count, cardSize.width, area.origin.x, area.size.width);
  return eng::Rect(row.startX, 0, row.step, cardSize.height);
}

// An index of -1 lays out the whole hand, any other index moves a single card. The callback runs
// on each path, also for an empty hand or an index out of range, so a chain waiting on it does not
// stall. The Ptr keeps it referenced until the delayed completion.
void BasePlayerNode::spreadCards(bool animate, Callback then, int index) {
  eng::Ptr<eng::CallbackAction> held(then);
  const int n = static_cast<int>(cardComponents.size());
  if (n == 0) {
    runNow(then);
    return;
  }
  if (index < -1 || index >= n) {
    eng::log("KorvaneLog: spread of slot %d in a hand of %d cards; nothing moves", index, n);
    runNow(then);
    return;
  }
  const float d = scaled(kSpreadSeconds);
  const eng::Size size = handCardSize();
  const bool opponent = dynamic_cast<OpponentNode*>(this) != nullptr;
  const bool doubleTap = AppGlobal::getInstance()->getPlayDoubleTap(true);
  const eng::Rect row = spreadOnCurve ? eng::Rect() : getStartXandCardWidth(n, size, eng::Rect());

  auto place = [&](int listPosition, int slot) {
    CardComponent* card = cardComponents.at(static_cast<size_t>(listPosition));
    eng::Vec2 position;
    float rotation = 0;
    if (spreadOnCurve) {
      const eng::Vec3 onCurve = createPosCardOnCurve(slot);
      position = eng::Vec2(onCurve.x, onCurve.y);
      rotation = onCurve.z + (opponent ? 180.0f : 0.0f);
    } else {
      const eng::Vec2 centre = cardPanel ? getCenterPosInRealWorld(cardPanel) : eng::Vec2();
      position = eng::Vec2(row.origin.x + row.size.width * slot + getVisibleOrigin().x,
                           getVisibleOrigin().y + centre.y);
    }
    // The home place is stored before a lift is added, so selectNewCardComponent can lower the
    // card to its true slot and raise it again without the offsets adding up.
    card->setHomePosition(position);
    card->setHomeRotation(rotation);
    // A selected card stays raised when the hand is spread again around it.
    if (doubleTap && card == selectedCardComponent) {
      const LiftOffset lift = liftOffset(rotation, card->getBoundingBox().size.height);
      position = position + eng::Vec2(lift.dx, lift.dy);
    }
    if (animate) {
      placeCard(card, position, rotation, size, d);
    } else {
      // A placement still running would carry the card away from the spot set here. Size and skew
      // are left as they are in this branch.
      card->stopAllActionsByTag(kCardMoveTag);
      card->setRotation(rotation);
      card->setPosition(position);
    }
  };

  if (index == -1) {
    for (int i = 0; i < n; ++i) place(i, i);
  } else {
    // The widget is counted from the end of the list and the slot from the start: with ten
    // widgets, index 2 moves the one at list position 7 to slot 2.
    place(n - 1 - index, index);
  }
  if (animate) {
    // One spread time for the movement plus two to settle: a spread of 0.3 seconds completes after
    // 0.9.
    runAfter(d + kSpreadSettleSteps * d, [this, held, index] { finishSpread(index, held); });
  } else {
    finishSpread(index, held);
  }
}

void BasePlayerNode::finishSpread(int index, Callback then) {
  // Depths are set for the whole hand once the cards have had time to arrive; a single-card spread
  // leaves them alone.
  if (index == -1) {
    for (size_t i = 0; i < cardComponents.size(); ++i) {
      cardComponents.at(i)->setLocalZOrder(kCardDepth + static_cast<int>(i));
    }
  }
  runNow(then);
}

// ---- arranging -----------------------------------------------------------------------------------

void BasePlayerNode::reorderWidgetsByNumbers() {
  eng::RefVector<CardComponent> old = cardComponents;
  // Marks widgets already taken, so two equal numbers would be matched to two different widgets.
  // For the hand 5 9 and the widgets 9 5 30 the new order is 5 9 30.
  std::vector<bool> used(old.size(), false);
  eng::RefVector<CardComponent> ordered;
  for (int number : vecCards) {
    for (size_t i = 0; i < old.size(); ++i) {
      if (!used[i] && old.at(i)->getCardNumber() == number) {
        used[i] = true;
        ordered.pushBack(old.at(i));
        break;
      }
    }
  }
  // A widget whose number is not in the hand stays at the end rather than being lost.
  for (size_t i = 0; i < old.size(); ++i) {
    if (used[i]) continue;
    eng::log("KorvaneLog: card widget %s has no place in the hand %s; kept at its end",
             cardText(old.at(i)->getCardNumber()).c_str(), handText(vecCards).c_str());
    ordered.pushBack(old.at(i));
  }
  cardComponents = ordered;
  for (size_t i = 0; i < cardComponents.size(); ++i) {
    cardComponents.at(i)->setLocalZOrder(kCardDepth + static_cast<int>(i));
  }
}

void BasePlayerNode::arrangeCards(bool animate, Callback then, bool force) {
  eng::Ptr<eng::CallbackAction> held(then);
  playStarted = true;
  // The calculator and the deadwood are refreshed before the shortcut below, so they fit the
  // present cards even when nothing moves.
  handCalculator = HandCalculator::createWithHand(vecCards);
  std::vector<int> arranged = handCalculator->getArrangedHandWithSetting();
  deadwood = handCalculator->getDeadwood();

  // If the last card is also last in the arranged order, an unforced animated call leaves the hand
  // alone, and vecCards keeps its old order. Eleven cards with a matching last card stop here; ten
  // cards, a forced call or one without animation go on.
  const bool sameLast = !vecCards.empty() && !arranged.empty() && vecCards.back() == arranged.back();
  if (sameLast && vecCards.size() != static_cast<size_t>(kExactlyTenCards) && animate && !force) {
    runNow(then);
    return;
  }
  // Sorted copies are compared so that the order does not matter but each card and its count do.
  // Taking over an order with other cards would add a card to the hand or lose one.
  std::vector<int> mine = vecCards;
  std::vector<int> theirs = arranged;
  std::sort(mine.begin(), mine.end());
  std::sort(theirs.begin(), theirs.end());
  if (mine != theirs) {
    eng::log("KorvaneLog: arranged order %s does not hold the hand %s; the old order stays",
             handText(arranged).c_str(), handText(vecCards).c_str());
    arranged = vecCards;
  }
  if (dynamic_cast<PlayerNode*>(this) && animate && !force) playEffect(SoundName::kCardsArrange);
  // The numbers are replaced first because the widgets are ordered after them, and the spread then
  // gives each widget the slot of its list position.
  vecCards = arranged;
  reorderWidgetsByNumbers();
  spreadCards(animate, then, -1);
}

bool BasePlayerNode::refreshDisplaySettings(bool animate, bool force) {
  if (!isInPlay()) {
    eng::log("KorvaneLog: display settings kept for the hand's next arrangement (%s)",
             playEnded ? "the hand is over" : "still dealing");
    return false;
  }
  // Without this an old selection would rise again in the next spread after the setting is turned
  // back on.
  if (!AppGlobal::getInstance()->getPlayDoubleTap(true)) selectedCardComponent = nullptr;
  arrangeCards(animate, nullptr, force);
  return true;
}

void BasePlayerNode::highLightMelds() {
  // Cleared before the mode is tested, so a mode without meld colours also removes the earlier
  // ones.
  for (CardComponent* card : cardComponents) card->highlight(CardComponent::kHighlightNone);
  if (AppGlobal::getInstance()->getMeldsMode(true) == kMeldsModeWholeHand || !handCalculator) return;
  const std::vector<std::vector<int>> melds = handCalculator->getVecFinalMelds();
  const int colours[] = {CardComponent::kHighlightBlue, CardComponent::kHighlightGreen,
                         CardComponent::kHighlightYellow};
  // The limit is the length of the colour table; melds beyond the third stay unmarked.
  for (size_t m = 0; m < melds.size() && m < 3; ++m) {
    for (int number : melds[m]) {
      if (CardComponent* card = getCardComponent(number)) card->highlight(colours[m]);
    }
  }
}

// ---- the lift ------------------------------------------------------------------------------------

bool BasePlayerNode::selectNewCardComponent(CardComponent* card) {
  if (!AppGlobal::getInstance()->getPlayDoubleTap(true)) return false;
  if (!card) return false;
  // Tapping the raised card again gives up the selection without moving the card. The false
  // returned here is the same as for a null card or a disabled setting, so it means that no new
  // card was lifted.
  if (card == selectedCardComponent) {
    selectedCardComponent = nullptr;
    return false;
  }
  const float d = scaled(kLiftSeconds);
  // A lift that cuts a spread short finishes its resize too; at once only the place changes,
  // as in a spread without animation.
  const eng::Size size = d > 0 ? handCardSize() : eng::Size();
  if (selectedCardComponent) {
    placeCard(selectedCardComponent, selectedCardComponent->getHomePosition(),
              selectedCardComponent->getHomeRotation(), size, d, true);
    selectedCardComponent = nullptr;
  }
  selectedCardComponent = card;
  // The lift is measured from the home position and not the current one, so a tap during a
  // movement still ends at the right height.
  const LiftOffset lift = liftOffset(card->getHomeRotation(), card->getBoundingBox().size.height);
  placeCard(card, card->getHomePosition() + eng::Vec2(lift.dx, lift.dy), card->getHomeRotation(),
            size, d, true);
  return true;
}

// ---- cards in and out ----------------------------------------------------------------------------

CardComponent* BasePlayerNode::getCardComponent(int cardNumber) const {
  for (CardComponent* card : cardComponents) {
    if (card->getCardNumber() == cardNumber) return card;
  }
  return nullptr;
}

// Drops the first matching number only. The widget stays in cardComponents, and the caller has to
// remove it as well, as discard does.
void BasePlayerNode::removeCardFromHand(int cardNumber) {
  auto found = std::find(vecCards.begin(), vecCards.end(), cardNumber);
  if (found == vecCards.end()) {
    eng::log("KorvaneLog: %s is not in the hand %s; nothing removed", cardText(cardNumber).c_str(),
             handText(vecCards).c_str());
    return;
  }
  vecCards.erase(found);
}

void BasePlayerNode::enableAllCardComponents() {
  for (CardComponent* card : cardComponents) card->setEnableCard(true);
}

void BasePlayerNode::makeAllCardsFaceUp() {
  for (CardComponent* card : cardComponents) card->makeFaceUp();
}

void BasePlayerNode::discard(CardComponent* card, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (!card || !holdsCard(card->getCardNumber())) {
    eng::log("KorvaneLog: discard of %s, which is not in the hand %s; nothing changes",
             card ? cardText(card->getCardNumber()).c_str() : "no card", handText(vecCards).c_str());
    return;
  }
  // Erasing the card from cardComponents gives up that list's reference, and this one keeps the
  // widget alive until the method ends.
  eng::Ptr<CardComponent> keep(card);
  selectedCardComponent = nullptr;
  deActivate();
  playEffect(SoundName::kCardDrop);
  // Number and widget both have to be gone before arrangeCards, or reorderWidgetsByNumbers would
  // keep the leftover widget at the end of the hand.
  removeCardFromHand(card->getCardNumber());
  enableAllCardComponents();
  cardComponents.eraseObject(card);
  arrangeCards(true, nullptr, false);
  // Does not wait for the spread, which was given no callback; the cards may still be moving. A
  // refused discard returns earlier without running it.
  runNow(then);
}

CardComponent* BasePlayerNode::discardMaxDeadWoodCard() {
  if (!handCalculator) return nullptr;
  // The choice comes from the calculator of the last arrangement, so the hand must not have
  // changed since then.
  const int number = handCalculator->getMaxDeadWoodCard();
  CardComponent* card = getCardComponent(number);
  if (!card) {
    eng::log("KorvaneLog: no deadwood card to throw in %s", handText(vecCards).c_str());
    return nullptr;
  }
  eng::Ptr<CardComponent> keep(card);
  discard(card, nullptr);
  return card;
}

int BasePlayerNode::getNewestDeadwood() {
  // Counts from the present numbers and stores the total, but leaves handCalculator alone; methods
  // that read the calculator still see the last arrangement.
  auto fresh = HandCalculator::createWithHand(vecCards);
  deadwood = fresh->getDeadwood();
  return deadwood;
}

std::vector<std::vector<int>> BasePlayerNode::getVecFinalMelds() const {
  // A temporary calculator works on the present numbers, so the result does not depend on when the
  // hand was last arranged.
  auto fresh = HandCalculator::createWithHand(vecCards);
  return fresh->getVecFinalMelds();
}

std::vector<int> BasePlayerNode::getVecFinalDeadwood() const {
  auto fresh = HandCalculator::createWithHand(vecCards);
  return fresh->getVecDeadwoods();
}

void BasePlayerNode::playSoundIfHaveMeldOrSuit(int card) {
  AppGlobal* global = AppGlobal::getInstance();
  if (global->getMeldsMode(true) == kMeldsModeWholeHand || !global->getSoundOn(true)) return;
  std::vector<int> with = vecCards;
  with.push_back(card);
  auto fresh = HandCalculator::createWithHand(with);
  // A card that joins nothing raises the deadwood by its own value. With 20 before and a card
  // worth 8 the total would be 28, so anything lower means that the card helped a meld. The stored
  // deadwood has to be current for this.
  if (fresh->getDeadwood() < deadwood + cardDeadwood(card)) playEffect(SoundName::kMeldMade);
}

// Works as a pair with addAllDeadwoodBackToHand. Both read the same stored calculator, so the hand
// must not be arranged in between: a calculator rebuilt from the shortened hand would no longer
// list the removed cards. Widgets are not touched.
void BasePlayerNode::removeAllDeadwoodFromHand() {
  if (!handCalculator) return;
  for (int card : handCalculator->getVecDeadwoods()) {
    auto found = std::find(vecCards.begin(), vecCards.end(), card);
    if (found != vecCards.end()) vecCards.erase(found);
  }
}

void BasePlayerNode::addAllDeadwoodBackToHand() {
  if (!handCalculator) return;
  // The cards return at the end of the list and not to their old places.
  for (int card : handCalculator->getVecDeadwoods()) vecCards.push_back(card);
}

void BasePlayerNode::setBaseZOrderForAllCardComps(int base) {
  endPlay();
  // Adding the same base to each card keeps their order among themselves. A second call adds its
  // base on top of the first.
  for (CardComponent* card : cardComponents) card->setLocalZOrder(card->getLocalZOrder() + base);
}

void BasePlayerNode::moveByForAllCardComps(float duration, eng::Vec2 delta, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (cardComponents.empty()) {
    runNow(then);
    return;
  }
  for (CardComponent* card : cardComponents) {
    // Each card gets its own action. It has no move tag, so placeCard and revealCard do not stop
    // it.
    card->runAction(easeOut(eng::MoveBy::create(duration, delta)));
  }
  if (then) runAfter(duration, [held] { held->execute(); });
}

// ---- lay-offs ------------------------------------------------------------------------------------

void BasePlayerNode::makeVecFinalMeldsWithLayOffCards() {
  endPlay();
  vecFinalMeldsWithLayOff = getVecFinalMelds();
  // Lay-offs count against a knock only; for another declared kind the hand is shown with just its
  // own melds.
  if (declaredKind != STATUS_KNOCK || !oppositeHand) return;
  const std::vector<int> defenderDeadwood = oppositeHand->getVecFinalDeadwood();
  const LayOffResult result = layOffOntoMelds(vecFinalMeldsWithLayOff, defenderDeadwood);
  vecFinalMeldsWithLayOff = result.melds;
  // The points are credited to the defender, whose revealDeadwood checks them before it shows
  // copies. They are added to the total, so this runs once per hand.
  oppositeHand->layoffPoints += result.layoffPoints;
  if (!result.laidOff.empty()) {
    eng::log("KorvaneLog: laid off %s onto %s (%d points)", handText(result.laidOff).c_str(),
             handText(vecCards).c_str(), result.layoffPoints);
  }
}

int BasePlayerNode::calculateLayoffPoint(std::vector<int>* cards) {
  if (!oppositeHand) return 0;
  const std::vector<int> tried = cards ? *cards : oppositeHand->getVecFinalDeadwood();
  return layOffValueInOnePass(tried, oppositeHand->getVecFinalMelds());
}

// ---- the reveal ----------------------------------------------------------------------------------

void BasePlayerNode::revealCard(CardComponent* card, const eng::Vec2& position,
                                const eng::Size& size, float delay, float duration) {
  card->stopAllActionsByTag(kCardMoveTag);
  if (delay <= 0 && duration <= 0) {
    playEffect(SoundName::kCardSlide);
    placeCard(card, position, 0, size, 0);
    return;
  }
  // The sound sits behind the delay and is heard when the card starts, not when the reveal is
  // planned. A duration of 0 with a delay makes the card jump to its place at that moment.
  eng::Sequence* move = eng::Sequence::create(
      eng::Delay::create(delay),
      eng::Spawn::create(eng::CallbackAction::create([] {
                           AppGlobal::getInstance()->playEffect(SoundName::kCardSlide);
                         }),
                         easeOut(eng::RotateTo::create(duration, 0)),
                         easeOut(eng::MoveTo::create(duration, position)),
                         easeOut(SizeTo::create(duration, size)),
                         easeOut(eng::SkewTo::create(duration, 0, 0))));
  move->setTag(kCardMoveTag);
  card->runAction(move);
}

// A laid-off card gets two widgets. The placeholder joins cardComponents and holds the card's
// place in the meld, where getCardComponent can find it; the copy goes to layoffCopies and is the
// one seen travelling. The number is not added to vecCards.
CardComponent* BasePlayerNode::makeLayoffWidgets(int card, const eng::Size& size) {
  CardComponent* last = cardComponents.back();
  if (!delegate || !last) return nullptr;
  const CardOwner owner = last->getCardOwner();
  CardComponent* placeholder =
      delegate->addNewCardComponent(eng::Vec2(), size, eng::Vec2(), card, owner, 0);
  CardComponent* copy =
      delegate->addNewCardComponent(eng::Vec2(), eng::Size(), eng::Vec2(), card, owner, 0);
  if (!placeholder || !copy) {
    eng::log("KorvaneLog: no display widgets for the laid-off %s; it is not shown",
             cardText(card).c_str());
    return nullptr;
  }
  placeholder->makeFaceUp();
  placeholder->setDisplayMark(kDisplayCopyMark);
  // Invisible until doLayoff brings the copy to this place.
  placeholder->setOpacity(0);
  cardComponents.pushBack(placeholder);
  copy->makeFaceUp();
  copy->setDisplayMark(kDisplayCopyMark);
  layoffCopies.pushBack(copy);
  return placeholder;
}

void BasePlayerNode::showMeldsAndDeadwoods(eng::Node* deadwoodPanel, eng::Node* meldPanel,
                                           bool animate, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  endPlay();
  RevealPlan plan;
  plan.deadwood = getVecFinalDeadwood();
  CardComponent* last = cardComponents.back();
  // vecFinalMeldsWithLayOff must have been filled beforehand, since an empty list here means that
  // no melds are shown. With nothing to lay out the callback still runs.
  if (!meldPanel || !last || (vecFinalMeldsWithLayOff.empty() && plan.deadwood.empty())) {
    runNow(then);
    return;
  }
  plan.meldBox = getBoundingBoxInRealWorld(meldPanel);
  plan.left = plan.meldBox.origin.x;
  plan.rowY = getCenterPosInRealWorld(meldPanel).y;
  const eng::Size natural = last->getRealCardSpriteSize();
  const float height = plan.meldBox.size.height;
  plan.cardSize = natural.height > 0 ? eng::Size(height * natural.width / natural.height, height)
                                     : natural;
  plan.step = animate ? scaled(kRevealSeconds) : 0;
  plan.stagger = animate ? kRevealStagger : 0;
  // The first card waits one step plus its stagger. With a step of 0.4 and a stagger of 0.1 the
  // first two cards start at 0.5 and 0.6 and arrive at 0.9 and 1.0.
  plan.delay = plan.step;
  for (const char* picture : kPraisePictures) plan.praise.push_back(picture);
  shuffleWithRand(plan.praise);

  revealMelds(plan);
  if (!plan.deadwood.empty()) revealDeadwood(plan, deadwoodPanel);
  // The end stays 0 without animation, so the callback then runs before this method returns.
  runAfter(plan.end, [held] { runNow(held); });
}

void BasePlayerNode::revealMelds(RevealPlan& plan) {
  const int meldCount = static_cast<int>(vecFinalMeldsWithLayOff.size());
  const bool landscape = isLandscape();
  const MeldColumns columns =
      meldColumns(meldCount, plan.meldBox.size.width, plan.cardSize.width, landscape);
  const bool player = dynamic_cast<PlayerNode*>(this) != nullptr;
  for (int m = 0; m < meldCount; ++m) {
    const std::vector<int>& meld = vecFinalMeldsWithLayOff[static_cast<size_t>(m)];
    // Each column has a gap on both sides. With columns 100 wide and gaps of 10 the first three
    // start 10, 130 and 250 from the panel's left edge.
    const float columnX = plan.left + m * columns.width + (2 * m + 1) * columns.gap;
    eng::Rect row = getStartXandCardWidth(static_cast<int>(meld.size()), plan.cardSize,
                                          eng::Rect(columnX, plan.rowY, columns.width,
                                                    plan.meldBox.size.height));
    // The shift grows with the column number, so the first column stays and the later ones move
    // further left.
    row.origin.x -= columns.shiftPerColumn * m;
    const size_t copiesBefore = layoffCopies.size();
    std::vector<int> noted;
    float meldEnd = plan.delay;
    for (size_t k = 0; k < meld.size(); ++k) {
      const int number = meld[k];
      CardComponent* card = getCardComponent(number);
      float duration = plan.step;
      // A meld card without a widget was laid off by the opponent. Its placeholder takes no
      // stagger and no duration, so invisible cards do not leave pauses in the row.
      if (!card) {
        card = makeLayoffWidgets(number, plan.cardSize);
        if (!card) continue;
        if (noted.size() < kMaxLayoffsPerMeld) noted.push_back(number);
        duration = 0;
      } else {
        plan.delay += plan.stagger;
      }
      card->highlight(CardComponent::kHighlightNone);
      card->setEnableCard(true);
      card->setLocalZOrder(kRevealDepth + plan.depth++);
      revealCard(card, eng::Vec2(row.origin.x + row.size.width * k, plan.rowY), plan.cardSize,
                 plan.delay, duration);
      meldEnd = plan.delay + duration;
      plan.end = std::max(plan.end, meldEnd);
    }
    // The plan is captured by value because it is a local of showMeldsAndDeadwoods and will be
    // gone when a delayed praise starts.
    if (player) runAfter(meldEnd, [this, m, plan] { runPraise(m, plan); });
    // Cards laid off below a run's lowest card: the copy next to the run goes first.
    if (noted.size() >= 2 && noted[1] == noted[0] + 1 && !meld.empty() && noted[0] == meld.front() &&
        layoffCopies.size() >= copiesBefore + 2) {
      // For the meld 12 13 14 15 16 with 12 and 13 laid off, the copies were made as 12, 13 and
      // become 13, 12, so doLayoff moves 13 first. Copies of earlier melds keep their places in
      // the list.
      eng::RefVector<CardComponent> swapped;
      for (size_t i = 0; i < layoffCopies.size(); ++i) {
        size_t from = i;
        if (i == copiesBefore) from = copiesBefore + 1;
        if (i == copiesBefore + 1) from = copiesBefore;
        swapped.pushBack(layoffCopies.at(from));
      }
      layoffCopies = swapped;
    }
  }
}

void BasePlayerNode::revealDeadwood(RevealPlan& plan, eng::Node* deadwoodPanel) {
  // Without a deadwood panel the row uses the meld panel's extent.
  const eng::Rect panel = deadwoodPanel ? getBoundingBoxInRealWorld(deadwoodPanel) : plan.meldBox;
  const eng::Rect row =
      getStartXandCardWidth(static_cast<int>(plan.deadwood.size()), plan.cardSize,
                            eng::Rect(panel.origin.x, plan.rowY, panel.size.width, panel.size.height));
  // The pause is added to the start of the last meld card. If that was 0.6 with a step of 0.4 and
  // a stagger of 0.1, the first deadwood card starts at 0.6 + 0.8 + 0.1 = 1.5.
  plan.delay += kDeadwoodPauseSteps * plan.step;
  for (size_t k = 0; k < plan.deadwood.size(); ++k) {
    const int number = plan.deadwood[k];
    CardComponent* card = getCardComponent(number);
    if (!card) {
      eng::log("KorvaneLog: deadwood %s has no widget; not shown", cardText(number).c_str());
      continue;
    }
    const eng::Vec2 target(row.origin.x + row.size.width * k, plan.rowY);
    card->setEnableCard(true);
    card->setLocalZOrder(kRevealDepth + plan.depth++);
    plan.delay += plan.stagger;
    revealCard(card, target, plan.cardSize, plan.delay, plan.step);
    plan.end = std::max(plan.end, plan.delay + plan.step);
    // From here on only a hand with lay-off points goes on. Its opponent must have been revealed
    // already, because that is when the copies are made.
    if (layoffPoints <= 0 || !oppositeHand) continue;
    for (CardComponent* copy : oppositeHand->layoffCopies) {
      if (copy->getCardNumber() != number) continue;
      card->setOpacity(kDimmedOpacity);
      // The copy was created without a size. It takes over the card's size, place and depth and
      // then makes the same movement, so the two look like one card until doLayoff takes the copy
      // away and the dimmed card stays.
      copy->setContentSize(card->getContentSize());
      eng::ui::doLayout(copy);
      copy->setPosition(card->getPosition());
      copy->setLocalZOrder(card->getLocalZOrder());
      revealCard(copy, target, plan.cardSize, plan.delay, plan.step);
      break;
    }
  }
}

void BasePlayerNode::runPraise(int meldIndex, const RevealPlan& plan) {
  // There is one picture per meld; a meld number beyond the list gets no praise.
  if (meldIndex < 0 || static_cast<size_t>(meldIndex) >= plan.praise.size()) return;
  const std::string file = std::string(kPraiseFolder) + plan.praise[static_cast<size_t>(meldIndex)];
  eng::Engine* engine = eng::Engine::getInstance();
  eng::Scene* scene = engine->getRunningScene();
  eng::ui::ImageView* praise =
      eng::FileUtils::getInstance()->isFileExist(file) ? eng::ui::ImageView::create(file) : nullptr;
  const float pictureHeight = praise ? praise->getImageSize().height : 0;
  if (!scene || !praise || pictureHeight <= 0) {
    eng::log("KorvaneLog: praise picture %s missing or empty; skipped", file.c_str());
    return;
  }
  const int melds = static_cast<int>(vecFinalMeldsWithLayOff.size());
  const float width = plan.meldBox.size.width;
  const float height = plan.meldBox.size.height;
  // Brings the picture to its share of the panel's height: 200 high in a panel of 230 it needs 100
  // / 200 = 0.5, times the layout scale.
  const float scale = height * kPraiseHeightShare / pictureHeight * getLayoutScale();
  const float step = plan.step;
  praise->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // The middle of the meld's equal share of the panel: in a width of 300 with three melds, meld 1
  // gets 150 from the left. The lower limit of 1 keeps the division valid without melds.
  praise->setPosition(eng::Vec2(plan.left + (meldIndex + 0.5f) * width / std::max(1, melds), plan.rowY));
  praise->setScale(0);
  praise->setOpacity(0);
  scene->addChild(praise, kPraiseDepth);
  // The picture belongs to the scene and not to this node, so the sequence ends by removing it.
  praise->runAction(eng::Sequence::create(
      eng::EaseInOut::create(
          eng::Sequence::create(
              eng::Spawn::create(eng::MoveBy::create(kPraiseInSteps * step, eng::Vec2(0, height)),
                                 eng::ScaleTo::create(kPraiseInSteps * step, scale),
                                 eng::FadeIn::create(kPraiseInSteps * step)),
              eng::Delay::create(kPraiseHoldSteps * step),
              eng::Spawn::create(
                  eng::MoveBy::create(kPraiseInSteps * step, eng::Vec2(0, kPraiseSecondRise * height)),
                  eng::ScaleTo::create(kPraiseInSteps * step, kPraiseGrowth * scale),
                  eng::FadeOut::create(kPraiseInSteps * step))),
          kEaseRate),
      eng::RemoveSelf::create()));
}

// Handles one copy and then calls itself for the next, so the copies move one after another and
// the callback runs once, after the last. Without animation the whole chain finishes before the
// first call returns.
void BasePlayerNode::doLayoff(int index, eng::Node* layoffPanel, bool animate, Callback then) {
  eng::Ptr<eng::CallbackAction> held(then);
  if (declaredKind != STATUS_KNOCK || layoffCopies.empty()) {
    runNow(then);
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= layoffCopies.size()) {
    eng::log("KorvaneLog: lay-off %d of %zu; nothing moves", index, layoffCopies.size());
    runNow(then);
    return;
  }
  const bool lastOne = static_cast<size_t>(index) + 1 == layoffCopies.size();
  eng::Ptr<eng::Node> panel(layoffPanel);
  // Captures counted references to the panel and the callback, because the chain may run on long
  // after the caller has returned.
  auto next = [this, index, panel, animate, held, lastOne] {
    if (lastOne) {
      runNow(held);
    } else {
      doLayoff(index + 1, panel, animate, held);
    }
  };
  eng::Ptr<CardComponent> copy(layoffCopies.at(static_cast<size_t>(index)));
  eng::Ptr<CardComponent> placeholder(getCardComponent(copy->getCardNumber()));
  if (!placeholder) {
    eng::log("KorvaneLog: laid-off %s has no place in the melds; skipped",
             cardText(copy->getCardNumber()).c_str());
    // A copy without a place is passed over, and the rest of the chain and the callback still
    // follow.
    next();
    return;
  }
  copy->setLocalZOrder(copy->getLocalZOrder() + kLayoffDepthRise);
  const float step = animate ? scaled(kRevealSeconds) : 0;
  // The target is read now, so the melds must already have arrived in their places. The copy waits
  // one step and travels for another, which is why the next part follows after two.
  revealCard(copy, placeholder->getPosition(), placeholder->getContentSize(), step, step);
  runAfter(2 * step, [this, copy, placeholder, panel, step, next] {
    playEffect(SoundName::kCardLayoff);
    // The dimmed placeholder appears as the copy leaves it for the lay-off panel, so the meld
    // shows where the card was laid. Without a panel the copy stays at the meld's height.
    placeholder->setOpacity(kDimmedOpacity);
    const float y = panel ? getCenterPosInRealWorld(panel).y : placeholder->getPositionY();
    const eng::Vec2 below(placeholder->getPositionX(), y);
    copy->stopAllActionsByTag(kCardMoveTag);
    if (step <= 0) {
      copy->setPosition(below);
      next();
      return;
    }
    eng::FiniteTimeAction* move = easeOut(eng::MoveTo::create(step, below));
    move->setTag(kCardMoveTag);
    copy->runAction(move);
    // Together with the two steps above a copy takes three: with a step of 0.4 the next one begins
    // after 1.2 seconds.
    runAfter(step, next);
  });
}
