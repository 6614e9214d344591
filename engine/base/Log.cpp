/*
 * Formats a printf-style line into a bounded buffer, then, under one mutex, prints it to stderr if
 * that is on and hands it to the capture sink if one is set. The two setters take the same mutex,
 * so a sink is not swapped while it receives a line.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogSink& sink() {
  // Never destroyed: code that runs while the process ends still finds it.
  static auto* s = new LogSink();
  return *s;
}

bool& toStderr() {
  static bool on = true;
  return on;
}

}  // namespace

void log(const char* format, ...) {
  std::vector<char> buffer(kMaxLogLineBytes + 1);
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer.data(), buffer.size(), format ? format : "", args);
  va_end(args);
  std::string line;
  if (written < 0) {
    line = "(unformattable log line)";
  } else if (static_cast<size_t>(written) > kMaxLogLineBytes) {
    // vsnprintf returns the length the whole text needed, so the buffer holds just the first part
    // here.
    line.assign(buffer.data(), kMaxLogLineBytes);
    line += "...(truncated)";
  } else {
    line.assign(buffer.data(), static_cast<size_t>(written));
  }
  std::lock_guard<std::mutex> lock(logMutex());
  if (toStderr()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (sink()) {
    // The sink runs with the mutex held, so it must not call log() or a setter.
    sink()(line);
  }
}

void setLogCapture(LogSink s) {
  std::lock_guard<std::mutex> lock(logMutex());
  sink() = std::move(s);
}

void setLogToStderr(bool enabled) {
  std::lock_guard<std::mutex> lock(logMutex());
  toStderr() = enabled;
}

}  // namespace eng
