#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "app/AppGlobal.h"
#include "app/UserController.h"
#include "engine/base/KeyValueStore.h"
#include "gametest/MatchStart.h"
#include "gametest/PlayerBot.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"

namespace {

using gametest::BotHandResult;
using gametest::PlayerBot;

// A match is far shorter: about a hundred turns of at most two seconds of the computer's
// thinking each, and the hands' animations at speed 0.
constexpr double kMaxMatchSeconds = 1800.0;
constexpr int kStraightHandsToWin = 4;
constexpr int kHollywoodGames = 3;

// Hollywood asks for more coins than a new player holds.
constexpr int kCoinsToPlayEveryVariant = 5000;

struct MatchCase {
  GMode variant;
  int level;
  unsigned seed;
  bool portrait;
};

std::string caseName(const ::testing::TestParamInfo<MatchCase>& info) {
  return std::string(gametest::variantName(info.param.variant)) + "_level" +
         std::to_string(info.param.level) + "_seed" + std::to_string(info.param.seed) +
         (info.param.portrait ? "_portrait" : "_landscape");
}

// Every variant at every level in both orientations, with a few seeds (one under the sanitizers,
// which run each match many times slower; the Release run plays them all).
std::vector<MatchCase> allCases() {
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<unsigned> seeds = {11};
#else
  const std::vector<unsigned> seeds = {11, 22, 33};
#endif
  std::vector<MatchCase> cases;
  for (GMode variant : {GModeClassic, GModeStraight, GModeOklahoma, GModeHollywood}) {
    for (int level = 0; level <= 2; ++level) {
      for (unsigned seed : seeds) {
        for (bool portrait : {false, true}) cases.push_back({variant, level, seed, portrait});
      }
    }
  }
  return cases;
}

int sum(const int32_t* values, int count) { return std::accumulate(values, values + count, 0); }

class WholeMatchTest : public ScreenFixture, public ::testing::WithParamInterface<MatchCase> {
 protected:
  WholeMatchTest() {
    if (GetParam().portrait) {
      setFrame(640, 1136);
    } else {
      setFrame(1136, 640);
    }
  }

  // From the main menu through the variant's popup to the table, then the match.
  PlayerBot::State play(PlayerBot& bot) {
    const MatchCase& c = GetParam();
    gametest::MatchSettings settings;
    settings.variant = c.variant;
    settings.level = c.level;
    settings.seed = c.seed;
    gametest::applySettings(settings);
    UserController::addMainUserCoins(kCoinsToPlayEveryVariant);
    engine()->replaceScene(MainMenu::createScene());
    gametest::MenuRoad road(nullptr, PlayerBot::Options().frameSeconds);
    if (!road.startNew(settings)) {
      ADD_FAILURE() << road.error();
      return PlayerBot::State::kFailed;
    }
    table = AppGlobal::getGamePlayScene();
    if (!table) {
      ADD_FAILURE() << "no table";
      return PlayerBot::State::kFailed;
    }
    EXPECT_EQ(AppGlobal::getInstance()->getDifficulty(), c.level) << "the popup's level";
    statsBefore = AppGlobal::getInstance()->getCurrentLeveStats();
    // The table takes the wager a moment after it comes.
    coinsBefore = UserController::getMainUserCoins();
    wager = table->getGameDetail()->minimumBet;
    target = table->getGameDetail()->getWinGamePoint();
    return bot.playMatch(kMaxMatchSeconds);
  }

  GamePlayScene* table = nullptr;
  GameStatistics statsBefore;
  int coinsBefore = 0;
  int wager = 0;
  int target = 0;
};

// A whole match against the computer, played by the bot through the UI from the deal to the
// score pad: the scores it saw add up, the match was decided by its variant's rule, and the
// round statistics, the level statistics and the coins agree with what was played.
TEST_P(WholeMatchTest, IsPlayedToTheScorePadWithConsistentScoresStatisticsAndCoins) {
  PlayerBot bot(nullptr, PlayerBot::Options());
  // The hands whose end showed on the table, each with its reveal.
  std::vector<int> endsShown;
  bot.onHandEndShown = [&](int number) {
    endsShown.push_back(number);
    EXPECT_NE(table->showHandLayer, nullptr) << "hand " << number;
  };
  ASSERT_EQ(play(bot), PlayerBot::State::kMatchOver) << bot.getError();
  const MatchCase& c = GetParam();
  const std::vector<BotHandResult>& hands = bot.getHands();
  ASSERT_FALSE(hands.empty());
  std::vector<int> scoredNumbers;
  for (const BotHandResult& hand : hands) {
    if (!hand.drawn) scoredNumbers.push_back(hand.number);
  }
  EXPECT_EQ(scoredNumbers, endsShown) << "each scored hand's end shows once, the last one too";

  // Each hand scores for one side only, and the running scores are the sums.
  int player = 0;
  int opponent = 0;
  int scored = 0;
  int playerHandsWon = 0;
  for (const BotHandResult& hand : hands) {
    SCOPED_TRACE(handResultText(hand));
    EXPECT_GE(hand.playerPoints, 0);
    EXPECT_GE(hand.opponentPoints, 0);
    EXPECT_TRUE(hand.playerPoints == 0 || hand.opponentPoints == 0);
    player += hand.playerPoints;
    opponent += hand.opponentPoints;
    EXPECT_EQ(hand.playerScore, player);
    EXPECT_EQ(hand.opponentScore, opponent);
    if (!hand.drawn) ++scored;
  }

  // The round statistics hold exactly the hands the bot saw scored.
  const RoundStatistics rounds = AppGlobal::getInstance()->getRoundStatistics();
  EXPECT_EQ(rounds.counts[0] + rounds.counts[1], scored);
  playerHandsWon = rounds.counts[0];
  EXPECT_EQ(sum(rounds.scores[0], rounds.counts[0]), player);
  EXPECT_EQ(sum(rounds.scores[1], rounds.counts[1]), opponent);

  // Decided by the variant's rule, for the side whose result panel showed.
  const bool playerWon = bot.getMatchWinner() == PlayerBot::kPlayerWon;
  ASSERT_NE(bot.getMatchWinner(), 0) << "no result panel was seen";
  if (c.variant == GModeStraight) {
    EXPECT_EQ(playerWon ? rounds.counts[0] : rounds.counts[1], kStraightHandsToWin);
    EXPECT_LT(playerWon ? rounds.counts[1] : rounds.counts[0], kStraightHandsToWin);
  } else if (c.variant == GModeHollywood) {
    const HollywoodRoundStatistics games = AppGlobal::getInstance()->getHollywoodRoundStatistics();
    EXPECT_EQ(games.playerGamesWon + games.opponentGamesWon, kHollywoodGames);
    EXPECT_EQ(playerWon, games.playerGamesWon > games.opponentGamesWon);
  } else {
    EXPECT_GE(playerWon ? player : opponent, target);
    EXPECT_LT(playerWon ? opponent : player, target);
  }

  // The level's statistics count the match once and each scored hand once.
  const GameStatistics stats = AppGlobal::getInstance()->getCurrentLeveStats();
  EXPECT_EQ(stats.handsPlayed - statsBefore.handsPlayed, scored);
  EXPECT_EQ(stats.handsWon - statsBefore.handsWon, playerHandsWon);
  EXPECT_EQ(stats.gamesWon - statsBefore.gamesWon, playerWon ? 1 : 0);
  EXPECT_EQ(stats.gamesLost - statsBefore.gamesLost, playerWon ? 0 : 1);

  // The wager was paid once, and a won match paid twice the wager once.
  EXPECT_EQ(UserController::getMainUserCoins() - coinsBefore, playerWon ? wager : -wager);
  // A decided match cannot be resumed, and nothing of it is left owed.
  EXPECT_FALSE(gametest::hasSavedMatch());
  EXPECT_EQ(eng::KeyValueStore::getInstance()->getInt(GamePlayScene::kKeyPendingWinCoins), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryVariantAndLevel, WholeMatchTest, ::testing::ValuesIn(allCases()),
                         caseName);

}  // namespace
