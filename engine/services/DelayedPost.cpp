/*
 * Delays a function by polling the clock from the main-thread queue: an early check posts itself
 * again.
 */
#include "engine/services/DelayedPost.h"

#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"

namespace eng {

void postWhenDue(double dueSeconds, std::function<void()> fn) {
  MainThreadQueue::post([dueSeconds, fn = std::move(fn)]() mutable {
    if (Clock::monotonicSeconds() >= dueSeconds) {
      fn();
    } else {
      postWhenDue(dueSeconds, std::move(fn));
    }
  });
}

// A zero or negative delay is due at the first check.
void postAfter(double delaySeconds, std::function<void()> fn) {
  postWhenDue(Clock::monotonicSeconds() + delaySeconds, std::move(fn));
}

}  // namespace eng
