/*
 * Keeps one retained list of listeners plus an index from node to its scene-graph listeners, and
 * the two must change together. Each dispatch takes a sorted, retained snapshot from
 * listenersInOrder, then asks isCallable again just before every call, because handlers may add,
 * remove, pause or disable listeners meanwhile. Touches carry extra state between dispatches: the
 * dispatcher maps each id to its Touch, and each touch listener holds the ids it claimed. A began
 * creates that state, moves follow it, and an end or cancel erases it.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

bool isSceneGraph(const EventListener* l) { return l->getAssociatedNode() != nullptr; }

// Draw order of the nodes of the running scene that are keys of `order` (the nodes with
// listeners): children below z 0, the node, the others. `next` counts every node passed.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order,
                       size_t& next) {
  // The two loops rely on the children being sorted by z. With child A at z -1 and child B at z 0,
  // A gets 0, the node 1 and B 2, so B counts as topmost.
  const auto& children = node->getTreeChildren().raw();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    numberInDrawOrder(children[i], order, next);
  }
  if (auto listened = order.find(node); listened != order.end()) listened->second = next;
  ++next;
  for (; i < children.size(); ++i) {
    numberInDrawOrder(children[i], order, next);
  }
}

// Place given to a node until the walk of the running scene reaches it; a node that keeps it is
// not in that scene.
constexpr size_t kOffStage = static_cast<size_t>(-1);

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllListeners(); }

void EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log("EventDispatcher: scene-graph listener refused (%s)", listener ? "no node" : "null listener");
    return;
  }
  if (!registerListener(listener, node, 0)) return;
  // A listener added before its node is on stage starts paused, and resumeListenersForTarget
  // clears the flag.
  listener->_paused = !node->isRunning();
  _byNode[node].push_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener) {
    log("EventDispatcher: null listener refused");
    return;
  }
  registerListener(listener, nullptr, priority);
}

// Both add methods come through here. All checks precede the first write, so a refused listener is
// left unchanged and the caller can stop without undoing anything.
bool EventDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
  if (listener->_registered) {
    log("EventDispatcher: listener already registered; not added again");
    return false;
  }
  if (!listener->checkAvailable()) {
    if (node) {
      log("EventDispatcher: listener of \"%s\" has nothing to call; not added",
          node->getName().c_str());
    } else {
      log("EventDispatcher: listener with nothing to call; not added");
    }
    return false;
  }
  listener->_registered = true;
  listener->_node = node;
  listener->_fixedPriority = priority;
  listener->_paused = false;
  // Grows with each registration and breaks ties between equal priorities. A listener removed and
  // added again gets a new number and so counts as the newest.
  listener->_registration = _nextRegistration++;
  _listeners.emplace_back(listener);
  return true;
}

void EventDispatcher::removeListener(EventListener* listener) {
  if (!listener || !listener->_registered) return;
  // Cleared first, so a dispatch holding this listener in its snapshot skips it from now on, and a
  // second removal returns at once.
  listener->_registered = false;
  if (Node* node = listener->_node) {
    auto it = _byNode.find(node);
    if (it != _byNode.end()) {
      auto& list = it->second;
      list.erase(std::remove(list.begin(), list.end(), listener), list.end());
      // Empty lists are dropped because hasListenersForTarget only tests whether the key exists.
      if (list.empty()) _byNode.erase(it);
    }
    listener->_node = nullptr;
  }
  if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
    // Without this, a listener registered again later would still follow touches it claimed before
    // its removal.
    static_cast<TouchListener*>(listener)->_claimed.clear();
  }
  // A dispatch in progress keeps its own reference, so the listener lives until it ends.
  Ptr<EventListener> dead;
  auto it = std::find_if(_listeners.begin(), _listeners.end(),
                         [listener](const Ptr<EventListener>& p) { return p.get() == listener; });
  if (it != _listeners.end()) {
    dead = std::move(*it);
    _listeners.erase(it);
  }
}

void EventDispatcher::forEachInSubtree(Node* node, bool recursive,
                                       const std::function<void(EventListener*)>& fn) {
  auto it = _byNode.find(node);
  if (it != _byNode.end()) {
    // A copy, because fn may be removeListener, which edits this list and erases the map entry
    // with its last listener.
    std::vector<EventListener*> copy = it->second;
    for (EventListener* l : copy) fn(l);
  }
  if (recursive) {
    RefVector<Node> children = node->getTreeChildren();
    for (Node* child : children) forEachInSubtree(child, true, fn);
  }
}

void EventDispatcher::removeListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  forEachInSubtree(node, recursive, [this](EventListener* l) { removeListener(l); });
}

void EventDispatcher::pauseListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  forEachInSubtree(node, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  forEachInSubtree(node, recursive, [](EventListener* l) { l->_paused = false; });
}

bool EventDispatcher::hasListenersForTarget(const Node* node) const {
  return _byNode.count(node) != 0;
}

void EventDispatcher::removeCustomListeners(const std::string& eventName) {
  // Collected first, since removeListener erases from the list being searched.
  std::vector<EventListener*> matching;
  for (const auto& l : _listeners) {
    if (l->getType() == EventListener::Type::CUSTOM &&
        static_cast<CustomListener*>(l.get())->getEventName() == eventName) {
      matching.push_back(l.get());
    }
  }
  for (EventListener* l : matching) removeListener(l);
}

void EventDispatcher::removeAllListeners() {
  std::vector<Ptr<EventListener>> all = _listeners;
  // Going through removeListener resets the flags and node of each listener, so one still held
  // elsewhere can be registered again. The loop runs over a copy because each removal shortens the
  // original list.
  for (const auto& l : all) removeListener(l);
  _byNode.clear();
  // Later moves and ends for these ids find no touch and are ignored.
  _touches.clear();
}

std::vector<Ptr<EventListener>> EventDispatcher::listenersInOrder(
    const std::function<bool(const EventListener*)>& wanted) {
  std::vector<EventListener*> negative, graph, positive;
  for (const auto& p : _listeners) {
    EventListener* l = p.get();
    if (!wanted(l)) continue;
    if (isSceneGraph(l)) {
      graph.push_back(l);
    } else {
      (l->_fixedPriority < 0 ? negative : positive).push_back(l);
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
    return a->_registration < b->_registration;
  };
  std::stable_sort(negative.begin(), negative.end(), byPriority);
  std::stable_sort(positive.begin(), positive.end(), byPriority);

  std::vector<std::pair<size_t, EventListener*>> ranked;
  if (!graph.empty()) {
    Scene* scene = Engine::getInstance()->getRunningScene();
    std::unordered_map<const Node*, size_t> order;
    // Only nodes with wanted listeners become keys, and the walk fills in their places without
    // adding others. With no running scene each of them stays off stage.
    for (EventListener* l : graph) order.emplace(l->_node, kOffStage);
    size_t next = 0;
    if (scene) numberInDrawOrder(scene, order, next);
    for (EventListener* l : graph) {
      const size_t place = order[l->_node];
      if (place != kOffStage) ranked.emplace_back(place, l);  // off stage: skipped
    }
    // Topmost (drawn last) first; on the same node, the newest first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return a.second->_registration > b.second->_registration;
    });
  }

  // Retained copies, so a listener removed by an earlier handler is still valid memory when the
  // loop reaches it.
  std::vector<Ptr<EventListener>> out;
  out.reserve(negative.size() + ranked.size() + positive.size());
  for (EventListener* l : negative) out.emplace_back(l);
  for (const auto& r : ranked) out.emplace_back(r.second);
  for (EventListener* l : positive) out.emplace_back(l);
  return out;
}

// The node is tested only for a scene-graph listener that is still registered, as removal sets its
// node to null.
bool EventDispatcher::isCallable(const EventListener* l) {
  if (!l->_registered || !l->_enabled) return false;
  if (isSceneGraph(l) && (l->_paused || !l->_node->isRunning())) return false;
  return true;
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  CustomEvent event(eventName, userData);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event) return;
  if (event->getType() == Event::Type::TOUCH) {
    dispatchTouchEvent(static_cast<TouchEvent*>(event), nullptr);
    return;
  }
  if (!_enabled) return;
  auto* custom = static_cast<CustomEvent*>(event);
  const std::string& name = custom->getEventName();
  // Custom events use the same order as touches, so a scene-graph listener outside the running
  // scene does not hear them either.
  std::vector<Ptr<EventListener>> listeners = listenersInOrder([&name](const EventListener* l) {
    return l->getType() == EventListener::Type::CUSTOM &&
           static_cast<const CustomListener*>(l)->getEventName() == name;
  });
  for (const auto& l : listeners) {
    if (!isCallable(l)) continue;
    custom->setCurrentTarget(l->_node);
    static_cast<CustomListener*>(l.get())->invoke(custom);
    // A stop takes effect after the current listener returns; those behind it are not called.
    if (custom->isStopped()) break;
  }
  custom->setCurrentTarget(nullptr);
}

EventDispatcher::TouchReport EventDispatcher::dispatchTouch(TouchPhase phase, int touchId,
                                                            const Vec2& location) {
  TouchReport report;
  // While disabled, the call returns an empty report and leaves the touch map as it is.
  if (!_enabled) return report;
  Ptr<Touch> touch;
  if (phase == TouchPhase::BEGAN) {
    if (_touches.count(touchId)) {
      // A began for a touch still in progress: the old one is over.
      dispatchTouch(TouchPhase::CANCELLED, touchId, _touches[touchId]->getLocation());
    }
    touch = makePtr<Touch>();
    // Stored before the dispatch, so a nested call from a handler, such as cancelAllTouches,
    // already finds this touch.
    _touches[touchId] = touch;
  } else {
    auto it = _touches.find(touchId);
    if (it == _touches.end()) return report;  // never began (or already ended)
    touch = it->second;
  }
  touch->setTouchInfo(touchId, location);
  TouchEvent event(phase, touch);
  dispatchTouchEvent(&event, &report);
  if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
    _touches.erase(touchId);
    for (const auto& l : _listeners) {
      if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        // A claimer that was paused, disabled or behind a swallowing one did not hear the end and
        // still holds the id. Dropping it here keeps the next touch with the same id from reaching
        // a listener that did not claim it.
        static_cast<TouchListener*>(l.get())->_claimed.erase(touchId);
      }
    }
  }
  return report;
}

// A began is offered to the listeners in turn, while the later phases go only to those that hold
// the id. The report may be null, as it is when the event comes through dispatchEvent.
void EventDispatcher::dispatchTouchEvent(TouchEvent* event, TouchReport* report) {
  if (!_enabled || !event->getTouch()) return;
  Touch* touch = event->getTouch();
  int id = touch->getId();
  TouchPhase phase = event->getEventCode();
  std::vector<Ptr<EventListener>> listeners = listenersInOrder([](const EventListener* l) {
    return l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE;
  });
  for (const auto& p : listeners) {
    if (!isCallable(p)) continue;
    auto* l = static_cast<TouchListener*>(p.get());
    event->setCurrentTarget(l->_node);
    if (phase == TouchPhase::BEGAN) {
      bool claimed = l->onTouchBegan && l->onTouchBegan(touch, event);
      // The handler may have removed its own listener, which already cleared its claims; recording
      // the id now would leave a stale one behind.
      if (!claimed || !l->_registered) continue;
      l->_claimed.insert(id);
      // Several listeners can claim one touch when those in front do not swallow it; the report
      // keeps the first.
      if (report && !report->claimed) {
        report->claimed = true;
        report->listener = l;
        report->node = l->_node;
      }
    } else {
      if (!l->_claimed.count(id)) continue;
      if (phase == TouchPhase::MOVED) {
        if (l->onTouchMoved) l->onTouchMoved(touch, event);
      } else {
        // Erased before the handler runs, so hasClaimed is already false inside it and a nested
        // end for the same id is not delivered twice.
        l->_claimed.erase(id);
        auto& handler = phase == TouchPhase::ENDED ? l->onTouchEnded : l->onTouchCancelled;
        if (handler) {
          auto call = handler;  // the handler may remove its own listener
          call(touch, event);
        }
      }
    }
    // Only claimers get this far, since the others continue above. A swallowing listener that
    // refuses the began therefore lets it pass to the next one.
    if (l->_swallow || event->isStopped()) break;
  }
  event->setCurrentTarget(nullptr);
}

void EventDispatcher::cancelAllTouches() {
  // Ids and locations are copied first, because each cancel erases its entry from the map. Every
  // touch is cancelled at its last known location.
  std::vector<std::pair<int, Vec2>> open;
  for (const auto& t : _touches) open.emplace_back(t.first, t.second->getLocation());
  for (const auto& t : open) dispatchTouch(TouchPhase::CANCELLED, t.first, t.second);
}

}  // namespace eng
