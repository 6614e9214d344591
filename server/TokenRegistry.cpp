/*
 * Answers whether an id and token pair was issued from a set in memory, which isIssued first
 * brings up to date by comparing the file's size and time with those of the last read.
 */
#include "server/TokenRegistry.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace server {

bool TokenRegistry::isIssued(const std::string& fbId, const std::string& token) {
  if (fbId.empty() || token.empty()) return false;
  reloadIfChanged();
  return _pairs.count({fbId, token}) > 0;
}

void TokenRegistry::reloadIfChanged() {
  struct stat info {};
  if (stat(_path.c_str(), &info) != 0) {
    if (_size != -1) eng::log("tokens: %s is gone; no token is valid", _path.c_str());
    _pairs.clear();
    // No real file has this size, so a file that comes back is read again.
    _size = -1;
    return;
  }
  if (info.st_size == _size && info.st_mtim.tv_sec == _mtime &&
      info.st_mtim.tv_nsec == _mtimeNanos) {
    return;
  }
  _size = info.st_size;
  _mtime = info.st_mtim.tv_sec;
  _mtimeNanos = info.st_mtim.tv_nsec;
  _pairs.clear();
  std::ifstream in(_path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, token;
    if (fields >> id >> token) _pairs.insert({id, token});
  }
}

}  // namespace server
