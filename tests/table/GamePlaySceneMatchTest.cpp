/*
 * Plays complete matches through the fixture's automatic play, once for each variant in the table
 * below. A hand counts as finished when the table's scored-hand counter rises, and the two running
 * scores are then compared with the stored round records. The loop runs on whoWinGame(-1, -1):
 * zero means the match is still open, and any other answer must be followed by the score pad and a
 * cleared save flag.
 */
#include "GamePlaySceneFixture.h"

#include "app/StatisticsRecords.h"
#include "table/ScorePadLayer.h"

namespace {

using GamePlaySceneMatchTest = GamePlaySceneTest;

struct Variant {
  const char* name;
  GMode mode;
};
const Variant kVariants[] = {{"Classic", GModeClassic},
                             {"Straight", GModeStraight},
                             {"Oklahoma", GModeOklahoma},
                             {"Hollywood", GModeHollywood}};

TEST_F(GamePlaySceneMatchTest, AHandReachesTheRevealAndAMatchTheScorePadInEveryVariant) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    ASSERT_NE(startMatch(variant.mode, true), nullptr);
    int hands = 0;
    // Each hand: play to its reveal, let it end, continue; until the match is decided.
    while (table->whoWinGame(-1, -1) == 0 && hands < 60) {
      // Read before playing, so the wait below ends on a rise of the counter and works for
      // whichever hand comes next.
      const int scored = table->getHandsScored();
      // A drawn hand is dealt again and played on until a hand is scored.
      ASSERT_TRUE(playUntil([&] { return table->getHandsScored() > scored; }))
          << "hand " << hands << " stalled in " << phaseText(phase());
      ++hands;
      ASSERT_NE(table->showHandLayer, nullptr);
      const int sum = table->playerScore + table->opponentScore;
      const RoundStatistics rounds = global()->getRoundStatistics();
      int recorded = 0;
      for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < rounds.counts[side]; ++i) recorded += rounds.scores[side][i];
      }
      EXPECT_EQ(sum, recorded) << "the round records hold every scored point";
      // The deciding hand leaves the loop here, because what must follow it is the score pad and
      // not another tap on btnContinue.
      if (table->whoWinGame(-1, -1) != 0) break;
      ASSERT_TRUE(runUntil([&] { return ui.isVisible("ShowHandLayer.btnContinue"); }));
      ASSERT_TRUE(ui.tap("ShowHandLayer.btnContinue"));
    }
    ASSERT_NE(0, table->whoWinGame(-1, -1)) << "the match ends within 60 hands";
    ASSERT_TRUE(runUntil([&] { return !childrenOf<ScorePadLayer>(table).empty(); }))
        << "the score pad opens";
    EXPECT_FALSE(global()->hasSaveGame(GModeOnePlayer)) << "a decided match is not resumable";
    freshScene();
  }
}

}  // namespace
