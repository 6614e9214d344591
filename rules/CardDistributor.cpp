/*
 * Produces the cards of one hand, either dealt here, copied from the online table record or
 * restored from the store. init chooses the source: the local path shuffles, deals and picks an
 * up-card, while the online path checks a temporary copy before moving it into the members. load
 * reads straight into the members and empties them again if the same card check fails. The stock
 * and the discard pile both keep their top card at the end.
 */
#include "rules/CardDistributor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "rules/Chance.h"
#include "rules/GameDetail.h"
#include "rules/HandCalculator.h"
#include "rules/OnlineTableView.h"
#include "rules/RulesSettings.h"

namespace {

// Cards each side receives in the deal.
constexpr int kDealtPerSide = kHandSize;
// A restored hand holds 10 cards, or 11 when its side had drawn and not yet discarded.
constexpr size_t kLargestHand = kHandSize + 1;

// Each draw reseeds, so draws within one second share one raw value r and element i swaps with r %
// (i + 1). With r = 7, elements 1 and 2 both swap with element 1, and element 3 with itself.
void shuffleWithCustomRand(std::vector<CardNumber>& cards) { shufflePass(cards, customRand); }

// `position` must lie inside the pile. Erasing keeps the other cards in order, so the draw order
// of the stock survives.
CardNumber takeCard(std::vector<CardNumber>& pile, size_t position) {
  CardNumber card = pile[position];
  pile.erase(pile.begin() + static_cast<std::ptrdiff_t>(position));
  return card;
}

// "" when both hands hold ten cards (or eleven, for a side that has drawn and not yet
// discarded, when drawnHandAllowed), else what is wrong.
std::string findHandSizeFault(const std::vector<CardNumber>& player,
                              const std::vector<CardNumber>& opponent, bool drawnHandAllowed) {
  auto sound = [&](size_t size) {
    return size == kHandSize || (drawnHandAllowed && size == kLargestHand);
  };
  if (sound(player.size()) && sound(opponent.size())) {
    return "";
  }
  return "hands of " + std::to_string(player.size()) + " and " + std::to_string(opponent.size()) +
         " cards";
}

}  // namespace

// The reseed comes before the range check, so even a call with n of 0 restarts the shared
// generator.
int customRand(int n) {
  reseedWithCurrentSecond();
  if (n <= 0) {
    return 0;
  }
  return eng::Random::rand() % n;
}

std::unique_ptr<CardDistributor> CardDistributor::create() {
  auto distributor = std::make_unique<CardDistributor>();
  if (!distributor->init()) {
    return nullptr;
  }
  return distributor;
}

// Swapping with an empty temporary gives up the old storage too, which clear() does not promise.
// firstDiscard is not touched here.
void CardDistributor::clearAll() {
  std::vector<CardNumber>().swap(vecFullDeck);
  std::vector<CardNumber>().swap(vecPlayerHand);
  std::vector<CardNumber>().swap(vecOpponentHand);
  std::vector<CardNumber>().swap(vecDiscarded);
}

bool CardDistributor::init() {
  clearAll();
  OnlineTableView* online = OnlineTableView::getInstance();
  const GameDetail* match = online ? online->getCurrentGameDetail() : nullptr;
  // When this is false, `match` is not null and therefore neither is `online`; the calls on
  // `online` below rely on that.
  bool dealLocally = match == nullptr || !match->isOnline;
  if (!dealLocally && !online->hasTableRecord()) {
    eng::log("CardDistributor: online deal asked for without a table record; no deal");
    return false;
  }
  // A robot this client plays is dealt locally unless the server's test table prepared a deal.
  if (!dealLocally && online->isLocalBot() && online->getTestGameMode() < 1) {
    dealLocally = true;
  }
  if (dealLocally) {
    createFullDeck();
    createHandsAndDiscard();
    return true;
  }
  return copyOnlineDeal();
}

bool CardDistributor::copyOnlineDeal() {
  OnlineDeal deal;
  if (!OnlineTableView::getInstance()->copyDeal(deal)) {
    eng::log("CardDistributor: the table record lacks a seat; no deal");
    return false;
  }
  // The up-card is checked as a fourth list, so a deal whose up-card also lies in the stock or a
  // hand is refused.
  std::vector<CardNumber> upCard = {deal.firstDiscardCard};
  std::string fault = findCardListFault(
      {&deal.listDeckCard, &deal.mainDeskCards, &deal.opponentDeskCards, &upCard});
  if (fault.empty()) {
    // Nobody has drawn yet in a fresh deal, so a hand of 11 is refused here, unlike in load.
    fault = findHandSizeFault(deal.mainDeskCards, deal.opponentDeskCards, false);
  }
  if (!fault.empty()) {
    eng::log("CardDistributor: refused the server's deal (%s); no deal", fault.c_str());
    return false;
  }
  // Members change only after both checks, so a refused deal leaves the lists as clearAll left
  // them. The push_back below also counts on that empty pile.
  vecFullDeck = std::move(deal.listDeckCard);
  firstDiscard = deal.firstDiscardCard;
  vecDiscarded.push_back(firstDiscard);
  vecPlayerHand = std::move(deal.mainDeskCards);
  vecOpponentHand = std::move(deal.opponentDeskCards);
  return true;
}

int CardDistributor::shufflingAmount() {
  const RulesSettings* settings = RulesSettings::getInstance();
  int level = settings->getDifficulty();
  // Any level other than easy or medium takes the hard amount.
  int amount = level == RulesSettings::kLevelEasy     ? settings->getEasyShufflingAmount()
               : level == RulesSettings::kLevelMedium ? settings->getMediumShufflingAmount()
                                                      : settings->getHardShufflingAmount();
  // For example, 25 becomes 20 and -3 becomes 0, each with a log line.
  int kept = std::clamp(amount, kMinShufflingAmount, kMaxShufflingAmount);
  if (kept != amount) {
    eng::log("CardDistributor: shuffling amount %d is out of range; using %d", amount, kept);
  }
  return kept;
}

void CardDistributor::createFullDeck() {
  vecFullDeck = makeFullDeck();
  int passes = shufflingAmount();
  // This pass stands outside the loop so that an amount of 0 still shuffles. Each extra pass is
  // two shuffles: an amount of 3 gives 1 + 2 x 3 = 7.
  shuffleWithRand(vecFullDeck);
  for (int pass = 0; pass < passes; ++pass) {
    shuffleWithRand(vecFullDeck);
    shuffleWithCustomRand(vecFullDeck);
  }
}

void CardDistributor::createHandsAndDiscard() {
  vecPlayerHand.clear();
  vecOpponentHand.clear();
  createFullDeck();
  // Cards alternate from the top of the stock, which shrinks from 52 to 32.
  for (int i = 0; i < kDealtPerSide; ++i) {
    vecPlayerHand.push_back(vecFullDeck.back());
    vecFullDeck.pop_back();
    vecOpponentHand.push_back(vecFullDeck.back());
    vecFullDeck.pop_back();
  }

  // The first up-card: the first card from the top that would raise the player's deadwood,
  // else the top card.
  HandCalculator analysis;
  analysis.initWithHand(vecPlayerHand);
  int deadwoodBefore = analysis.getDeadwood();
  std::vector<CardNumber> withCard = vecPlayerHand;
  // Holds the eleventh place, so the loop only overwrites the last card for each trial.
  withCard.push_back(kNoCard);
  size_t chosen = vecFullDeck.size() - 1;
  // Testing before decrementing lets the unsigned index run from 31 down to 0 and stop without
  // wrapping. If no card raises the deadwood, `chosen` stays at the top.
  for (size_t pos = vecFullDeck.size(); pos-- > 0;) {
    withCard.back() = vecFullDeck[pos];
    analysis.initWithHand(withCard);
    if (analysis.getDeadwood() > deadwoodBefore) {
      chosen = pos;
      break;
    }
  }
  firstDiscard = takeCard(vecFullDeck, chosen);
  vecDiscarded.push_back(firstDiscard);
}

void CardDistributor::save() const {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  store->setData(kKeyFullDeck, encodeIntList(vecFullDeck));
  store->setData(kKeyPlayerHand, encodeIntList(vecPlayerHand));
  store->setData(kKeyOpponentHand, encodeIntList(vecOpponentHand));
  store->setData(kKeyDiscarded, encodeIntList(vecDiscarded));
  store->setInt(kKeyFirstDiscard, firstDiscard);
  store->flush();
}

bool CardDistributor::load() {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  vecFullDeck = decodeIntList(store->getData(kKeyFullDeck));
  vecPlayerHand = decodeIntList(store->getData(kKeyPlayerHand));
  vecOpponentHand = decodeIntList(store->getData(kKeyOpponentHand));
  vecDiscarded = decodeIntList(store->getData(kKeyDiscarded));
  firstDiscard = store->getInt(kKeyFirstDiscard);

  // Four empty lists pass this check; it is the hand size check after it that refuses them.
  std::string fault =
      findCardListFault({&vecFullDeck, &vecPlayerHand, &vecOpponentHand, &vecDiscarded});
  if (fault.empty()) {
    fault = findHandSizeFault(vecPlayerHand, vecOpponentHand, true);
  }
  // Only its range is checked, because the up-card normally also lies in the pile or a hand and
  // would count there as a duplicate.
  if (fault.empty() && !isValidCard(firstDiscard)) {
    fault = "first up-card " + std::to_string(firstDiscard) + " is not a card";
  }
  if (!fault.empty()) {
    eng::log("CardDistributor: refused the saved hand (%s); nothing restored", fault.c_str());
    clearAll();
    firstDiscard = 0;
    return false;
  }
  return true;
}
