#pragma once

#include "engine/core/Action.h"

namespace eng {

// Wraps an interval action (a Sequence or Spawn too) and bends its time curve: the inner
// action gets update(ease(t)). The duration is the inner action's.
class ActionEase : public IntervalAction {
 public:
  bool initWithAction(IntervalAction* action);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  IntervalAction* getInnerAction() const { return _inner; }

  // The curve.
  virtual float ease(float t) const = 0;

 protected:
  Ptr<IntervalAction> _inner;
};

// A curve shaped by a rate (the power of the in and out curves).
class EaseWithRate : public ActionEase {
 public:
  // Wraps the action with this rate.
  bool initWithRate(IntervalAction* action, float rate);
  float getRate() const { return _rate; }

 protected:
  float _rate = 1.0f;
};

// t^rate.
class EaseIn : public EaseWithRate {
 public:
  static EaseIn* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseIn* clone() const override;
  ActionEase* reverse() const override;
};

// t^(1/rate).
class EaseOut : public EaseWithRate {
 public:
  static EaseOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseOut* clone() const override;
  ActionEase* reverse() const override;
};

// In over the first half, out over the second.
class EaseInOut : public EaseWithRate {
 public:
  static EaseInOut* create(IntervalAction* action, float rate);
  float ease(float t) const override;
  EaseInOut* clone() const override;
  EaseInOut* reverse() const override;
};

// Overshoots the end a little, then settles.
class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
};

// Backs up a little at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBackInOut* clone() const override;
  EaseBackInOut* reverse() const override;
};

// Backs up a little at the start (the reverse of EaseBackOut).
class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(IntervalAction* action);
  float ease(float t) const override;
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace eng
