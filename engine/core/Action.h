#pragma once

#include "engine/core/Object.h"

namespace eng {

class Node;

// Base of every action. The action manager steps a running action once per frame:
// step(dt) turns elapsed time into update(t) calls; a finished action is stopped and dropped.
class Action : public Object {
 public:
  static constexpr int kInvalidTag = -1;

  // A fresh copy that has not started (auto-released).
  virtual Action* clone() const = 0;
  // The action played backwards (auto-released), or null when it has none.
  virtual Action* reverse() const { return nullptr; }

  virtual void startWithTarget(Node* target);
  // Ends the action where it stands; later parts of it never run.
  virtual void stop();
  virtual void step(float dt) {}
  virtual void update(float t) {}
  virtual bool isDone() const { return true; }

  Node* getTarget() const { return _target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }
  // Between startWithTarget and stop.
  bool isRunning() const { return _running; }

  // Set by the action manager while it holds the action.
  void setScheduled(bool scheduled) { _scheduled = scheduled; }
  bool isScheduled() const { return _scheduled; }

 protected:
  Node* _target = nullptr;          // non-owning: the manager retains the target while running
  Node* _originalTarget = nullptr;  // non-owning: the node the action was started on
  int _tag = kInvalidTag;
  bool _running = false;
  bool _scheduled = false;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  // A negative duration is logged and taken as 0.
  void setDuration(float duration);

  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  float _duration = 0.0f;
};

// An action spread over its duration: update(t) receives the elapsed fraction t (0 → 1).
// Subclass it for own timed actions: override startWithTarget (call the base first), update,
// clone and reverse.
//
// Stepping: the first step counts no time (elapsed 0, update(0)); each later step adds its dt;
// the step at which the whole duration has elapsed calls update(1) and the action is done.
// A zero duration calls update(1) at its first step.
class IntervalAction : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  IntervalAction* clone() const override = 0;
  IntervalAction* reverse() const override { return nullptr; }

  float getElapsed() const { return static_cast<float>(_elapsed); }

 protected:
  double _elapsed = 0.0;
  bool _firstTick = true;
  bool _done = false;
};

// An action without duration: its first step calls update(1) once, and it is done.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return _done; }
  // Runs the instant's effect (at most once per start).
  void update(float t) override;
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override { return nullptr; }

 protected:
  // The effect itself.
  virtual void execute() {}
  bool _done = false;
};

}  // namespace eng
