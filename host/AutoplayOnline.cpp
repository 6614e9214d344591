#include "host/AutoplayOnline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "app/UserController.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/test/Ui.h"
#include "gametest/MatchStart.h"
#include "gametest/PlayerBot.h"
#include "host/Script.h"
#include "online/BaseGameServer.h"

namespace {

using Steady = std::chrono::steady_clock;

// Real seconds for the login, for an opponent to be found and for the match to start.
constexpr double kConnectSeconds = 20.0;
constexpr double kOpponentSeconds = 60.0;
constexpr double kStartSeconds = 30.0;
// Virtual seconds a match may take when the run has no time limit.
constexpr double kDefaultMatchSeconds = 3600.0;
// Virtual seconds the menu's carousel takes to bring a tapped card to the centre, and the
// popups to open.
constexpr double kCarouselSeconds = 1.5;
constexpr double kPopupSeconds = 0.5;
// Virtual seconds before the bot taps again where a tap showed no change.
constexpr double kRetrySeconds = 1.0;
// Virtual seconds after the match's end for its payment and the server's answers.
constexpr double kSettleSeconds = 2.0;

struct VariantButtons {
  GMode variant;
  const char* card;
  const char* online;
  const char* popup;
};
constexpr VariantButtons kButtons[] = {
    {GModeClassic, "CardClassic", "btnPlayClassic", "btnCreateClassic"},
    {GModeStraight, "CardStraight", "btnPlayStraight", "btnCreateStraight"},
    {GModeOklahoma, "CardOklahoma", "btnPlayOklahoma", "btnCreateOklahoma"},
    {GModeHollywood, "CardHollywood", "btnPlayHollywood", "btnCreateHollywood"},
};

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);  // a parent reading the lines sees each as it happens
}

int fail(const std::string& why) {
  std::fprintf(stderr, "online autoplay: %s\n", why.c_str());
  return 1;
}

// Runs the frames: on the fast clock as fast as the pace allows (never more virtual seconds
// than `pace` per real second since the start), else one frame per frame interval.
class FramePacer {
 public:
  FramePacer(double dt, const eng::RunOptions& options, double pace)
      : dt(dt), options(options), fast(options.fast), pace(pace), start(Steady::now()) {}

  void step() {
    eng::Engine::getInstance()->step(dt);
    afterHostFrame(options);
    virtualSeconds += dt;
    if (!fast) {
      std::this_thread::sleep_for(std::chrono::duration<double>(dt));
      return;
    }
    const double ahead = virtualSeconds / pace - realSeconds();
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
  }
  double realSeconds() const { return std::chrono::duration<double>(Steady::now() - start).count(); }
  double elapsedVirtual() const { return virtualSeconds; }

  // Frames until `done` holds; false after `realLimit` real seconds.
  bool until(const std::function<bool()>& done, double realLimit) {
    const double end = realSeconds() + realLimit;
    while (!done()) {
      if (realSeconds() > end) return false;
      step();
    }
    return true;
  }
  void wait(double virtualLimit) {
    const double end = virtualSeconds + virtualLimit;
    while (virtualSeconds < end) step();
  }

 private:
  double dt;
  const eng::RunOptions& options;  // the window's frame and the run's stop, after each frame
  bool fast;
  double pace;
  Steady::time_point start;
  double virtualSeconds = 0;
};

// The hands of an online match as the screen shows them. The online reveal has no continue
// (the next hand follows by itself), so a hand's end is seen either by the bot (a drawn hand,
// the match's last hand on its result panel) or as the table's score labels changing at the
// next deal; a hand counts once, whichever way it was seen first.
class HandLines {
 public:
  void seenScores(int player, int opponent) {
    if (player == playerScore && opponent == opponentScore) return;
    std::string text = "hand " + std::to_string(++count) + ": ";
    if (player - playerScore > 0) text += "player +" + std::to_string(player - playerScore) + ", ";
    if (opponent - opponentScore > 0) text += "opponent +" + std::to_string(opponent - opponentScore) + ", ";
    playerScore = player;
    opponentScore = opponent;
    printLine(text + "score " + std::to_string(player) + " : " + std::to_string(opponent));
  }
  void seenDrawnHand() {
    printLine("hand " + std::to_string(++count) + ": drawn, score " + std::to_string(playerScore) +
              " : " + std::to_string(opponentScore));
  }
  // The table's labels, when a table with them shows.
  void look(const eng::test::Ui& ui) {
    int player = 0;
    int opponent = 0;
    if (readInt(ui.text("labelPlayerScore"), player) && readInt(ui.text("labelPhoneScore"), opponent)) {
      seenScores(player, opponent);
    }
  }
  int hands() const { return count; }
  int player() const { return playerScore; }
  int opponent() const { return opponentScore; }

 private:
  static bool readInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return false;
    out = static_cast<int>(value);
    return true;
  }
  int count = 0;
  int playerScore = 0;
  int opponentScore = 0;
};

bool parsePositive(const char* text, double highest, double& out) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value > 0.0 && value <= highest)) return false;
  out = value;
  return true;
}

// Opens the variant's online search from the main menu as a user does; "" or what failed.
std::string openOnlineSearch(eng::test::Ui& ui, FramePacer& pacer, const OnlineAutoplayOptions& o) {
  const VariantButtons* buttons = nullptr;
  for (const VariantButtons& b : kButtons) {
    if (b.variant == o.variant) buttons = &b;
  }
  if (!buttons) return "no menu card for the variant";
  // The first start shows the introduction over the menu.
  if (ui.isVisible("IntroLayer.btnDone") && !ui.tap("IntroLayer.btnDone")) return ui.lastError();
  const std::string card = std::string("ListViewMenu.") + buttons->card + "[4]";
  // Only the centred card's buttons take taps, and a tap on a card beside the centre brings it
  // there: from the first card (centred at the start) on to the variant's, one card at a time.
  for (const VariantButtons* step = kButtons + 1; step <= buttons; ++step) {
    if (!ui.tapOn(std::string("ListViewMenu.") + step->card + "[4].PanelWrap")) return ui.lastError();
    pacer.wait(kCarouselSeconds);
  }
  if (o.wager <= 0) {
    if (!ui.tap(card + "." + buttons->online)) return ui.lastError();
    return "";
  }
  if (!ui.tap(card + "." + buttons->popup)) return ui.lastError();
  pacer.wait(kPopupSeconds);
  // The field shows the stored wager, which the typed one replaces.
  const std::string refused = gametest::typeWager(ui, o.wager);
  if (!refused.empty()) return refused;
  if (!ui.tap("GameModeLayer.btnPlayOnline")) return ui.lastError();
  return "";
}

}  // namespace

int parseOnlineAutoplayOption(int argc, char** argv, int& i, OnlineAutoplayOptions& out) {
  const char* arg = argv[i];
  if (std::strcmp(arg, "--stay-for-rematch") == 0) {
    out.stayForRematch = true;
    return 1;
  }
  if (std::strcmp(arg, "--pace") != 0) return 0;
  if (i + 1 >= argc) {
    std::fprintf(stderr, "%s needs a value\n", arg);
    return -1;
  }
  const char* value = argv[++i];
  if (!parsePositive(value, 1000.0, out.pace)) {
    std::fprintf(stderr, "%s: bad value \"%s\"\n", arg, value);
    return -1;
  }
  return 1;
}

int runOnlineAutoplayHost(eng::Application& app, const eng::RunOptions& options,
                          const OnlineAutoplayOptions& autoplay) {
  if (!launchHost(app, options)) return 2;
  eng::Engine* engine = eng::Engine::getInstance();
  const double dt = engine->getFrameInterval();
  FramePacer pacer(dt, options, autoplay.pace);
  auto stepFrame = [&pacer] { pacer.step(); };
  if (!waitForFirstScene(stepFrame)) return 2;
  gametest::MatchSettings settings;
  settings.variant = autoplay.variant;
  gametest::applySettings(settings);
  eng::test::Ui ui(stepFrame);
  BaseGameServer* server = BaseGameServer::getInstance();
  const double matchSeconds = options.seconds > 0 ? options.seconds : kDefaultMatchSeconds;

  // The server sent the player back to the search: after the last match, the opponent left.
  bool searchingAgain = false;
  eng::EventDispatcher* events = engine->getEventDispatcher();
  eng::CustomListener* searchListener = eng::CustomListener::create(
      "make_new_search_res", [&searchingAgain](eng::CustomEvent*) { searchingAgain = true; });
  events->addListenerWithFixedPriority(searchListener, 1);
  struct RemoveListener {
    eng::EventDispatcher* events;
    eng::CustomListener* listener;
    ~RemoveListener() { events->removeListener(listener); }
  } removeListener{events, searchListener};

  for (int match = 1; match <= autoplay.matches; ++match) {
    // The menu's online buttons need the login; the menu shows meanwhile.
    if (!pacer.until([&] { return server->isConnectionAlive() && engine->getRunningScene(); },
                     kConnectSeconds)) {
      return fail("no login to the game server within " + std::to_string(kConnectSeconds) + " s");
    }
    pacer.wait(kCarouselSeconds);
    const int coinsBefore = UserController::getMainUserCoins();
    printLine("online match " + std::to_string(match) + ": " + gametest::variantName(autoplay.variant) +
              (autoplay.wager > 0 ? ", wager " + std::to_string(autoplay.wager) : "") + ", coins " +
              std::to_string(coinsBefore));
    const double searchStart = pacer.realSeconds();
    // The last match's result panel brought its popup back, which asks for the rematch.
    const bool rematch = match > 1 && ui.find("PanelWaitOpponent");
    if (rematch) {
      printLine("online match " + std::to_string(match) + ": the rematch");
    } else if (std::string error = openOnlineSearch(ui, pacer, autoplay); !error.empty()) {
      return fail("opening the online search: " + error);
    }
    if (!pacer.until([&] { return ui.isVisible("btnReady"); }, kOpponentSeconds)) {
      return fail("no opponent found within " + std::to_string(kOpponentSeconds) + " s");
    }
    printLine("opponent found: " + ui.text("PanelAvatarProfile2.TextName") + " after " +
              std::to_string(pacer.realSeconds() - searchStart) + " s");
    if (!ui.tap("btnReady")) return fail("Ready: " + ui.lastError());

    gametest::PlayerBot::Options botOptions;
    botOptions.frameSeconds = dt;
    // A card's first tap only raises it (the bot sees no change and taps again to throw it):
    // a short retry keeps each discard from waiting the default retry time.
    botOptions.retrySeconds = kRetrySeconds;
    gametest::PlayerBot bot(stepFrame, botOptions);
    if (!pacer.until([&] { return bot.look().table != nullptr; }, kStartSeconds)) {
      return fail("the match did not start within " + std::to_string(kStartSeconds) + " s of Ready");
    }
    const double matchStart = pacer.realSeconds();
    searchingAgain = false;
    HandLines lines;
    bot.onHandOver = [&lines](const gametest::BotHandResult& r) {
      if (r.drawn) {
        lines.seenDrawnHand();
      } else {
        lines.seenScores(r.playerScore, r.opponentScore);
      }
    };
    // Online, the result panel's close brings the matchmaking popup back for a rematch (not
    // the score pad of an offline match): the match is over once the winner showed and the
    // popup is there. The popup's Leave then takes the player back to the menu.
    const double matchEnd = pacer.elapsedVirtual() + matchSeconds;
    gametest::PlayerBot::State state = gametest::PlayerBot::State::kPlaying;
    while (state == gametest::PlayerBot::State::kPlaying) {
      if (bot.getMatchWinner() != 0 && ui.find("PanelWaitOpponent") && ui.isVisible("btnLeave")) break;
      if (pacer.elapsedVirtual() > matchEnd) return fail("no match end within the time limit");
      state = bot.step();
      if (!bot.lastStepTapped()) bot.runFrame();
      if (bot.getMatchWinner() == 0) lines.look(ui);
    }
    if (state == gametest::PlayerBot::State::kFailed) {
      return fail("match " + std::to_string(match) + ": " + bot.getError());
    }
    pacer.wait(kSettleSeconds);
    const int player = lines.player();
    const int opponent = lines.opponent();
    const char* winner = bot.getMatchWinner() == gametest::PlayerBot::kPlayerWon     ? "player won"
                         : bot.getMatchWinner() == gametest::PlayerBot::kComputerWon ? "opponent won"
                                                                                     : "over";
    const int coinsAfter = UserController::getMainUserCoins();
    printLine("online match " + std::to_string(match) + ": " + winner + ", score " +
              std::to_string(player) + " : " + std::to_string(opponent) + ", " +
              std::to_string(lines.hands()) + " hands, coins " + std::to_string(coinsBefore) +
              " -> " + std::to_string(coinsAfter) + ", " +
              std::to_string(pacer.realSeconds() - matchStart) + " s");
    if (match < autoplay.matches) continue;
    if (autoplay.stayForRematch) {
      // The popup asked for the rematch; the opponent leaving sends the search on (the answer
      // may have come while the match's end settled).
      const bool seen = pacer.until([&] { return searchingAgain; }, kOpponentSeconds);
      if (!seen) return fail("the opponent did not leave the rematch within " +
                             std::to_string(kOpponentSeconds) + " s");
      printLine("the opponent left: searching again");
    }
    // Leave is locked while the rematch's countdown runs: the disconnect below leaves then.
    if (ui.isVisible("btnLeave")) ui.tap("btnLeave");
    pacer.wait(kSettleSeconds);
  }
  server->disconnectToServer();
  return 0;
}
