// A whole offline match against the computer, from the main menu, the player's side played by
// the bot through the UI, headless on the virtual clock with the animations off; and one frame of the full table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/Eng.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/core/View.h"
#include "engine/test/Host.h"
#include "gametest/MatchStart.h"
#include "gametest/PlayerBot.h"
#include "screens/MainMenu.h"

namespace {

constexpr double kMaxMatchSeconds = 1800.0;

// The application core on a fresh engine and store, as at the start of the process.
class TableRun {
 public:
  TableRun() {
    eng::setLogToStderr(false);
    forget();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(GR_SOURCE_DIR);
    files->addSearchPath("res");
    eng::Engine* engine = eng::Engine::getInstance();
    if (!engine->getView()) engine->setView(eng::View::create("bench"));
    engine->getView()->setFrameSize(640, 1136);
    engine->runWithScene(eng::Scene::create());
    host.step();
    AppGlobal::getInstance();
  }
  ~TableRun() { forget(); }

  static void forget() {
    GeneralFunction::destroyInstance();
    delete UserController::peekInstance();
    AppGlobal::destroyInstance();
    eng::KeyValueStore::closeInstance();
  }

  eng::test::Host host;
};

// From the main menu through the variant's popup to the table, as the player starts a match.
bool startFromMenu(TableRun& run, const gametest::MatchSettings& settings, benchmark::State& state) {
  eng::Engine::getInstance()->replaceScene(MainMenu::createScene());
  gametest::MenuRoad road([&run] { run.host.step(); }, gametest::PlayerBot::Options().frameSeconds);
  if (road.startNew(settings)) return true;
  state.SkipWithError(road.error().substr(0, 300).c_str());
  return false;
}

void BM_WholeOfflineMatch(benchmark::State& state) {
  unsigned seed = 1;
  int hands = 0;
  double virtualSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<TableRun>();
    gametest::MatchSettings settings;
    settings.variant = GModeClassic;
    settings.seed = seed++;
    gametest::applySettings(settings);
    state.ResumeTiming();

    if (!startFromMenu(*run, settings, state)) break;
    gametest::PlayerBot bot([&run] { run->host.step(); }, gametest::PlayerBot::Options());
    if (bot.playMatch(kMaxMatchSeconds) != gametest::PlayerBot::State::kMatchOver) {
      state.SkipWithError(bot.getError().substr(0, 300).c_str());
      break;
    }
    hands += static_cast<int>(bot.getHands().size());
    virtualSeconds += bot.getElapsedSeconds();

    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["hands"] = benchmark::Counter(hands, benchmark::Counter::kAvgIterations);
  state.counters["virtual_s"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeOfflineMatch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
      std::vector<double> s = v;
      std::sort(s.begin(), s.end());
      return s[s.size() / 2];
    })
    ->ReportAggregatesOnly(true);

// One frame of the table in the middle of a hand: the deal done, every card and panel on it,
// waiting for the player. The bot plays a few taps first, then stands still while frames run.
void BM_TableFrameStep(benchmark::State& state) {
  TableRun run;
  gametest::MatchSettings settings;
  settings.seed = 7;
  gametest::applySettings(settings);
  if (!startFromMenu(run, settings, state)) return;
  gametest::PlayerBot bot([&run] { run.host.step(); }, gametest::PlayerBot::Options());
  while (bot.getTapCount() < 6 && bot.getState() == gametest::PlayerBot::State::kPlaying &&
         bot.getElapsedSeconds() < 120.0) {
    bot.step();
    if (!bot.lastStepTapped()) bot.runFrame();
  }
  if (bot.getState() != gametest::PlayerBot::State::kPlaying || bot.getTapCount() < 6) {
    state.SkipWithError("the table did not reach its turns");
    return;
  }
  for (auto _ : state) {
    run.host.step();
  }
}
BENCHMARK(BM_TableFrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
