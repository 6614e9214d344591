// The stored byte layouts of the statistics records and of GameDetailOnline.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/StatisticsRecords.h"

namespace {

// The little-endian int32 at an offset of a stored record.
int32_t int32At(const eng::Bytes& bytes, size_t offset) {
  // An ASSERT macro returns without a value and cannot be used in a function that returns one. The
  // tests therefore assert the record's size before they read from it.
  EXPECT_LE(offset + 4, bytes.getSize());
  const uint8_t* b = bytes.getBytes() + offset;
  // The bytes are widened to unsigned before shifting, because shifting a high byte by 24 as a
  // signed int could overflow. FE FF FF FF combines to 0xFFFFFFFE, which becomes -2.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 |
                              static_cast<uint32_t>(b[3]) << 24);
}

// Every field gets a different value, so two swapped fields would show up at their offsets.
TEST(RecordsLayoutTest, GameStatisticsIsEightInt32InFieldOrder) {
  GameStatistics s;
  s.gamesWon = 1;
  s.gamesLost = 2;
  s.handsPlayed = 3;
  s.handsWon = 4;
  s.gins = 5;
  s.bigGins = 6;
  s.undercuts = 7;
  s.highScore = -2;
  const eng::Bytes bytes = encodeRecord(s);
  ASSERT_EQ(bytes.getSize(), 32u);
  // Field i sits at offset 4 * i and holds i + 1, so offset 24 holds 7, the undercuts. The eighth
  // field is checked byte by byte below.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(int32At(bytes, 4 * i), i + 1) << "offset " << 4 * i;
  // Little-endian two's complement: -2 is FE FF FF FF.
  EXPECT_EQ(bytes.vector()[28], 0xFE);
  EXPECT_EQ(bytes.vector()[31], 0xFF);

  GameStatistics back;
  ASSERT_TRUE(decodeRecord(bytes, back));
  EXPECT_EQ(back.highScore, -2);
  EXPECT_EQ(back.undercuts, 7);
}

// Each side has 100 scores of four bytes. Side 0 covers offsets 0 to 399 and side 1 covers 400 to
// 799; the two counts follow at 800 and 804, which makes 808 bytes.
TEST(RecordsLayoutTest, RoundStatisticsHoldsBothSidesThenTheCounts) {
  RoundStatistics r;
  r.scores[0][0] = 11;
  r.scores[0][99] = 12;
  r.scores[1][0] = 21;
  r.scores[1][99] = 22;
  r.counts[0] = 100;
  r.counts[1] = 3;
  const eng::Bytes bytes = encodeRecord(r);
  ASSERT_EQ(bytes.getSize(), 808u);
  EXPECT_EQ(int32At(bytes, 0), 11);
  EXPECT_EQ(int32At(bytes, 396), 12);
  EXPECT_EQ(int32At(bytes, 400), 21);
  EXPECT_EQ(int32At(bytes, 796), 22);
  EXPECT_EQ(int32At(bytes, 800), 100);
  EXPECT_EQ(int32At(bytes, 804), 3);

  RoundStatistics back;
  ASSERT_TRUE(decodeRecord(bytes, back));
  EXPECT_EQ(back.scores[1][99], 22);
  EXPECT_EQ(back.counts[1], 3);
}

// After the four bytes of roundsPlayed come three games of 808 bytes each, at 4, 812 and 1620.
// They end at 2428, where the three finished values start; the player totals follow at 2440, the
// opponent totals at 2452 and the two win counts at 2464 and 2468.
TEST(RecordsLayoutTest, HollywoodRecordPlacesItsThreeGamesAndTotals) {
  HollywoodRoundStatistics h;
  h.roundsPlayed = 9;
  h.games[0].scores[0][0] = 30;
  h.games[1].scores[1][1] = 41;
  h.games[2].counts[1] = 2;
  h.finished[0] = 1;
  h.finished[2] = 1;
  h.playerTotals[0] = 380;
  h.playerTotals[2] = 382;
  h.opponentTotals[1] = 275;
  h.playerGamesWon = 1;
  h.opponentGamesWon = 2;
  const eng::Bytes bytes = encodeRecord(h);
  ASSERT_EQ(bytes.getSize(), 2472u);
  EXPECT_EQ(int32At(bytes, 0), 9);
  EXPECT_EQ(int32At(bytes, 4), 30);
  // Second game at 812, then 400 bytes to skip side 0, then 4 to reach the second score of side 1.
  EXPECT_EQ(int32At(bytes, 812 + 400 + 4), 41);
  EXPECT_EQ(int32At(bytes, 1620 + 804), 2);
  EXPECT_EQ(int32At(bytes, 2428), 1);
  EXPECT_EQ(int32At(bytes, 2432), 0);
  EXPECT_EQ(int32At(bytes, 2436), 1);
  EXPECT_EQ(int32At(bytes, 2440), 380);
  EXPECT_EQ(int32At(bytes, 2448), 382);
  EXPECT_EQ(int32At(bytes, 2456), 275);
  EXPECT_EQ(int32At(bytes, 2464), 1);
  EXPECT_EQ(int32At(bytes, 2468), 2);

  HollywoodRoundStatistics back;
  ASSERT_TRUE(decodeRecord(bytes, back));
  EXPECT_EQ(back.games[1].scores[1][1], 41);
  EXPECT_EQ(back.opponentGamesWon, 2);
}

TEST(RecordsLayoutTest, GameDetailOnlineIsFourInt32TwoFlagBytesAndZeroPadding) {
  GameDetailOnline d;
  EXPECT_EQ(d.gameMode, 3);
  EXPECT_EQ(d.gameBet, 500);
  EXPECT_EQ(d.gamePoints, 100);
  d.gameMode = 6;
  d.gameBet = 5000;
  d.gamePoints = 50;
  d.testGameMode = 1;
  d.isGameCustom = true;
  const eng::Bytes bytes = encodeRecord(d);
  // Four int32 take 16 bytes, the two flags one byte each, and two bytes of padding fill up to 20.
  ASSERT_EQ(bytes.getSize(), 20u);
  EXPECT_EQ(int32At(bytes, 0), 6);
  EXPECT_EQ(int32At(bytes, 4), 5000);
  EXPECT_EQ(int32At(bytes, 8), 50);
  EXPECT_EQ(int32At(bytes, 12), 1);
  EXPECT_EQ(bytes.vector()[16], 0) << "isPlayAgain";
  EXPECT_EQ(bytes.vector()[17], 1) << "isGameCustom";
  // The padding is written as zero, so the stored bytes depend on nothing but the fields.
  EXPECT_EQ(bytes.vector()[18], 0);
  EXPECT_EQ(bytes.vector()[19], 0);

  // Padding is ignored on reading; any non-zero flag byte is true.
  std::vector<uint8_t> raw = bytes.vector();
  // Both flags are turned round against the encoded record: isPlayAgain becomes true through a 7
  // and isGameCustom becomes false.
  raw[16] = 7;
  raw[17] = 0;
  raw[18] = 0xAA;
  raw[19] = 0x55;
  GameDetailOnline back;
  ASSERT_TRUE(decodeRecord(eng::Bytes(raw), back));
  EXPECT_EQ(back.gameMode, 6);
  EXPECT_EQ(back.testGameMode, 1);
  EXPECT_TRUE(back.isPlayAgain);
  EXPECT_FALSE(back.isGameCustom);
}

TEST(RecordsLayoutTest, ARecordOfAnotherSizeIsRefusedAndLeavesTheRecord) {
  GameStatistics s;
  s.gamesWon = 5;
  RoundStatistics r;
  r.counts[0] = 4;
  HollywoodRoundStatistics h;
  h.roundsPlayed = 2;
  GameDetailOnline d;
  d.gameBet = 900;
  // None of these sizes equals 20, 32, 808 or 2472, so all four decoders must refuse each of them,
  // whether the data is too short or too long.
  for (size_t size : {size_t(0), size_t(19), size_t(21), size_t(31), size_t(33), size_t(807),
                      size_t(809), size_t(2471), size_t(2476)}) {
    // Filled with 0xFF, which would read as -1 in every int32. Even a partly decoded record would
    // therefore change the values checked after the loop.
    const eng::Bytes bytes(std::vector<uint8_t>(size, 0xFF));
    EXPECT_EQ(decodeRecord(bytes, s), size == 32) << size;
    EXPECT_EQ(decodeRecord(bytes, r), size == 808) << size;
    EXPECT_EQ(decodeRecord(bytes, h), size == 2472) << size;
    EXPECT_EQ(decodeRecord(bytes, d), size == 20) << size;
  }
  EXPECT_EQ(s.gamesWon, 5);
  EXPECT_EQ(r.counts[0], 4);
  EXPECT_EQ(h.roundsPlayed, 2);
  EXPECT_EQ(d.gameBet, 900);
}

}  // namespace
