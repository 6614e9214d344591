// The main menu: the application's start-up until the menu is on screen, and one frame of the
// menu with its carousel at rest and while the carousel scrolls.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AppGlobal.h"
#include "app/GameApplication.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/Eng.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/test/Host.h"
#include "engine/ui/ListView.h"
#include "online/BaseGameServer.h"
#include "screens/MainMenu.h"
#include "screens/MainMenuLayer.h"

namespace {

void forgetCore() {
  GeneralFunction::destroyInstance();
  delete UserController::peekInstance();
  AppGlobal::destroyInstance();
  eng::KeyValueStore::closeInstance();
}

void useResources() {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setResourceRoot(GR_SOURCE_DIR);
}

// From the application's launch to the first frame that shows the main menu, on a fresh install
// (first-run defaults written) and on a later start.
void BM_StartUpToMainMenu(benchmark::State& state) {
  const bool firstRun = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<eng::test::Host>();
    forgetCore();
    useResources();
    if (!firstRun) {
      // A store that has seen a start already.
      AppGlobal::getInstance();
      eng::KeyValueStore::getInstance()->setBool(MainMenuLayer::kShowIntroKey, true);
      eng::KeyValueStore::getInstance()->flush();
      forgetCore();
    }
    eng::Engine::getInstance()->setView(nullptr);
    auto app = std::make_unique<GameApplication>();
    state.ResumeTiming();

    eng::launch(*app, eng::Size(640, 1136));
    host->step();
    benchmark::DoNotOptimize(AppGlobal::getMainMenuScene());

    state.PauseTiming();
    if (!AppGlobal::getMainMenuScene()) state.SkipWithError("no main menu on screen");
    app.reset();
    BaseGameServer::getInstance()->disconnectToServer();
    host.reset();
    forgetCore();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToMainMenu)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

class MenuOnScreen {
 public:
  MenuOnScreen() {
    forgetCore();
    useResources();
    eng::FileUtils::getInstance()->addSearchPath("res");
    eng::Engine* engine = eng::Engine::getInstance();
    engine->setView(eng::View::create("bench"));
    engine->getView()->setFrameSize(640, 1136);
    eng::KeyValueStore::getInstance()->setBool(MainMenuLayer::kShowIntroKey, true);
    scene = eng::Scene::create();
    engine->runWithScene(scene);
    host.step();
    menu = MainMenu::create();
    scene->addChild(menu);
    host.runFor(2.0);  // the opening scroll settles
  }
  ~MenuOnScreen() { forgetCore(); }

  void frame() {
    host.step();
    scene->visit();
  }
  eng::ui::ListView* list() const { return menu->getMainMenuLayer()->getListViewMenu(); }

  eng::test::Host host;
  eng::Scene* scene = nullptr;
  MainMenu* menu = nullptr;
};

// One frame of the menu at rest: timers, actions (flare, spinners, timeline) and the draw walk.
void BM_MainMenuFrameAtRest(benchmark::State& state) {
  MenuOnScreen screen;
  for (auto _ : state) screen.frame();
  state.counters["cards"] = static_cast<double>(screen.list()->getItems().size());
}
BENCHMARK(BM_MainMenuFrameAtRest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame while the carousel scrolls: every frame moves the content, so the scroll handler
// refocuses and shades the cards.
void BM_MainMenuFrameScrolling(benchmark::State& state) {
  MenuOnScreen screen;
  eng::ui::ListView* list = screen.list();
  long target = 10;
  for (auto _ : state) {
    if (!list->isAutoScrolling()) {
      target = target == 10 ? 38 : 10;
      list->scrollToItem(target, eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f), 3.0f);
    }
    screen.frame();
  }
}
BENCHMARK(BM_MainMenuFrameScrolling)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
