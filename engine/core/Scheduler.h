#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Per-frame updates and keyed timers on any target (a node or any other object).
//
// A timer first runs after `delay` (or after `interval` when the delay is 0), then every
// `interval` (0: every frame); `repeat` r gives r + 1 runs, kRepeatForever endless. A long
// frame fires as many runs as fit, each with dt = interval, and keeps the remainder.
// Keys are per target. Arming a key still pending for that target restarts it with the new
// timing and keeps its first callback (the new one is dropped); arming it from inside its
// own last run arms a fresh timer. Timers armed during the timer pass start next frame.
// A non-node target must unschedule its keys before it dies.
class Scheduler {
 public:
  static constexpr unsigned int kRepeatForever = UINT_MAX - 1;
  static constexpr int kPriorityNonSystemMin = INT_MIN + 1;

  using Callback = std::function<void(float)>;

  // A timer armed here with paused = false runs whatever its target's pause state (a node's
  // stage state included); with paused = true it waits for resumeTarget.
  void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                bool paused, const std::string& key);
  // The same, but the timer follows pauseTarget / resumeTarget (a node's own timers, which pause
  // while it is off stage).
  void scheduleFollowingPause(Callback callback, void* target, float interval, unsigned int repeat,
                              float delay, bool paused, const std::string& key);
  void schedule(Callback callback, void* target, float interval, bool paused,
                const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
  }
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;
  // Keys pending for a target, in arming order (for dumps).
  std::vector<std::string> getKeysOfTarget(const void* target) const;
  size_t getTimerCount() const;

  // Per-frame update of a target (lower priority first, then registration order). Scheduling
  // it again only changes the priority and the pause state.
  void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(void* target);
  bool isUpdateScheduled(const void* target) const;

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;

  // One frame: updates, then timers.
  void update(float dt);

  // Drops everything (engine reset).
  void clear();

 private:
  struct Timer {
    Callback callback;
    void* target = nullptr;
    std::string key;
    float interval = 0.0f;
    unsigned int repeat = 0;   // runs left after the first one
    float delay = 0.0f;
    double elapsed = 0.0;      // time accumulated toward the next run
    bool waitingFirst = true;  // the first run (after the delay) has not happened
    unsigned int runs = 0;
    bool paused = false;
    bool followsPause = true;  // pauseTarget / resumeTarget apply to it
    bool removed = false;
    bool finishing = false;    // in its last run: no longer counted as pending
    uint64_t armedInPass = 0;  // pass number during which it was armed (0: outside)
  };
  struct UpdateEntry {
    Callback callback;
    void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;  // registration order among equal priorities
    bool paused = false;
    bool removed = false;
  };

  void arm(Callback callback, void* target, float interval, unsigned int repeat, float delay,
           bool paused, bool followsPause, const std::string& key);
  Timer* findPending(const void* target, const std::string& key);
  const Timer* findPending(const void* target, const std::string& key) const;
  void runTimer(Timer* timer, float dt);
  void setPaused(const void* target, bool paused);
  void sortUpdates();
  void sweep();

  std::vector<Timer*> _timers;  // arming order; owned (deleted by sweep)
  std::vector<UpdateEntry> _updates;         // priority, then registration order
  std::vector<UpdateEntry> _pendingUpdates;  // registered during the update pass
  bool _inTimerPass = false;
  bool _inUpdatePass = false;
  uint64_t _passNumber = 0;
  uint64_t _updateOrder = 0;
  bool _needsSweep = false;
  bool _needsSort = false;

 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
};

}  // namespace eng
