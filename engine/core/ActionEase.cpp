/*
 * Bends the time of a wrapped interval action: each update passes ease(t) on to the inner action's
 * update(). The inner action is started and stopped along with the ease but is not stepped, so the
 * ease alone counts the time. clone() and reverse() build a new ease around the inner action's
 * clone or reverse.
 */
#include "engine/core/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr float kBackOvershoot = 1.70158f;
// Each half of the in-out curve covers half the height, so the larger factor keeps its swing past
// the ends near 0.1, like that of the one-sided curves.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

template <typename T>
T* wrap(IntervalAction* action) {
  return createWith<T>(&ActionEase::initWithAction, action);
}

template <typename T>
T* wrap(IntervalAction* action, float rate) {
  return createWith<T>(&EaseWithRate::initWithRate, action, rate);
}

// An ease of kind T around the reverse of the inner action; null when that has none.
template <typename T, typename... Rate>
T* aroundReverse(const IntervalAction* inner, Rate... rate) {
  // An inner action without a reverse is caught here, before create() would log it as a refused
  // null action.
  IntervalAction* r = inner->reverse();
  return r ? T::create(r, rate...) : nullptr;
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
  // The duration is copied once; a later setDuration() on the inner action does not change the
  // ease's length.
  IntervalAction::initWithDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
  // The inner update may run code that drops the last holder of this ease.
  Ptr<ActionEase> self(this);
  // The end bypasses the curve so that the inner action gets exactly 1; a Sequence or Spawn
  // recognises its end by t == 1, which a rounded curve value could miss.
  _inner->update(t >= 1.0f ? 1.0f : ease(t));
}

void ActionEase::stop() {
  // Stopping the inner action too lets a composite inside stop the members it has under way.
  if (_inner->isRunning()) _inner->stop();
  IntervalAction::stop();
}

bool EaseWithRate::initWithRate(IntervalAction* action, float rate) {
  if (!ActionEase::initWithAction(action)) return false;
  _rate = rate;
  return true;
}

EaseIn* EaseIn::create(IntervalAction* action, float rate) { return wrap<EaseIn>(action, rate); }
float EaseIn::ease(float t) const { return signedPow(t, _rate); }
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseIn::reverse() const { return aroundReverse<EaseOut>(_inner, 1.0f / _rate); }

EaseOut* EaseOut::create(IntervalAction* action, float rate) { return wrap<EaseOut>(action, rate); }
float EaseOut::ease(float t) const { return signedPow(t, 1.0f / _rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseOut::reverse() const { return aroundReverse<EaseIn>(_inner, 1.0f / _rate); }

EaseInOut* EaseInOut::create(IntervalAction* action, float rate) {
  return wrap<EaseInOut>(action, rate);
}
float EaseInOut::ease(float t) const {
  // Doubling t gives each half its own 0..1 range. With rate 2, t = 0.25 gives 0.5 * 0.5^2 =
  // 0.125, and t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * signedPow(t, _rate);
  return 1.0f - 0.5f * signedPow(2.0f - t, _rate);
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
EaseInOut* EaseInOut::reverse() const { return aroundReverse<EaseInOut>(_inner, _rate); }

EaseBackOut* EaseBackOut::create(IntervalAction* action) { return wrap<EaseBackOut>(action); }
float EaseBackOut::ease(float t) const {
  // Shifted so that the curve ends at t = 0 with the value 1. An incoming t of 0.5 becomes -0.5
  // and gives about 1.088, already past the end.
  t -= 1.0f;
  return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return aroundReverse<EaseBackIn>(_inner); }

EaseBackIn* EaseBackIn::create(IntervalAction* action) { return wrap<EaseBackIn>(action); }
float EaseBackIn::ease(float t) const {
  // Negative while the linear term is below the overshoot: t = 0.5 gives about -0.088, and t = 1
  // gives 1.
  return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}
EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return aroundReverse<EaseBackOut>(_inner); }

EaseBackInOut* EaseBackInOut::create(IntervalAction* action) { return wrap<EaseBackInOut>(action); }
float EaseBackInOut::ease(float t) const {
  // The first half is the back-in curve and the second the back-out curve, each at half height: t
  // = 0.25 gives about -0.1 and t = 0.75 about 1.1.
  t *= 2.0f;
  if (t < 1.0f) {
    return (t * t * ((kBackInOutOvershoot + 1.0f) * t - kBackInOutOvershoot)) / 2.0f;
  }
  t -= 2.0f;
  return (t * t * ((kBackInOutOvershoot + 1.0f) * t + kBackInOutOvershoot)) / 2.0f + 1.0f;
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }
EaseBackInOut* EaseBackInOut::reverse() const { return aroundReverse<EaseBackInOut>(_inner); }

}  // namespace eng
