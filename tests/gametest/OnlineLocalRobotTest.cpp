// A whole online match against a robot that the host plays itself: the development server seats
// a robot without asking to play it ("--robot client"), the host's --autoplay-online plays the
// match through the menu, the matchmaking popup and the table, and the server only hears the
// match's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"
#include "tests/server/ServerProcess.h"

namespace {

// Short server timings; the turn times are long since the table counts them on its paced
// virtual clock.
const std::vector<std::string> kServerFlags = {
    "--token-check", "off", "--robot", "client", "--robot-after-ms", "300",
    "--countdown-ms", "3000", "--new-round-ms", "500", "--new-game-ms", "1000",
    "--turn-ms", "60000", "--first-turn-ms", "60000"};

using roads::readFile;
using roads::tail;

TEST(OnlineLocalRobotTest, OneHostPlaysAWholeMatchAgainstTheRobotItPlaysItself) {
  eng::test::Host folders;
  const std::string serverLog = folders.writablePath() + "/server.log";
  servertest::ServerProcess server;
  ASSERT_TRUE(server.start(folders.writablePath() + "/server", kServerFlags, serverLog));
  const auto start = std::chrono::steady_clock::now();
  roads::HostRun run;
  run.start(folders.writablePath(),
            {"--fast", "--landscape", "--autoplay-online", "--pace", "20", "--seconds", "1200",
             "--server", "127.0.0.1:" + std::to_string(server.port()), "--variant", "classic"});
  // Killed if it has not ended in ten minutes of real time.
  const int status = run.finish(600);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string out = run.out;
  const std::string err = run.err;
  EXPECT_EQ(server.stop(), 0);
  const std::string log = readFile(serverLog);
  std::printf("one online match against the robot the host plays: %.1f s\n", seconds);
  const std::string context = out + "\n--- host stderr tail:\n" + tail(err, 3000) +
                              "\n--- server log tail:\n" + tail(log, 3000);
  ASSERT_EQ(status, 0) << context;

  // The host's lines: the robot found, hands, the result repeating the last hand's score, the
  // wager won or lost.
  EXPECT_NE(out.find("opponent found: "), std::string::npos) << context;
  std::vector<std::string> hands;
  std::vector<std::string> result;  // the result line's groups
  std::istringstream lines(out);
  const std::regex resultLine(
      R"(online match 1: (player|opponent) won, score (\d+) : (\d+), \d+ hands, coins (\d+) -> (\d+),.*)");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("hand ", 0) == 0) hands.push_back(line);
    std::smatch m;
    if (std::regex_match(line, m, resultLine)) result.assign(m.begin() + 1, m.end());
  }
  ASSERT_EQ(result.size(), 5u) << context;
  ASSERT_FALSE(hands.empty()) << context;
  const bool won = result[0] == "player";
  const int player = std::stoi(result[1]);
  const int opponent = std::stoi(result[2]);
  const int coinsBefore = std::stoi(result[3]);
  const int coinsAfter = std::stoi(result[4]);
  EXPECT_NE(hands.back().find("score " + std::to_string(player) + " : " + std::to_string(opponent)),
            std::string::npos)
      << context;
  EXPECT_EQ(won, player > opponent) << context;
  EXPECT_GE(std::max(player, opponent), 50) << "the classic card's stored target\n" << context;
  EXPECT_EQ(coinsAfter - coinsBefore, won ? 500 : -500) << context;

  // The server seated a robot for the client to play, heard no move of the match (a move at
  // such a table is logged as dropped), and took the match's end with the coins after it.
  EXPECT_NE(log.find("opened (robot played by the client)"), std::string::npos) << context;
  EXPECT_EQ(log.find("with no hand being played; dropped"), std::string::npos) << context;
  EXPECT_NE(log.find("reports the match over"), std::string::npos) << context;
  EXPECT_NE(log.find("match end reported with coins " + std::to_string(coinsAfter) + ","),
            std::string::npos)
      << context;
  EXPECT_EQ(log.find("while it goes on; dropped"), std::string::npos) << context;

  // No secret of the login in any log: the account word (passwords are made of it), passwords,
  // tokens, access codes.
  for (const std::string* text : {&out, &err, &log}) {
    for (const char* secret : {"velmorix", "password", "Password", "accessCode", "\"ac\"",
                               "fbAccessToken"}) {
      EXPECT_EQ(text->find(secret), std::string::npos)
          << "\"" << secret << "\" in " << (text == &log ? "the server's log" : "the host's log");
    }
  }
  for (const std::string* text : {&out, &err}) {
    EXPECT_EQ(text->find("token"), std::string::npos);
    EXPECT_EQ(text->find("Token"), std::string::npos);
  }
}

}  // namespace
