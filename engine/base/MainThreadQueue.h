#pragma once

#include <functional>

namespace eng {

// Work posted from any thread, run on the main thread in posting order by the frame loop
// (Engine::step drains it once per frame). HTTP, render-target and plug-in results arrive here.
class MainThreadQueue {
 public:
  static void post(std::function<void()> fn);
  // Runs what was posted before this call; work posted while draining waits for the next drain.
  static void drain();
  static size_t pending();
  // Test support: drops everything pending.
  static void clear();
};

}  // namespace eng
