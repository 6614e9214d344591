#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Types.h"

namespace eng {

// The application object: the host creates one and launches it; the engine calls these hooks.
class Application {
 public:
  Application();
  virtual ~Application();

  // The last application created (null when none is alive).
  static Application* getInstance();

  virtual void initContextAttributes() {}
  // False aborts the launch.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  virtual void applicationScreenSizeChanged(int width, int height) {}
};

// How eng::run drives the frame loop.
struct RunOptions {
  bool fast = false;          // virtual clock, no sleeping
  double seconds = -1.0;      // stop after this much (virtual or real) time; < 0: endless
  Size frameSize = Size(640, 1136);
  // Asked once per frame; true ends the loop (interrupts).
  std::function<bool()> shouldStop;
  // Called after each frame (a window shows it).
  std::function<void()> afterFrame;
};

struct RunStats {
  bool launched = false;
  uint64_t frames = 0;
  double seconds = 0.0;         // time played (virtual or real)
  double meanStepSeconds = 0.0; // wall time spent in Engine::step per frame
  double maxStepSeconds = 0.0;
};

// Sets the frame size and calls initContextAttributes and applicationDidFinishLaunching.
bool launch(Application& app, const Size& frameSize);
// Launches the application and runs frames: in real time at the engine's frame interval, or on
// the virtual clock as fast as it can. Ends at options.seconds, on shouldStop or Engine::end.
RunStats run(Application& app, const RunOptions& options = RunOptions());

}  // namespace eng
