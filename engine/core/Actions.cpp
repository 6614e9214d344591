/*
 * Implements the concrete actions: instants, timed changes of one node property, and composites
 * that run other actions. A timed action reads the target's state in startWithTarget() and
 * computes each value from that start and t, so a skipped frame loses nothing. Sequence, Spawn and
 * Repeat turn t into seconds and drive their members through startWithTarget(), update() and
 * stop(), while RepeatForever passes frame times to step(). A member's update may run code that
 * stops the whole composite, so the composites hold a reference to themselves and test _running
 * after such calls.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ProgressNode.h"

namespace eng {
namespace {

// Creation of an interval kind through its initWithDuration.
template <typename T, typename... Args>
T* timed(Args&&... args) {
  // Takes the init that T declares or inherits, so ScaleBy goes through ScaleTo's and FadeIn
  // through FadeTo's.
  return createWith<T>(&T::initWithDuration, std::forward<Args>(args)...);
}

template <typename T>
T* makeInstant() {
  // No init is needed: the duration stays at its default of 0.
  T* action = new T();
  action->autorelease();
  return action;
}

// Clamps before the conversion, because an eased t may leave 0..1: from 0 to 255 at t = 1.1 gives
// 280.5, which becomes 255 instead of wrapping round.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  if (v < 0.0f) v = 0.0f;
  if (v > 255.0f) v = 255.0f;
  return static_cast<uint8_t>(std::lround(v));
}

// One coordinate of a cubic Bézier curve that starts at a, ends at d and is pulled towards b and
// c. The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
float bezier(float a, float b, float c, float d, float t) {
  float u = 1.0f - t;
  return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

// Lets the composites accept lists with null members; their loops then need no null test.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
  std::vector<FiniteTimeAction*> out;
  for (FiniteTimeAction* a : actions) {
    if (a) out.push_back(a);
  }
  return out;
}

// Gives a cloned composite members of its own, since a member holds the run state of a single run.
std::vector<FiniteTimeAction*> clonesOf(const RefVector<FiniteTimeAction>& actions) {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : actions) copies.push_back(action->clone());
  return copies;
}

// The reverse of every member, in the members' order; false when one has none.
bool reversesOf(const RefVector<FiniteTimeAction>& actions, std::vector<FiniteTimeAction*>& out) {
  for (FiniteTimeAction* action : actions) {
    FiniteTimeAction* r = action->reverse();
    // The list may be partly filled here; the callers drop it on false.
    if (!r) return false;
    out.push_back(r);
  }
  return true;
}

// The seconds into a composite of this duration that the fraction t stands for: exactly 1 is
// the end; an eased t past 1 goes beyond it.
double secondsAt(float t, float duration) {
  return t == 1.0f ? static_cast<double>(duration) : static_cast<double>(t) * duration;
}

}  // namespace

// ---- instants -------------------------------------------------------------------------------

CallbackAction* CallbackAction::create(std::function<void()> fn) {
  return createWith<CallbackAction>(&CallbackAction::initWithFunction, std::move(fn));
}

bool CallbackAction::initWithFunction(std::function<void()> fn) {
  _fn = std::move(fn);
  return true;
}

void CallbackAction::execute() {
  // Counts the run even when there is no function to call.
  ++_executions;
  if (!_fn) return;
  // The function may drop the last holder of this action; keep both alive through the call.
  Ptr<CallbackAction> self(this);
  std::function<void()> fn = _fn;
  fn();
}

CallbackAction* CallbackAction::clone() const { return create(_fn); }
// A callback has no opposite, so its reverse runs the same function; this keeps a sequence with
// callbacks reversible.
CallbackAction* CallbackAction::reverse() const { return clone(); }

Show* Show::create() { return makeInstant<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::execute() {
  if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return makeInstant<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::execute() {
  if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create() { return makeInstant<RemoveSelf>(); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
void RemoveSelf::execute() {
  if (_target) _target->removeFromParentAndCleanup(true);
}

// ---- interval kinds -------------------------------------------------------------------------

Delay* Delay::create(float duration) { return timed<Delay>(duration); }
Delay* Delay::clone() const { return create(_duration); }
// A wait is the same in both directions, so reversed composites keep their timing.
Delay* Delay::reverse() const { return create(_duration); }

void StackedMove::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // The two positions start equal, so the first placeAtOffset() sees only what moved the node
  // since this moment.
  _startPosition = _previousPosition = target->getPosition();
}

// Lets several moves, or code that sets the position, act on one node together. What others moved
// the node by since the last call is added to the start before the offset is applied. Example:
// start (0,0), last placed at (10,0), then pushed to (10,5): the start becomes (0,5), and the
// offset (20,0) places the node at (20,5).
void StackedMove::placeAtOffset(const Vec2& offset) {
  _startPosition += _target->getPosition() - _previousPosition;
  Vec2 position = _startPosition + offset;
  _target->setPosition(position);
  // Must be the position just set; otherwise the next call would take this action's own movement
  // for someone else's.
  _previousPosition = position;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return timed<MoveBy>(duration, delta); }

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
  IntervalAction::initWithDuration(duration);
  _delta = delta;
  return true;
}

void MoveBy::update(float t) {
  // The offset is the whole way from the start, not the part since the last frame.
  if (_target) placeAtOffset(_delta * t);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return timed<MoveTo>(duration, position);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  // The distance is unknown until the start, so the base gets a zero delta for now.
  MoveBy::initWithDuration(duration, Vec2::ZERO);
  _endPosition = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Measured anew at each start, so the same action reaches _endPosition from wherever the node
  // stands.
  _delta = _endPosition - target->getPosition();
}

// Copies the destination and not _delta, which belongs to one start position.
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }
// The way back depends on where a run starts, so there is no reverse; a composite that holds this
// action then has none either.
MoveTo* MoveTo::reverse() const { return nullptr; }

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  return timed<RotateBy>(duration, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
  IntervalAction::initWithDuration(duration);
  _delta = deltaAngle;
  return true;
}

void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _start = target->getRotation();
}

void RotateBy::update(float t) {
  // Sets the angle outright, so a rotation made by other code during the run is overwritten,
  // unlike in the stacked moves.
  if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

RotateTo* RotateTo::create(float duration, float angle) { return timed<RotateTo>(duration, angle); }

bool RotateTo::initWithDuration(float duration, float angle) {
  IntervalAction::initWithDuration(duration);
  _targetAngle = angle;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // fmod keeps the sign: 370 becomes 10 and -370 becomes -10.
  _start = std::fmod(target->getRotation(), 360.0f);
  _end = std::fmod(_targetAngle, 360.0f);
  // Both ends lie in (-360, 360), so their difference may be a full turn off: wrap it into
  // [-180, 180].
  _diff = std::remainder(_end - _start, 360.0f);
}

void RotateTo::update(float t) {
  if (!_target) return;
  // Turns the short way and then writes the plain end angle. From 350 to 10 the raw difference
  // -340 wraps to 20, so the node turns through 360 towards 370 and is set to 10 at the end.
  _target->setRotation(t >= 1.0f ? _end : _start + _diff * t);
}

RotateTo* RotateTo::clone() const { return create(_duration, _targetAngle); }
RotateTo* RotateTo::reverse() const { return nullptr; }

ScaleTo* ScaleTo::create(float duration, float scale) { return timed<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return timed<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  IntervalAction::initWithDuration(duration);
  _endX = scaleX;
  _endY = scaleY;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  // Kept as members so that ScaleBy can replace them and still use this class's update().
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
  if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

ScaleBy* ScaleBy::create(float duration, float scale) { return timed<ScaleBy>(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  return timed<ScaleBy>(duration, scaleX, scaleY);
}

// Reads _endX and _endY as factors, not as final scales. The base fills in the start scales, then
// the deltas are replaced: from scale 2 with factor 1.5 the delta is 2 * 1.5 - 2 = 1, which ends
// at 3.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  _deltaX = _startX * _endX - _startX;
  _deltaY = _startY * _endY - _startY;
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endX, _endY); }
ScaleBy* ScaleBy::reverse() const {
  // A factor of 0 has no inverse; otherwise the reverse divides, so factor 2 is undone by 0.5.
  if (_endX == 0.0f || _endY == 0.0f) return nullptr;
  return create(_duration, 1.0f / _endX, 1.0f / _endY);
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  return timed<SkewTo>(duration, skewX, skewY);
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
  IntervalAction::initWithDuration(duration);
  _endX = skewX;
  _endY = skewY;
  return true;
}

void SkewTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _startX = target->getSkewX();
  _startY = target->getSkewY();
}

void SkewTo::update(float t) {
  if (!_target) return;
  // Interpolates the plain numbers without the wrapping of RotateTo: from 350 to 10, half way is
  // 180.
  _target->setSkewX(_startX + (_endX - _startX) * t);
  _target->setSkewY(_startY + (_endY - _startY) * t);
}

SkewTo* SkewTo::clone() const { return create(_duration, _endX, _endY); }
SkewTo* SkewTo::reverse() const { return nullptr; }

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return timed<FadeTo>(duration, opacity); }

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  IntervalAction::initWithDuration(duration);
  _to = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read at the start, so a fade continues from the opacity that an earlier action left.
  _from = target->getOpacity();
}

void FadeTo::update(float t) {
  if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }
FadeTo* FadeTo::reverse() const { return nullptr; }

FadeIn* FadeIn::create(float duration) { return timed<FadeIn>(duration, uint8_t{255}); }
FadeIn* FadeIn::clone() const { return create(_duration); }
// Fades to 0, not to the opacity the node had before the fade-in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return timed<FadeOut>(duration, uint8_t{0}); }
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return timed<TintTo>(duration, Color3B(r, g, b));
}
TintTo* TintTo::create(float duration, const Color3B& color) { return timed<TintTo>(duration, color); }

bool TintTo::initWithDuration(float duration, const Color3B& color) {
  IntervalAction::initWithDuration(duration);
  _to = color;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _from = target->getColor();
}

void TintTo::update(float t) {
  if (!_target) return;
  // Each channel moves on its own and is rounded to the nearest byte: from 255 to 0 at t = 0.5
  // gives 127.5, stored as 128.
  _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t),
                            lerpByte(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const { return create(_duration, _to); }
TintTo* TintTo::reverse() const { return nullptr; }

ProgressTo* ProgressTo::create(float duration, float percent) {
  return timed<ProgressTo>(duration, percent);
}

bool ProgressTo::initWithDuration(float duration, float percent) {
  IntervalAction::initWithDuration(duration);
  _to = percent;
  return true;
}

void ProgressTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  auto* progress = dynamic_cast<ProgressNode*>(target);
  // Only the effect is dropped: the action still runs for its full duration, so the timing of a
  // surrounding sequence holds.
  if (!progress) {
    log("ProgressTo: target \"%s\" is not a progress node; the action does nothing",
        target->getName().c_str());
    return;
  }
  _from = progress->getPercentage();
}

void ProgressTo::update(float t) {
  // The cast also gives null for a null target, so a stopped action changes nothing.
  if (auto* progress = dynamic_cast<ProgressNode*>(_target)) {
    progress->setPercentage(_from + (_to - _from) * t);
  }
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }
ProgressTo* ProgressTo::reverse() const { return nullptr; }

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  return timed<BezierBy>(duration, config);
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
  IntervalAction::initWithDuration(duration);
  _config = config;
  return true;
}

void BezierBy::update(float t) {
  if (!_target) return;
  // The curve starts at offset 0 because the control points are relative to the start position.
  Vec2 offset(bezier(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, t),
              bezier(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, t));
  placeAtOffset(offset);
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
  // The same curve walked from its end back to the start.
  BezierConfig r;
  // The points swap places and are measured from the old end. In one dimension, controls 10 and 20
  // with end 30 become -10 and -20 with end -30.
  r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
  r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
  r.endPosition = -_config.endPosition;
  return create(_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  return timed<BezierTo>(duration, config);
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
  BezierBy::initWithDuration(duration, config);
  // Keeps the absolute points, because each start overwrites _config with relative ones.
  _toConfig = config;
  return true;
}

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  // Recomputed for each run, so a repeated BezierTo bends from the node's new position to the same
  // end.
  Vec2 start = target->getPosition();
  _config.controlPoint_1 = _toConfig.controlPoint_1 - start;
  _config.controlPoint_2 = _toConfig.controlPoint_2 - start;
  _config.endPosition = _toConfig.endPosition - start;
}

BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }
BezierTo* BezierTo::reverse() const { return nullptr; }

// ---- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
  return createWith<Sequence>(&Sequence::initWithActions, actions);
}

// Builds the time table: _ends[i] is the second at which member i ends, so durations 1, 0 and 2
// give 1, 1 and 3. Durations are read here once; changing a member's duration later does not move
// the table.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  _actions.clear();
  _ends.clear();
  double total = 0.0;
  for (FiniteTimeAction* action : withoutNulls(actions)) {
    _actions.pushBack(action);
    total += action->getDuration();
    _ends.push_back(total);
  }
  IntervalAction::initWithDuration(static_cast<float>(total));
  return true;
}

void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Members are not started here but when their turn comes, so each reads the state that the
  // earlier ones left on the target.
  _current = 0;
  _currentStarted = false;
}

// Plays every member that the time has passed, then gives the current one its fraction. With
// durations 1, 0 and 2, a first update at t = 0.5 means second 1.5: the first two members are
// started, completed and stopped in this call, and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
  Ptr<Sequence> self(this);  // a member may end the whole sequence
  // t is exactly 1 at the end; an ease may overshoot past 1 before that, which the member that
  // ends the sequence plays out.
  bool atEnd = t == 1.0f;
  bool overshoot = t > 1.0f;
  double now = secondsAt(t, _duration);
  while (_running && _current < _actions.size()) {
    FiniteTimeAction* action = _actions[_current];
    double start = _current == 0 ? 0.0 : _ends[_current - 1];
    double end = _ends[_current];
    if (!_currentStarted) {
      _currentStarted = true;
      action->startWithTarget(_target);
      if (!_running) return;
    }
    // Two members of 1 second at t = 1.1 mean second 2.2, so the last one gets (2.2 - 1) / 1 = 1.2
    // and stays unfinished until t is exactly 1.
    if (overshoot && end >= _ends.back()) {
      // The member that ends the sequence (instants after it wait for the real end).
      if (end > start) action->update(static_cast<float>((now - start) / (end - start)));
      return;
    }
    // The total is rounded to float, so it may lie just below the last entry of _ends; atEnd
    // completes the remaining members regardless.
    if (atEnd || now >= end) {
      action->update(1.0f);
      // If the update ended the sequence, stop() has already stopped this member; going on would
      // stop it twice and advance a stopped sequence.
      if (!_running) return;
      action->stop();
      ++_current;
      _currentStarted = false;
      continue;
    }
    double length = end - start;
    // An ease may move time backwards. Finished members are not reopened then; the current one
    // gets a fraction below 0.
    action->update(length > 0.0 ? static_cast<float>((now - start) / length) : 1.0f);
    return;
  }
}

void Sequence::stop() {
  if (_current < _actions.size() && _currentStarted) {
    // Cleared first, so a stop() that comes back through the member does not stop it again.
    // Members whose turn had not come are left alone.
    _currentStarted = false;
    _actions[_current]->stop();
  }
  IntervalAction::stop();
}

Sequence* Sequence::clone() const { return createWithVector(clonesOf(_actions)); }

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  if (!reversesOf(_actions, reversed)) return nullptr;
  // Both the members and their order are turned round: A then B becomes the reverse of B, then the
  // reverse of A.
  std::reverse(reversed.begin(), reversed.end());
  return createWithVector(reversed);
}

// ---- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
  return createWith<Spawn>(&Spawn::initWithActions, actions);
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  _actions.clear();
  float longest = 0.0f;
  for (FiniteTimeAction* action : withoutNulls(actions)) {
    _actions.pushBack(action);
    // The longest member sets the length; shorter ones finish earlier and are then skipped.
    if (action->getDuration() > longest) longest = action->getDuration();
  }
  IntervalAction::initWithDuration(longest);
  return true;
}

void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Cleared at each start, so a Spawn inside a Repeat plays all its members again in every round.
  _finished.assign(_actions.size(), false);
  Ptr<Spawn> self(this);
  for (FiniteTimeAction* action : _actions) {
    action->startWithTarget(target);
    // A member's start may stop the spawn; the members after it must then stay unstarted.
    if (!_running) return;
  }
}

void Spawn::update(float t) {
  Ptr<Spawn> self(this);
  // As in Sequence: exactly 1 is the end; an eased overshoot past 1 is played out.
  bool atEnd = t == 1.0f;
  bool overshoot = t > 1.0f;
  double now = secondsAt(t, _duration);
  for (size_t i = 0; i < _actions.size() && _running; ++i) {
    if (_finished[i]) continue;
    FiniteTimeAction* action = _actions[i];
    double length = action->getDuration();
    if (overshoot && length > 0.0) {
      // The fraction goes past 1: a 2-second member in a 2-second spawn gets 1.1 at t = 1.1.
      action->update(static_cast<float>(now / length));
    } else if (atEnd || now >= length) {
      _finished[i] = true;
      action->update(1.0f);
      if (!_running) return;
      action->stop();
    } else {
      // Each member is measured against its own length: at second 0.5, a 1-second member gets 0.5
      // and a 2-second one 0.25.
      action->update(static_cast<float>(now / length));
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i) {
    // _finished is empty before the first start, and a start that was cut short leaves some
    // members not running; both are skipped.
    if (i < _finished.size() && !_finished[i] && _actions[i]->isRunning()) {
      _finished[i] = true;
      _actions[i]->stop();
    }
  }
  IntervalAction::stop();
}

Spawn* Spawn::clone() const { return createWithVector(clonesOf(_actions)); }

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  // The order stays, because the members start together.
  return reversesOf(_actions, reversed) ? createWithVector(reversed) : nullptr;
}

// ---- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  return createWith<Repeat>(&Repeat::initWithAction, action, times);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
  if (!action) {
    log("Repeat: null action refused");
    return false;
  }
  _inner = action;
  _times = times;
  // Three rounds of 0.5 seconds last 1.5. With zero times the duration is 0 and the inner action
  // is not started.
  IntervalAction::initWithDuration(action->getDuration() * static_cast<float>(times));
  return true;
}

void Repeat::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  _completed = 0;
  _innerStarted = false;
}

void Repeat::update(float t) {
  Ptr<Repeat> self(this);
  if (t > 1.0f) t = std::nextafter(1.0f, 0.0f);  // an eased overshoot: hold before the end
  double length = _inner->getDuration();
  double now = secondsAt(t, _duration);
  while (_running && _completed < _times) {
    if (!_innerStarted) {
      _innerStarted = true;
      // Restarting the inner action in every round makes it read the target afresh, so three
      // rounds of a MoveBy of 10 move the node by 30.
      _inner->startWithTarget(_target);
      if (!_running) return;
    }
    double start = _completed * length;
    // Several rounds may complete in one call: with 0.5-second rounds and a time of 0.75, the
    // first is finished and the second gets (0.75 - 0.5) / 0.5 = 0.5. At t = 1 all remaining
    // rounds complete whatever the rounding, and rounds of zero length run one after another in a
    // single update.
    if (t >= 1.0f || now >= start + length) {
      _inner->update(1.0f);
      // The inner update may have stopped this action, and with it the inner one.
      if (!_running) return;
      _inner->stop();
      ++_completed;
      _innerStarted = false;
      continue;
    }
    _inner->update(length > 0.0 ? static_cast<float>((now - start) / length) : 1.0f);
    return;
  }
}

void Repeat::stop() {
  if (_innerStarted) {
    // Cleared before the call, so the inner action is stopped once per start.
    _innerStarted = false;
    _inner->stop();
  }
  IntervalAction::stop();
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = _inner->reverse();
  // Reversing each round is enough, since all the rounds are alike.
  return r ? create(r, _times) : nullptr;
}

// ---- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* action) {
  return createWith<RepeatForever>(&RepeatForever::initWithAction, action);
}

bool RepeatForever::initWithAction(IntervalAction* action) {
  if (!action) {
    log("RepeatForever: null action refused");
    return false;
  }
  _inner = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}

// Steps the inner action with real frame times, because an endless action has no fraction t. For a
// 1-second round that has reached 1.25, the next round starts in the same frame and is stepped by
// the 0.25 left over, so the loop does not drift.
void RepeatForever::step(float dt) {
  Ptr<RepeatForever> self(this);
  _inner->step(dt);
  // The step may have stopped this action, in which case no new round may begin.
  if (!_running || !_inner->isDone()) return;
  // Start the next round, carrying the time that overshot this one.
  double leftover = static_cast<double>(_inner->getElapsed()) - _inner->getDuration();
  _inner->stop();
  // A full start resets the elapsed time and reads the target again, so relative moves add up from
  // round to round.
  _inner->startWithTarget(_target);
  if (!_running) return;
  // A round without duration is not stepped again in this frame, so it runs once per frame.
  if (_inner->getDuration() > 0.0f) {
    // The new round's first step is this one, so the next frame's time counts in full.
    _inner->step(0.0f);
    // The zero step may also have run code that stopped the action, hence the second test of
    // _running.
    if (_running && leftover > 0.0) _inner->step(static_cast<float>(leftover));
  }
}

void RepeatForever::stop() {
  if (_inner->isRunning()) _inner->stop();
  Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
  IntervalAction* r = _inner->reverse();
  // Tested here, so that a missing reverse answers null without the log line create() writes for a
  // null action.
  return r ? create(r) : nullptr;
}

}  // namespace eng
