#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

// One finger on the screen; locations are in world (design) points.
class Touch : public Object {
 public:
  void setTouchInfo(int id, const Vec2& location);
  int getId() const { return _id; }
  Vec2 getLocation() const { return _location; }
  Vec2 getPreviousLocation() const { return _previous; }
  Vec2 getStartLocation() const { return _start; }
  Vec2 getDelta() const { return _location - _previous; }

 private:
  int _id = 0;
  Vec2 _location;
  Vec2 _previous;
  Vec2 _start;
  bool _started = false;
};

class Event : public Object {
 public:
  enum class Type { TOUCH, CUSTOM };

  explicit Event(Type type) : _type(type) {}
  Type getType() const { return _type; }
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  // The node of the listener being called (scene-graph listeners), else null.
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* node) { _currentTarget = node; }

 private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class TouchEvent : public Event {
 public:
  TouchEvent(TouchPhase phase, Touch* touch) : Event(Type::TOUCH), _phase(phase), _touch(touch) {}
  TouchPhase getEventCode() const { return _phase; }
  Touch* getTouch() const { return _touch; }

 private:
  TouchPhase _phase;
  Touch* _touch;  // non-owning: lives through the dispatch
};

// A named event; the user data is the raiser's and valid only during the dispatch.
class CustomEvent : public Event {
 public:
  explicit CustomEvent(const std::string& name, void* userData = nullptr)
      : Event(Type::CUSTOM), _name(name), _userData(userData) {}
  const std::string& getEventName() const { return _name; }
  void* getUserData() const { return _userData; }
  void setUserData(void* data) { _userData = data; }

 private:
  std::string _name;
  void* _userData;
};

}  // namespace eng
