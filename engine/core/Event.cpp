/*
 * Keeps the position history of a touch and builds auto-released listeners.
 */
#include "engine/core/Event.h"

#include "engine/core/EventListener.h"

namespace eng {

// The first call sets all three locations alike, so the delta is zero. Updates at (10, 10) and
// then (14, 10) give start (10, 10) and delta (4, 0).
void Touch::setTouchInfo(int id, const Vec2& location) {
  _id = id;
  if (!_started) {
    _started = true;
    _start = location;
    _previous = location;
  } else {
    _previous = _location;
  }
  _location = location;
}

TouchListener* TouchListener::create() {
  auto* listener = new TouchListener();
  listener->autorelease();
  return listener;
}

CustomListener* CustomListener::create(const std::string& eventName,
                                       std::function<void(CustomEvent*)> callback) {
  auto* listener = new CustomListener();
  listener->_eventName = eventName;
  listener->_callback = std::move(callback);
  listener->autorelease();
  return listener;
}

}  // namespace eng
