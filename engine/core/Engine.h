#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class ParticleSystem;
class Scene;
class Scheduler;
class View;

// The director of frames and scenes. One per process.
//
// A frame (step): the clock advances; a pending scene switch happens (the old scene leaves the
// stage, is cleaned up and released; the new one enters); the main-thread queue runs; the
// scheduler (updates, then timers); the action update; finished auto-remove particles go; the
// autorelease pool drains. While stopped, only the clock advances.
class Engine {
 public:
  static constexpr double kDefaultFrameInterval = 1.0 / 60.0;

  static Engine* getInstance();

  // The scene switch takes effect at the start of the next frame (the last request wins).
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  // Null before the first frame with a scene.
  Scene* getRunningScene() const { return _runningScene; }
  // The scene that the next frame will switch to, if any.
  Scene* getNextScene() const { return _nextScene; }

  View* getView() const { return _view; }
  void setView(View* view);
  // The view's visible size and origin; (0, 0) without a view.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Size getWinSize() const { return getVisibleSize(); }

  Scheduler* getScheduler() const { return _scheduler.get(); }
  ActionManager* getActionManager() const { return _actionManager.get(); }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  void setFrameInterval(double seconds);
  double getFrameInterval() const { return _frameInterval; }
  void setAnimationInterval(double seconds) { setFrameInterval(seconds); }
  void setDisplayStats(bool display) { _displayStats = display; }
  bool isDisplayStats() const { return _displayStats; }

  void stopAnimation() { _animating = false; }
  void startAnimation() { _animating = true; }
  bool isAnimating() const { return _animating; }
  // The application asked to end (the host leaves its loop).
  void end() { _endRequested = true; }
  bool isEndRequested() const { return _endRequested; }

  // Thread-safe; the function runs on the main thread in the next frame, in posting order.
  void runOnMainThread(std::function<void()> fn);

  // One frame of dt seconds (advances the virtual clock when it is in use).
  void step(double dt);
  uint64_t getFrameCount() const { return _frames; }
  // dt of the frame in progress or of the last one.
  float getDeltaTime() const { return _deltaTime; }
  // True while step() runs.
  bool isInFrame() const { return _inFrame; }

  // A finished auto-remove particle system leaves its parent after this frame's action update.
  void scheduleParticleRemoval(ParticleSystem* particles);

  // Test support: drops the scenes (exit and clean-up), timers, actions, listeners, the view,
  // pending main-thread work and auto-released objects; restores the defaults.
  void reset();

 private:
  Engine();
  void switchScene();
  void removeFinishedParticles();

  Ptr<Scene> _runningScene;
  Ptr<Scene> _nextScene;
  Ptr<View> _view;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<ActionManager> _actionManager;
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  std::vector<Ptr<ParticleSystem>> _finishedParticles;
  double _frameInterval = kDefaultFrameInterval;
  bool _displayStats = false;
  bool _animating = true;
  bool _endRequested = false;
  bool _inFrame = false;
  uint64_t _frames = 0;
  float _deltaTime = 0.0f;
};

}  // namespace eng
