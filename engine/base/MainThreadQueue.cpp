/*
 * Holds posted functions in one mutex-guarded deque: post() appends to it, and drain() takes the
 * whole deque and runs it in order on the calling thread.
 */
#include "engine/base/MainThreadQueue.h"

#include <deque>
#include <mutex>

namespace eng {
namespace {

struct QueueState {
  std::mutex mutex;
  std::deque<std::function<void()>> items;
};

QueueState& state() {
  // Never destroyed: code that runs while the process ends still finds it.
  static auto* s = new QueueState();
  return *s;
}

}  // namespace

void MainThreadQueue::post(std::function<void()> fn) {
  if (!fn) {
    return;
  }
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.items.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Swapping the list out lets the functions run without the lock, so they can call post(); what
    // they add waits in the now empty deque.
    batch.swap(s.items);
  }
  for (auto& fn : batch) {
    fn();
  }
}

size_t MainThreadQueue::pending() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.items.size();
}

void MainThreadQueue::clear() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.items.clear();
}

}  // namespace eng
