#include "engine/core/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

template <typename T>
T* wrap(IntervalAction* action) {
  return createWith<T>(&ActionEase::initWithAction, action);
}

// t^rate that keeps working for eased times outside 0..1 (an outer ease may overshoot).
float signedPow(float t, float rate) { return std::copysign(std::pow(std::fabs(t), rate), t); }

}  // namespace

bool ActionEase::initWithAction(IntervalAction* action) {
  if (!action) {
    log("Ease: null action refused");
    return false;
  }
  _inner = action;
  IntervalAction::initWithDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
  Ptr<ActionEase> self(this);
  _inner->update(t >= 1.0f ? 1.0f : ease(t));
}

void ActionEase::stop() {
  if (_inner->isRunning()) _inner->stop();
  IntervalAction::stop();
}

EaseIn* EaseIn::create(IntervalAction* action, float rate) {
  EaseIn* ease = wrap<EaseIn>(action);
  if (ease) ease->_rate = rate;
  return ease;
}
float EaseIn::ease(float t) const { return signedPow(t, _rate); }
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseIn::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? static_cast<ActionEase*>(EaseOut::create(r, 1.0f / _rate)) : nullptr;
}

EaseOut* EaseOut::create(IntervalAction* action, float rate) {
  EaseOut* ease = wrap<EaseOut>(action);
  if (ease) ease->_rate = rate;
  return ease;
}
float EaseOut::ease(float t) const { return signedPow(t, 1.0f / _rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseOut::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? static_cast<ActionEase*>(EaseIn::create(r, 1.0f / _rate)) : nullptr;
}

EaseInOut* EaseInOut::create(IntervalAction* action, float rate) {
  EaseInOut* ease = wrap<EaseInOut>(action);
  if (ease) ease->_rate = rate;
  return ease;
}
float EaseInOut::ease(float t) const {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * signedPow(t, _rate);
  return 1.0f - 0.5f * signedPow(2.0f - t, _rate);
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
EaseInOut* EaseInOut::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? create(r, _rate) : nullptr;
}

EaseBackOut* EaseBackOut::create(IntervalAction* action) { return wrap<EaseBackOut>(action); }
float EaseBackOut::ease(float t) const {
  t -= 1.0f;
  return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackOut::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? static_cast<ActionEase*>(EaseBackIn::create(r)) : nullptr;
}

EaseBackIn* EaseBackIn::create(IntervalAction* action) { return wrap<EaseBackIn>(action); }
float EaseBackIn::ease(float t) const {
  return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}
EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackIn::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? static_cast<ActionEase*>(EaseBackOut::create(r)) : nullptr;
}

EaseBackInOut* EaseBackInOut::create(IntervalAction* action) { return wrap<EaseBackInOut>(action); }
float EaseBackInOut::ease(float t) const {
  t *= 2.0f;
  if (t < 1.0f) {
    return (t * t * ((kBackInOutOvershoot + 1.0f) * t - kBackInOutOvershoot)) / 2.0f;
  }
  t -= 2.0f;
  return (t * t * ((kBackInOutOvershoot + 1.0f) * t + kBackInOutOvershoot)) / 2.0f + 1.0f;
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }
EaseBackInOut* EaseBackInOut::reverse() const {
  IntervalAction* r = _inner->reverse();
  return r ? create(r) : nullptr;
}

}  // namespace eng
