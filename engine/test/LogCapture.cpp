/*
 * Stores log lines through a hook that points at this object, with one mutex guarding the list
 * against other threads. The destructor takes the hook away before the members go.
 */
#include "engine/test/LogCapture.h"

#include "engine/base/Log.h"

namespace eng {
namespace test {

LogCapture::LogCapture(bool quiet) : _quiet(quiet) {
  setLogCapture([this](const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.push_back(line);
  });
  if (_quiet) {
    setLogToStderr(false);
  }
}

LogCapture::~LogCapture() {
  setLogCapture(nullptr);
  if (_quiet) {
    setLogToStderr(true);
  }
}

// Returns a copy, so the caller can read it while logging goes on.
std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lines;
}

bool LogCapture::contains(const std::string& text) const {
  // count() takes the lock; locking here too would deadlock, as the mutex is not recursive.
  return count(text) > 0;
}

int LogCapture::count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(_mutex);
  int n = 0;
  for (const std::string& line : _lines) {
    n += line.find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  _lines.clear();
}

}  // namespace test
}  // namespace eng
