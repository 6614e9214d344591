/*
 * Reads the server's command line into a ServerSettings and prints the help text, both from one
 * table of flags. Each entry pairs a name with a function that parses text into a setting and one
 * that turns the setting back into text. parseSettings looks each argument up in the table and
 * lets the entry check and store the value; settingsUsage runs over the same table with a
 * default-constructed ServerSettings. A flag added to the table is therefore parsed and documented
 * at once.
 */
#include "server/ServerSettings.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace server {
namespace {

// One command-line flag; the name is held without its leading dashes, which the parser and the
// help text add.
struct Flag {
  const char* name;
  const char* help;
  // Sets the value from the text; false when it does not parse.
  std::function<bool(ServerSettings&, const std::string&)> set;
  std::function<std::string(const ServerSettings&)> show;
};

// Accepts a whole decimal number within lo..hi and leaves out untouched otherwise. With bounds
// 0..65535, "9933" gives 9933, "99x" fails because strtol stops at the x, and "70000" fails the
// range test. strtol clamps a number too large for a long to the nearest limit, so the range test
// also turns that away wherever the bounds are narrower than long.
bool toInt(const std::string& text, long lo, long hi, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < lo || value > hi) return false;
  out = value;
  return true;
}

// Builds a flag for an int setting, chosen by a pointer to member so that one pair of lambdas
// serves them all. The bounds must themselves fit an int, because the checked long is narrowed to
// one.
Flag intFlag(const char* name, const char* help, int ServerSettings::*field, long lo, long hi) {
  return {name, help,
          [field, lo, hi](ServerSettings& s, const std::string& text) {
            long v = 0;
            if (!toInt(text, lo, hi, v)) return false;
            s.*field = static_cast<int>(v);
            return true;
          },
          [field](const ServerSettings& s) { return std::to_string(s.*field); }};
}

// Builds a flag for a text setting; an empty value is refused and the setting keeps what it had.
Flag textFlag(const char* name, const char* help, std::string ServerSettings::*field) {
  return {name, help,
          [field](ServerSettings& s, const std::string& text) {
            if (text.empty()) return false;
            s.*field = text;
            return true;
          },
          [field](const ServerSettings& s) { return s.*field; }};
}

// These are the same words the robot flag accepts, so a default shown in the help can be typed
// back.
const char* robotModeName(RobotMode mode) {
  switch (mode) {
    case RobotMode::kServer: return "server";
    case RobotMode::kClient: return "client";
    case RobotMode::kOff: return "off";
  }
  return "?";
}

// The table is built on the first call and kept for the life of the program, so pointers to its
// entries stay valid. kDay is 86400000 ms, which fits the int fields it bounds.
const std::vector<Flag>& flags() {
  constexpr long kDay = 24L * 3600 * 1000;
  static const std::vector<Flag> all = {
      intFlag("port", "TCP port on 127.0.0.1 (0: a free one)", &ServerSettings::port, 0, 65535),
      textFlag("data", "folder of the accounts database", &ServerSettings::dataDir),
      textFlag("zone", "zone of every login", &ServerSettings::zone),
      textFlag("account-word", "word of registered names and passwords",
               &ServerSettings::accountWord),
      {"token-check", "on: registered logins need a token the Facebook stand-in issued",
       [](ServerSettings& s, const std::string& t) {
         // Anything but the two exact words is refused first; otherwise a mistyped "On" would
         // compare unequal to "on" and switch the token check off.
         if (t != "on" && t != "off") return false;
         s.checkTokens = t == "on";
         return true;
       },
       [](const ServerSettings& s) { return std::string(s.checkTokens ? "on" : "off"); }},
      textFlag("token-file", "file of issued \"id token\" lines", &ServerSettings::tokenFile),
      intFlag("robot-after-ms", "search time before a robot is seated",
              &ServerSettings::robotAfterMs, 0, kDay),
      {"robot", "who plays a robot: server, client or off",
       [](ServerSettings& s, const std::string& t) {
         if (t == "server") s.robotMode = RobotMode::kServer;
         else if (t == "client") s.robotMode = RobotMode::kClient;
         else if (t == "off") s.robotMode = RobotMode::kOff;
         else return false;
         return true;
       },
       [](const ServerSettings& s) { return std::string(robotModeName(s.robotMode)); }},
      intFlag("robot-think-ms", "pause before each robot move", &ServerSettings::robotThinkMs,
              0, 60000),
      intFlag("ai-level", "robot level 0..2 (\"aiLevel\")", &ServerSettings::aiLevel, 0, 2),
      intFlag("countdown-ms", "\"prestartCountDownTime\"", &ServerSettings::countdownMs, 0, kDay),
      intFlag("new-round-ms", "\"timeNewRound\"", &ServerSettings::timeNewRoundMs, 0, kDay),
      intFlag("new-game-ms", "\"timeNewGame\"", &ServerSettings::timeNewGameMs, 0, kDay),
      intFlag("turn-ms", "\"playTurnTime\"", &ServerSettings::playTurnMs, 1, kDay),
      intFlag("first-turn-ms", "\"firstPlayTurnTime\"", &ServerSettings::firstPlayTurnMs, 1,
              kDay),
      intFlag("timeout-grace-ms", "wait past a turn time before the time-out",
              &ServerSettings::timeoutGraceMs, 0, kDay),
      intFlag("ready-grace-ms", "wait past the countdown for a confirmation",
              &ServerSettings::readyGraceMs, 0, kDay),
      intFlag("max-missed-turns", "\"maxNumOfMissedTurn\"", &ServerSettings::maxMissedTurns, 1,
              100),
      intFlag("new-round-wait-ms", "next hand this long after the first request",
              &ServerSettings::newRoundWaitMs, 0, kDay),
      intFlag("rematch-wait-ms", "a rematch request waits this long for the other seat",
              &ServerSettings::rematchWaitMs, 0, kDay),
      intFlag("rate", "requests per second a connection may send", &ServerSettings::requestsPerSecond,
              1, 1000000),
      intFlag("burst", "requests a connection may send at once", &ServerSettings::requestBurst, 1,
              1000000),
      intFlag("counter-interval-ms", "player counters are sent this often when changed",
              &ServerSettings::counterIntervalMs, 100, kDay),
      intFlag("idle-timeout-ms", "a connection that sends nothing this long is closed (0: never)",
              &ServerSettings::idleTimeoutMs, 0, kDay),
      intFlag("buffer-budget", "bytes of unfinished frames and queued replies of all connections",
              &ServerSettings::bufferBudgetBytes, 1, INT_MAX),
      intFlag("frame-timeout-ms", "a frame must arrive whole this long after its first byte",
              &ServerSettings::frameTimeoutMs, 1, kDay),
      intFlag("max-connections", "connections open at once (lowered below the descriptor limit)",
              &ServerSettings::maxConnections, 1, INT_MAX),
      intFlag("max-user-vars", "user variables a user may hold", &ServerSettings::maxUserVariables,
              0, 1000000),
      intFlag("max-user-var-bytes", "bytes of a user's variables, names and values",
              &ServerSettings::maxUserVariableBytes, 0, INT_MAX),
      intFlag("io-threads", "threads that read and write the connections",
              &ServerSettings::ioThreads, 1, 64),
  };
  return all;
}

}  // namespace

// The arguments must not include the program name, which would be taken for an unknown flag. Flags
// apply from left to right, so a repeated one keeps its last value, and those before a bad one
// have already changed settings when this returns false. --help does not end the parsing: a later
// bad flag still makes the result false, with help set.
bool parseSettings(const std::vector<std::string>& args, ServerSettings& settings, bool& help,
                   std::string& error) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : flags()) {
      if (arg == std::string("--") + f.name) flag = &f;
    }
    if (!flag) {
      error = "unknown flag " + arg;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // The increment steps over the value, so the loop does not read it as a flag. The next
    // argument is the value whatever it looks like: "--port --help" is a bad port, not a request
    // for help.
    if (!flag->set(settings, args[++i])) {
      error = "bad value for " + arg + ": " + args[i];
      return false;
    }
  }
  return true;
}

std::string settingsUsage() {
  // The defaults shown come from the struct's own initialisers, so the help text follows a change
  // made there.
  ServerSettings defaults;
  std::ostringstream out;
  out << "ginrummy_server [flags]\n";
  for (const Flag& f : flags()) {
    out << "  --" << f.name << " VALUE   " << f.help << " (default " << f.show(defaults) << ")\n";
  }
  return out.str();
}

}  // namespace server
