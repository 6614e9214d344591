#pragma once

#include <functional>

namespace eng {

// Runs `fn` on the main thread in the first frame whose queue drain sees
// Clock::monotonicSeconds() at or past `dueSeconds` (never inside this call). It waits by
// re-posting itself once per frame, so it follows the virtual clock in tests.
void postWhenDue(double dueSeconds, std::function<void()> fn);

// The same, `delaySeconds` from now.
void postAfter(double delaySeconds, std::function<void()> fn);

}  // namespace eng
