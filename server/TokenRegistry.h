#pragma once

#include <ctime>
#include <set>
#include <string>
#include <utility>

namespace server {

// The (Facebook id, access token) pairs that the Facebook stand-in issued in this run: "id
// token" lines appended to one file. The file is read again whenever its size or time
// changed. A missing file holds no pairs. Tokens are secrets: never logged.
class TokenRegistry {
 public:
  explicit TokenRegistry(std::string path) : _path(std::move(path)) {}

  bool isIssued(const std::string& fbId, const std::string& token);

 private:
  void reloadIfChanged();

  std::string _path;
  std::set<std::pair<std::string, std::string>> _pairs;
  off_t _size = -1;
  std::time_t _mtime = 0;
  long _mtimeNanos = 0;
};

}  // namespace server
