/*
 * Turns the statistics and match-request records into flat lists of 32-bit integers and back, for
 * their stored byte form. Three record types share the visitFields walk: toInts collects fields
 * through it and fromInts fills them in the same order. GameDetailOnline is packed by hand because
 * its two bools share one word. Decoding checks the size before anything is assigned.
 */
#include "app/StatisticsRecords.h"

#include <vector>

#include "rules/CardNumber.h"

namespace {

// Calls visit on every int32 field of the record in stored order. One walk serves both
// directions, so the encoder and the decoder cannot disagree on the layout.
template <typename Visit>
void visitFields(GameStatistics& r, Visit&& visit) {
  for (int32_t* field : {&r.gamesWon, &r.gamesLost, &r.handsPlayed, &r.handsWon, &r.gins,
                         &r.bigGins, &r.undercuts, &r.highScore}) {
    visit(*field);
  }
}

template <typename Visit>
void visitFields(RoundStatistics& r, Visit&& visit) {
  // All slots are visited, used or not, so the size never depends on counts: 2 * 100 + 2 = 202
  // integers, 808 bytes.
  for (auto& side : r.scores) {
    for (int32_t& points : side) visit(points);
  }
  for (int32_t& count : r.counts) visit(count);
}

template <typename Visit>
void visitFields(HollywoodRoundStatistics& r, Visit&& visit) {
  visit(r.roundsPlayed);
  // Each game is laid out whole, so game 2 starts at integer 1 + 202 = 203.
  for (RoundStatistics& game : r.games) visitFields(game, visit);
  for (int32_t& v : r.finished) visit(v);
  for (int32_t& v : r.playerTotals) visit(v);
  for (int32_t& v : r.opponentTotals) visit(v);
  visit(r.playerGamesWon);
  visit(r.opponentGamesWon);
}

template <typename Record>
std::vector<int> toInts(const Record& record) {
  std::vector<int> ints;
  // The walk takes a mutable reference, so the fields are read from a copy of the const record.
  Record copy = record;
  visitFields(copy, [&](int32_t& v) { ints.push_back(v); });
  return ints;
}

template <typename Record>
bool fromInts(const eng::Bytes& bytes, size_t storedSize, Record& record) {
  // The unchecked indexing below relies on this test: storedSize is four bytes for every field the
  // walk visits.
  if (bytes.getSize() != storedSize) return false;
  std::vector<int> ints = decodeIntList(bytes);
  size_t next = 0;
  visitFields(record, [&](int32_t& v) { v = ints[next++]; });
  return true;
}

// The flag bytes and the padding of GameDetailOnline as one little-endian word:
// byte 0 isPlayAgain, byte 1 isGameCustom, bytes 2 and 3 zero.
int32_t flagsWord(const GameDetailOnline& r) {
  // Both flags set give 1 + 256 = 257; isGameCustom alone gives 256.
  return (r.isPlayAgain ? 1 : 0) | (r.isGameCustom ? 1 << 8 : 0);
}

}  // namespace

static_assert(sizeof(int32_t) * 8 == kGameStatisticsBytes, "GameStatistics layout");
static_assert(sizeof(int32_t) * (2 * kRoundStatisticsSlots + 2) == kRoundStatisticsBytes,
              "RoundStatistics layout");
// 12 single integers make 48 bytes and three games 2424, together 2472. The asserts count fields
// by hand, so a new field must be added to the walk, to the sum here and to the size constant.
static_assert(sizeof(int32_t) * (1 + 3 * kHollywoodGames + 2) +
                      kHollywoodGames * kRoundStatisticsBytes ==
                  kHollywoodRoundStatisticsBytes,
              "HollywoodRoundStatistics layout");

eng::Bytes encodeRecord(const GameStatistics& record) { return encodeIntList(toInts(record)); }
eng::Bytes encodeRecord(const RoundStatistics& record) { return encodeIntList(toInts(record)); }
eng::Bytes encodeRecord(const HollywoodRoundStatistics& record) {
  return encodeIntList(toInts(record));
}

eng::Bytes encodeRecord(const GameDetailOnline& record) {
  return encodeIntList({record.gameMode, record.gameBet, record.gamePoints, record.testGameMode,
                        flagsWord(record)});
}

bool decodeRecord(const eng::Bytes& bytes, GameStatistics& record) {
  return fromInts(bytes, kGameStatisticsBytes, record);
}
bool decodeRecord(const eng::Bytes& bytes, RoundStatistics& record) {
  return fromInts(bytes, kRoundStatisticsBytes, record);
}
bool decodeRecord(const eng::Bytes& bytes, HollywoodRoundStatistics& record) {
  return fromInts(bytes, kHollywoodRoundStatisticsBytes, record);
}

bool decodeRecord(const eng::Bytes& bytes, GameDetailOnline& record) {
  if (bytes.getSize() != kGameDetailOnlineBytes) return false;
  std::vector<int> ints = decodeIntList(bytes);
  record.gameMode = ints[0];
  record.gameBet = ints[1];
  record.gamePoints = ints[2];
  record.testGameMode = ints[3];
  // The masks keep padding and sign bits out of the flags: 0x0100 reads as isPlayAgain false,
  // isGameCustom true.
  record.isPlayAgain = (ints[4] & 0xff) != 0;
  record.isGameCustom = ((ints[4] >> 8) & 0xff) != 0;
  return true;
}
