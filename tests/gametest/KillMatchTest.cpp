#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AppGlobal.h"
#include "app/StatisticsRecords.h"
#include "app/UserController.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "rules/CardDistributor.h"
#include "rules/GameDetail.h"
#include "table/GamePlayScene.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::KeyValueStore;

// Kills of the host in a row, each after a random stretch of its run (from its start-up to a
// few hands in); the first run of each series starts without a saved match. A sanitized or
// unoptimised host runs several times slower: it lives longer and the series is shorter, so
// that the test command stays within a few minutes.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int kKills = 40;
constexpr int kMinLifeMillis = 100;
constexpr int kMaxLifeMillis = 3000;
#else
constexpr int kKills = 200;
constexpr int kMinLifeMillis = 20;
constexpr int kMaxLifeMillis = 900;
#endif
constexpr int kCardsInDeck = 52;
// The host keeps its data in this folder below $XDG_DATA_HOME.
constexpr const char* kHostDataFolder = "/ginrummy/";
// Coins that pay the wagers of every match one run can lose: a run of under a second in a
// Release build plays several whole matches, each of them paying its wager.
constexpr int kCoinsForAnyRun = 1000000;

// What the host printed before it died, and how it died.
struct RunOutcome {
  std::string out;
  std::string err;
  int status = 0;
};

// Reads what is there without waiting.
void drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into.append(buffer, static_cast<size_t>(n));
  }
}

// The host plays offline matches with the bot in `dataDir` and is killed after `lifeMillis`;
// with `animated` the table animates at normal speed (on the fast clock), so that the reveal of
// a hand lasts long enough to be killed in.
RunOutcome runHostAndKill(const std::string& dataDir, unsigned seed, int lifeMillis, bool animated) {
  RunOutcome outcome;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return outcome;
  }
  const std::string host = std::string(GR_BINARY_DIR) + "/ginrummy_host";
  const std::string seedText = std::to_string(seed);
  pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    setenv("GR_SOURCE_DIR", GR_SOURCE_DIR, 1);
    execl(host.c_str(), host.c_str(), "--autoplay", "--fast", "--landscape", "--matches", "100000", "--seed",
          seedText.c_str(), "--variant", seed % 2 ? "classic" : "oklahoma", "--speed",
          animated ? "1" : "0", nullptr);
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  // Keep both pipes drained while the host runs, so it never blocks on a full one.
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= lifeMillis) break;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    poll(fds, 2, static_cast<int>(lifeMillis - elapsed));
    drain(outPipe[0], outcome.out);
    drain(errPipe[0], outcome.err);
    if (waitpid(child, &outcome.status, WNOHANG) == child) {
      drain(outPipe[0], outcome.out);
      drain(errPipe[0], outcome.err);
      close(outPipe[0]);
      close(errPipe[0]);
      return outcome;  // ended by itself: the caller reports it
    }
  }
  ::kill(child, SIGKILL);
  waitpid(child, &outcome.status, 0);
  drain(outPipe[0], outcome.out);
  drain(errPipe[0], outcome.err);
  close(outPipe[0]);
  close(errPipe[0]);
  return outcome;
}

int sum(const int32_t* values, int count) { return std::accumulate(values, values + count, 0); }

// What a killed host left in its store.
struct StoreLook {
  // "" when the store holds a valid saved match or none, else what is wrong.
  std::string fault;
  // The winnings of a won match its table had not paid yet.
  int owedCoins = 0;
  // The player's coins as the host left them, and after the top-up for the next run.
  int coinsLeft = 0;
  int coinsNow = 0;
};

// Reads the store in `dataDir` with the game's own loaders, as the resume reads it; then the
// coins are topped up.
StoreLook lookAtStore(const std::string& dataDir) {
  eng::FileUtils::getInstance()->setWritablePath(dataDir + kHostDataFolder);
  KeyValueStore::closeInstance();
  AppGlobal::destroyInstance();
  AppGlobal* global = AppGlobal::getInstance();
  StoreLook look;
  std::string& fault = look.fault;
  look.owedCoins = KeyValueStore::getInstance()->getInt(GamePlayScene::kKeyPendingWinCoins);
  // The scoring that leaves winnings owed ends the saved match in the same transaction, and the
  // next start pays them before any table can save again.
  if (look.owedCoins != 0 && global->hasSaveGame(GModeOnePlayer)) {
    fault += std::to_string(look.owedCoins) + " coins owed beside a saved match; ";
  }
  if (look.owedCoins < 0) fault += "negative coins owed; ";
  if (global->hasSaveGame(GModeOnePlayer)) {
    GameDetail detail;
    detail.load();
    if (detail.gameMode < GModeClassic || detail.gameMode > GModeHollywood) {
      fault += "variant " + std::to_string(detail.gameMode) + "; ";
    }
    CardDistributor cards;
    if (!cards.load()) fault += "the saved cards do not load; ";
    std::set<CardNumber> all;
    for (const auto& list : {cards.getDeck(), cards.getDiscarded(), cards.getPlayerHand(),
                             cards.getOpponentHand()}) {
      all.insert(list.begin(), list.end());
    }
    const size_t total = cards.getDeck().size() + cards.getDiscarded().size() +
                         cards.getPlayerHand().size() + cards.getOpponentHand().size();
    if (all.size() != kCardsInDeck || total != kCardsInDeck) {
      fault += std::to_string(all.size()) + " distinct of " + std::to_string(total) + " cards; ";
    }
    const size_t playerCards = cards.getPlayerHand().size();
    if (playerCards != 10 && playerCards != 11) fault += "the player holds " + std::to_string(playerCards) + "; ";
    // Once the hand is scored the save keeps the hands as they were shown, and a computer that
    // declared a big gin holds 11 (the resume deals the next hand); during play it holds 10.
    KeyValueStore* store = KeyValueStore::getInstance();
    const bool handScored = store->getBool(GamePlayScene::kKeyIsRoundOver);
    const size_t computerCards = cards.getOpponentHand().size();
    if (computerCards != 10 && !(handScored && computerCards == 11)) {
      fault += "the computer holds " + std::to_string(computerCards) +
               (handScored ? " in a scored hand; " : " during play; ");
    }
    // The match's scores are the sums of its recorded hands: a hand scored without its save, or
    // saved twice, breaks this. The save's own hand records, as the resume reads them (the
    // global ones for a save from before the save kept its own).
    RoundStatistics rounds;
    if (!decodeRecord(store->getData(GamePlayScene::kKeyRoundStatistics), rounds)) {
      global->loadRoundStatistics();
      rounds = global->getRoundStatistics();
    }
    const int player = store->getInt("GamePlayScene_playerScore");
    const int opponent = store->getInt("GamePlayScene_opponentScore");
    if (player != sum(rounds.scores[0], rounds.counts[0]) ||
        opponent != sum(rounds.scores[1], rounds.counts[1])) {
      fault += "scores " + std::to_string(player) + " : " + std::to_string(opponent) +
               " but the recorded hands add up to " +
               std::to_string(sum(rounds.scores[0], rounds.counts[0])) + " : " +
               std::to_string(sum(rounds.scores[1], rounds.counts[1])) + "; ";
    }
  }
  // The host pays each match's wager through the menu: a player who loses match after match
  // runs out of coins, so the coins are topped up between runs.
  look.coinsLeft = UserController::getMainUserCoins();
  if (look.coinsLeft < kCoinsForAnyRun / 2) {
    UserController::addMainUserCoins(kCoinsForAnyRun - look.coinsLeft);
  }
  look.coinsNow = UserController::getMainUserCoins();
  delete UserController::peekInstance();
  AppGlobal::destroyInstance();
  KeyValueStore::closeInstance();
  return look;
}

// The game's log line of owed winnings paid at a start, and the coins it names.
constexpr const char* kOwedPaidLine = "GamePlayScene: paid the winnings of a match left before its result: ";

std::vector<int> owedPayments(const std::string& err) {
  std::vector<int> paid;
  const std::string line = kOwedPaidLine;
  for (size_t at = 0; (at = err.find(line, at)) != std::string::npos; at += line.size()) {
    paid.push_back(std::atoi(err.c_str() + at + line.size()));
  }
  return paid;
}

// Winnings owed when the host started (`before`) are paid exactly once by its next run: the run
// logs the one payment of that amount as it starts, or it died before its log line, with the
// coins paid (nothing owed is left) or not (all is still owed and no wager was taken).
std::string findOwedFault(const StoreLook& before, const StoreLook& after, const RunOutcome& run) {
  const std::vector<int> paid = owedPayments(run.err);
  if (before.owedCoins == 0) {
    return paid.empty() ? "" : "owed winnings paid when none were owed";
  }
  if (paid.size() > 1) return std::to_string(paid.size()) + " payments of owed winnings";
  if (paid.size() == 1) {
    return paid[0] == before.owedCoins ? "" : "paid " + std::to_string(paid[0]) + " coins of " +
                                                  std::to_string(before.owedCoins) + " owed";
  }
  const bool unpaid = after.owedCoins == before.owedCoins && after.coinsLeft == before.coinsNow;
  const bool paidUnlogged = after.owedCoins == 0 && after.coinsLeft == before.coinsNow + before.owedCoins;
  if (unpaid || paidUnlogged) return "";
  return std::to_string(before.owedCoins) + " coins were owed, now " + std::to_string(after.owedCoins) +
         "; coins went from " + std::to_string(before.coinsNow) + " to " + std::to_string(after.coinsLeft) +
         " with no payment logged";
}

// Lines of the host's stderr kept from its start, and characters kept from its end; a failing
// host prints its reason on one line ("match N: ...") followed by a long dump of the screen.
constexpr size_t kWholeChars = 60000;
constexpr int kHeadLines = 200;
constexpr size_t kTailChars = 6000;

// How a host that ended by itself ended, for the failure message: its exit status, its stdout,
// every stderr line that gives a reason (the "match N: " lines of the autoplay, which the bot's
// stall or failure messages and the menu road's follow), the first lines of stderr and its end.
std::string describeOwnEnd(const RunOutcome& run) {
  std::string text;
  if (WIFEXITED(run.status)) {
    text += "exit status " + std::to_string(WEXITSTATUS(run.status));
  } else if (WIFSIGNALED(run.status)) {
    text += "signal " + std::to_string(WTERMSIG(run.status));
  } else {
    text += "wait status " + std::to_string(run.status);
  }
  text += "\n--- stdout ---\n" + run.out;
  std::vector<std::string> lines;
  for (size_t at = 0; at < run.err.size();) {
    size_t end = run.err.find('\n', at);
    if (end == std::string::npos) end = run.err.size();
    lines.push_back(run.err.substr(at, end - at));
    at = end + 1;
  }
  text += "\n--- stderr: reason lines ---\n";
  for (const std::string& line : lines) {
    if (line.rfind("match ", 0) == 0 || line.find("the screen did not change") != std::string::npos ||
        line.find("no match end within") != std::string::npos) {
      text += line + "\n";
    }
  }
  if (run.err.size() <= kWholeChars) return text + "--- stderr ---\n" + run.err;
  // The whole of a long stderr goes to a file beside the test's other output.
  const std::string whole = ::testing::TempDir() + "KillMatchTest-host-stderr.txt";
  if (FILE* file = std::fopen(whole.c_str(), "w")) {
    std::fwrite(run.err.data(), 1, run.err.size(), file);
    std::fclose(file);
    text += "--- the whole stderr is in " + whole + " ---\n";
  }
  text += "--- stderr: first " + std::to_string(kHeadLines) + " lines ---\n";
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kHeadLines); ++i) text += lines[i] + "\n";
  text += "--- stderr: last " + std::to_string(kTailChars) + " characters ---\n";
  text += run.err.substr(run.err.size() > kTailChars ? run.err.size() - kTailChars : 0);
  return text;
}

// How many "hand" lines the run printed, and whether it resumed.
int countLines(const std::string& out, const std::string& start) {
  int n = 0;
  for (size_t at = 0; (at = out.find(start, at)) != std::string::npos; ++at) {
    if (at == 0 || out[at - 1] == '\n') ++n;
  }
  return n;
}

// The host playing matches is killed at random moments, half of the runs with the table's
// animations on; every restart resumes a valid saved match or starts clean, the saved scores
// always equal the recorded hands, and the winnings of a match won in a killed reveal are paid
// exactly once by the next run.
TEST(KillMatchTest, EveryRestartResumesAValidMatchOrStartsClean) {
  FileTestTempDir dir;
  eng::setLogToStderr(false);
  std::mt19937 random(20240613);  // fixed: a failure repeats
  std::uniform_int_distribution<int> lifetime(kMinLifeMillis, kMaxLifeMillis);
  int resumed = 0;
  int handsSeen = 0;
  int owedSeen = 0;
  // The first run starts without a saved match, from a store that holds only the coins every
  // run is given: a Release host loses whole matches in well under a second, and with the
  // starting coins alone it could run out of wagers before it is killed.
  StoreLook last = lookAtStore(dir.path());
  ASSERT_EQ(last.fault, "");
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const RunOutcome run = runHostAndKill(dir.path(), 1 + kill % 7, lifetime(random), kill % 2 == 1);
    ASSERT_TRUE(WIFSIGNALED(run.status))
        << "the host ended by itself: " << describeOwnEnd(run);
    resumed += countLines(run.out, "match 1: resuming");
    handsSeen += countLines(run.out, "hand ");
    const StoreLook look = lookAtStore(dir.path());
    ASSERT_EQ(look.fault, "") << run.out;
    ASSERT_EQ(findOwedFault(last, look, run), "") << run.out;
    if (look.owedCoins > 0) ++owedSeen;
    last = look;
  }
  // The series did what it is for: kills mid-match, resumes, and hands played to their end.
  EXPECT_GT(resumed, kKills / 4);
  EXPECT_GT(handsSeen, 0);
  std::printf("%d kills: %d resumed, %d hands ended, %d left winnings owed\n", kKills, resumed,
              handsSeen, owedSeen);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + kHostDataFolder)) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
  }
}

}  // namespace
