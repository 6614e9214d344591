#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// Who plays a robot seat.
enum class RobotMode {
  kServer,  // the server plays it: room variable "useServerBot" true, moves relayed as a person's
  kClient,  // the client plays it locally: "useServerBot" false, no moves exchanged
  kOff,     // no robot is ever seated; a player waits for a person
};

// Descriptors kept back from the connections for the rest of the server: the listener, the
// accounts database and its journal, the token file, the event loop and the standard streams.
constexpr int kDescriptorReserve = 64;

// Every choice of the development server, with its default. server/README.md lists them; each
// has a command-line flag of the same name (main.cpp).
struct ServerSettings {
  // TCP port on 127.0.0.1; 0 picks a free one.
  int port = 9933;
  // Folder of the accounts database (created when missing).
  std::string dataDir = "server-data";
  // The zone every login names.
  std::string zone = "GinRummy";
  // The account word: a registered user name is word + "." + Facebook id, its password the id
  // followed by the word.
  std::string accountWord = "velmorix";

  // Registered logins and sign-ups are accepted only for an (id, token) pair that the Facebook
  // stand-in issued ("id token" lines in tokenFile).
  bool checkTokens = true;
  std::string tokenFile = "fb-tokens";

  // Matchmaking: a player searching this long without a person found gets a robot.
  int robotAfterMs = 10000;
  RobotMode robotMode = RobotMode::kServer;
  // Pause before each move of a server robot.
  int robotThinkMs = 1000;
  // The robot's computer level, sent as "aiLevel": 0 easy, 1 medium, 2 hard.
  int aiLevel = 1;

  // Times sent with "pre_start_res" and "start_game_res".
  int countdownMs = 10000;
  int timeNewRoundMs = 5000;
  int timeNewGameMs = 10000;
  int playTurnMs = 15000;
  int firstPlayTurnMs = 20000;
  // Time-outs are sent this long after the client's own time has run out, so that a client
  // acting at its last moment is not also told it was late.
  int timeoutGraceMs = 2000;
  // A seat that has not confirmed this long after the countdown ended is taken off the table.
  int readyGraceMs = 3000;
  // Time-outs in a row after which a seat is removed ("maxNumOfMissedTurn").
  int maxMissedTurns = 3;
  // The next hand starts when both seats asked, or this long after the first asked.
  int newRoundWaitMs = 3000;
  // A rematch the other seat does not ask for within this time is given up: the asking seat
  // searches again.
  int rematchWaitMs = 15000;

  // Flood limit per connection: a sustained rate and a burst (token bucket). A client over it
  // is disconnected.
  int requestsPerSecond = 50;
  int requestBurst = 100;
  // Bytes waiting to be written to one client before it counts as not reading and is dropped.
  int64_t maxPendingWriteBytes = 8 * 1024 * 1024;
  // Bytes held for all connections together: the received part of unfinished frames and the
  // replies queued behind a write still in progress. The connection whose bytes would go past
  // it is closed.
  int bufferBudgetBytes = 256 * 1024 * 1024;
  // A frame must arrive whole within this time from its first byte, or the connection is
  // closed (a byte now and then would otherwise hold a partial frame open for good).
  int frameTimeoutMs = 10000;
  // Connections open at once; past it a new connection is closed at once. Lowered at the start
  // to the descriptor limit less kDescriptorReserve.
  int maxConnections = 10000;
  // User variables a user may hold, and their bytes (names and values: a string's length, 4
  // for an Int, 8 for a Double, 1 for a Bool). The game sets four of about 40 bytes.
  int maxUserVariables = 32;
  int maxUserVariableBytes = 8 * 1024;
  // How often the player counters are sent to everyone logged in, when they changed.
  int counterIntervalMs = 5000;
  // A connection that sends nothing for this long is closed (a client pings every 2 s while
  // logged in); 0 never closes one.
  int idleTimeoutMs = 60000;
  // Threads that run the connections' reads and writes; the game's state (logins, tables,
  // matchmaking, accounts) runs on one of them at a time.
  int ioThreads = 4;
  // Period of the server's timer (time-outs, robots, matchmaking).
  int tickMs = 20;
};

// Reads "--name value" flags over the defaults; false (with `error` set) for an unknown flag
// or a bad value. "--help" sets `help`.
bool parseSettings(const std::vector<std::string>& args, ServerSettings& settings,
                   bool& help, std::string& error);
// The flags with their defaults, for --help.
std::string settingsUsage();

}  // namespace server
