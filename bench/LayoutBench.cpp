// Building a screen from its layout file: a 200-node layout should take well under 2 ms.
#include <benchmark/benchmark.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/core/Object.h"
#include "engine/test/Host.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/WidgetCallbackProvider.h"

namespace {

// A screen root that answers every callback name with one handler.
class BenchScreen : public eng::Layer, public eng::ui::WidgetCallbackProvider {
 public:
  // The name is ignored, so no callback lookup comes back empty. The handler holds this and must
  // not be called once the screen is gone.
  eng::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string&) override {
    return [this](eng::Object*) { ++clicks; };
  }
  int clicks = 0;
};

void BM_BuildLayout200(benchmark::State& state) {
  eng::test::Host host;
  eng::FileUtils::getInstance()->setResourceRoot(GR_SOURCE_DIR);
  // A relative search path is joined to the resource root, so Bench200.csb is looked for in the
  // root first and then in tests/engine/data below it.
  eng::FileUtils::getInstance()->addSearchPath("tests/engine/data");
  auto* loader = eng::ui::LayoutLoader::getInstance();
  // The function itself is passed, not a reader, and it is registered before the first createNode
  // call.
  loader->registerReader("BenchScreenReader", eng::ui::NodeReaderOf<BenchScreen>::getInstance);
  for (auto _ : state) {
    eng::Node* root = loader->createNode("Bench200.csb");
    if (!root) {
      // SkipWithError only records the failure; the break is what leaves the loop.
      state.SkipWithError("Bench200.csb did not build");
      break;
    }
    benchmark::DoNotOptimize(root);
    // Clearing inside the timed loop adds the cost of destroying the tree to the result and stops
    // trees piling up between iterations.
    eng::AutoreleasePool::getInstance()->clear();  // the frame's end frees the tree
  }
  loader->reset();
}
BENCHMARK(BM_BuildLayout200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times the timeline of the same layout file separately from its node tree.
void BM_BuildTimeline(benchmark::State& state) {
  eng::test::Host host;
  eng::FileUtils::getInstance()->setResourceRoot(GR_SOURCE_DIR);
  eng::FileUtils::getInstance()->addSearchPath("tests/engine/data");
  auto* loader = eng::ui::LayoutLoader::getInstance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loader->createTimeline("Bench200.csb"));
    eng::AutoreleasePool::getInstance()->clear();
  }
}
BENCHMARK(BM_BuildTimeline)->Unit(benchmark::kMicrosecond);

}  // namespace
