// Whole online matches between real processes: the development server and the host's
// --autoplay-online (the player bot through the main menu, the matchmaking popup and the
// table), one host against the server robot, and two hosts against each other.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"
#include "tests/server/ServerProcess.h"

namespace {

// Server timings short enough for a match of a few seconds of real time.
const std::vector<std::string> kShortTimings = {
    "--token-check", "off", "--countdown-ms", "3000", "--new-round-ms", "500",
    "--new-game-ms", "1000", "--new-round-wait-ms", "500", "--robot-think-ms", "50",
    // Long turns: the table counts them on its paced virtual clock, ahead of the server's.
    "--turn-ms", "60000", "--first-turn-ms", "60000"};

using roads::HostRun;
using roads::readFile;

// Real seconds a host gets to end its matches before it is killed.
constexpr double kHostSeconds = 600;

// Starts the host with its own data folder, playing one online match on the server.
HostRun startHost(const std::string& dataDir, int port, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--fast", "--landscape", "--autoplay-online", "--pace", "10",
                                   "--seconds", "600", "--server",
                                   "127.0.0.1:" + std::to_string(port)};
  args.insert(args.end(), extra.begin(), extra.end());
  HostRun run;
  run.start(dataDir, args);
  return run;
}

// One match as a host printed it.
struct MatchResult {
  std::vector<std::string> hands;  // "hand N: ..." lines
  bool won = false;
  int playerScore = -1;
  int opponentScore = -1;
  int coinsBefore = -1;
  int coinsAfter = -1;
  double seconds = -1;  // real seconds from the first deal to the result
};

// What one host printed of its matches; the first match's result also at the top.
struct MatchReport : MatchResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<MatchResult> matches;
};

MatchReport finish(HostRun& run) {
  MatchReport report;
  report.status = run.finish(kHostSeconds);
  report.out = run.out;
  report.err = run.err;
  std::istringstream lines(report.out);
  const std::regex opening(R"(online match \d+: (classic|straight|oklahoma|hollywood).*)");
  const std::regex result(
      R"(online match \d+: (player|opponent) won, score (\d+) : (\d+), \d+ hands, coins (\d+) -> (\d+), ([\d.]+) s)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, opening)) report.matches.emplace_back();
    if (report.matches.empty()) continue;
    MatchResult& match = report.matches.back();
    if (line.rfind("hand ", 0) == 0) match.hands.push_back(line);
    if (std::regex_match(line, m, result)) {
      match.won = m[1] == "player";
      match.playerScore = std::stoi(m[2]);
      match.opponentScore = std::stoi(m[3]);
      match.coinsBefore = std::stoi(m[4]);
      match.coinsAfter = std::stoi(m[5]);
      match.seconds = std::stod(m[6]);
    }
  }
  if (!report.matches.empty()) static_cast<MatchResult&>(report) = report.matches.front();
  return report;
}

// The guest's coins as the host's own store kept them after it exited (read-only).
int storedCoins(const std::string& dataDir) {
  const std::string path = dataDir + "/ginrummy/store.sqlite";
  sqlite3* db = nullptr;
  int coins = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'UserCoins'", -1, &query,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      coins = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return coins;
}

// No secret of the login reaches the host's logs: the server's account word (the password is
// made of it), passwords, tokens, access codes.
void expectNoSecrets(const MatchReport& report) {
  const std::string all = report.out + report.err;
  for (const char* secret : {"velmorix", "password", "Password", "token", "Token", "accessCode",
                             "\"ac\""}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << "\"" << secret << "\" in the host's log";
  }
}

std::string describe(const MatchReport& r) {
  return r.out.substr(0, 2000) + "\n--- stderr tail:\n" + roads::tail(r.err, 3000);
}

TEST(OnlineMatchTest, OneHostPlaysAWholeMatchAgainstTheServerRobot) {
  eng::test::Host folders;
  servertest::ServerProcess server;
  std::vector<std::string> flags = kShortTimings;
  flags.insert(flags.end(), {"--robot", "server", "--robot-after-ms", "300"});
  ASSERT_TRUE(server.start(folders.writablePath() + "/server", flags));
  HostRun run = startHost(folders.writablePath(), server.port(), {"--variant", "classic"});
  const MatchReport report = finish(run);
  ASSERT_EQ(report.status, 0) << describe(report);
  EXPECT_NE(report.out.find("opponent found: "), std::string::npos);
  ASSERT_FALSE(report.hands.empty()) << report.out;
  ASSERT_GE(report.playerScore, 0) << "no result line in:\n" << report.out;
  // The result line repeats the last hand's score, and the winner has the higher one.
  EXPECT_NE(report.hands.back().find("score " + std::to_string(report.playerScore) + " : " +
                                     std::to_string(report.opponentScore)),
            std::string::npos);
  EXPECT_EQ(report.won, report.playerScore > report.opponentScore) << report.out;
  // The card's stored wager (the variant's minimum) moved with the result.
  EXPECT_EQ(report.coinsAfter - report.coinsBefore, report.won ? 500 : -500) << report.out;
  expectNoSecrets(report);
  EXPECT_EQ(server.stop(), 0);
}

// Two hosts with their own stores quick join Classic at 700, play a match, both ask for the
// rematch and play it; then the first leaves, and the second, waiting in its rematch popup,
// is sent back to the search.
TEST(OnlineMatchTest, TwoHostsPlayAMatchAndItsRematchThenOneLeavesAndTheOtherSearchesAgain) {
  eng::test::Host folders;
  const std::string first = folders.writablePath() + "/first";
  const std::string second = folders.writablePath() + "/second";
  ASSERT_EQ(std::system(("mkdir -p '" + first + "' '" + second + "'").c_str()), 0);
  servertest::ServerProcess server;
  std::vector<std::string> flags = kShortTimings;
  flags.insert(flags.end(), {"--robot", "off"});
  const std::string serverLog = folders.writablePath() + "/server.log";
  ASSERT_TRUE(server.start(folders.writablePath() + "/server", flags, serverLog));
  const std::vector<std::string> match = {"--variant", "classic", "--wager", "700", "--matches", "2"};
  std::vector<std::string> staying = match;
  staying.push_back("--stay-for-rematch");
  const auto start = std::chrono::steady_clock::now();
  HostRun a = startHost(first, server.port(), match);
  HostRun b = startHost(second, server.port(), staying);
  const MatchReport ra = finish(a);
  const MatchReport rb = finish(b);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("two online matches between two host processes: %.1f s in all\n", seconds);
  ASSERT_EQ(ra.status, 0) << describe(ra);
  ASSERT_EQ(rb.status, 0) << describe(rb);
  ASSERT_EQ(ra.matches.size(), 2u) << ra.out;
  ASSERT_EQ(rb.matches.size(), 2u) << rb.out;
  EXPECT_NE(ra.out.find("online match 2: the rematch"), std::string::npos) << ra.out;
  EXPECT_NE(rb.out.find("online match 2: the rematch"), std::string::npos) << rb.out;
  const std::regex scores(R"(score (\d+) : (\d+))");
  for (size_t m = 0; m < 2; ++m) {
    SCOPED_TRACE("match " + std::to_string(m + 1));
    const MatchResult& ma = ra.matches[m];
    const MatchResult& mb = rb.matches[m];
    ASSERT_GE(ma.playerScore, 0) << ra.out;
    ASSERT_GE(mb.playerScore, 0) << rb.out;
    std::printf("match %zu: %zu hands, %.1f s of play\n", m + 1, ma.hands.size(),
                std::max(ma.seconds, mb.seconds));
    // Each sees the other's scores as its opponent's, hand by hand, and one of them won.
    ASSERT_EQ(ma.hands.size(), mb.hands.size()) << ra.out << rb.out;
    EXPECT_EQ(ma.playerScore, mb.opponentScore);
    EXPECT_EQ(ma.opponentScore, mb.playerScore);
    EXPECT_NE(ma.won, mb.won) << ra.out << rb.out;
    for (size_t i = 0; i < ma.hands.size(); ++i) {
      std::smatch ha, hb;
      ASSERT_TRUE(std::regex_search(ma.hands[i], ha, scores)) << ma.hands[i];
      ASSERT_TRUE(std::regex_search(mb.hands[i], hb, scores)) << mb.hands[i];
      EXPECT_EQ(ha[1], hb[2]) << ma.hands[i] << " / " << mb.hands[i];
      EXPECT_EQ(ha[2], hb[1]) << ma.hands[i] << " / " << mb.hands[i];
    }
    // The wager moved from the loser's coins to the winner's.
    EXPECT_EQ(ma.coinsAfter - ma.coinsBefore, ma.won ? 700 : -700) << ra.out;
    EXPECT_EQ(mb.coinsAfter - mb.coinsBefore, mb.won ? 700 : -700) << rb.out;
  }
  // Each host's own store kept the coins of both matches.
  for (const auto& host : {std::make_pair(&ra, first), std::make_pair(&rb, second)}) {
    const MatchReport& r = *host.first;
    int moved = 0;
    for (const MatchResult& m : r.matches) moved += m.won ? 700 : -700;
    EXPECT_EQ(storedCoins(host.second), r.matches.front().coinsBefore + moved) << host.second;
  }
  // The first left the rematch popup after the second match; the second, which asked for the
  // rematch, was sent back to the search.
  EXPECT_NE(rb.out.find("the opponent left: searching again"), std::string::npos) << rb.out;
  EXPECT_NE(rb.err.find("MAKE_NEW_SEARCH_RES"), std::string::npos) << describe(rb);
  expectNoSecrets(ra);
  expectNoSecrets(rb);
  EXPECT_EQ(server.stop(), 0);
  // Both seats told the server each match's end.
  EXPECT_EQ(roads::countOf(readFile(serverLog), "reports the match over"), 4u) << readFile(serverLog);
}

TEST(OnlineMatchTest, AHostKilledMidMatchLeavesTheOtherTheWinOnce) {
  eng::test::Host folders;
  const std::string first = folders.writablePath() + "/first";
  const std::string second = folders.writablePath() + "/second";
  ASSERT_EQ(std::system(("mkdir -p '" + first + "' '" + second + "'").c_str()), 0);
  servertest::ServerProcess server;
  std::vector<std::string> flags = kShortTimings;
  flags.insert(flags.end(), {"--robot", "off"});
  ASSERT_TRUE(server.start(folders.writablePath() + "/server", flags));
  const std::vector<std::string> match = {"--variant", "classic"};
  HostRun killed = startHost(first, server.port(), match);
  HostRun survivor = startHost(second, server.port(), match);
  // Killed once its first hand is over: the match goes on (no classic match ends in one hand
  // without a gin of 50 and more, which the test then sees as a finished match below).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool handSeen = false;
  while (!handSeen && std::chrono::steady_clock::now() < limit) {
    handSeen = readFile(killed.outFile).find("\nhand 1:") != std::string::npos;
    if (!handSeen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  killed.child.signal(SIGKILL);
  const MatchReport dead = finish(killed);
  const MatchReport report = finish(survivor);
  ASSERT_TRUE(handSeen) << dead.out;
  if (dead.playerScore >= 0) GTEST_SKIP() << "the match ended before the kill:\n" << dead.out;
  ASSERT_EQ(report.status, 0) << describe(report);
  EXPECT_NE(report.err.find("OPPONENT_LEAVE_TABLE_RES"), std::string::npos) << describe(report);
  EXPECT_TRUE(report.won) << report.out;
  // The wager is won once.
  EXPECT_EQ(report.coinsAfter - report.coinsBefore, 500) << report.out;
  expectNoSecrets(report);
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace
