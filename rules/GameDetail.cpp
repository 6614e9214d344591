/*
 * Holds the settings and running score of one match: its mode, both sides' point lists, the
 * dealer, the first up-card and the target score. A match starts through one of the create
 * functions or is refilled by load from what save stored. Knock limit, totals and target are
 * worked out from these fields at each call, so they follow any later change to them.
 */
#include "rules/GameDetail.h"

#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "rules/OnlineTableView.h"
#include "rules/RulesSettings.h"

namespace {

// The ace as Oklahoma up-card: only gin ends the hand.
constexpr int kAceKnockPoint = 0;

// The sum of a point list, held at the int range: the lists come from the stored save,
// whose values are not checked, and an overflowing int sum is undefined.
int sum(const std::vector<int>& values) {
  // The int64_t start value makes the adding itself 64-bit; a plain 0 would add in int. Two
  // entries of 2000000000 give 4000000000 here, which is then held at 2147483647.
  int64_t total = std::accumulate(values.begin(), values.end(), int64_t{0});
  if (total > std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  if (total < std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(total);
}

}  // namespace

std::shared_ptr<GameDetail> GameDetail::create(GMode mode) {
  auto detail = std::make_shared<GameDetail>();
  detail->init(mode);
  return detail;
}

std::shared_ptr<GameDetail> GameDetail::create(GMode mode, std::vector<int> playerPoints,
                                               std::vector<int> opponentPoints,
                                               bool playerDealer) {
  auto detail = std::make_shared<GameDetail>();
  detail->init(mode, std::move(playerPoints), std::move(opponentPoints), playerDealer);
  return detail;
}

bool GameDetail::init(GMode mode) {
  gameMode = mode;
  aiLevel = RulesSettings::getInstance()->getDifficulty();
  return true;
}

// Unlike the shorter init, this one does not read the difficulty, so aiLevel keeps the value it
// had.
bool GameDetail::init(GMode mode, std::vector<int> playerPoints, std::vector<int> opponentPoints,
                      bool playerDealer) {
  vecPlayerPoints = std::move(playerPoints);
  vecOpponentPoints = std::move(opponentPoints);
  gameMode = mode;
  isPlayerDealer = playerDealer;
  return true;
}

// Only Oklahoma looks at the up-card: a seven gives 7, a ten gives 10, a king gives kKnockPoint.
// The ace needs its own test before the last return, which would otherwise hand back its rank.
int GameDetail::getKnockPoint() const {
  if (gameMode != GModeOklahoma) {
    return kKnockPoint;
  }
  int rank = cardRank(firstDiscard);
  if (rank > kRankTen) {
    return kKnockPoint;
  }
  if (rank == kRankAce) {
    return kAceKnockPoint;
  }
  return rank;
}

bool GameDetail::isFirstCardSpade() const {
  return cardSuit(firstDiscard) == kSuitSpades;
}

int GameDetail::getWinGamePoint() const {
  int target = winPoint;
  const char* source = "stored target";
  OnlineTableView* online = OnlineTableView::getInstance();
  // The server's target counts only when all three conditions hold; otherwise winPoint stands. The
  // check below covers both sources.
  if (isOnline && online != nullptr && online->hasTableRecord()) {
    target = online->getGamePoints();
    source = "server target";
  }
  if (target <= 0) {
    eng::log("GameDetail: %s %d is not a score to play to; using %d", source, target,
             kDefaultWinPoint);
    return kDefaultWinPoint;
  }
  return target;
}

// An empty list gives 0.
int GameDetail::getPlayerPoint() const { return sum(vecPlayerPoints); }

int GameDetail::getOpponentPoint() const { return sum(vecOpponentPoints); }

void GameDetail::save() const {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  store->setData(kKeyPlayerPoints, encodeIntList(vecPlayerPoints));
  store->setData(kKeyOpponentPoints, encodeIntList(vecOpponentPoints));
  store->setInt(kKeyGameMode, gameMode);
  store->setBool(kKeyIsPlayerDealer, isPlayerDealer);
  store->setInt(kKeyFirstDiscard, firstDiscard);
  store->setInt(kKeyMinimumBet, minimumBet);
  store->setInt(kKeyWinPoint, winPoint);
  store->flush();
}

// Values are taken as stored, without range checks; sum and getWinGamePoint cope with extreme
// points and a target of zero or less.
void GameDetail::load() {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  vecPlayerPoints = decodeIntList(store->getData(kKeyPlayerPoints));
  vecOpponentPoints = decodeIntList(store->getData(kKeyOpponentPoints));
  gameMode = store->getInt(kKeyGameMode);
  firstDiscard = store->getInt(kKeyFirstDiscard);
  isPlayerDealer = store->getBool(kKeyIsPlayerDealer);
  minimumBet = store->getInt(kKeyMinimumBet);
  winPoint = store->getInt(kKeyWinPoint);
}
