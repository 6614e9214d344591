/*
 * Converts SDL mouse events into one touch at a time for the engine's dispatcher. handle tracks
 * the press and its id, while send maps the position through toWorld and stores it, so that a
 * cancel can reuse the last point. toWorld depends on the rectangle and frame size last given to
 * setPlacement.
 */
#include "host/MouseTouches.h"

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/ScreenMapping.h"

void MouseTouches::setPlacement(const SDL_Rect& shown, const eng::Size& frameSize) {
  _shown = shown;
  _frame = frameSize;
}

// With a frame 800 wide shown 400 wide from x 100, window x 300 gives (200 + 0.5) * 800 / 400 =
// 401. An empty rectangle divides by 1 instead of zero.
eng::Vec2 MouseTouches::toWorld(int windowX, int windowY) const {
  // Pixel centres: window pixel → frame pixel → world.
  const float fx = (static_cast<float>(windowX - _shown.x) + 0.5f) * _frame.width /
                   static_cast<float>(_shown.w > 0 ? _shown.w : 1);
  const float fy = (static_cast<float>(windowY - _shown.y) + 0.5f) * _frame.height /
                   static_cast<float>(_shown.h > 0 ? _shown.h : 1);
  const eng::ScreenMapping mapping = eng::ScreenMapping::forView(
      eng::Engine::getInstance()->getView(), static_cast<int>(_frame.width),
      static_cast<int>(_frame.height));
  return mapping.toWorld(eng::Vec2(fx, fy));
}

void MouseTouches::send(eng::TouchPhase phase, int windowX, int windowY) {
  _last = toWorld(windowX, windowY);
  eng::Engine::getInstance()->getEventDispatcher()->dispatchTouch(phase, _touchId, _last);
}

void MouseTouches::handle(const SDL_Event& event) {
  eng::EventDispatcher* dispatcher = eng::Engine::getInstance()->getEventDispatcher();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // A press while one is still held cancels the old touch under its own id before the id moves
      // on.
      if (_touching) dispatcher->dispatchTouch(eng::TouchPhase::CANCELLED, _touchId, _last);
      _touching = true;
      ++_touchId;
      send(eng::TouchPhase::BEGAN, event.button.x, event.button.y);
      return;
    case SDL_MOUSEMOTION:
      if (_touching) send(eng::TouchPhase::MOVED, event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !_touching) return;
      _touching = false;
      send(eng::TouchPhase::ENDED, event.button.x, event.button.y);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _touching) {
        // Clearing the flag makes the later release do nothing, so the cancelled touch is not also
        // ended.
        _touching = false;
        dispatcher->dispatchTouch(eng::TouchPhase::CANCELLED, _touchId, _last);
      }
      return;
    default:
      return;
  }
}
