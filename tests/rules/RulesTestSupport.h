#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// Collects log lines while alive and keeps them off stderr.
class LogCapture {
 public:
  LogCapture() {
    eng::setLogToStderr(false);
    eng::setLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() {
    eng::setLogCapture(nullptr);
    eng::setLogToStderr(true);
  }
  bool contains(const std::string& text) const {
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines;
};
