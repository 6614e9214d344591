// What a scored hand records: the player's level statistics per hand and per match (the high
// score of a won match), and the table's rule of when the match is over.
#include "ArrangedHandFixture.h"

#include "app/StatisticsRecords.h"

namespace {

using namespace arranged;

// The player's move: a button's name, "" for the big gin declared at once, or a card to throw.
struct Move {
  const char* button;
  const char* card;
};
constexpr Move kBigGinAtOnce{"", ""};
constexpr Move kGoGin{"btnGoGin", ""};
constexpr Move kKnock{"btnKnock", ""};
constexpr Move kThrowJack{"", "JH"};

class HandScoringTest : public ArrangedHandTest {
 protected:
  // Resumes the hand, makes the move and waits until the hand is scored.
  void playArranged(const ArrangedHand& hand, const Move& move) {
    ASSERT_NE(resumeArranged(hand), nullptr);
    if (*move.button) {
      ASSERT_TRUE(visible(move.button)) << move.button;
      ASSERT_TRUE(ui.tap(move.button)) << ui.lastError();
    } else if (*move.card) {
      ASSERT_TRUE(tapCardText(move.card)) << ui.lastError();
    }
    ASSERT_TRUE(runUntil([&] { return table->getHandsScored() == 1; }));
    ASSERT_NE(table->showHandLayer, nullptr);
  }
  static ArrangedHand hand(const char* player, const char* computer, int target = 500) {
    ArrangedHand h;
    h.player = player;
    h.computer = computer;
    h.pileTop = "4D";
    h.target = target;
    return h;
  }
};

TEST_F(HandScoringTest, EachHandCountsThePlayersOwnGinsBigGinsAndUndercuts) {
  struct Case {
    const char* name;
    const char* player;
    const char* computer;
    Move move;
    int handKind;
    bool playerWon;
    int gins, bigGins, undercuts;
    GMode variant = GModeClassic;
  };
  const Case cases[] = {
      {"the player's big gin", kPlayerBigGin, kNoMelds, kBigGinAtOnce, STATUS_BIG_GIN, true, 0, 1,
       0},
      {"the player's gin", kPlayerGin, kNoMelds, kGoGin, STATUS_GIN, true, 1, 0, 0},
      {"the player's knock won", kPlayerKnock, kNoMelds, kKnock, STATUS_NONE, true, 0, 0, 0},
      {"the player's knock undercut", kPlayerKnock, kComputerUndercuts, kKnock, STATUS_UNDERCUT,
       false, 0, 0, 0},
      {"the player undercuts the computer's knock", kPlayerThrowsJackLeaving2,
       kComputerKnocksWith4, kThrowJack, STATUS_UNDERCUT, true, 0, 0, 1},
      {"the computer's gin", kPlayerThrowsJackLeaving2, kComputerGins, kThrowJack, STATUS_GIN,
       false, 0, 0, 0},
      {"the computer's big gin", kPlayerThrowsJackLeaving2, kComputerBigGins, kThrowJack,
       STATUS_BIG_GIN, false, 0, 0, 0},
      // A gin against no deadwood is undercut: the player made no gin that counts.
      {"the player's gin undercut", kPlayerGin, kComputerWithoutDeadwood, kGoGin,
       STATUS_UNDERCUT, false, 0, 0, 0},
      {"the player's gin undercut in Straight", kPlayerGin, kComputerWithoutDeadwood, kGoGin,
       STATUS_NONE, false, 0, 0, 0, GModeStraight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatistics before;
    before.handsPlayed = 7;
    before.handsWon = 3;
    before.gins = 2;
    before.bigGins = 1;
    before.undercuts = 4;
    global()->setCurrentLeveStats(before);
    ArrangedHand h = hand(c.player, c.computer);
    h.variant = c.variant;
    playArranged(h, c.move);
    if (HasFatalFailure()) return;
    EXPECT_EQ(table->showHandLayer->handKind, c.handKind);
    EXPECT_EQ(table->showHandLayer->playerWonHand, c.playerWon);
    EXPECT_EQ(table->whoWinGame(-1, -1), 0);
    const GameStatistics after = global()->getCurrentLeveStats();
    EXPECT_EQ(after.handsPlayed, 8);
    EXPECT_EQ(after.handsWon, 3 + (c.playerWon ? 1 : 0));
    EXPECT_EQ(after.gins, 2 + c.gins);
    EXPECT_EQ(after.bigGins, 1 + c.bigGins);
    EXPECT_EQ(after.undercuts, 4 + c.undercuts);
    EXPECT_EQ(after.gamesWon, 0);
    EXPECT_EQ(after.gamesLost, 0);
    EXPECT_EQ(after.highScore, 0);
    leaveTable();
  }
}

// The player's gin against 75 deadwood is worth 100 and wins the match from 60. The match
// total is the final score, 25 for every hand the player won and 200 for a shut-out (else
// 100); the high score keeps the largest of the old one, that total and twice the wager.
TEST_F(HandScoringTest, AWonMatchRecordsItsTotalOrTwiceTheWagerAsTheHighScore) {
  struct Case {
    const char* name;
    int opponentScore;
    int wager;
    int oldHighScore;
    int highScore;
  };
  const Case cases[] = {
      // 160 + 3 x 25 + 200
      {"a shut-out", 0, 10, 434, 435},
      // 160 + 3 x 25 + 100
      {"the opponent has 1 point", 1, 10, 0, 335},
      {"an old high score above the total", 1, 10, 336, 336},
      {"twice the wager above the total", 1, 1000, 0, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStatistics before;
    before.gamesWon = 5;
    before.highScore = c.oldHighScore;
    global()->setCurrentLeveStats(before);
    ArrangedHand h = hand(kPlayerGin, kNoMelds, 100);
    h.playerScore = 60;
    h.opponentScore = c.opponentScore;
    h.wager = c.wager;
    h.playerHandsWon = {30, 30};
    if (c.opponentScore > 0) h.opponentHandsWon = {c.opponentScore};
    playArranged(h, kGoGin);
    if (HasFatalFailure()) return;
    EXPECT_EQ(table->playerScore, 160);
    EXPECT_EQ(table->showHandLayer->matchResult, 1);
    const GameStatistics after = global()->getCurrentLeveStats();
    EXPECT_EQ(after.gamesWon, 6);
    EXPECT_EQ(after.gamesLost, 0);
    EXPECT_EQ(after.highScore, c.highScore);
    leaveTable();
  }
}

// The computer's knock leaves it 4 against the player's 5: a hand worth 1 point. From 99 it
// reaches the target of 100 exactly, which ends the match; from 98 the match goes on.
TEST_F(HandScoringTest, TheOpponentReachingTheTargetExactlyWinsTheMatch) {
  struct Case {
    int opponentScore;
    int matchResult;
    int gamesLost;
  };
  for (const Case& c : {Case{99, 2, 1}, Case{98, 0, 0}}) {
    SCOPED_TRACE(c.opponentScore);
    global()->setCurrentLeveStats(GameStatistics());
    ArrangedHand h = hand(kPlayerThrowsJackLeaving5, kComputerKnocksWith4, 100);
    h.playerScore = 60;
    h.opponentScore = c.opponentScore;
    h.opponentHandsWon = {c.opponentScore};
    eng::jni::resetRecording();
    playArranged(h, kThrowJack);
    if (HasFatalFailure()) return;
    EXPECT_EQ(table->opponentScore, c.opponentScore + 1);
    EXPECT_EQ(table->showHandLayer->handKind, STATUS_NONE);
    EXPECT_EQ(table->showHandLayer->matchResult, c.matchResult);
    EXPECT_EQ(global()->getCurrentLeveStats().gamesLost, c.gamesLost);
    EXPECT_EQ(global()->getCurrentLeveStats().gamesWon, 0);
    const auto events = analytics();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Total Game Loss/Total Game Loss"),
              c.gamesLost);
    leaveTable();
  }
}

TEST_F(HandScoringTest, WhoWinsTheMatchByVariant) {
  struct Case {
    const char* name;
    GMode variant;
    int playerScore, opponentScore;  // Classic: the scores asked about (target 100)
    int playerHands, opponentHands;  // Straight: hands won; Hollywood: games won
    int result;
  };
  const Case cases[] = {
      {"Classic, the opponent exactly on the target", GModeClassic, 60, 100, 0, 0, 2},
      {"Classic, the opponent one short", GModeClassic, 60, 99, 0, 0, 0},
      {"Classic, the player exactly on the target", GModeClassic, 100, 99, 0, 0, 1},
      {"Classic, both on the target: the opponent", GModeClassic, 100, 100, 0, 0, 2},
      {"Oklahoma, the player one short", GModeOklahoma, 99, 0, 0, 0, 0},
      {"Straight, the player's fourth hand", GModeStraight, 0, 0, 4, 3, 1},
      {"Straight, three each", GModeStraight, 0, 0, 3, 3, 0},
      {"Straight, the opponent's fourth hand first", GModeStraight, 0, 0, 4, 4, 2},
      {"Hollywood, two games to one", GModeHollywood, 0, 0, 2, 1, 1},
      {"Hollywood, one game to two", GModeHollywood, 0, 0, 1, 2, 2},
      {"Hollywood, a game still open", GModeHollywood, 0, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(startMatch(c.variant, true), nullptr);
    RoundStatistics hands;
    hands.counts[kSidePlayer] = c.variant == GModeStraight ? c.playerHands : 0;
    hands.counts[kSideOpponent] = c.variant == GModeStraight ? c.opponentHands : 0;
    global()->roundStatistics = hands;
    HollywoodRoundStatistics games;
    if (c.variant == GModeHollywood) {
      games.playerGamesWon = c.playerHands;
      games.opponentGamesWon = c.opponentHands;
    }
    global()->hollywoodRoundStatistics = games;
    EXPECT_EQ(table->whoWinGame(c.playerScore, c.opponentScore), c.result);
    table->playerScore = c.playerScore;
    table->opponentScore = c.opponentScore;
    EXPECT_EQ(table->whoWinGame(-1, -1), c.result) << "-1 takes the table's scores";
    freshScene();
  }
}

}  // namespace
