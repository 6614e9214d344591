#pragma once

#include <functional>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {

class Node;

class EventListener : public Object {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, CUSTOM };

  Type getType() const { return _type; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  // Set by the dispatcher.
  bool isRegistered() const { return _registered; }
  bool isPaused() const { return _paused; }
  // The node of a scene-graph listener (null for fixed priority or once it is gone).
  Node* getAssociatedNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  virtual bool checkAvailable() const = 0;

 protected:
  explicit EventListener(Type type) : _type(type) {}

 private:
  friend class EventDispatcher;
  Type _type;
  bool _enabled = true;
  bool _registered = false;
  bool _paused = false;
  Node* _node = nullptr;  // non-owning: the node removes its listeners when it goes
  int _fixedPriority = 0;
  uint64_t _registration = 0;
};

// Touches one by one: began → true claims the touch (only claimers hear its moves and end);
// a swallowing claimer stops the touch there.
class TouchListener : public EventListener {
 public:
  static TouchListener* create();
  TouchListener() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { _swallow = swallow; }
  bool isSwallowTouches() const { return _swallow; }
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

  // Touch ids this listener claimed and still follows.
  bool hasClaimed(int touchId) const { return _claimed.count(touchId) != 0; }

 private:
  friend class EventDispatcher;
  bool _swallow = false;
  std::set<int> _claimed;
};

// Hears the custom events of one name.
class CustomListener : public EventListener {
 public:
  static CustomListener* create(const std::string& eventName,
                                std::function<void(CustomEvent*)> callback);
  CustomListener() : EventListener(Type::CUSTOM) {}

  const std::string& getEventName() const { return _eventName; }
  bool checkAvailable() const override { return static_cast<bool>(_callback); }
  void invoke(CustomEvent* event) {
    if (_callback) _callback(event);
  }

 private:
  std::string _eventName;
  std::function<void(CustomEvent*)> _callback;
};

}  // namespace eng
