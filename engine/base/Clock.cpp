/*
 * Answers wall and monotonic time either from the system clocks or from two counters moved by
 * hand, as one mode flag decides. Every reading and change goes through one shared state under its
 * mutex, so threads may mix calls. Real readings ignore the counters, yet advancing, setting or
 * resetting them works in either mode.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace eng {
namespace {

// The virtual wall clock's start: a fixed, plausible moment; tests set their own.
constexpr double kVirtualWallStart = 1.7e9;

struct ClockState {
  std::mutex mutex;
  bool virtualMode = false;
  double virtualMonotonic = 0.0;
  double virtualWall = kVirtualWallStart;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

std::time_t Clock::wallSeconds() {
  // Takes no lock itself, because wallMillis locks the same non-recursive mutex.
  return static_cast<std::time_t>(wallMillis() / 1000);
}

int64_t Clock::wallMillis() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.virtualMode) {
    // Floor rounds down before 1970 too: -0.5 ms becomes -1, where a plain cast would give 0.
    return static_cast<int64_t>(std::floor(s.virtualWall * 1000.0));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double Clock::monotonicSeconds() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.virtualMode) {
    return s.virtualMonotonic;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void Clock::setVirtual(bool on) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.virtualMode = on;
}

bool Clock::isVirtual() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.virtualMode;
}

void Clock::advance(double seconds) {
  // Written as a negation so that NaN is refused along with zero and negative steps; virtual time
  // cannot run backwards here.
  if (!(seconds > 0.0)) {
    return;
  }
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.virtualMonotonic += seconds;
  s.virtualWall += seconds;
}

void Clock::setWallEpoch(double secondsSince1970) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.virtualWall = secondsSince1970;
}

// The mode flag and the real clock's start point stay as they are.
void Clock::reset() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.virtualMonotonic = 0.0;
  s.virtualWall = kVirtualWallStart;
}

}  // namespace eng
