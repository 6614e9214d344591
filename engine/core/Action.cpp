/*
 * Keeps the run state of an action and turns frame times into update() calls. A start resets
 * elapsed time and the done flag, so an action can run again after it was stopped.
 */
#include "engine/core/Action.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {
// Slack when comparing accumulated frame times with a duration (sums of float frame times).
constexpr double kTimeSlack = 1e-5;
}  // namespace

void Action::startWithTarget(Node* target) {
  _target = target;
  _originalTarget = target;
  _running = true;
}

void Action::stop() {
  _target = nullptr;
  _running = false;
}

void FiniteTimeAction::setDuration(float duration) {
  // NaN needs its own test because it compares false with 0.
  if (std::isnan(duration) || duration < 0.0f) {
    log("Action: duration %g is not valid; 0 is used", static_cast<double>(duration));
    duration = 0.0f;
  }
  _duration = duration;
}

bool IntervalAction::initWithDuration(float duration) {
  setDuration(duration);
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0.0;
  _firstTick = true;
  _done = false;
}

void IntervalAction::step(float dt) {
  if (_firstTick) {
    _firstTick = false;
    _elapsed = 0.0;
  } else {
    _elapsed += dt;
  }
  bool finished = _duration <= 0.0f || _elapsed + kTimeSlack >= _duration;
  // Duration 0.5 with steps of 0.25 gives t = 0, 0.5, 1.
  float t = finished ? 1.0f : static_cast<float>(_elapsed / _duration);
  // Set before update(), so code run by the update already sees the action as done.
  _done = finished;
  update(t);
}

bool IntervalAction::isDone() const { return _done; }

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(float dt) { update(1.0f); }

void ActionInstant::update(float t) {
  // Composites call update() directly, so the once-per-start rule is kept here and not in step().
  if (_done) return;
  _done = true;
  execute();
}

}  // namespace eng
