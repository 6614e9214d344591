/*
 * Runs two kinds of work for targets: frame updates ordered by priority, and keyed timers with an
 * interval, a repeat count and a first delay. Each update() call runs the updates, then the
 * timers. Callbacks may change both lists meanwhile, so removal only marks an entry and sweep()
 * frees it after the passes. Updates added during their own pass wait in a second list, and timers
 * armed during the timer pass are stamped with its number to hold them back. Targets serve only as
 * addresses for matching and are not retained.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Slack when comparing accumulated frame times with a wait (sums of float frame times).
constexpr double kTimeSlack = 1e-5;

// Turns NaN and negative times into 0, which means every frame for an interval and no separate
// delay for a delay. NaN is tested by itself because it is not less than 0.
float validTime(float value, const char* what, const std::string& key) {
  if (std::isnan(value) || value < 0.0f) {
    log("Scheduler: %s %g of timer \"%s\" is not valid; 0 is used", what,
        static_cast<double>(value), key.c_str());
    return 0.0f;
  }
  return value;
}

}  // namespace

// _timers owns its raw pointers; clear() marks them all and the sweep deletes them.
Scheduler::~Scheduler() { clear(); }

// arm() looks here before adding, so a target has at most one pending timer per key. A timer in
// its last callback does not count.
Scheduler::Timer* Scheduler::findPending(const void* target, const std::string& key) {
  for (Timer* t : _timers) {
    if (!t->removed && !t->finishing && t->target == target && t->key == key) return t;
  }
  return nullptr;
}

const Scheduler::Timer* Scheduler::findPending(const void* target, const std::string& key) const {
  return const_cast<Scheduler*>(this)->findPending(target, key);
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
  // The pause flag is passed twice: a timer armed paused follows pauseTarget and resumeTarget, so
  // it can be started later, while one armed running ignores both.
  arm(std::move(callback), target, interval, repeat, delay, paused, paused, key);
}

void Scheduler::scheduleFollowingPause(Callback callback, void* target, float interval,
                                       unsigned int repeat, float delay, bool paused,
                                       const std::string& key) {
  arm(std::move(callback), target, interval, repeat, delay, paused, true, key);
}

void Scheduler::arm(Callback callback, void* target, float interval, unsigned int repeat,
                    float delay, bool paused, bool followsPause, const std::string& key) {
  if (!target) {
    log("Scheduler: timer \"%s\" without a target refused", key.c_str());
    return;
  }
  if (key.empty()) {
    log("Scheduler: timer without a key refused");
    return;
  }
  if (!callback) {
    log("Scheduler: timer \"%s\" without a callback refused", key.c_str());
    return;
  }
  interval = validTime(interval, "interval", key);
  delay = validTime(delay, "delay", key);
  // Re-arming a pending key keeps its first callback and takes the new timing.
  Timer* timer = findPending(target, key);
  if (!timer) {
    timer = new Timer();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    _timers.push_back(timer);
  }
  timer->interval = interval;
  timer->repeat = repeat;
  timer->delay = delay;
  timer->elapsed = 0.0;
  // A re-armed timer starts over completely: its delay applies again and its earlier runs are
  // forgotten.
  timer->waitingFirst = true;
  timer->runs = 0;
  timer->paused = paused;
  timer->followsPause = followsPause;
  // The loop in update() reaches timers appended during its pass; this stamp makes runTimer skip
  // them until the next one. Timers armed by a frame update get 0 and may run in the same update()
  // call.
  timer->armedInPass = _inTimerPass ? _passNumber : 0;
}

void Scheduler::unschedule(const std::string& key, void* target) {
  for (Timer* t : _timers) {
    if (!t->removed && t->target == target && t->key == key) {
      t->removed = true;
      _needsSweep = true;
    }
  }
  sweep();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (Timer* t : _timers) {
    if (!t->removed && t->target == target) {
      t->removed = true;
      _needsSweep = true;
    }
  }
  unscheduleUpdate(target);
  sweep();
}

void Scheduler::unscheduleAll() {
  for (Timer* t : _timers) t->removed = true;
  for (UpdateEntry& u : _updates) u.removed = true;
  for (UpdateEntry& u : _pendingUpdates) u.removed = true;
  _needsSweep = true;
  sweep();
}

void Scheduler::clear() { unscheduleAll(); }

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return findPending(target, key) != nullptr;
}

std::vector<std::string> Scheduler::getKeysOfTarget(const void* target) const {
  std::vector<std::string> keys;
  for (const Timer* t : _timers) {
    if (!t->removed && !t->finishing && t->target == target) keys.push_back(t->key);
  }
  return keys;
}

size_t Scheduler::getTimerCount() const {
  size_t n = 0;
  for (const Timer* t : _timers) {
    if (!t->removed && !t->finishing) ++n;
  }
  return n;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
  if (!target || !callback) {
    log("Scheduler: update without a %s refused", target ? "callback" : "target");
    return;
  }
  // A target has one update entry at most. Registering again changes its pause state and priority
  // but keeps the first callback and its place among equals.
  for (auto* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& u : *list) {
      if (!u.removed && u.target == target) {
        u.paused = paused;
        if (u.priority != priority) {
          u.priority = priority;
          _needsSort = true;
        }
        sortUpdates();
        return;
      }
    }
  }
  UpdateEntry entry;
  entry.callback = std::move(callback);
  entry.target = target;
  entry.priority = priority;
  entry.paused = paused;
  entry.order = ++_updateOrder;
  // Updates registered during the update pass start next frame.
  (_inUpdatePass ? _pendingUpdates : _updates).push_back(std::move(entry));
  _needsSort = true;
  sortUpdates();
}

void Scheduler::sortUpdates() {
  // Reordering during the update pass would make its index loop skip or repeat entries, so the
  // request stays in _needsSort until the pass ends.
  if (_inUpdatePass || !_needsSort) return;
  _needsSort = false;
  for (UpdateEntry& u : _pendingUpdates) _updates.push_back(std::move(u));
  _pendingUpdates.clear();
  std::stable_sort(_updates.begin(), _updates.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
    // Lower numbers run first and equal ones in order of registration: priorities 0, -1, 0 run as
    // second, first, third.
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.order < b.order;
  });
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& u : *list) {
      if (!u.removed && u.target == target) {
        u.removed = true;
        _needsSweep = true;
      }
    }
  }
  sweep();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  for (const auto* list : {&_updates, &_pendingUpdates}) {
    for (const UpdateEntry& u : *list) {
      if (!u.removed && u.target == target) return true;
    }
  }
  return false;
}

void Scheduler::pauseTarget(void* target) { setPaused(target, true); }
void Scheduler::resumeTarget(void* target) { setPaused(target, false); }

void Scheduler::setPaused(const void* target, bool paused) {
  for (Timer* t : _timers) {
    // Timers change only if they follow the pause; frame updates below always do.
    if (t->target == target && t->followsPause) t->paused = paused;
  }
  for (auto* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& u : *list) {
      if (u.target == target) u.paused = paused;
    }
  }
}

bool Scheduler::isTargetPaused(const void* target) const {
  for (const Timer* t : _timers) {
    // One paused entry is enough for the target to count as paused.
    if (!t->removed && t->target == target && t->paused) return true;
  }
  for (const auto* list : {&_updates, &_pendingUpdates}) {
    for (const UpdateEntry& u : *list) {
      if (!u.removed && u.target == target && u.paused) return true;
    }
  }
  return false;
}

void Scheduler::update(float dt) {
  ++_passNumber;

  _inUpdatePass = true;
  for (size_t i = 0; i < _updates.size(); ++i) {
    if (_updates[i].removed || _updates[i].paused) continue;
    // A copy: the callback may unschedule itself.
    Callback callback = _updates[i].callback;
    callback(dt);
  }
  _inUpdatePass = false;
  _needsSort = _needsSort || !_pendingUpdates.empty();
  sortUpdates();

  _inTimerPass = true;
  // Indexed on purpose: a callback may append to _timers, which would invalidate iterators.
  for (size_t i = 0; i < _timers.size(); ++i) {
    runTimer(_timers[i], dt);
  }
  _inTimerPass = false;
  sweep();
}

void Scheduler::runTimer(Timer* timer, float dt) {
  if (timer->removed || timer->paused || timer->finishing || timer->armedInPass == _passNumber) {
    return;
  }
  timer->elapsed += dt;
  bool firedThisPass = false;
  // Loops to catch up after a long frame: an interval of 0.25 and a dt of 1 give four runs of
  // 0.25. The conditions are tested again each time because the callback may remove or re-arm this
  // timer.
  while (!timer->removed && !timer->finishing && timer->armedInPass != _passNumber) {
    // The delay replaces the interval for the first run only: delay 2 and interval 0.5 run at 2,
    // 2.5 and 3 seconds. Without a delay the first run waits one interval.
    float wait = timer->waitingFirst && timer->delay > 0.0f ? timer->delay : timer->interval;
    float runDt;
    if (wait <= 0.0f) {
      // Every frame: one run per pass, with the time since the last run.
      if (firedThisPass) break;
      runDt = static_cast<float>(timer->elapsed);
      timer->elapsed = 0.0;
    } else if (timer->elapsed + kTimeSlack >= wait) {
      // The remainder carries over so that timing does not drift; max() covers a run let through
      // by the slack slightly early.
      timer->elapsed = std::max(0.0, timer->elapsed - wait);
      runDt = wait;
    } else {
      break;
    }
    firedThisPass = true;
    timer->waitingFirst = false;
    // repeat counts the runs after the first: with repeat 2, the third run finds runs at 2 and is
    // the last.
    bool last = timer->repeat != kRepeatForever && timer->runs >= timer->repeat;
    ++timer->runs;
    if (last) {
      // From here on the key counts as free: arming it in the callback makes a fresh timer.
      timer->finishing = true;
    }
    // The timer stays valid even if the callback unschedules it, since sweep() does nothing during
    // the pass.
    timer->callback(runDt);
    if (last) {
      timer->removed = true;
      _needsSweep = true;
    }
  }
}

void Scheduler::sweep() {
  // Both passes index into these lists and use their entries after callbacks return, so nothing
  // may be freed until they end.
  if (_inTimerPass || _inUpdatePass || !_needsSweep) return;
  _needsSweep = false;
  // Callbacks may hold the last references of objects whose destructors come back here;
  // take the dead entries out first, then let them go.
  std::vector<std::unique_ptr<Timer>> deadTimers;
  std::vector<Timer*> keptTimers;
  keptTimers.reserve(_timers.size());
  for (Timer* t : _timers) {
    if (t->removed) {
      deadTimers.emplace_back(t);
    } else {
      keptTimers.push_back(t);
    }
  }
  // The members now hold live timers only. The dead ones are destroyed with the locals on return,
  // when a destructor may call back into the scheduler.
  _timers.swap(keptTimers);
  std::vector<UpdateEntry> deadUpdates;
  for (auto* list : {&_updates, &_pendingUpdates}) {
    std::vector<UpdateEntry> kept;
    for (UpdateEntry& u : *list) {
      (u.removed ? deadUpdates : kept).push_back(std::move(u));
    }
    list->swap(kept);
  }
}

}  // namespace eng
