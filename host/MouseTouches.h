#pragma once

#include <SDL.h>

#include "engine/core/Types.h"

namespace eng {
enum class TouchPhase;
}

// Turns a window's mouse into the engine's touches: a left press begins a touch, moves while
// pressed move it, the release ends it; a window that loses the focus mid-press cancels it.
// `shown` is where the frame (frameSize pixels) lies in the window, which may scale it.
class MouseTouches {
 public:
  void setPlacement(const SDL_Rect& shown, const eng::Size& frameSize);
  // The world point under a window pixel.
  eng::Vec2 toWorld(int windowX, int windowY) const;
  void handle(const SDL_Event& event);
  bool isTouching() const { return _touching; }

 private:
  void send(eng::TouchPhase phase, int windowX, int windowY);

  SDL_Rect _shown{0, 0, 1, 1};
  eng::Size _frame{1, 1};
  bool _touching = false;
  int _touchId = 0;
  eng::Vec2 _last;
};
