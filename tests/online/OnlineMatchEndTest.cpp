// The end of an online match on its result panel: the coins won counted up, the rematch
// countdown and the rematch itself, which the coins must cover.
#include "OnlineTableFixture.h"

#include "online/TableInfo.h"

namespace {

class OnlineMatchEndTest : public OnlineRevealTest {
 protected:
  // The player wins the match: the opponent leaves during the reveal of its gin.
  void playerWinsMatch() {
    opponentGoesGin();
    if (HasFatalFailure()) return;
    server->extension("opponent_leave_table");
    pump();
  }
  // The opponent's gin takes it from 99 to the target.
  void opponentWinsMatch() {
    opponentSendsGin(99);
    ASSERT_TRUE(runUntil([this] { return table->showHandLayer && table->isRoundOver; }, 30));
    ASSERT_EQ(table->showHandLayer->matchResult, 2);
  }
  size_t rematches() const { return sent("play_game_again_req").size(); }
  bool notEnoughCoinsShown() const {
    for (GeneralMessageBox* box : boxes()) {
      // The box shows the title without its padding and the message between line breaks.
      if (textOf(box, "TextTitle") == "Not enough coins to play." &&
          textOf(box, "TextMessage").find(GamePlayScene::kNotEnoughCoinsMessage) !=
              std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // The main menu a rematch asks for takes over; the next case starts on a new scene at a new
  // table.
  void nextCase() {
    runFor(0.6);
    scene = eng::Scene::create();
    engine()->replaceScene(scene);
    pump();
    table = nullptr;
    global()->setUserCoins(5000);
    gsClient->currentGameDetail.reset();
    server->joinRoom("table1");
    runFor(0.1);
    seatAtTable();
  }

  // The rematch countdown's texts in order, each with whether the rematch was asked for by
  // the time it showed, and the seconds from the first text to the last.
  struct Countdown {
    std::vector<std::pair<std::string, bool>> shown;
    double seconds = 0;
  };
  Countdown watchCountdown(const char* panel) {
    Countdown c;
    const std::string path = std::string(panel) + ".TextBackToTable";
    double first = -1;
    runUntil(
        [&] {
          auto* text = ui.findAs<eng::ui::Text>(path);
          const std::string shown = text ? text->getString() : "";
          if (shown.rfind("  Play again  ", 0) == 0 &&
              (c.shown.empty() || c.shown.back().first != shown)) {
            if (first < 0) first = host.elapsed();
            c.seconds = host.elapsed() - first;
            c.shown.push_back({shown, rematches() > 0});
          }
          return rematches() > 0;
        },
        30);
    return c;
  }
};

TEST_F(OnlineMatchEndTest, TheWinningsCountUpToExactlyTwiceTheWagerAfterTheyWerePaid) {
  opponentGoesGin();
  if (HasFatalFailure()) return;
  const int coins = UserController::getMainUserCoins();
  server->extension("opponent_leave_table");
  pump();
  std::vector<int> counted;
  bool paidFirst = true;
  ASSERT_TRUE(runUntil(
      [&] {
        std::string shown = textOf(table, "TextWinCoins");
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        if (table->showHandLayer->getResultPanel() && !shown.empty() &&
            std::all_of(shown.begin(), shown.end(), ::isdigit)) {
          const int value = std::stoi(shown);
          if (value > 0 && (counted.empty() || counted.back() != value)) {
            counted.push_back(value);
            paidFirst = paidFirst && UserController::getMainUserCoins() == coins + 2 * kWager;
          }
        }
        return !counted.empty() && counted.back() >= 2 * kWager;
      },
      10));
  EXPECT_TRUE(paidFirst) << "the coins are paid in full before the count-up shows them";
  EXPECT_EQ(counted.back(), 2 * kWager);
  for (size_t i = 1; i + 1 < counted.size(); ++i) {
    const int step = counted[i] - counted[i - 1];
    EXPECT_GE(step, 2) << i;
    EXPECT_LE(step, 7) << i;
  }
  ASSERT_GE(counted.size(), 2u);
  EXPECT_LE(counted.back() - counted[counted.size() - 2], 7);
  runFor(1.0);
  EXPECT_EQ(textOf(table, "TextWinCoins"), std::to_string(2 * kWager)) << "it stays there";
  EXPECT_EQ(UserController::getMainUserCoins(), coins + 2 * kWager);
}

TEST_F(OnlineMatchEndTest, TheRematchCountdownStepsEachSecondAndAsksInTheTickThatReachesZero) {
  struct Case {
    const char* name;
    bool playerWins;
    int32_t timeNewGame;
    std::vector<std::string> shown;  // the numbers after "  Play again  "
  };
  const Case cases[] = {
      {"a win, 3 s", true, 3000, {"3", "2", "1", "0"}},
      {"a win, 3.999 s", true, 3999, {"3", "2", "1", "0"}},
      {"a win, under a second", true, 999, {"0", "-1"}},
      {"a loss, 2 s", false, 2000, {"2", "1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The match takes its wager when it starts.
    const int coins = UserController::getMainUserCoins() - kWager;
    if (c.playerWins) {
      opponentGoesGin();
      if (HasFatalFailure()) return;
      gsClient->tableInfo->timeNewGame = c.timeNewGame;
      server->clearRequests();
      server->extension("opponent_leave_table");
      pump();
    } else {
      // The table record of the match is made before its first hand.
      opponentSendsGin(99);
      gsClient->tableInfo->timeNewGame = c.timeNewGame;
      server->clearRequests();
      ASSERT_TRUE(runUntil([this] { return table->showHandLayer && table->isRoundOver; }, 30));
      ASSERT_EQ(table->showHandLayer->matchResult, 2);
    }
    const Countdown countdown = watchCountdown(c.playerWins ? "MsgYouWin" : "MsgYouLoss");
    ASSERT_EQ(countdown.shown.size(), c.shown.size());
    for (size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(countdown.shown[i].first, "  Play again  " + c.shown[i]);
      EXPECT_EQ(countdown.shown[i].second, i + 1 == c.shown.size())
          << "the rematch is asked in the last tick only";
    }
    EXPECT_NEAR(countdown.seconds, static_cast<double>(c.shown.size() - 1), 0.05);
    EXPECT_EQ(UserController::getMainUserCoins(), coins + (c.playerWins ? 2 * kWager : 0));
    runFor(1.5);
    EXPECT_EQ(rematches(), 1u);
    nextCase();
  }
}

// Coins exactly equal to the wager start the rematch; one coin less shows the box, after the
// table's room was left.
TEST_F(OnlineMatchEndTest, TheRematchNeedsCoinsOfAtLeastTheWager) {
  for (int coins : {kWager, kWager - 1}) {
    SCOPED_TRACE(coins);
    playerWinsMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([this] { return ui.isVisible("MsgYouWin.btnBackToTable"); }));
    global()->setUserCoins(coins);
    server->clearRequests();
    ASSERT_TRUE(ui.tap("MsgYouWin.btnBackToTable")) << ui.lastError();
    pump();
    const bool enough = coins >= kWager;
    EXPECT_EQ(rematches(), enough ? 1u : 0u);
    EXPECT_EQ(server->requests("leave").size(), enough ? 0u : 1u);
    EXPECT_EQ(notEnoughCoinsShown(), !enough);
    if (enough) {
      const auto again = lastSent("play_game_again_req");
      EXPECT_NE(again, nullptr);
    } else {
      EXPECT_NE(table->showHandLayer, nullptr) << "the reveal stays";
      runFor(12.0);
      EXPECT_EQ(rematches(), 0u) << "the stopped countdown asks for nothing";
    }
    nextCase();
  }
}

}  // namespace
