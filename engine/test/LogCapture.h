#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng {
namespace test {

// Collects every log line while it lives (from any thread) and, by default, keeps stderr
// quiet; the previous capture hook is not restored (there is one hook, owned by tests).
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // True when some line contains the text.
  bool contains(const std::string& text) const;
  // How many lines contain the text.
  int count(const std::string& text) const;
  void clear();

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _lines;
  bool _quiet;
};

}  // namespace test
}  // namespace eng
