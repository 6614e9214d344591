// Statistics blocks, round statistics with the Hollywood games, per-variant defaults and the
// saved-game flags, through the global state and the store.
#include "tests/app/AppGlobalTestSupport.h"

namespace {

// The statistics are checked at three stages: in memory, as encoded records in the store, and
// again after a restart. The level blocks are filled with easily told numbers, then summed,
// replaced or reset. Hands go through updateRoundStatistics, which feeds the plain round record
// and the three Hollywood games together; a first argument of 1 scores for the player at index 0,
// and 0 scores for the opponent at index 1. Round records come back only through
// loadRoundStatistics, while the level blocks and variant defaults are loaded at start-up.
GameStatistics stats(int gamesWon, int highScore) {
  GameStatistics s;
  s.gamesWon = gamesWon;
  s.gamesLost = gamesWon * 10;
  s.handsPlayed = 7;
  s.handsWon = 5;
  s.gins = 1;
  s.bigGins = 2;
  s.undercuts = 3;
  s.highScore = highScore;
  return s;
}

class AppGlobalStatsTest : public AppGlobalFixture {
 protected:
  // The sums of a side of a round record.
  static int sum(const RoundStatistics& r, int side) {
    int total = 0;
    // Only the first counts[side] entries belong to the record, so whatever lies behind them is
    // left out of the sum.
    for (int i = 0; i < r.counts[side]; ++i) total += r.scores[side][i];
    return total;
  }
};

TEST_F(AppGlobalStatsTest, GuestTotalsSumTheThreeOfferedLevels) {
  AppGlobal* g = global();
  g->levelStats[0] = stats(1, 150);
  g->levelStats[1] = stats(2, 300);
  g->levelStats[2] = stats(3, 200);
  // The fourth block must not show up in the guest totals. Its high score of 900 would replace the
  // expected 300, and its 4 wins would turn 1 + 2 + 3 = 6 into 10.
  g->levelStats[3] = stats(4, 900);
  const GameStatistics total = g->getTotalStats();
  EXPECT_EQ(total.gamesWon, 6);
  EXPECT_EQ(total.gamesLost, 60);
  EXPECT_EQ(total.gins, 3);
  EXPECT_EQ(total.bigGins, 6);
  EXPECT_EQ(total.undercuts, 9);
  EXPECT_EQ(total.highScore, 300);
  // Each block holds 7 hands played and 5 won, yet the guest totals leave both at zero; these two
  // fields are not summed.
  EXPECT_EQ(total.handsPlayed, 0);
  EXPECT_EQ(total.handsWon, 0);

  // This block is filled before the profile is switched, so the next call to getTotalStats has to
  // return it alone, without the guest blocks.
  g->levelStats[AppGlobal::kOnlineStatsBlock] = stats(8, 444);
  g->setIsRegisteredUser(1);
  const GameStatistics online = g->getTotalStats();
  EXPECT_EQ(online.gamesWon, 8);
  EXPECT_EQ(online.handsPlayed, 7) << "a registered player's block is returned as it is";
  EXPECT_EQ(online.handsWon, 5);
  EXPECT_EQ(online.highScore, 444);
}

TEST_F(AppGlobalStatsTest, CurrentBlockFollowsProfileAndLevelAndIsStoredAtOnce) {
  struct Case {
    int registered;
    int difficulty;
    int block;
  };
  // A guest's level picks the block directly, while a registered player has block 4 whatever the
  // level.
  const std::vector<Case> cases = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3},
                                   {1, 0, 4}, {1, 2, 4}};
  int marker = 100;
  for (const Case& c : cases) {
    // The instance is fetched anew for each row, because the restart at the end of the previous
    // one destroyed the old object.
    AppGlobal* g = global();
    g->setIsRegisteredUser(c.registered);
    g->setDifficulty(c.difficulty);
    const std::string name = "registered " + std::to_string(c.registered) + " level " +
                             std::to_string(c.difficulty);
    // The marker grows with each row, so the two rows that share block 4 write 105 and 106 and a
    // leftover cannot pass.
    g->setCurrentLeveStats(stats(++marker, 0));
    EXPECT_EQ(g->levelStats[c.block].gamesWon, marker) << name;
    EXPECT_EQ(g->getCurrentLeveStats().gamesWon, marker) << name;
    GameStatistics stored;
    ASSERT_TRUE(decodeRecord(store()->getData(AppGlobal::kKeyLevelStats[c.block]), stored))
        << name;
    EXPECT_EQ(stored.gamesWon, marker) << name;
    EXPECT_EQ(restart()->levelStats[c.block].gamesWon, marker) << name << ": after restart";
  }
}

TEST_F(AppGlobalStatsTest, ResettingKeepsTheOtherProfilesBlocks) {
  AppGlobal* g = global();
  // Block b gets b + 1 wins in memory only; nothing is stored until the reset below.
  for (int b = 0; b < AppGlobal::kStatsBlockCount; ++b) g->levelStats[b] = stats(b + 1, 10);
  g->resetGuestGameStatistic();
  for (int b = 0; b < 4; ++b) EXPECT_EQ(restart()->levelStats[b].gamesWon, 0) << b;
  // The 5 was never saved by the test itself, so finding it after a restart means that the guest
  // reset stored this block along with the cleared ones.
  EXPECT_EQ(global()->levelStats[4].gamesWon, 5);
  global()->levelStats[0] = stats(9, 10);
  global()->resetRegisteredUserGameStatistic();
  g = restart();
  EXPECT_EQ(g->levelStats[4].gamesWon, 0);
  EXPECT_EQ(g->levelStats[0].gamesWon, 9);
}

TEST_F(AppGlobalStatsTest, HollywoodPlayerWinsHandsOfThirtyFortyAndThirtyFive) {
  AppGlobal* g = global();
  g->resetRoundStatistics();
  g->updateRoundStatistics(1, 30);
  HollywoodRoundStatistics h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.playerTotals[0], 30);
  // The first hand counts in game 1 alone. The second also enters game 2, and the third enters all
  // three, which gives 105, 75 and 35 points before any bonus.
  EXPECT_EQ(h.games[1].counts[0], 0);
  EXPECT_EQ(h.games[2].counts[0], 0);

  g->updateRoundStatistics(1, 40);
  h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.playerTotals[0], 70);
  EXPECT_EQ(h.playerTotals[1], 40);
  EXPECT_EQ(h.games[2].counts[0], 0);

  g->updateRoundStatistics(1, 35);
  h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.finished[0], 1);
  // 105 points, three boxes of 25, the game bonus and the shutout bonus.
  EXPECT_EQ(h.playerTotals[0], 105 + 75 + 100 + 100);
  EXPECT_EQ(h.opponentTotals[0], 0);
  EXPECT_EQ(h.finished[1], 0);
  // Game 2 stands at 40 + 35 = 75 and is still open, so no boxes or bonuses have been added to it.
  EXPECT_EQ(h.playerTotals[1], 75);
  EXPECT_EQ(h.playerTotals[2], 35);
  EXPECT_EQ(h.playerGamesWon, 1);
  EXPECT_EQ(h.opponentGamesWon, 0);
  EXPECT_EQ(h.roundsPlayed, 3);

  // A decided game takes no more hands; the open ones go on.
  g->updateRoundStatistics(0, 20);
  h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.games[0].counts[1], 0);
  EXPECT_EQ(h.playerTotals[0], 380);
  // This is the opponent's first winning hand, yet it counts in games 2 and 3 at once: a side does
  // not have to win once or twice before it may score there.
  EXPECT_EQ(h.opponentTotals[1], 20);
  EXPECT_EQ(h.opponentTotals[2], 20);

  const RoundStatistics r = g->getRoundStatistics();
  EXPECT_EQ(r.counts[0], 3);
  EXPECT_EQ(r.counts[1], 1);
  EXPECT_EQ(sum(r, 0), 105);

  // Both records were stored after the hand; a resumed match reads them back.
  g = restart();
  EXPECT_EQ(g->getHollywoodRoundStatistics().roundsPlayed, 0) << "not loaded at start-up";
  // The caller has to ask for the round records; until then a new process shows empty ones.
  g->loadRoundStatistics();
  EXPECT_EQ(g->getRoundStatistics().counts[0], 3);
  EXPECT_EQ(g->getHollywoodRoundStatistics().playerTotals[0], 380);
  EXPECT_EQ(g->getHollywoodRoundStatistics().roundsPlayed, 4);
}

TEST_F(AppGlobalStatsTest, HollywoodGameWonByTheOpponentGivesBoxesToBothAndBonusToTheWinner) {
  AppGlobal* g = global();
  g->resetRoundStatistics();
  // Game 1: player 30 + 30, opponent 40 + 30 + 30 (decided at the fifth hand).
  g->updateRoundStatistics(0, 40);
  g->updateRoundStatistics(1, 30);
  g->updateRoundStatistics(0, 30);
  g->updateRoundStatistics(1, 30);
  g->updateRoundStatistics(0, 30);
  const HollywoodRoundStatistics h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.finished[0], 1);
  // The player's two hands earn 2 x 25 = 50 on top of 60 points.
  EXPECT_EQ(h.playerTotals[0], 60 + 50);
  // The opponent gets 3 x 25 = 75 for boxes and 100 for the game. There is no shutout bonus,
  // because the player has scored.
  EXPECT_EQ(h.opponentTotals[0], 100 + 75 + 100);
  EXPECT_EQ(h.opponentGamesWon, 1);
  EXPECT_EQ(h.playerGamesWon, 0);
}

TEST_F(AppGlobalStatsTest, ASideNeverHoldsMoreThanAHundredEntries) {
  AppGlobal* g = global();
  g->resetRoundStatistics();
  eng::test::LogCapture log;
  // Three hands beyond the limit are added to entry 99, which becomes 1 + 3 = 4, so the sum stays
  // right at 103 although the count stops at 100.
  for (int hand = 0; hand < 103; ++hand) g->updateRoundStatistics(1, 1);
  const RoundStatistics r = g->getRoundStatistics();
  EXPECT_EQ(r.counts[0], 100);
  EXPECT_EQ(r.scores[0][99], 4) << "the last entry takes the hands beyond the hundredth";
  EXPECT_EQ(sum(r, 0), 103);
  EXPECT_EQ(r.counts[1], 0);
  EXPECT_TRUE(log.contains("are full"));
  // Two counts and two sides of a hundred scores, at four bytes each: 8 + 800 = 808. A change to
  // the limit changes the stored size too.
  EXPECT_EQ(store()->getData(AppGlobal::kKeyRoundStatistics).getSize(), 808u);
  // Game 1 was decided at the hundredth hand and took no more; the later games too.
  const HollywoodRoundStatistics h = g->getHollywoodRoundStatistics();
  EXPECT_EQ(h.games[0].counts[0], 100);
  // With one point a hand, game 2 starts at the second hand and reaches 100 at hand 101, and game
  // 3 at hand 102, so 103 hands decide all three.
  EXPECT_EQ(h.playerGamesWon, 3);

  RoundStatistics own;
  // The same limit applies to a record passed in by the caller. The first argument after it is 0,
  // so the points go to side 1.
  for (int hand = 0; hand < 101; ++hand) g->updateRoundStatisticsWithRoundStatistics(own, 0, 2);
  EXPECT_EQ(own.counts[1], 100);
  EXPECT_EQ(sum(own, 1), 202);
}

TEST_F(AppGlobalStatsTest, ResetStartsBothRecordsAfreshInTheStore) {
  AppGlobal* g = global();
  g->updateRoundStatistics(1, 50);
  g->resetRoundStatistics();
  EXPECT_EQ(g->getRoundStatistics().counts[0], 0);
  EXPECT_EQ(g->getHollywoodRoundStatistics().roundsPlayed, 0);
  g = restart();
  // A wrong count is planted in memory, so the zero below can only come from the load replacing it
  // with the stored record.
  g->roundStatistics.counts[0] = 9;
  g->loadRoundStatistics();
  EXPECT_EQ(g->getRoundStatistics().counts[0], 0);
  EXPECT_EQ(g->getHollywoodRoundStatistics().playerTotals[0], 0);
}

TEST_F(AppGlobalStatsTest, BadStoredRecordsAreRefusedOrClampedWithALogLine) {
  // The first run is completed before the store is damaged; otherwise the restart would write
  // fresh defaults over some of the bad records.
  global();
  // A short statistics block, a round record with impossible counts, a Hollywood record
  // with one, and a per-variant default of the wrong size.
  store()->setData("level2Stats", eng::Bytes(std::vector<uint8_t>(31, 1)));
  RoundStatistics r;
  r.counts[0] = 150;
  r.counts[1] = -3;
  r.scores[0][99] = 7;
  // The impossible counts are encoded as they are, so it is left to the load to correct them.
  store()->setData("RoundStatistics", encodeRecord(r));
  HollywoodRoundStatistics h;
  h.games[2].counts[1] = 1000;
  store()->setData("HollywoodRoundStatistics", encodeRecord(h));
  store()->setData("defaultSettingOklahoma", eng::Bytes(std::vector<uint8_t>(19, 1)));
  store()->flush();

  eng::test::LogCapture log;
  AppGlobal* g = restart();
  EXPECT_EQ(g->levelStats[1].gamesWon, 0);
  EXPECT_TRUE(log.contains("\"level2Stats\" has 31 bytes"));
  // 500 is the value from before loading, not the 1000 that the first run stored for Oklahoma. A
  // record of the wrong size is refused whole.
  EXPECT_EQ(g->defaultSettings[2].gameBet, 500) << "what the set-up gave it is kept";
  EXPECT_EQ(g->defaultSettings[1].gameBet, 2000) << "the others load";
  EXPECT_TRUE(log.contains("\"defaultSettingOklahoma\" has 19 bytes"));

  g->loadRoundStatistics();
  // Counts are brought into 0 to 100: 150 becomes 100 and -3 becomes 0. The scores themselves stay
  // as stored.
  EXPECT_EQ(g->getRoundStatistics().counts[0], 100);
  EXPECT_EQ(g->getRoundStatistics().counts[1], 0);
  EXPECT_EQ(g->getRoundStatistics().scores[0][99], 7);
  EXPECT_EQ(g->getHollywoodRoundStatistics().games[2].counts[1], 100);
  EXPECT_TRUE(log.contains("count 150"));
  EXPECT_TRUE(log.contains("count -3"));
  EXPECT_TRUE(log.contains("count 1000"));
  // The clamped record takes hands without writing past itself.
  g->updateRoundStatistics(1, 5);
  // The side is full after clamping, so the 5 points are added to the last entry: 7 + 5 = 12.
  EXPECT_EQ(g->getRoundStatistics().scores[0][99], 12);
}

TEST_F(AppGlobalStatsTest, VariantDefaultsAreStoredAsTwentyByteRecords) {
  AppGlobal* g = global();
  g->defaultSettings[3].gameBet = 12000;
  g->defaultSettings[3].gamePoints = 150;
  g->saveDefaultSettingGameMode();
  for (const char* key : AppGlobal::kKeyDefaultSettings) {
    EXPECT_EQ(store()->getData(key).getSize(), 20u) << key;
  }
  g = restart();
  EXPECT_EQ(g->defaultSettings[3].gameBet, 12000);
  EXPECT_EQ(g->defaultSettings[3].gamePoints, 150);
  // Saving writes all four variants, so the untouched ones have to come back with their old
  // values.
  EXPECT_EQ(g->defaultSettings[0].gameBet, 500);
}

TEST_F(AppGlobalStatsTest, SavedGameFlagsUseTheOnePlayerKeyOnlyForSlotZero) {
  AppGlobal* g = global();
  g->setSaveGame(GModeOnePlayer, true);
  EXPECT_TRUE(store()->getBool("GameSaved_GModeOnePlayer"));
  EXPECT_FALSE(g->hasSaveGame(GModeTwoPlayer));
  EXPECT_FALSE(g->hasSaveGame(GModeClassic));
  // Hollywood has no key of its own; it writes the two-player key, which is why the classic mode
  // finds a saved game afterwards.
  g->setSaveGame(GModeHollywood, true);
  EXPECT_TRUE(store()->getBool("GameSaved_GModeTwoPlayer"));
  EXPECT_TRUE(g->hasSaveGame(GModeClassic)) << "every other mode reads the second slot";
  g->setSaveGame(false);
  // The fallback is true, so a false here must have been written. The call without a mode uses a
  // third key and leaves the two slots alone.
  EXPECT_FALSE(store()->getBool("GameSaved", true));
  g = restart();
  EXPECT_TRUE(g->hasSaveGame(GModeOnePlayer));
  g->setSaveGame(GModeOnePlayer, false);
  EXPECT_FALSE(restart()->hasSaveGame(GModeOnePlayer));
}

}  // namespace
