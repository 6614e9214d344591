// AppGlobal: statistics blocks, round statistics with the Hollywood games, per-variant defaults
// and saved-game flags.
#include <algorithm>

#include "app/AppGlobal.h"
#include "app/AppGlobalInternal.h"
#include "engine/base/Log.h"

using namespace appglobal;

namespace {

// Points at which a Hollywood game is decided, and its bonuses.
constexpr int kHollywoodGamePoints = 100;
constexpr int kHollywoodBoxBonus = 25;
constexpr int kHollywoodGameBonus = 100;
constexpr int kHollywoodShutoutBonus = 100;

int sideOf(int playerWon) { return playerWon != 0 ? kSidePlayer : kSideOpponent; }

// Appends one hand's points to a side. A full side (100 entries) adds the points into its last
// entry instead, so nothing is written past the record and the side's sum stays right.
void appendPoints(RoundStatistics& record, int side, int points) {
  int& count = record.counts[side];
  count = std::clamp(count, 0, kRoundStatisticsSlots);
  if (count < kRoundStatisticsSlots) {
    record.scores[side][count++] = points;
    return;
  }
  int& last = record.scores[side][kRoundStatisticsSlots - 1];
  last = saturatingAdd(last, points);
  eng::log("KorvaneLog: round statistics of side %d are full; hand of %d points added to the "
           "last entry",
           side, points);
}

int sumOfSide(const RoundStatistics& record, int side) {
  int sum = 0;
  const int count = std::clamp(record.counts[side], 0, kRoundStatisticsSlots);
  for (int i = 0; i < count; ++i) sum = saturatingAdd(sum, record.scores[side][i]);
  return sum;
}

// Brings stored counts into 0..100 (they index the score arrays). True when one was changed.
bool clampCounts(RoundStatistics& record, const char* key) {
  bool changed = false;
  for (int side = 0; side < 2; ++side) {
    const int clamped = std::clamp(record.counts[side], 0, kRoundStatisticsSlots);
    if (clamped != record.counts[side]) {
      eng::log("KorvaneLog: stored \"%s\" holds count %d for side %d; using %d", key,
               record.counts[side], side, clamped);
      record.counts[side] = clamped;
      changed = true;
    }
  }
  return changed;
}

// Scores one open Hollywood game after a hand (see updateHollywoodRoundStatistics).
void scoreHollywoodGame(HollywoodRoundStatistics& record, int g) {
  const RoundStatistics& game = record.games[g];
  const int p = sumOfSide(game, kSidePlayer);
  const int o = sumOfSide(game, kSideOpponent);
  const bool playerReached = p >= kHollywoodGamePoints;
  const bool opponentReached = o >= kHollywoodGamePoints;
  if (playerReached) ++record.playerGamesWon;
  if (opponentReached) ++record.opponentGamesWon;
  if (!playerReached && !opponentReached) {
    record.playerTotals[g] = p;
    record.opponentTotals[g] = o;
    return;
  }
  record.finished[g] = 1;
  const bool opponentWon = opponentReached;
  // Box bonus for every hand won, to both sides; game and shutout bonus to the winner only.
  int player = saturatingAdd(p, kHollywoodBoxBonus * game.counts[kSidePlayer]);
  if (!opponentWon) player = saturatingAdd(player, kHollywoodGameBonus);
  if (o <= 0) player = saturatingAdd(player, kHollywoodShutoutBonus);
  int opponent = saturatingAdd(o, kHollywoodBoxBonus * game.counts[kSideOpponent]);
  if (opponentWon) opponent = saturatingAdd(opponent, kHollywoodGameBonus);
  if (p <= 0) opponent = saturatingAdd(opponent, kHollywoodShutoutBonus);
  record.playerTotals[g] = player;
  record.opponentTotals[g] = opponent;
}

}  // namespace

// ---- Statistics blocks ----

void AppGlobal::loadLeveStats(int) {
  for (int block = 0; block < kStatsBlockCount; ++block) {
    loadRecord(kKeyLevelStats[block], levelStats[block], kGameStatisticsBytes);
  }
}

void AppGlobal::saveLeveStats(int) {
  for (int block = 0; block < kStatsBlockCount; ++block) {
    put(kKeyLevelStats[block], encodeRecord(levelStats[block]));
  }
  store()->flush();
}

int AppGlobal::guestStatsBlock() const {
  // The same block for reading and writing: 1..3 their own, anything else block 0.
  return difficulty >= 1 && difficulty <= kMaxDifficulty ? difficulty : 0;
}

GameStatistics AppGlobal::getCurrentLeveStats() {
  return levelStats[isRegisteredUser != 0 ? kOnlineStatsBlock : guestStatsBlock()];
}

void AppGlobal::setCurrentLeveStats(const GameStatistics& stats) {
  levelStats[isRegisteredUser != 0 ? kOnlineStatsBlock : guestStatsBlock()] = stats;
  saveLeveStats();
}

GameStatistics AppGlobal::getTotalStats() {
  if (isRegisteredUser != 0) return levelStats[kOnlineStatsBlock];
  // The guest's totals cover the three levels a screen offers (block 3 is left out).
  GameStatistics total;
  for (int block = 0; block < 3; ++block) {
    const GameStatistics& s = levelStats[block];
    total.gamesWon = saturatingAdd(total.gamesWon, s.gamesWon);
    total.gamesLost = saturatingAdd(total.gamesLost, s.gamesLost);
    total.gins = saturatingAdd(total.gins, s.gins);
    total.bigGins = saturatingAdd(total.bigGins, s.bigGins);
    total.undercuts = saturatingAdd(total.undercuts, s.undercuts);
    total.highScore = std::max(total.highScore, s.highScore);
  }
  return total;
}

void AppGlobal::resetGuestGameStatistic() {
  for (int block = 0; block < kOnlineStatsBlock; ++block) levelStats[block] = GameStatistics();
  saveLeveStats();
}

void AppGlobal::resetRegisteredUserGameStatistic() {
  levelStats[kOnlineStatsBlock] = GameStatistics();
  saveLeveStats();
}

// ---- Round statistics ----

void AppGlobal::resetRoundStatistics() {
  roundStatistics = RoundStatistics();
  saveRoundStatistics();
  resetHollywoodRoundStatistics();
}

void AppGlobal::resetHollywoodRoundStatistics() {
  hollywoodRoundStatistics = HollywoodRoundStatistics();
  saveHollywoodRoundStatistics();
}

void AppGlobal::updateRoundStatistics(int playerWon, int points) {
  appendPoints(roundStatistics, sideOf(playerWon), points);
  saveRoundStatistics();
  updateHollywoodRoundStatistics(playerWon, points);
}

void AppGlobal::updateRoundStatisticsWithRoundStatistics(RoundStatistics& record, int playerWon,
                                                         int points) {
  appendPoints(record, sideOf(playerWon), points);
}

void AppGlobal::updateHollywoodRoundStatistics(int playerWon, int points) {
  HollywoodRoundStatistics& record = hollywoodRoundStatistics;
  const int side = sideOf(playerWon);
  const int played = record.roundsPlayed;
  // Game 1 counts every hand from the first, game 2 from the second, game 3 from the third;
  // a decided game takes no more hands.
  if (played >= 2 && record.finished[2] == 0) appendPoints(record.games[2], side, points);
  if (played >= 1 && record.finished[1] == 0) appendPoints(record.games[1], side, points);
  if (record.finished[0] == 0) appendPoints(record.games[0], side, points);
  for (int g = 0; g < kHollywoodGames; ++g) {
    if (record.finished[g] == 0) scoreHollywoodGame(record, g);
  }
  record.roundsPlayed = saturatingAdd(record.roundsPlayed, 1);
  saveHollywoodRoundStatistics();
}

void AppGlobal::loadRoundStatistics() {
  if (loadRecord(kKeyRoundStatistics, roundStatistics, kRoundStatisticsBytes)) {
    clampCounts(roundStatistics, kKeyRoundStatistics);
  }
  loadHollywoodRoundStatistics();
}

void AppGlobal::loadHollywoodRoundStatistics() {
  if (loadRecord(kKeyHollywoodRoundStatistics, hollywoodRoundStatistics,
                 kHollywoodRoundStatisticsBytes)) {
    for (RoundStatistics& game : hollywoodRoundStatistics.games) {
      clampCounts(game, kKeyHollywoodRoundStatistics);
    }
  }
}

void AppGlobal::saveRoundStatistics() {
  putAndFlush(kKeyRoundStatistics, encodeRecord(roundStatistics));
}

void AppGlobal::saveHollywoodRoundStatistics() {
  putAndFlush(kKeyHollywoodRoundStatistics, encodeRecord(hollywoodRoundStatistics));
}

// ---- Per-variant defaults ----

void AppGlobal::saveDefaultSettingGameMode() {
  for (int i = 0; i < 4; ++i) put(kKeyDefaultSettings[i], encodeRecord(defaultSettings[i]));
  store()->flush();
}

void AppGlobal::loadDefaultSettingGameMode() {
  for (int i = 0; i < 4; ++i) {
    loadRecord(kKeyDefaultSettings[i], defaultSettings[i], kGameDetailOnlineBytes);
  }
}

// ---- Saved-game flags ----

namespace {
const char* savedGameKey(GMode mode) {
  return mode == GModeOnePlayer ? AppGlobal::kKeyGameSavedOnePlayer
                                : AppGlobal::kKeyGameSavedTwoPlayer;
}
}  // namespace

void AppGlobal::setSaveGame(GMode mode, bool saved) { putAndFlush(savedGameKey(mode), saved); }

bool AppGlobal::hasSaveGame(GMode mode) { return read<bool>(savedGameKey(mode)); }

void AppGlobal::setSaveGame(bool saved) { putAndFlush(kKeyGameSaved, saved); }
