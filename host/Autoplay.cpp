#include "host/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/core/Engine.h"
#include "gametest/PlayerBot.h"

namespace {

// Frames the application may take to show its first screen.
constexpr int kMaxFramesToFirstScene = 600;
// Virtual seconds a match may take when the run has no time limit: far beyond any match.
constexpr double kDefaultMatchSeconds = 24 * 3600.0;

bool parseInt(const char* text, int lowest, int highest, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < lowest || value > highest) return false;
  out = static_cast<int>(value);
  return true;
}

bool parseSpeed(const char* text, float& out) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0.0 && value <= 10.0)) return false;
  out = static_cast<float>(value);
  return true;
}

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);  // a parent reading the lines sees each as it happens
}

}  // namespace

int parseAutoplayOption(int argc, char** argv, int& i, AutoplayOptions& out) {
  const char* arg = argv[i];
  const bool known = std::strcmp(arg, "--variant") == 0 || std::strcmp(arg, "--level") == 0 ||
                     std::strcmp(arg, "--seed") == 0 || std::strcmp(arg, "--speed") == 0 ||
                     std::strcmp(arg, "--matches") == 0;
  if (!known) return 0;
  if (i + 1 >= argc) {
    std::fprintf(stderr, "%s needs a value\n", arg);
    return -1;
  }
  const char* value = argv[++i];
  int number = 0;
  bool ok = true;
  if (std::strcmp(arg, "--variant") == 0) {
    ok = gametest::parseVariant(value, out.match.variant);
  } else if (std::strcmp(arg, "--level") == 0) {
    ok = parseInt(value, 0, 2, out.match.level);
  } else if (std::strcmp(arg, "--seed") == 0) {
    ok = parseInt(value, 0, 2147483647, number);
    out.match.seed = static_cast<unsigned>(number);
  } else if (std::strcmp(arg, "--speed") == 0) {
    ok = parseSpeed(value, out.match.animationSpeed);
  } else {
    ok = parseInt(value, 1, 100000, out.matches);
  }
  if (!ok) {
    std::fprintf(stderr, "%s: bad value \"%s\"\n", arg, value);
    return -1;
  }
  return 1;
}

int runAutoplayHost(eng::Application& app, const eng::RunOptions& options,
                    const AutoplayOptions& autoplay) {
  if (options.fast) eng::Clock::setVirtual(true);
  if (!eng::launch(app, options.frameSize)) {
    std::fprintf(stderr, "the application did not launch\n");
    return 2;
  }
  eng::Engine* engine = eng::Engine::getInstance();
  const double dt = engine->getFrameInterval();
  const bool fast = options.fast;
  auto stepFrame = [engine, dt, fast] {
    if (!fast) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    engine->step(dt);
  };
  for (int i = 0; i < kMaxFramesToFirstScene && !engine->getRunningScene(); ++i) stepFrame();
  if (!engine->getRunningScene()) {
    std::fprintf(stderr, "no scene is running after %d frames\n", kMaxFramesToFirstScene);
    return 2;
  }
  gametest::applySettings(autoplay.match);
  const double matchSeconds = options.seconds > 0 ? options.seconds : kDefaultMatchSeconds;
  for (int match = 1; match <= autoplay.matches; ++match) {
    if (match == 1 && gametest::hasSavedMatch()) {
      printLine("match 1: resuming the saved match");
      gametest::resumeOfflineMatch();
    } else {
      printLine("match " + std::to_string(match) + ": " +
                gametest::variantName(autoplay.match.variant) + ", level " +
                std::to_string(autoplay.match.level) + ", seed " +
                std::to_string(autoplay.match.seed));
      gametest::startOfflineMatch(autoplay.match.variant);
    }
    gametest::PlayerBot::Options botOptions;
    botOptions.frameSeconds = dt;
    gametest::PlayerBot bot(stepFrame, botOptions);
    bot.onHandOver = [](const gametest::BotHandResult& r) { printLine(handResultText(r)); };
    if (bot.playMatch(matchSeconds) != gametest::PlayerBot::State::kMatchOver) {
      std::fprintf(stderr, "match %d: %s\n", match, bot.getError().c_str());
      return 1;
    }
    const std::vector<gametest::BotHandResult>& hands = bot.getHands();
    const int player = hands.empty() ? 0 : hands.back().playerScore;
    const int opponent = hands.empty() ? 0 : hands.back().opponentScore;
    const char* winner = bot.getMatchWinner() == gametest::PlayerBot::kPlayerWon     ? "player won"
                         : bot.getMatchWinner() == gametest::PlayerBot::kComputerWon ? "computer won"
                                                                                     : "over";
    printLine("match " + std::to_string(match) + ": " + winner + ", score " +
              std::to_string(player) + " : " + std::to_string(opponent) + ", " +
              std::to_string(hands.size()) + " hands, " +
              std::to_string(bot.getElapsedSeconds()) + " s");
  }
  return 0;
}
