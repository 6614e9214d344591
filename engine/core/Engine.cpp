/*
 * Runs the frame loop body and owns the running scene, the pending one and the per-frame services.
 * Scene requests and finished particles are only parked in members when they arrive; step picks
 * them up at fixed points of the frame, so callers never change the stage in the middle of their
 * own call. Reset tears the same state down and restores the defaults.
 */
#include "engine/core/Engine.h"

#include <cmath>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"

namespace eng {

Engine* Engine::getInstance() {
  // Never destroyed: nodes may still be released while the process ends.
  static Engine* instance = new Engine();
  return instance;
}

Engine::Engine()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()) {}

void Engine::runWithScene(Scene* scene) {
  if (!scene) {
    log("Engine::runWithScene: null scene refused");
    return;
  }
  if (_runningScene) {
    log("Engine::runWithScene: a scene is already running; replacing it");
  }
  _nextScene = scene;
}

void Engine::replaceScene(Scene* scene) {
  if (!scene) {
    log("Engine::replaceScene: null scene refused");
    return;
  }
  if (scene == _runningScene.get()) {
    log("Engine::replaceScene: the scene is already running; nothing to do");
    // Asking for the scene that already runs also cancels a switch requested earlier in the same
    // frame.
    _nextScene.reset();
    return;
  }
  _nextScene = scene;
}

void Engine::setView(View* view) { _view = view; }

Size Engine::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }

Vec2 Engine::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

void Engine::setFrameInterval(double seconds) {
  // The negated comparison also refuses NaN, for which every ordered comparison is false; infinity
  // is left to isfinite.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) {
    log("Engine::setFrameInterval: %g s refused; keeping %g s", seconds, _frameInterval);
    return;
  }
  _frameInterval = seconds;
}

void Engine::runOnMainThread(std::function<void()> fn) { MainThreadQueue::post(std::move(fn)); }

void Engine::scheduleParticleRemoval(ParticleSystem* particles) {
  if (particles) _finishedParticles.emplace_back(particles);
}

void Engine::switchScene() {
  Ptr<Scene> old = _runningScene;
  Ptr<Scene> next = std::move(_nextScene);
  // Emptied before any callback runs, so a scene requested during the exit or enter calls stays
  // pending for the next frame.
  _nextScene.reset();
  // The old scene is held only by the local reference here, and getRunningScene returns null while
  // its exit callbacks run.
  _runningScene.reset();
  if (old) {
    old->onExitTransitionStart();
    old->onExit();
    old->cleanup();
    old.reset();  // released before the new scene enters
  }
  _runningScene = next;
  if (next) {
    next->onEnter();
    next->onEnterTransitionDone();
  }
}

void Engine::removeFinishedParticles() {
  std::vector<Ptr<ParticleSystem>> finished;
  // Swapping first means a removal that schedules another particle system adds to the fresh list,
  // not the one being walked. The new entry waits for the next frame.
  finished.swap(_finishedParticles);
  for (const auto& particles : finished) {
    particles->removeFromParentAndCleanup(true);
  }
}

void Engine::step(double dt) {
  if (!(dt >= 0.0) || !std::isfinite(dt)) {
    log("Engine::step: frame time %g refused; 0 is used", dt);
    dt = 0.0;
  }
  if (Clock::isVirtual()) Clock::advance(dt);
  if (_inFrame) {
    log("Engine::step: called from inside a frame; ignored");
    return;
  }
  if (!_animating) return;
  _inFrame = true;
  _deltaTime = static_cast<float>(dt);
  ++_frames;
  if (_nextScene) switchScene();
  MainThreadQueue::drain();
  _scheduler->update(_deltaTime);
  _actionManager->update(_deltaTime);
  removeFinishedParticles();
  if (_runningScene) _runningScene->visit();
  AutoreleasePool::getInstance()->clear();
  _inFrame = false;
}

void Engine::reset() {
  MainThreadQueue::clear();
  _nextScene.reset();
  if (Ptr<Scene> old = _runningScene) {
    _runningScene.reset();
    old->onExitTransitionStart();
    old->onExit();
    old->cleanup();
  }
  _finishedParticles.clear();
  _eventDispatcher->removeAllListeners();
  _eventDispatcher->setEnabled(true);
  _actionManager->removeAllActions();
  _scheduler->clear();
  _view.reset();
  // Releasing may auto-release more; drain until the pool stays empty.
  for (int i = 0; i < 8 && AutoreleasePool::getInstance()->size() > 0; ++i) {
    // Eight passes at most, so objects that keep auto-releasing others cannot hang the reset.
    AutoreleasePool::getInstance()->clear();
  }
  _frameInterval = kDefaultFrameInterval;
  _displayStats = false;
  _animating = true;
  _endRequested = false;
  _inFrame = false;
  _frames = 0;
  _deltaTime = 0.0f;
}

}  // namespace eng
