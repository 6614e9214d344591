#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

// Steps the running actions once per frame, in the order they were started. An action
// started during the pass is stepped in the same pass after those already running, so chains
// of zero-duration actions and callbacks complete within one frame. The manager retains each
// running action and its target until the action is done or removed.
class ActionManager {
 public:
  // A null action or target, or an action already running, is refused with a log line.
  bool addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;
  // Running actions of a target in start order (for dumps).
  std::vector<Action*> getActionsOfTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);
  bool isUpdating() const { return _updating; }

 private:
  struct Entry {
    Ptr<Action> action;
    Ptr<Node> target;
    bool paused = false;
    bool removed = false;
    bool started = false;  // startWithTarget runs at the action's first step
  };
  void removeEntry(size_t index);
  void sweep();

  std::vector<Entry> _entries;
  bool _updating = false;
  bool _needsSweep = false;
};

}  // namespace eng
