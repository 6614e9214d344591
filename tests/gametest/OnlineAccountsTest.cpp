// Two registered players end to end: two hosts, each with its own data folder, sign in with
// Facebook as two people against the development server with its token check on; started
// again, signed in, they play online matches against each other (a match and its rematch, or
// a match one of them is killed in). The server's accounts then hold what each host kept of
// its own profile: coins, level and statistics.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/StatisticsRecords.h"
#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"
#include "tests/server/ServerProcess.h"

namespace {

struct Player {
  std::string fbId;
  std::string name;
  std::string dir;  // the host's data folder
};

// Short server timings, the token check on and no robot: the two hosts meet each other.
std::vector<std::string> serverFlags(const std::string& tokenFile) {
  return {"--token-check", "on", "--token-file", tokenFile, "--robot", "off",
          "--countdown-ms", "3000", "--new-round-ms", "500", "--new-game-ms", "1000",
          "--new-round-wait-ms", "500",
          // Long turns: the table counts them on its paced virtual clock, ahead of the server's.
          "--turn-ms", "60000", "--first-turn-ms", "60000"};
}

using roads::countOf;
using roads::HostRun;
using roads::readFile;
using roads::tail;

// The host with the player's data folder; its output in the folder's NAME.out and NAME.err.
HostRun startHost(const Player& player, const std::string& runName,
                  const std::vector<std::string>& args) {
  HostRun run;
  run.start(player.dir, args, runName);
  return run;
}

struct Finished {
  int status = -1;
  std::string out, err;
};

// Waits for the run's end (it is killed after ten minutes of real time).
Finished finish(HostRun& run) {
  const int status = run.finish(600);
  return {status, run.out, run.err};
}

// A match's result line as the host printed it.
struct Result {
  bool found = false;
  bool won = false;
  int coinsBefore = -1;
  int coinsAfter = -1;
};

// The result lines of every match, in order.
std::vector<Result> resultsOf(const std::string& out) {
  const std::regex line(
      R"(online match \d+: (player|opponent) won, score \d+ : \d+, \d+ hands, coins (\d+) -> (\d+), [\d.]+ s)");
  std::vector<Result> results;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    results.push_back({true, (*it)[1] == "player", std::stoi((*it)[2]), std::stoi((*it)[3])});
  }
  return results;
}

Result resultOf(const std::string& out) {
  const std::vector<Result> results = resultsOf(out);
  return results.empty() ? Result() : results.front();
}

// A profile as one side keeps it.
struct Profile {
  std::string name;
  double level = 0;
  int coins = -1;
  GameStatistics stats;
};

sqlite3* openReadOnly(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// The server's accounts by Facebook id.
std::map<std::string, Profile> serverAccounts(const std::string& path, std::string& error) {
  std::map<std::string, Profile> accounts;
  sqlite3* db = openReadOnly(path, error);
  if (!db) return accounts;
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT fb_id, display_name, level, chip, won, lost, gins, big_gins,"
                         " undercuts, high_score FROM accounts",
                         -1, &rows, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
  }
  while (rows && sqlite3_step(rows) == SQLITE_ROW) {
    Profile p;
    p.name = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    p.level = sqlite3_column_double(rows, 2);
    p.coins = sqlite3_column_int(rows, 3);
    p.stats.gamesWon = sqlite3_column_int(rows, 4);
    p.stats.gamesLost = sqlite3_column_int(rows, 5);
    p.stats.gins = sqlite3_column_int(rows, 6);
    p.stats.bigGins = sqlite3_column_int(rows, 7);
    p.stats.undercuts = sqlite3_column_int(rows, 8);
    p.stats.highScore = sqlite3_column_int(rows, 9);
    accounts[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] = p;
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return accounts;
}

// The registered player's profile in the host's own store after it exited.
Profile storedProfile(const std::string& dataDir, bool& registered, std::string& error) {
  Profile p;
  registered = false;
  sqlite3* db = openReadOnly(dataDir + "/ginrummy/store.sqlite", error);
  if (!db) return p;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &q, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return p;
  }
  auto value = [&](const char* key) {
    sqlite3_reset(q);
    sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW) return true;
    error += std::string("no \"") + key + "\" in the store; ";
    return false;
  };
  if (value("IsRegisterdUser")) registered = sqlite3_column_int(q, 0) != 0;
  if (value("RegisterdUserDisplayName")) {
    p.name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
  }
  if (value("RegisteredUserCoins")) p.coins = sqlite3_column_int(q, 0);
  if (value("RegisteredUserLevel")) p.level = sqlite3_column_double(q, 0);
  if (value("levelOnlineStats")) {
    const eng::Bytes bytes(sqlite3_column_blob(q, 0), static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    if (!decodeRecord(bytes, p.stats)) error += "the online statistics do not decode; ";
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return p;
}

// The issued tokens: the second word of each "id token" line.
std::vector<std::string> tokensIn(const std::string& path) {
  std::vector<std::string> tokens;
  std::istringstream lines(readFile(path));
  std::string id, token;
  while (lines >> id >> token) tokens.push_back(token);
  return tokens;
}

// Two players with their own data folders, signed in with Facebook as two people and signed
// up on a fresh server with its token check on.
class OnlineAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folders.writablePath();
    players = {{"100000000000011", "First Player", root + "/first"},
               {"100000000000022", "Second Player", root + "/second"}};
    for (const Player& p : players) {
      ASSERT_EQ(std::system(("mkdir -p '" + p.dir + "'").c_str()), 0);
    }
    tokenFile = root + "/fb-tokens";
    serverLog = root + "/server.log";
    ASSERT_TRUE(server.start(root + "/server", serverFlags(tokenFile), serverLog));
    address = "127.0.0.1:" + std::to_string(server.port());
    // Each signs in in real time; the server signs each up.
    std::vector<HostRun> signIns;
    for (const Player& p : players) {
      signIns.push_back(startHost(
          p, "sign-in",
          {"--script", GR_SOURCE_DIR "/tests/gametest/data/FacebookSignInScript.txt", "--server",
           address, "--facebook-token-file", tokenFile, "--facebook-user", p.fbId, p.name}));
    }
    for (size_t i = 0; i < players.size(); ++i) {
      const Finished f = finish(signIns[i]);
      hostLogs += f.out + f.err;
      ASSERT_EQ(f.status, 0) << players[i].name << "\n" << f.out << tail(f.err) << "\nserver:\n"
                             << tail(readFile(serverLog));
    }
    ASSERT_EQ(countOf(readFile(serverLog), "signed up a new account"), 2u) << readFile(serverLog);
  }

  // Started again, signed in: the online autoplay of the matches with the wager.
  HostRun startMatch(const Player& p, int wager, int matches = 1) {
    return startHost(p, "match",
                     {"--fast", "--landscape", "--autoplay-online", "--pace", "10", "--seconds",
                      "600", "--server", address, "--variant", "classic", "--wager",
                      std::to_string(wager), "--matches", std::to_string(matches)});
  }

  // The server took every profile upload and match end the hosts sent.
  static void expectNothingOfTheProfilesDropped(const std::string& log) {
    const std::regex dropped(R"((statistics|a sign-up|a match end)[^\n]*dropped)");
    std::smatch m;
    EXPECT_FALSE(std::regex_search(log, m, dropped)) << m.str(0) << "\n" << log;
  }

  // No issued token, Facebook id, password or access code in any log.
  void expectNoSecrets(const std::string& log) {
    const std::vector<std::string> tokens = tokensIn(tokenFile);
    ASSERT_EQ(tokens.size(), 2u) << "one sign-in each";
    std::vector<std::string> secrets = tokens;
    for (const Player& p : players) secrets.push_back(p.fbId);
    for (const char* word :
         {"velmorix", "password", "Password", "fbAccessToken", "accessCode", "\"ac\""}) {
      secrets.push_back(word);
    }
    for (const std::string& secret : secrets) {
      EXPECT_EQ(hostLogs.find(secret), std::string::npos) << "\"" << secret << "\" in a host's log";
      EXPECT_EQ(log.find(secret), std::string::npos) << "\"" << secret << "\" in the server's log";
    }
  }

  // Each player's account on the server, after it stopped, against the host's own store:
  // the same coins, level and statistics. The stored profiles, in the order of the players.
  std::vector<Profile> expectAccountsAsStored() {
    std::vector<Profile> storedProfiles;
    std::string error;
    accounts = serverAccounts(root + "/server/accounts.sqlite", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(accounts.size(), 2u);
    for (const Player& p : players) {
      SCOPED_TRACE(p.name);
      bool registered = false;
      const Profile stored = storedProfile(p.dir, registered, error);
      EXPECT_EQ(error, "");
      EXPECT_TRUE(registered);
      EXPECT_EQ(stored.name, p.name);
      storedProfiles.push_back(stored);
      const auto account = accounts.find(p.fbId);
      if (account == accounts.end()) {
        ADD_FAILURE() << "no account for " << p.name;
        continue;
      }
      const Profile& kept = account->second;
      std::printf("%s: coins %d, level %.3f, won %d, lost %d, gins %d, big gins %d, undercuts %d,"
                  " high score %d\n",
                  p.name.c_str(), kept.coins, kept.level, kept.stats.gamesWon,
                  kept.stats.gamesLost, kept.stats.gins, kept.stats.bigGins,
                  kept.stats.undercuts, kept.stats.highScore);
      EXPECT_EQ(kept.name, p.name);
      EXPECT_EQ(kept.coins, stored.coins);
      EXPECT_NEAR(kept.level, stored.level, 1e-4);
      EXPECT_EQ(kept.stats.gamesWon, stored.stats.gamesWon);
      EXPECT_EQ(kept.stats.gamesLost, stored.stats.gamesLost);
      EXPECT_EQ(kept.stats.gins, stored.stats.gins);
      EXPECT_EQ(kept.stats.bigGins, stored.stats.bigGins);
      EXPECT_EQ(kept.stats.undercuts, stored.stats.undercuts);
      EXPECT_EQ(kept.stats.highScore, stored.stats.highScore);
    }
    return storedProfiles;
  }

  eng::test::Host folders;
  std::map<std::string, Profile> accounts;  // by Facebook id, once read
  std::string root, tokenFile, serverLog, address;
  std::vector<Player> players;
  servertest::ServerProcess server;
  std::string hostLogs;
};

// A match and its rematch at 700.
TEST_F(OnlineAccountsTest, AMatchAndItsRematchEndInBothAccountsAsEachHostKeptThem) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<HostRun> matches;
  for (const Player& p : players) matches.push_back(startMatch(p, 700, 2));
  std::vector<Finished> runs;
  for (HostRun& run : matches) runs.push_back(finish(run));
  std::printf("two online matches between two registered players: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  for (size_t i = 0; i < players.size(); ++i) {
    hostLogs += runs[i].out + runs[i].err;
    ASSERT_EQ(runs[i].status, 0) << players[i].name << "\n" << runs[i].out << tail(runs[i].err);
  }
  EXPECT_EQ(server.stop(), 0);
  const std::string log = readFile(serverLog);
  EXPECT_EQ(countOf(log, "logged in as a registered player"), 4u) << log;
  EXPECT_EQ(countOf(log, "logged in as a guest"), 2u) << "only the first starts are guests:\n" << log;
  EXPECT_EQ(countOf(log, "reports the match over"), 4u) << log;

  const std::vector<Profile> stored = expectAccountsAsStored();
  ASSERT_EQ(stored.size(), 2u);
  std::vector<std::vector<Result>> results;
  for (size_t i = 0; i < players.size(); ++i) {
    SCOPED_TRACE(players[i].name);
    results.push_back(resultsOf(runs[i].out));
    const std::vector<Result>& r = results.back();
    ASSERT_EQ(r.size(), 2u) << runs[i].out;
    EXPECT_EQ(r[1].coinsBefore, r[0].coinsAfter) << runs[i].out;
    int won = 0;
    for (const Result& m : r) {
      EXPECT_EQ(m.coinsAfter - m.coinsBefore, m.won ? 700 : -700) << runs[i].out;
      won += m.won ? 1 : 0;
    }
    EXPECT_EQ(stored[i].coins, r[1].coinsAfter);
    // A new account's first two online matches, each won or lost once; the winner's
    // experience reached the account.
    EXPECT_EQ(stored[i].stats.gamesWon, won);
    EXPECT_EQ(stored[i].stats.gamesLost, 2 - won);
    if (won > 0) {
      EXPECT_GT(stored[i].level, 1.0);
    }
  }
  for (size_t m = 0; m < 2; ++m) {
    EXPECT_NE(results[0][m].won, results[1][m].won) << runs[0].out << runs[1].out;
  }

  // Each seat's last "cmd_game_over" carried the coins and results its account holds, and so
  // did its last profile upload.
  std::multiset<std::string> held;
  for (const auto& a : accounts) {
    held.insert("coins " + std::to_string(a.second.coins) + ", " +
                std::to_string(a.second.stats.gamesWon) + " won, " +
                std::to_string(a.second.stats.gamesLost) + " lost");
  }
  const std::regex reportLine(R"(\(user (\d+)\): (match end reported|profile stored) with (coins \d+, \d+ won, \d+ lost))");
  std::map<std::string, std::string> reported, lastUpload;  // by the server's user id
  for (auto it = std::sregex_iterator(log.begin(), log.end(), reportLine); it != std::sregex_iterator();
       ++it) {
    ((*it)[2] == "match end reported" ? reported : lastUpload)[(*it)[1]] = (*it)[3];
  }
  std::multiset<std::string> ends;
  for (const auto& r : reported) {
    ends.insert(r.second);
    EXPECT_EQ(lastUpload[r.first], r.second) << "user " << r.first << ":\n" << log;
  }
  EXPECT_EQ(ends, held) << log;

  expectNothingOfTheProfilesDropped(log);
  expectNoSecrets(log);
}

// One host is killed after its first hand: the other wins the wager through the opponent's
// leaving. The survivor's account holds its winnings; the killed player's account, once that
// player started again, holds what its store kept, the wager taken at the start.
TEST_F(OnlineAccountsTest, AHostKilledMidMatchLeavesBothAccountsAsEachHostKeptIt) {
  HostRun killed = startMatch(players[0], 600);
  HostRun survivor = startMatch(players[1], 600);
  // Killed once its first hand is over: the match goes on (no classic match ends in one hand
  // without a gin of 50 and more, which the test then sees as a finished match below).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool handSeen = false;
  while (!handSeen && std::chrono::steady_clock::now() < limit) {
    handSeen = readFile(killed.outFile).find("\nhand 1:") != std::string::npos;
    if (!handSeen) usleep(20000);
  }
  killed.child.signal(SIGKILL);
  const Finished dead = finish(killed);
  const Finished alive = finish(survivor);
  hostLogs += dead.out + dead.err + alive.out + alive.err;
  ASSERT_TRUE(handSeen) << dead.out;
  if (resultOf(dead.out).found) GTEST_SKIP() << "the match ended before the kill:\n" << dead.out;
  ASSERT_EQ(alive.status, 0) << alive.out << tail(alive.err);
  const Result won = resultOf(alive.out);
  ASSERT_TRUE(won.found) << alive.out;
  EXPECT_TRUE(won.won) << alive.out;
  EXPECT_EQ(won.coinsAfter - won.coinsBefore, 600) << alive.out;
  // The hand the killed player won last was uploaded before its experience was added, which
  // its store kept: the next start's login finds the device's level ahead of the account's and
  // uploads the device's profile.
  HostRun startedAgain = startHost(
      players[0], "again",
      {"--script", GR_SOURCE_DIR "/tests/gametest/data/StartAgainScript.txt", "--server", address});
  const Finished again = finish(startedAgain);
  hostLogs += again.out + again.err;
  ASSERT_EQ(again.status, 0) << again.out << tail(again.err);
  EXPECT_EQ(server.stop(), 0);
  const std::string log = readFile(serverLog);

  const std::vector<Profile> stored = expectAccountsAsStored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].coins, won.coinsAfter);
  std::smatch opening;
  const std::regex coinsAtStart(R"(online match 1: classic, wager 600, coins (\d+))");
  ASSERT_TRUE(std::regex_search(dead.out, opening, coinsAtStart)) << dead.out;
  EXPECT_EQ(stored[0].coins, std::stoi(opening[1]) - 600) << "the killed player's wager was taken";
  expectNothingOfTheProfilesDropped(log);
  expectNoSecrets(log);
}

}  // namespace
