#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Object.h"

namespace eng {

class Node;

// Delivers touches and custom events to listeners.
// Scene-graph listeners follow their node: topmost (drawn last) first, newest first on the same
// node; skipped while the node is off stage or paused, dropped by its clean-up or destruction.
// Fixed-priority listeners: lower first, ties by registration; negative ones come before the
// scene-graph ones for touches, the others after.
// During a dispatch, a removed listener is not called again and an added one first hears the
// next dispatch.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // The dispatcher retains the listener. A null listener, one already registered or one with
  // nothing to call is refused with a log line.
  void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addListenerWithFixedPriority(EventListener* listener, int priority);
  // Same as the pair above (the engine's usual spelling).
  void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    addListenerWithSceneGraphPriority(l, node);
  }
  void addEventListenerWithFixedPriority(EventListener* l, int priority) {
    addListenerWithFixedPriority(l, priority);
  }
  void removeListener(EventListener* listener);
  void removeEventListener(EventListener* listener) { removeListener(listener); }
  void removeListenersForTarget(Node* node, bool recursive = false);
  void removeCustomListeners(const std::string& eventName);
  void removeAllListeners();
  void pauseListenersForTarget(Node* node, bool recursive = false);
  void resumeListenersForTarget(Node* node, bool recursive = false);
  size_t getListenerCount() const { return _listeners.size(); }
  bool hasListenersForTarget(const Node* node) const;

  // Synchronous; may nest. Works whatever the scenes are and while the engine is stopped.
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
  void dispatchEvent(Event* event);

  // Touch injection (the view and tests). The report names the first claimer of a began.
  struct TouchReport {
    bool claimed = false;
    EventListener* listener = nullptr;  // the claiming listener (valid until the touch ends)
    Node* node = nullptr;               // its node (null for fixed priority)
  };
  TouchReport dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
  // Ends every touch in progress with a cancel (engine reset, scene switch).
  void cancelAllTouches();

  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

 private:
  // The wanted listeners in calling order, retained for the length of a dispatch.
  std::vector<Ptr<EventListener>> listenersInOrder(
      const std::function<bool(const EventListener*)>& wanted);
  // Checks and records a listener (node null for fixed priority); false when refused (logged).
  bool registerListener(EventListener* listener, Node* node, int priority);
  static bool isCallable(const EventListener* listener);
  void dispatchTouchEvent(TouchEvent* event, TouchReport* report);
  void forEachInSubtree(Node* node, bool recursive, const std::function<void(EventListener*)>& fn);

  std::vector<Ptr<EventListener>> _listeners;  // registration order
  std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
  std::unordered_map<int, Ptr<Touch>> _touches;
  uint64_t _nextRegistration = 1;
  bool _enabled = true;
};

}  // namespace eng
