/*
 * Holds the scheduled actions in one list and steps them by index in update(). Starting or
 * stepping an action may run code that adds or removes others, so additions are appended and
 * removals during a pass only mark their entry. sweep() drops the marked entries once no pass is
 * under way, which keeps the indices of a running loop valid.
 */
#include "engine/core/ActionManager.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

bool ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("ActionManager: %s refused", action ? "action without a target" : "null action");
    return false;
  }
  // The scheduled flag covers an action that waits here for its first step; the running flag also
  // covers one started elsewhere, such as a member of a composite.
  if (action->isScheduled() || action->isRunning()) {
    log("ActionManager: the action is already running; it cannot run a second time on \"%s\"",
        target->getName().c_str());
    return false;
  }
  action->setScheduled(true);
  Entry entry;
  entry.action = action;
  entry.target = target;
  entry.paused = paused;
  _entries.push_back(std::move(entry));
  return true;
}

void ActionManager::removeEntry(size_t index) {
  Entry& entry = _entries[index];
  if (entry.removed) return;
  // Marked before stop() runs, so a removal that comes back for the same entry returns early.
  entry.removed = true;
  _needsSweep = true;
  entry.action->setScheduled(false);
  if (entry.started && entry.action->isRunning()) {
    // stop() may run code that changes the list, so the action is held by a local reference and
    // the entry is not touched afterwards.
    Ptr<Action> hold = entry.action;
    hold->stop();
  }
}

void ActionManager::sweep() {
  // During a pass the entries must stay in place; the outermost update() sweeps at its end.
  if (_updating || !_needsSweep) return;
  _needsSweep = false;
  // Dropping the last references may run destructors that come back here: keep the list
  // consistent before anything is released.
  std::vector<Entry> kept;
  std::vector<Entry> dead;
  kept.reserve(_entries.size());
  for (Entry& entry : _entries) {
    (entry.removed ? dead : kept).push_back(std::move(entry));
  }
  _entries.swap(kept);
}

void ActionManager::removeAction(Action* action) {
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (!_entries[i].removed && _entries[i].action.get() == action) {
      // addAction() refuses an action that is already scheduled, so the search can end at the
      // first match.
      removeEntry(i);
      break;
    }
  }
  sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (!_entries[i].removed && _entries[i].target.get() == target) removeEntry(i);
  }
  sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    // Takes the action that was added first when several on the target share the tag.
    if (!e.removed && e.target.get() == target && e.action->getTag() == tag) {
      removeEntry(i);
      break;
    }
  }
  sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    if (!e.removed && e.target.get() == target && e.action->getTag() == tag) removeEntry(i);
  }
  sweep();
}

void ActionManager::removeAllActions() {
  // Entries already marked need no test here, since removeEntry() skips them.
  for (size_t i = 0; i < _entries.size(); ++i) removeEntry(i);
  sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : _entries) {
    if (!e.removed && e.target.get() == target && e.action->getTag() == tag) return e.action;
  }
  return nullptr;
}

// Counts paused actions and those still waiting for their first step as well.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  size_t n = 0;
  for (const Entry& e : _entries) {
    if (!e.removed && e.target.get() == target) ++n;
  }
  return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (const Entry& e : _entries) {
    if (!e.removed) ++n;
  }
  return n;
}

// The pointers are not retained: an action may be released once it is removed and swept.
std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const {
  std::vector<Action*> out;
  for (const Entry& e : _entries) {
    if (!e.removed && e.target.get() == target) out.push_back(e.action);
  }
  return out;
}

// Reaches the entries present now; an action added later follows the paused argument of its own
// addAction() call.
void ActionManager::pauseTarget(Node* target) {
  for (Entry& e : _entries) {
    if (e.target.get() == target) e.paused = true;
  }
}

void ActionManager::resumeTarget(Node* target) {
  for (Entry& e : _entries) {
    if (e.target.get() == target) e.paused = false;
  }
}

void ActionManager::update(float dt) {
  // An action may call update() again from its step. The inner pass must not sweep, because that
  // would shift the entries under the outer loop.
  bool outer = !_updating;
  _updating = true;
  // Entries appended during the pass are reached by the same loop.
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].removed || _entries[i].paused) continue;
    // The entry is looked up by index after each call below, because a start or a step may append
    // and so move the vector's storage.
    Ptr<Action> action = _entries[i].action;
    if (!_entries[i].started) {
      // Started at its first step, so it begins from the target's state of that moment.
      _entries[i].started = true;
      action->startWithTarget(_entries[i].target);
      // The start itself may have removed the action, which was then stopped and must not be
      // stepped.
      if (_entries[i].removed) continue;
    }
    action->step(dt);
    // An action removed during its own step has already been stopped.
    if (!_entries[i].removed && action->isDone()) {
      removeEntry(i);
    }
  }
  if (outer) {
    _updating = false;
    sweep();
  }
}

}  // namespace eng
