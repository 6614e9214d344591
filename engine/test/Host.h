#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
namespace test {

// Drives the engine on the virtual clock for tests. Creating a Host puts the clock in virtual
// mode, resets the random sources, the main-thread queue and the engine, and gives a fresh
// writable folder; destroying it resets the engine again so nothing leaks between tests.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Resets every stand-in again (as at construction).
  void reset();

  // One frame (dt < 0: the engine's frame interval).
  void step(double dt = -1.0);
  // Frames of the frame interval until `seconds` have passed; the last one is shortened so
  // the run lands exactly.
  void runFor(double seconds);
  // Frames until the predicate holds (checked before each frame), at most timeout seconds.
  bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds = 10.0);
  // Virtual seconds since this host was set up.
  double elapsed() const { return _elapsed; }
  uint64_t frames() const { return _frames; }

  // The virtual wall clock (seconds since 1970) at this moment.
  static void setWallEpoch(double secondsSince1970);
  // Injection of chance.
  static void setRandSeed(unsigned seed);
  static void scriptRand(const std::vector<int>& values);
  static void seedRandomInt(uint32_t seed);

  // The fresh folder of this host ("" before it is made).
  const std::string& writablePath() const { return _writablePath; }

 private:
  // Drops the engine's state, the services and this host's folder.
  void releaseAll();
  // The HTTP client, audio recorder, Java-call recorder and Facebook plug-in start afresh.
  void resetStandIns();
  void makeWritableFolder();
  void removeWritableFolder();

  double _elapsed = 0.0;
  uint64_t _frames = 0;
  std::string _writablePath;
};

}  // namespace test
}  // namespace eng
