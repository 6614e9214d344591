#pragma once

#include <functional>
#include <string>

namespace eng {

// Longest line the log keeps; longer lines are cut (and marked) rather than overflowing.
constexpr size_t kMaxLogLineBytes = 16 * 1024;

// printf-style log line to stderr and to the capture hook. Outside text must be an argument,
// never the format.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every log line (without the trailing newline); empty to remove. Tests use it.
using LogSink = std::function<void(const std::string& line)>;
void setLogCapture(LogSink sink);

// Keeps stderr quiet while a sink captures (tests that expect many refusals).
void setLogToStderr(bool enabled);

}  // namespace eng
