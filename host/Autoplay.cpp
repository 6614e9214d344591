#include "host/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/test/Ui.h"
#include "engine/ui/NodePath.h"
#include "gametest/PlayerBot.h"
#include "host/Script.h"

namespace {

// Virtual seconds a match may take when the run has no time limit: far beyond any match.
constexpr double kDefaultMatchSeconds = 24 * 3600.0;
// Frames between two redraws of the progress line on a terminal.
constexpr long kFramesPerProgress = 30;

// The whole text must be a number: "12x" stops at the x and is refused, and so is an empty text.
// `out` is written only on success, so a refused value leaves the default in place.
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
  // The range test is written as a negated "inside" because strtod also reads "nan", for which
  // both comparisons are false; testing for "outside" would let it through.
  if (end == text || *end != '\0' || !(value >= 0.0 && value <= 10.0)) return false;
  out = static_cast<float>(value);
  return true;
}

// On a terminal the progress line is rewritten in place; each result line replaces it.
bool progressShown = false;

// Clears the flag after erasing, so a second result line in a row carries no escape codes; output
// to a pipe, where no progress is drawn, stays plain text.
void printLine(const std::string& line) {
  std::printf("%s%s\n", progressShown ? "\r\033[K" : "", line.c_str());
  progressShown = false;
  std::fflush(stdout);  // a parent reading the lines sees each as it happens
}

// There is no newline to push the text out of a line-buffered stdout, hence the flush.
void printProgress(const std::string& line) {
  std::printf("\r\033[K%s", line.c_str());
  progressShown = true;
  std::fflush(stdout);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "hand-03.png" for the first match, "match2-hand-03.png" for later ones.
std::string pictureName(int match, const std::string& what) {
  return (match == 1 ? "" : "match" + std::to_string(match) + "-") + what + ".png";
}

}  // namespace

// Returns 0 for an option it does not know, with `i` unmoved, 1 when it took the option and its
// value, and -1 after printing an error. On 1, `i` stands on the value, so the caller's own
// increment reaches the next option.
int parseAutoplayOption(int argc, char** argv, int& i, AutoplayOptions& out) {
  const char* arg = argv[i];
  const bool known = std::strcmp(arg, "--variant") == 0 || std::strcmp(arg, "--level") == 0 ||
                     std::strcmp(arg, "--seed") == 0 || std::strcmp(arg, "--speed") == 0 ||
                     std::strcmp(arg, "--matches") == 0 || std::strcmp(arg, "--wager") == 0 ||
                     std::strcmp(arg, "--target") == 0;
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
  } else if (std::strcmp(arg, "--wager") == 0) {
    // Starts at 1 because 0 in the settings means "keep the popup's own"; leaving the option out
    // gives that.
    ok = parseInt(value, 1, 2147483647, out.match.wager);
  } else if (std::strcmp(arg, "--target") == 0) {
    ok = parseInt(value, 1, 100000, out.match.target);
  } else {
    // Only "--matches" is left here; a name added to `known` without its own branch would set the
    // match count.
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
  if (!launchHost(app, options)) return 2;
  eng::Engine* engine = eng::Engine::getInstance();
  const double dt = engine->getFrameInterval();
  const bool fast = options.fast;
  const bool terminal = isatty(fileno(stdout)) != 0;
  // The bot of the match in play, for the progress line drawn between frames.
  gametest::PlayerBot* playing = nullptr;
  long framesRun = 0;
  auto stepFrame = [&] {
    if (!fast) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    engine->step(dt);
    afterHostFrame(options);
    ++framesRun;
    if (terminal && playing && framesRun % kFramesPerProgress == 0) {
      printProgress("  hand " + std::to_string(playing->getHands().size() + 1) + " in play: " +
                    std::to_string(playing->getTapCount()) + " taps, " +
                    std::to_string(static_cast<int>(playing->getElapsedSeconds())) + " s");
    }
  };
  if (!waitForFirstScene(stepFrame)) return 2;
  gametest::applySettings(autoplay.match);
  if (!autoplay.screenshots.empty()) printLine("pictures go to " + autoplay.screenshots + "/");
  auto picture = [&](const std::string& name) {
    if (!autoplay.takeScreenshot) return true;
    std::string error;
    if (autoplay.takeScreenshot(name, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  };
  const double matchSeconds = options.seconds > 0 ? options.seconds : kDefaultMatchSeconds;
  gametest::MenuRoad road(stepFrame, dt);
  for (int match = 1; match <= autoplay.matches; ++match) {
    bool started = false;
    if (match == 1 && gametest::hasSavedMatch()) {
      printLine("match 1: resuming the saved match from the main menu");
      started = road.resume();
    } else {
      printLine("match " + std::to_string(match) + ": " +
                gametest::variantName(autoplay.match.variant) + ", level " +
                std::to_string(autoplay.match.level) + ", seed " +
                std::to_string(autoplay.match.seed) + ", from the main menu");
      started = road.startNew(autoplay.match);
    }
    if (!started) {
      std::fprintf(stderr, "match %d: %s\n", match, road.error().c_str());
      return 1;
    }
    gametest::PlayerBot::Options botOptions;
    botOptions.frameSeconds = dt;
    gametest::PlayerBot bot(stepFrame, botOptions);
    bool picturesOk = true;
    auto handPicture = [&](int number) {
      picturesOk = picture(pictureName(match, "hand-" + twoDigits(number))) && picturesOk;
    };
    // A scored hand's picture shows its reveal as soon as the points are in, before the match's
    // result and the score pad cover it; a drawn hand's, the table as the bot ends it.
    bot.onHandEndShown = [&](int number) {
      // With the animations off the last hand's score pad opens in the very frame its points
      // arrive: the picture is of the table beneath it.
      eng::Node* pad = bot.look().scorePad;
      if (pad) pad->setVisible(false);
      handPicture(number);
      if (pad) pad->setVisible(true);
    };
    bot.onHandOver = [&](const gametest::BotHandResult& r) {
      printLine(handResultText(r));
      if (r.drawn) handPicture(r.number);
    };
    playing = &bot;
    const gametest::PlayerBot::State state = bot.playMatch(matchSeconds);
    playing = nullptr;
    if (state != gametest::PlayerBot::State::kMatchOver) {
      if (progressShown) printLine("");
      std::fprintf(stderr, "match %d: %s\n", match, bot.getError().c_str());
      return 1;
    }
    if (!picture(pictureName(match, "score-pad")) || !picturesOk) return 1;
    const std::vector<gametest::BotHandResult>& hands = bot.getHands();
    const int player = hands.empty() ? 0 : hands.back().playerScore;
    const int opponent = hands.empty() ? 0 : hands.back().opponentScore;
    const char* winner = bot.getMatchWinner() == gametest::PlayerBot::kPlayerWon     ? "player won"
                         : bot.getMatchWinner() == gametest::PlayerBot::kComputerWon ? "computer won"
                                                                                     : "over";
    printLine("match " + std::to_string(match) + ": " + winner + ", score " +
              std::to_string(player) + " : " + std::to_string(opponent) + ", " +
              std::to_string(hands.size()) + " hands, " +
              std::to_string(static_cast<int>(bot.getElapsedSeconds())) + " s of play");
    // The score pad's close leads back to the main menu for the next match.
    if (match < autoplay.matches) {
      eng::test::Ui ui(stepFrame);
      eng::Node* pad = bot.look().scorePad;
      eng::Node* close = pad ? eng::ui::findChildByName(pad, "btnClose") : nullptr;
      if (!ui.tap(close, "the score pad's btnClose")) {
        std::fprintf(stderr, "match %d: %s\n", match, ui.lastError().c_str());
        return 1;
      }
    }
  }
  return 0;
}
