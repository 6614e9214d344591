// One engine frame on a table-sized scene: about 300 nodes, 100 running actions, 50 timers.
#include <benchmark/benchmark.h>

#include "engine/Eng.h"
#include "engine/test/Host.h"

namespace {

constexpr int kPanels = 10;
constexpr int kNodesPerPanel = 30;  // 300 nodes
constexpr int kMovingNodes = 100;
constexpr int kTimers = 50;

void buildTable(eng::Scene* scene, int* timerRuns) {
  int made = 0;
  for (int p = 0; p < kPanels; ++p) {
    eng::Node* panel = eng::Node::create();
    panel->setContentSize(eng::Size(600, 100));
    panel->setPosition(20, 100.0f * static_cast<float>(p));
    scene->addChild(panel, p);
    // The panel itself counts as one of its 30 nodes, so 29 cards are added to each: 10 panels and
    // 290 cards make 300. The index made runs on across panels.
    for (int i = 0; i < kNodesPerPanel - 1; ++i, ++made) {
      eng::Node* card = eng::Node::create();
      card->setContentSize(eng::Size(60, 90));
      card->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
      card->setPosition(20.0f * static_cast<float>(i), 50);
      panel->addChild(card, i);
      // The first 100 cards move: all 87 of panels 0 to 2 and 13 of panel 3.
      if (made < kMovingNodes) {
        auto* there = eng::MoveBy::create(0.4f, eng::Vec2(30, 0));
        // Cancels the first move, so a card ends each 0.8 s round where it began and never drifts.
        auto* back = eng::MoveBy::create(0.4f, eng::Vec2(-30, 0));
        card->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::EaseOut::create(there, 1.5f), back, nullptr)));
      }
      if (made < kTimers) {
        // The callback keeps a copy of the pointer, so the counter must outlive every firing of
        // these timers.
        card->schedule([timerRuns](float) { ++*timerRuns; }, 0.25f, "tick");
      }
    }
  }
}

void BM_EngineFrameStep(benchmark::State& state) {
  eng::test::Host host;
  eng::Scene* scene = eng::Scene::create();
  int timerRuns = 0;
  buildTable(scene, &timerRuns);
  eng::Engine::getInstance()->runWithScene(scene);
  // This step runs before timing starts, which keeps the scene's first frame out of the
  // measurement.
  host.step();
  for (auto _ : state) {
    host.step();
  }
  benchmark::DoNotOptimize(timerRuns);
  state.counters["actions"] =
      static_cast<double>(eng::Engine::getInstance()->getActionManager()->getNumberOfRunningActions());
  state.counters["timers"] =
      static_cast<double>(eng::Engine::getInstance()->getScheduler()->getTimerCount());
}
BENCHMARK(BM_EngineFrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
