// Resuming saves that only some hands leave behind: the computer's big gin keeps its 11 cards in
// the save of the scored hand, and hand records whose counts lie outside their slots.
#include "ArrangedHandFixture.h"

#include "app/StatisticsRecords.h"

namespace {

using namespace arranged;

using GamePlaySceneResumeTest = ArrangedHandTest;

TEST_F(GamePlaySceneResumeTest, AKillDuringTheRevealOfTheComputersBigGinResumesWithTheNextHand) {
  ArrangedHand hand;
  hand.player = kPlayerThrowsJackLeaving2;
  hand.computer = kComputerBigGins;
  hand.pileTop = "4D";
  hand.playerScore = 20;
  hand.opponentScore = 30;
  hand.playerHandsWon = {20};
  hand.opponentHandsWon = {30};
  ASSERT_NE(resumeArranged(hand), nullptr);
  ASSERT_TRUE(tapCardText("JH")) << ui.lastError();
  ASSERT_TRUE(runUntil([&] { return table->getHandsScored() == 1; }));
  ASSERT_EQ(table->getHandModel().getHand(kOpponentSeat).size(), 11u);
  // 31 and the player's 2 left.
  ASSERT_EQ(table->opponentScore, 63);
  ASSERT_NE(table->showHandLayer, nullptr);

  // The process dies during the reveal; the next start resumes.
  GamePlayScene* resumed = resumeSaved();
  ASSERT_NE(resumed, nullptr);
  ASSERT_TRUE(dealt());
  EXPECT_EQ(resumed->playerScore, 20);
  EXPECT_EQ(resumed->opponentScore, 63);
  EXPECT_EQ(global()->getRoundStatistics().counts[kSideOpponent], 2);
  EXPECT_EQ(resumed->getHandsScored(), 0) << "a new hand, the big gin is not scored again";
  EXPECT_EQ(resumed->getPlayerNode()->getVecCards().size(), 10u);
  EXPECT_EQ(resumed->getOpponentNode()->getVecCards().size(), 10u);
  EXPECT_EQ(resumed->getDeckNode()->remainCards(), 31);
  EXPECT_FALSE(resumed->getMatchDetail()->getPlayerDealer()) << "the computer won and deals";
  EXPECT_NE(phase(), HandPhase::kHandOver);
}

// A count is read inside 0..100 whether the save keeps the match's own hand records or an
// older save reads the global ones.
TEST_F(GamePlaySceneResumeTest, SavedHandCountsOutsideTheirSlotsAreReadInside) {
  struct Case {
    int stored[2];
    int read[2];
  };
  const Case cases[] = {
      {{1000, -5}, {100, 0}}, {{101, -1}, {100, 0}}, {{100, 0}, {100, 0}}, {{99, 1}, {99, 1}}};
  for (bool ownRecords : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ownRecords ? "own records " : "global records ") +
                   std::to_string(c.stored[0]) + " / " + std::to_string(c.stored[1]));
      ArrangedHand hand;
      hand.player = "AD 2D 3D KC QC JC 8S 8D 8C 2C";
      hand.computer = kComputerBigGins;
      hand.stock = "JH 5H";
      hand.pileTop = "4D";
      saveArranged(hand);
      RoundStatistics records;
      records.counts[kSidePlayer] = c.stored[0];
      records.counts[kSideOpponent] = c.stored[1];
      if (ownRecords) {
        store()->setData(GamePlayScene::kKeyRoundStatistics, encodeRecord(records));
      } else {
        store()->setData(GamePlayScene::kKeyRoundStatistics, eng::Bytes());
        global()->roundStatistics = records;
        global()->saveRoundStatistics();
      }
      store()->flush();
      ASSERT_NE(resumeSaved(), nullptr);
      EXPECT_EQ(global()->getRoundStatistics().counts[kSidePlayer], c.read[0]);
      EXPECT_EQ(global()->getRoundStatistics().counts[kSideOpponent], c.read[1]);
      leaveTable();
    }
  }
}

}  // namespace
