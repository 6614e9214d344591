/*
 * Starts an application and drives its frame loop. A launch must succeed before run fetches the
 * engine; each pass then checks the stop conditions, picks a time step, steps the engine and
 * updates the statistics. A file-level pointer tracks the latest application constructed.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"

namespace eng {
namespace {
Application* gApplication = nullptr;
}  // namespace

Application::Application() { gApplication = this; }

Application::~Application() {
  // A newer application may have taken over the pointer; destroying an older one must not clear
  // it.
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

bool launch(Application& app, const Size& frameSize) {
  View::setDefaultFrameSize(frameSize);
  app.initContextAttributes();
  if (!app.applicationDidFinishLaunching()) {
    log("Application: launch refused by the application");
    return false;
  }
  return true;
}

RunStats run(Application& app, const RunOptions& options) {
  using SteadyClock = std::chrono::steady_clock;
  RunStats stats;
  if (options.fast) Clock::setVirtual(true);
  stats.launched = launch(app, options.frameSize);
  if (!stats.launched) return stats;

  Engine* engine = Engine::getInstance();
  double stepSeconds = 0.0;
  SteadyClock::time_point last = SteadyClock::now();
  SteadyClock::time_point nextFrame = last;
  while (true) {
    // The tolerance absorbs rounding in the summed steps, which could otherwise cause an extra,
    // near-zero frame.
    if (options.seconds >= 0.0 && stats.seconds >= options.seconds - 1e-9) break;
    if (options.shouldStop && options.shouldStop()) break;
    if (engine->isEndRequested()) break;
    double interval = engine->getFrameInterval();
    double dt;
    if (options.fast) {
      dt = interval;
      // Shortens the last step to land on the limit: 0.05 s at a 0.02 s interval gives 0.02, 0.02,
      // 0.01.
      if (options.seconds >= 0.0) dt = std::min(dt, options.seconds - stats.seconds);
    } else {
      // Advances from the previous deadline, not from now, so small sleep overruns do not add up.
      nextFrame += std::chrono::duration_cast<SteadyClock::duration>(
          std::chrono::duration<double>(interval));
      SteadyClock::time_point now = SteadyClock::now();
      if (nextFrame > now) {
        std::this_thread::sleep_until(nextFrame);
      } else if (now - nextFrame > std::chrono::duration<double>(interval * 4)) {
        nextFrame = now;  // fell far behind: do not try to catch up
      }
      now = SteadyClock::now();
      // Real elapsed time, including the previous step and afterFrame; it is not clamped, so the
      // total can pass options.seconds.
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    SteadyClock::time_point begin = SteadyClock::now();
    engine->step(dt);
    double spent = std::chrono::duration<double>(SteadyClock::now() - begin).count();
    stepSeconds += spent;
    if (spent > stats.maxStepSeconds) stats.maxStepSeconds = spent;
    stats.seconds += dt;
    ++stats.frames;
    if (options.afterFrame) options.afterFrame();
  }
  if (stats.frames > 0) stats.meanStepSeconds = stepSeconds / static_cast<double>(stats.frames);
  return stats;
}

}  // namespace eng
