#pragma once

#include <cstdint>
#include <ctime>

namespace eng {

// The one source of time for the system's code. In real mode it reads the system clocks;
// in virtual mode (tests, the host's fast run) time moves only when advance() is called.
class Clock {
 public:
  // Seconds since 1970 (what time(nullptr) answers).
  static std::time_t wallSeconds();
  // Milliseconds since 1970.
  static int64_t wallMillis();
  // Monotonic seconds since the clock started; drives frames and time-outs.
  static double monotonicSeconds();

  // Test support.
  static void setVirtual(bool on);
  static bool isVirtual();
  static void advance(double seconds);
  // Wall time (seconds since 1970) at this moment of the virtual clock.
  static void setWallEpoch(double secondsSince1970);
  static void reset();
};

}  // namespace eng
