#pragma once

#include <functional>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/RefVector.h"
#include "engine/core/Types.h"

namespace eng {

// ---- instants -------------------------------------------------------------------------------

// Runs a function. Held as a "then" callback, it can also be fired directly with execute()
// without running on a node; executions() counts every run of the function.
class CallbackAction : public ActionInstant {
 public:
  static CallbackAction* create(std::function<void()> fn);
  bool initWithFunction(std::function<void()> fn);

  // Runs the function now (synchronously), whatever the action's state.
  void execute() override;
  int executions() const { return _executions; }

  CallbackAction* clone() const override;
  CallbackAction* reverse() const override;

 private:
  std::function<void()> _fn;
  int _executions = 0;
};
using CallFunc = CallbackAction;

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  ActionInstant* reverse() const override;

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  ActionInstant* reverse() const override;

 protected:
  void execute() override;
};

// Removes the target from its parent with clean-up, which also ends the action running it:
// put callbacks before it.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  RemoveSelf* clone() const override;

 protected:
  void execute() override;
};

// ---- interval kinds -------------------------------------------------------------------------

// Waits.
class Delay : public IntervalAction {
 public:
  static Delay* create(float duration);
  Delay* clone() const override;
  Delay* reverse() const override;
  void update(float t) override {}
};
using DelayTime = Delay;

// Base of the stackable moves: the target stands at its start plus the action's offset, and
// what others moved it by while the action runs is kept.
class StackedMove : public IntervalAction {
 public:
  void startWithTarget(Node* target) override;

 protected:
  // Places the target at its start plus offset, first taking over what others moved it by
  // since the last step.
  void placeAtOffset(const Vec2& offset);

  Vec2 _startPosition;     // where the target started, shifted by others' moves
  Vec2 _previousPosition;  // where this action put the target last
};

class MoveBy : public StackedMove {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool initWithDuration(float duration, const Vec2& delta);
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 _delta;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  bool initWithDuration(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  MoveTo* clone() const override;
  MoveTo* reverse() const override;  // null

 private:
  Vec2 _endPosition;
};

// Linear turn by an angle (degrees, clockwise).
class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float duration, float deltaAngle);
  bool initWithDuration(float duration, float deltaAngle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 private:
  float _delta = 0.0f;
  float _start = 0.0f;
};

// Turns the shortest way: starts at the current angle mod 360, turns by the difference wrapped
// to [-180, 180], ends at the target angle mod 360.
class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float duration, float angle);
  bool initWithDuration(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
  RotateTo* reverse() const override;  // null

 private:
  float _targetAngle = 0.0f;
  float _start = 0.0f;
  float _end = 0.0f;
  float _diff = 0.0f;
};

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool initWithDuration(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
  ScaleTo* reverse() const override;  // null

 protected:
  float _startX = 1.0f, _startY = 1.0f;
  float _endX = 1.0f, _endY = 1.0f;
  float _deltaX = 0.0f, _deltaY = 0.0f;
};

// Multiplies the scale.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
};

class SkewTo : public IntervalAction {
 public:
  static SkewTo* create(float duration, float skewX, float skewY);
  bool initWithDuration(float duration, float skewX, float skewY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  SkewTo* clone() const override;
  SkewTo* reverse() const override;  // null

 private:
  float _endX = 0.0f, _endY = 0.0f;
  float _startX = 0.0f, _startY = 0.0f;
};

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
  FadeTo* reverse() const override;  // null

 protected:
  uint8_t _to = 255;
  uint8_t _from = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class TintTo : public IntervalAction {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  static TintTo* create(float duration, const Color3B& color);
  bool initWithDuration(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;
  TintTo* reverse() const override;  // null

 private:
  Color3B _to;
  Color3B _from;
};

// Moves a progress node's percentage.
class ProgressTo : public IntervalAction {
 public:
  static ProgressTo* create(float duration, float percent);
  bool initWithDuration(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;
  ProgressTo* reverse() const override;  // null

 private:
  float _to = 0.0f;
  float _from = 0.0f;
};

// A cubic Bezier path: the target moves from where it is through the control points.
struct BezierConfig {
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
  Vec2 endPosition;
};

// Stackable like MoveBy; the points are relative to the start.
class BezierBy : public StackedMove {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  bool initWithDuration(float duration, const BezierConfig& config);
  void update(float t) override;
  BezierBy* clone() const override;
  BezierBy* reverse() const override;

 protected:
  BezierConfig _config;
};

// Absolute points.
class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  bool initWithDuration(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  BezierTo* clone() const override;
  BezierTo* reverse() const override;  // null

 private:
  BezierConfig _toConfig;
};

// ---- composites -----------------------------------------------------------------------------

// Runs its members one after the other; time left over by one goes into the next, so
// zero-duration members run in order within the same step. Null members are skipped.
class Sequence : public IntervalAction {
 public:
  // The list ends with nullptr.
  template <typename... Actions>
  static Sequence* create(FiniteTimeAction* first, Actions... rest) {
    return createWithVector({first, rest...});
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
    return createWithVector(actions);
  }
  static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;
  // Null when a member has no reverse.
  Sequence* reverse() const override;

  size_t getActionCount() const { return _actions.size(); }

 private:
  RefVector<FiniteTimeAction> _actions;
  std::vector<double> _ends;  // cumulative end time of each member
  size_t _current = 0;        // first member not yet finished
  bool _currentStarted = false;
};

// Runs its members together; ends with the longest. Null members are skipped.
class Spawn : public IntervalAction {
 public:
  template <typename... Actions>
  static Spawn* create(FiniteTimeAction* first, Actions... rest) {
    return createWithVector({first, rest...});
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
    return createWithVector(actions);
  }
  static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;
  // Null when a member has no reverse.
  Spawn* reverse() const override;

 private:
  RefVector<FiniteTimeAction> _actions;
  std::vector<bool> _finished;
};

// Runs an action a number of times.
class Repeat : public IntervalAction {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);
  bool initWithAction(FiniteTimeAction* action, unsigned int times);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  FiniteTimeAction* getInnerAction() const { return _inner; }

 private:
  Ptr<FiniteTimeAction> _inner;
  unsigned int _times = 1;
  unsigned int _completed = 0;
  bool _innerStarted = false;
};

// Runs an interval action again and again; never done by itself.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(IntervalAction* action);
  bool initWithAction(IntervalAction* action);

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  IntervalAction* getInnerAction() const { return _inner; }

 private:
  Ptr<IntervalAction> _inner;
};

}  // namespace eng
