#include "rules/DecisionMaker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "rules/CardDistributor.h"
#include "rules/Chance.h"
#include "rules/GameDetail.h"
#include "rules/HandCalculator.h"
#include "rules/OpponentTableView.h"
#include "rules/RulesSettings.h"

namespace {

constexpr int kEasy = RulesSettings::kLevelEasy;
constexpr int kMedium = RulesSettings::kLevelMedium;
constexpr int kHard = RulesSettings::kLevelHard;
// Per-level tables have a column for easy, medium, and hard or any other level.
constexpr int kLevelColumns = 3;

// Draw choice: a value gap of this much or more decides by value alone.
constexpr int kDecisiveValueGap = 6;

// Discard choice: the soft line is considered from this running score of the computer on.
constexpr int kSoftLineScore = 61;
// Chance of the soft line by the computer's score band (91+, 81-90, 71-80, 61-70) and level
// (easy, medium, hard and any other level).
constexpr int kSoftLineBands = 4;
constexpr int kSoftLineBandFloor[kSoftLineBands] = {91, 81, 71, 61};
constexpr double kSoftLineChance[kSoftLineBands][kLevelColumns] = {
    {0.7, 0.5, 0.2}, {0.6, 0.4, 0.1}, {0.5, 0.3, 0.05}, {0.4, 0.2, 0.05}};
// On the soft line, the chance to throw the feeding card that helps the player least.
constexpr double kSoftLineFeedChance = 0.1;
// Without a safe card, the reach into the feeding list: rand() % kFeedingReach plus a level
// share of the list.
constexpr int kFeedingReach = 3;

// Stock arrangement. Imbalances are kept in tenths so that every threshold is an integer:
// one hand won counts 10, one point won in a hand or one point of deadwood counts 1.
constexpr int kTenths = 10;
// The imbalance from which the match counts as unbalanced: 1.0 in Straight, 1.5 otherwise.
constexpr int kUnbalancedStraight = 10;
constexpr int kUnbalancedOther = 15;
// An unbalanced match is judged by its standing beyond this imbalance (2.0) ...
constexpr int kLopsidedStanding = 20;
// ... or when the hands' deadwood gap exceeds this.
constexpr int kLopsidedDeadwoodGap = 17;
// A level match is judged by the deadwood gap from the unbalanced threshold plus 0.7 on.
constexpr int kDeadwoodCaseMargin = 7;
// Stock size factors (in hundredths) by the whole part of the imbalance; from index 12 on 2.0.
constexpr int kStockFactorPercent[] = {100, 100, 100, 105, 110, 115, 120,
                                       125, 130, 135, 140, 150, 200};
constexpr int kStockFactorCount = sizeof kStockFactorPercent / sizeof kStockFactorPercent[0];
// Stock limits by level: easy, medium, and hard or any other level.
constexpr int kStockLimit[kLevelColumns] = {22, 24, 26};
// Chance that the served side, although behind, is not helped: computer and player by level.
constexpr double kNoHelpForComputer[kLevelColumns] = {0.7, 0.6, 0.5};
constexpr double kNoHelpForPlayer[kLevelColumns] = {0.5, 0.6, 0.7};
// A weight of 10: the helping order puts lower ranks first among such cards.
constexpr float kTenPoints = 10.0f;

int currentLevel() { return RulesSettings::getInstance()->getDifficulty(); }

// Column of a per-level table: easy, medium, and hard for every other level.
int levelColumn(int level) { return level == kEasy ? 0 : level == kMedium ? 1 : 2; }

bool isStraight(const GameDetail* detail) {
  return detail != nullptr && detail->gameMode == GModeStraight;
}

bool allowsSoftLine(const GameDetail* detail) {
  return detail == nullptr ||
         (detail->gameMode != GModeStraight && detail->gameMode != GModeHollywood);
}

int deadwoodOf(const std::vector<CardNumber>& cards) {
  HandCalculator analysis;
  analysis.initWithHand(cards);
  return analysis.getDeadwood();
}

int deadwoodWith(const std::vector<CardNumber>& cards, CardNumber extra) {
  // One list of the right size, handed over to the analysis without another copy.
  std::vector<CardNumber> with;
  with.reserve(cards.size() + 1);
  with.assign(cards.begin(), cards.end());
  with.push_back(extra);
  HandCalculator analysis;
  analysis.initWithHand(std::move(with));
  return analysis.getDeadwood();
}

std::vector<CardNumber> deadwoodCardsOf(const std::vector<CardNumber>& cards) {
  HandCalculator analysis;
  analysis.initWithHand(cards);
  return analysis.getVecDeadwoods();
}

// The candidate lists of the discard choice and of the stock arrangement are shuffled twice.
template <typename T>
void shuffleTwice(std::vector<T>& items) {
  shuffleWithRand(items);
  shuffleWithRand(items);
}

bool removeFirst(std::vector<CardNumber>& cards, CardNumber card) {
  auto found = std::find(cards.begin(), cards.end(), card);
  if (found == cards.end()) {
    return false;
  }
  cards.erase(found);
  return true;
}

bool contains(const std::vector<CardNumber>& cards, CardNumber card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

void append(std::vector<CardNumber>& to, const std::vector<CardNumber>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// 1 for each kind of meld (run, set) the card could join: its own cards (mine) already start
// one, and the pool holds what completes it.
int meldPotential(CardNumber card, const std::vector<CardNumber>& mine,
                  const std::vector<CardNumber>& pool) {
  int runs =
      HandCalculator::possibleBelongToRun(card, mine) && HandCalculator::doesBelongToRun(card, pool)
          ? 1
          : 0;
  int sets =
      HandCalculator::possibleBelongToSet(card, mine) && HandCalculator::doesBelongToSet(card, pool)
          ? 1
          : 0;
  return runs + sets;
}

// Meld-potential order: potential highest first; equal potential: lower rank first.
bool byPotentialDesc(const CardWeight& a, const CardWeight& b) {
  return a.weight > b.weight || (a.weight == b.weight && cardRank(a.card) < cardRank(b.card));
}

// Helping order: weight lowest first; two weights of exactly 10: lower rank first.
bool byHelping(const CardWeight& a, const CardWeight& b) {
  if (a.weight != b.weight) {
    return a.weight < b.weight;
  }
  return a.weight == kTenPoints && cardRank(a.card) < cardRank(b.card);
}

// Hindering order: weight highest first.
bool byHindering(const CardWeight& a, const CardWeight& b) { return a.weight > b.weight; }

// The case of the stock arrangement that applies, and the imbalance it judges by.
struct StockCase {
  enum Kind { kNone, kStanding, kDeadwoodGap };
  // Nothing to arrange, judged by the match standing, or judged by the hands' deadwood gap.
  Kind kind = kNone;
  // The imbalance in tenths; positive means the player is ahead.
  int64_t tenths = 0;
};

int64_t sumFirst(const std::vector<int>& points, int count) {
  size_t n = std::min(points.size(), static_cast<size_t>(std::max(count, 0)));
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += points[i];
  }
  return sum;
}

// Which case of the stock arrangement applies, from the match standing and the hands' deadwood.
StockCase classifyStock(const MatchStanding& standing, bool straight, int playerDeadwood,
                        int opponentDeadwood) {
  const int64_t unbalancedFrom = straight ? kUnbalancedStraight : kUnbalancedOther;
  StockCase result;
  int64_t c = (static_cast<int64_t>(standing.playerHandsWon) - standing.opponentHandsWon) * kTenths;
  if (!straight && std::llabs(c) < unbalancedFrom) {
    // Close in hands: the points won count, one point a tenth of a hand.
    c = sumFirst(standing.playerHandPoints, standing.playerHandsWon) -
        sumFirst(standing.opponentHandPoints, standing.opponentHandsWon);
  }
  int gap = opponentDeadwood - playerDeadwood;
  if (std::llabs(c) >= unbalancedFrom) {
    if (std::llabs(c) > kLopsidedStanding || straight || std::abs(gap) > kLopsidedDeadwoodGap) {
      result.kind = StockCase::kStanding;
      result.tenths = c;
    }
    return result;
  }
  if (std::abs(gap) >= unbalancedFrom + kDeadwoodCaseMargin) {
    result.kind = StockCase::kDeadwoodGap;
    result.tenths = gap;
  }
  return result;
}

// The standing case waits until the stock holds no more than factor x limit cards.
bool stockTooLargeToArrange(size_t stockSize, int64_t imbalanceTenths, int level) {
  int64_t index = std::min<int64_t>(std::llabs(imbalanceTenths) / kTenths, kStockFactorCount - 1);
  return static_cast<int64_t>(stockSize) * 100 >
         static_cast<int64_t>(kStockFactorPercent[index]) * kStockLimit[levelColumn(level)];
}

}  // namespace

std::unique_ptr<DecisionMaker> DecisionMaker::create(GameDetail* detail,
                                                     CardDistributor* distributor) {
  auto maker = std::make_unique<DecisionMaker>();
  if (!maker->init(detail, distributor)) {
    return nullptr;
  }
  return maker;
}

bool DecisionMaker::init(GameDetail* detail, CardDistributor* distributor) {
  gameDetail = detail;
  for (auto* list :
       {&vecPlayerHand, &vecOpponentHand, &vecFullDeck, &vecDiscarded, &vecPlayerPicked,
        &vecOpponentPicked, &vecPlayerDiscarded, &vecOpponentDiscarded}) {
    list->clear();
  }
  if (distributor == nullptr) {
    eng::log("DecisionMaker: created without a card distributor; no computer opponent");
    return false;
  }
  vecPlayerHand = distributor->getPlayerHand();
  vecOpponentHand = distributor->getOpponentHand();
  vecFullDeck = distributor->getDeck();
  vecDiscarded = distributor->getDiscarded();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Move reports

namespace {

bool acceptCard(CardNumber card, const char* report) {
  if (isValidCard(card)) {
    return true;
  }
  eng::log("DecisionMaker: %s reported %d, which is not a card; ignored", report, card);
  return false;
}

}  // namespace

void DecisionMaker::fromDeckToPlayerHand(CardNumber card) {
  if (!acceptCard(card, "fromDeckToPlayerHand")) {
    return;
  }
  vecPlayerHand.push_back(card);
  removeFirst(vecFullDeck, card);
}

void DecisionMaker::fromDeckToOpponentHand(CardNumber card) {
  if (!acceptCard(card, "fromDeckToOpponentHand")) {
    return;
  }
  lastPickedDiscard = kNoCard;
  vecOpponentHand.push_back(card);
  removeFirst(vecFullDeck, card);
}

bool DecisionMaker::takeTopDiscard(CardNumber card, std::vector<CardNumber>& hand,
                                   std::vector<CardNumber>& picked, const char* report) {
  if (!acceptCard(card, report)) {
    return false;
  }
  if (vecDiscarded.empty() || vecDiscarded.back() != card) {
    eng::log("DecisionMaker: %s reported %d, which is not the top of the pile; ignored", report,
             card);
    return false;
  }
  vecDiscarded.pop_back();
  hand.push_back(card);
  picked.push_back(card);
  return true;
}

void DecisionMaker::fromDiscardedToPlayerHand(CardNumber card) {
  takeTopDiscard(card, vecPlayerHand, vecPlayerPicked, "fromDiscardedToPlayerHand");
}

void DecisionMaker::fromDiscardedToOpponentHand(CardNumber card) {
  if (takeTopDiscard(card, vecOpponentHand, vecOpponentPicked, "fromDiscardedToOpponentHand")) {
    lastPickedDiscard = card;
  }
}

void DecisionMaker::discardFromHand(CardNumber card, std::vector<CardNumber>& hand,
                                    std::vector<CardNumber>& discarded, const char* report) {
  if (!acceptCard(card, report)) {
    return;
  }
  // A card lies on the pile once: a repeated report must not put a second copy there.
  if (contains(vecDiscarded, card)) {
    eng::log("DecisionMaker: %s reported %d, which is already on the pile; ignored", report, card);
    return;
  }
  vecDiscarded.push_back(card);
  discarded.push_back(card);
  removeFirst(hand, card);
}

void DecisionMaker::fromPlayerHandToDiscarded(CardNumber card) {
  discardFromHand(card, vecPlayerHand, vecPlayerDiscarded, "fromPlayerHandToDiscarded");
}

void DecisionMaker::fromOpponentHandToDiscarded(CardNumber card) {
  discardFromHand(card, vecOpponentHand, vecOpponentDiscarded, "fromOpponentHandToDiscarded");
}

// ---------------------------------------------------------------------------------------------
// Saved form

namespace {

struct StoredLog {
  const char* key;
  std::vector<CardNumber>* cards;
};

// A stored log is sound when every value is a card (a card may repeat: it can be taken or
// thrown more than once in a hand).
bool loadLog(eng::KeyValueStore* store, const StoredLog& log) {
  std::vector<CardNumber> cards = decodeIntList(store->getData(log.key));
  for (CardNumber card : cards) {
    if (!isValidCard(card)) {
      eng::log("DecisionMaker: stored %s holds %d, which is not a card; loaded as empty", log.key,
               card);
      log.cards->clear();
      return false;
    }
  }
  *log.cards = std::move(cards);
  return true;
}

}  // namespace

void DecisionMaker::save() const {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  store->setData(kKeyPlayerPicked, encodeIntList(vecPlayerPicked));
  store->setData(kKeyOpponentPicked, encodeIntList(vecOpponentPicked));
  store->setData(kKeyPlayerDiscarded, encodeIntList(vecPlayerDiscarded));
  store->setData(kKeyOpponentDiscarded, encodeIntList(vecOpponentDiscarded));
  store->setInt(kKeyFirstDiscard, firstDiscard);
  store->flush();
}

bool DecisionMaker::load() {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  const StoredLog logs[] = {{kKeyPlayerPicked, &vecPlayerPicked},
                            {kKeyOpponentPicked, &vecOpponentPicked},
                            {kKeyPlayerDiscarded, &vecPlayerDiscarded},
                            {kKeyOpponentDiscarded, &vecOpponentDiscarded}};
  bool sound = true;
  for (const StoredLog& log : logs) {
    sound = loadLog(store, log) && sound;
  }
  firstDiscard = store->getInt(kKeyFirstDiscard);
  if (firstDiscard != 0 && !isValidCard(firstDiscard)) {
    eng::log("DecisionMaker: stored %s is %d, which is not a card; read as 0", kKeyFirstDiscard,
             firstDiscard);
    firstDiscard = 0;
    sound = false;
  }
  return sound;
}

// ---------------------------------------------------------------------------------------------
// Orders

bool DecisionMaker::compare2CardWeightDesc(const CardWeight& a, const CardWeight& b) {
  return a.weight > b.weight || (a.weight == b.weight && cardRank(a.card) > cardRank(b.card));
}

bool DecisionMaker::compare2card(CardNumber a, CardNumber b) { return cardRank(a) < cardRank(b); }

// ---------------------------------------------------------------------------------------------
// Draw choice

bool DecisionMaker::opponentShouldPickDiscardOrDeck(CardNumber upCard, OpponentTableView& table) {
  std::vector<CardNumber>& stock = table.getStockCards();
  // The stock cannot be drawn empty, so the pile is the only source left.
  if (stock.empty()) {
    return true;
  }
  if (!isValidCard(upCard)) {
    eng::log("DecisionMaker: asked to weigh the up-card %d, which is not a card; drawing", upCard);
    return false;
  }
  const CardNumber top = stock.back();
  // Drawn every time; it decides only at a level below 0.
  const bool coin = yesOrNo(0.5);

  HandCalculator mine;
  mine.initWithHand(vecOpponentHand);
  const int deadwood = mine.getDeadwood();
  const std::vector<CardNumber> myDeadwood = mine.getVecDeadwoods();
  const CardNumber maxDeadwood = mine.getMaxDeadWoodCard();

  // An up-card that does not raise the deadwood completes or extends a meld.
  if (deadwoodWith(vecOpponentHand, upCard) <= deadwood) {
    return true;
  }
  if (cheatPickFromDeck(table, table.getGameDetail(), true)) {
    return false;
  }

  const int upRank = cardRank(upCard);
  const int topRank = cardRank(top);
  const int upValue = cardDeadwood(upCard);
  const int topValue = cardDeadwood(top);
  if (std::abs(upValue - topValue) >= kDecisiveValueGap) {
    return upValue < topValue;
  }
  const int level = currentLevel();
  if (level == kEasy) {
    return upRank < topRank;
  }
  if (level < kEasy) {
    return coin;
  }
  if (level == kHard && deadwoodWith(vecOpponentHand, top) <= deadwood) {
    return false;
  }

  // What could complete the computer's melds: its deadwood, the stock (after any arrangement),
  // the up-card and, always at hard and half of the time otherwise, the player's deadwood.
  std::vector<CardNumber> pool = myDeadwood;
  append(pool, stock);
  pool.push_back(upCard);
  if (level == kHard || yesOrNo(0.5)) {
    append(pool, deadwoodCardsOf(vecPlayerHand));
  }

  int upScore = meldPotential(upCard, myDeadwood, pool);
  if (level == kMedium) {
    return upScore > 0;
  }
  const bool hasMaxDeadwood = maxDeadwood != kNoCard;
  const int maxRank = hasMaxDeadwood ? cardRank(maxDeadwood) : 0;
  if (hasMaxDeadwood && maxRank > upRank) {
    ++upScore;
  }
  int topScore = meldPotential(top, myDeadwood, pool);
  if (hasMaxDeadwood && maxRank > topRank) {
    ++topScore;
  }
  if (upScore == topScore) {
    return upRank < topRank && upRank < kRankTen;
  }
  return upScore > topScore;
}

// ---------------------------------------------------------------------------------------------
// Discard choice

std::vector<CardNumber> DecisionMaker::discardCandidates() const {
  std::vector<CardNumber> candidates = deadwoodCardsOf(vecOpponentHand);
  if (lastPickedDiscard != kNoCard) {
    // Without another deadwood card to throw, any other card of the hand.
    if (candidates.size() < 2) {
      candidates = vecOpponentHand;
    }
    removeFirst(candidates, lastPickedDiscard);
  }
  if (candidates.empty()) {
    // A fully melded hand, or a hand of only the card just taken: any card of the hand.
    candidates = vecOpponentHand;
  }
  return candidates;
}

CardNumber DecisionMaker::getOpponentDiscard(OpponentTableView& table) {
  reseedWithCurrentSecond();
  std::vector<CardNumber> candidates = discardCandidates();
  if (candidates.empty()) {
    eng::log("DecisionMaker: asked for a discard from an empty hand");
    return kNoCard;
  }
  const int level = currentLevel();
  shuffleTwice(candidates);

  // Safe cards would raise the player's deadwood; feeding cards would not.
  const int playerDeadwood = deadwoodOf(vecPlayerHand);
  std::vector<CardWeight> safe;
  std::vector<CardWeight> feeding;
  for (CardNumber card : candidates) {
    int with = deadwoodWith(vecPlayerHand, card);
    (with > playerDeadwood ? safe : feeding).push_back({card, static_cast<float>(with)});
  }
  // Stable, so that ties keep the shuffled order.
  std::stable_sort(safe.begin(), safe.end(), compare2CardWeightDesc);
  std::stable_sort(feeding.begin(), feeding.end(), compare2CardWeightDesc);

  auto randomCandidate = [&candidates]() {
    return candidates[static_cast<size_t>(eng::Random::rand() %
                                          static_cast<int>(candidates.size()))];
  };

  // Close to winning the match, the computer sometimes eases off.
  const int score = table.getOpponentScore();
  if (score >= kSoftLineScore) {
    int band = 0;
    while (score < kSoftLineBandFloor[band]) {
      ++band;
    }
    if (yesOrNo(kSoftLineChance[band][levelColumn(level)]) &&
        allowsSoftLine(table.getGameDetail())) {
      const bool feed = yesOrNo(kSoftLineFeedChance);
      if (!feeding.empty() && feed) {
        return feeding.front().card;
      }
      if (!safe.empty()) {
        return safe.back().card;
      }
      return randomCandidate();
    }
  }

  if (safe.empty()) {
    if (feeding.empty()) {
      return randomCandidate();
    }
    // The list runs from the card that helps the player least to the one that helps most; the
    // harder the level, the further down it reaches.
    const int count = static_cast<int>(feeding.size());
    const int reach = eng::Random::rand() % kFeedingReach;
    int index = level == kMedium ? reach + count / 3
                : level == kHard ? reach + 2 * (count / 3)
                                 : reach;
    index = std::min(index, count - 1);
    return feeding[static_cast<size_t>(index)].card;
  }
  return leastPromisingCard(candidates, safe, level, table);
}

CardNumber DecisionMaker::leastPromisingCard(const std::vector<CardNumber>& candidates,
                                             const std::vector<CardWeight>& safe, int level,
                                             OpponentTableView& table) const {
  std::vector<CardNumber> toWeigh;
  if (level == kHard) {
    for (const CardWeight& entry : safe) {
      toWeigh.push_back(entry.card);
    }
  } else {
    toWeigh = candidates;
  }
  const std::vector<CardNumber>& stock = table.getStockCards();
  const std::vector<CardNumber> playerDeadwood =
      level == kHard ? deadwoodCardsOf(vecPlayerHand) : std::vector<CardNumber>();

  std::vector<CardWeight> weighed;
  for (CardNumber card : toWeigh) {
    std::vector<CardNumber> mine = candidates;
    mine.erase(std::remove(mine.begin(), mine.end(), card), mine.end());
    std::vector<CardNumber> pool = mine;
    append(pool, stock);
    append(pool, playerDeadwood);
    weighed.push_back({card, static_cast<float>(meldPotential(card, mine, pool))});
  }
  std::stable_sort(weighed.begin(), weighed.end(), byPotentialDesc);
  return weighed.back().card;
}

// ---------------------------------------------------------------------------------------------
// Stock arrangement

bool DecisionMaker::cheatPickFromDeck(OpponentTableView& table, const GameDetail* detail,
                                      bool forOpponent) {
  const std::vector<CardNumber>& served = forOpponent ? vecOpponentHand : vecPlayerHand;
  const bool straight = isStraight(detail);
  const int level = currentLevel();
  const StockCase judged = classifyStock(table.getMatchStanding(), straight,
                                         deadwoodOf(vecPlayerHand), deadwoodOf(vecOpponentHand));
  if (judged.kind == StockCase::kNone) {
    return false;
  }
  const bool standingCase = judged.kind == StockCase::kStanding;
  std::vector<CardNumber>& stock = table.getStockCards();
  if (standingCase && stockTooLargeToArrange(stock.size(), judged.tenths, level)) {
    return true;
  }
  // Positive: the served side is behind (in the match, or in this hand's deadwood).
  const int64_t servedBehind = forOpponent ? judged.tenths : -judged.tenths;
  bool stopped = false;
  CardNumber chosen =
      chooseArrangedCard(stock, served, servedBehind > 0, forOpponent, straight, level, stopped);
  if (stopped) {
    return false;
  }
  if (chosen >= 1 && removeFirst(stock, chosen)) {
    stock.push_back(chosen);
  }
  return standingCase;
}

CardNumber DecisionMaker::chooseArrangedCard(const std::vector<CardNumber>& stock,
                                             const std::vector<CardNumber>& served, bool helpServed,
                                             bool forOpponent, bool straight, int level,
                                             bool& stopped) const {
  const int servedDeadwood = deadwoodOf(served);
  std::vector<CardWeight> candidates;
  int maxWeight = 0;
  for (CardNumber card : stock) {
    int weight = deadwoodWith(served, card) - servedDeadwood;
    maxWeight = std::max(maxWeight, weight);
    candidates.push_back({card, static_cast<float>(weight)});
  }
  shuffleTwice(candidates);

  if (helpServed) {
    if (!forOpponent && straight) {
      stopped = true;
      return kNoCard;
    }
    const double noHelp = (forOpponent ? kNoHelpForComputer : kNoHelpForPlayer)[levelColumn(level)];
    if (yesOrNo(noHelp)) {
      stopped = true;
      return kNoCard;
    }
    // A card that keeps or lowers the deadwood, else the one that raises it least.
    for (const CardWeight& entry : candidates) {
      if (entry.weight <= 0) {
        return entry.card;
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), byHelping);
  } else {
    if (forOpponent && straight) {
      stopped = true;
      return kNoCard;
    }
    // A card that raises the deadwood by at least two thirds of the most any card would, else
    // (every card lowers it) the one that lowers it least.
    for (const CardWeight& entry : candidates) {
      if (3 * static_cast<int>(entry.weight) >= 2 * maxWeight) {
        return entry.card;
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), byHindering);
  }
  return candidates.empty() ? kNoCard : candidates.front().card;
}
