#include "engine/base/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// Folder name of the game's data below the user's data folder.
constexpr const char* kDataFolderName = "ginrummy";

std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  return path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) {
    return name;
  }
  return withTrailingSlash(folder) + name;
}

// The name has a ".." segment ("..", "../x", "a/../b", "a/.."): it could leave the folders
// it is looked up in.
bool climbsUp(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The per-user data folder used when nobody set a writable path: $XDG_DATA_HOME, else
// ~/.local/share, else the temporary folder, each with the game's own folder below it.
std::string defaultWritablePath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return joinPath(xdg, kDataFolderName);
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return joinPath(std::string(home) + "/.local/share", kDataFolderName);
  }
  return joinPath(fs::temp_directory_path().string(),
                  std::string(kDataFolderName) + "-" + std::to_string(getuid()));
}

void createFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    log("FileUtils: cannot create the writable folder %s: %s", path.c_str(),
        ec.message().c_str());
  }
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return false;
  out.resize(static_cast<size_t>(size));
  in.read(out.data(), static_cast<std::streamsize>(size));
  // A file that changed since its size was taken gives what it holds now.
  out.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return false;
  if (in) out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

FileUtils* FileUtils::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static FileUtils* instance = new FileUtils();
  return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
  _root = root;
  _found.clear();
}

const std::string& FileUtils::getResourceRoot() const {
  return _root;
}

void FileUtils::addSearchPath(const std::string& path) {
  // Adding the same folder twice (a restarted application) would only slow every lookup.
  if (std::find(_searchPaths.begin(), _searchPaths.end(), path) == _searchPaths.end()) {
    _searchPaths.push_back(path);
    _found.clear();
  }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
  return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) {
    return "";
  }
  if (isAbsolutePath(filename)) {
    return isRegularFile(filename) ? filename : "";
  }
  if (climbsUp(filename)) {
    log("FileUtils: \"%s\" climbs out of the resource folders; not looked up", filename.c_str());
    return "";
  }
  if (auto known = _found.find(filename); known != _found.end()) {
    // One check that the file is still there (a picture may be replaced or removed).
    if (isRegularFile(known->second)) return known->second;
    _found.erase(known);
  }
  std::string candidate = joinPath(_root, filename);
  if (!isRegularFile(candidate)) {
    candidate.clear();
    for (const std::string& searchPath : _searchPaths) {
      std::string folder = isAbsolutePath(searchPath) ? searchPath : joinPath(_root, searchPath);
      std::string inFolder = joinPath(folder, filename);
      if (isRegularFile(inFolder)) {
        candidate = std::move(inFolder);
        break;
      }
    }
  }
  if (!candidate.empty()) {
    _found.emplace(filename, candidate);
  }
  return candidate;
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !fullPathForFilename(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

std::string FileUtils::getDataFromFile(const std::string& filename) const {
  std::string path = fullPathForFilename(filename);
  if (path.empty()) {
    return "";
  }
  std::string data;
  if (!readWholeFile(path, data)) {
    log("FileUtils: cannot read %s", path.c_str());
    return "";
  }
  return data;
}

const std::string& FileUtils::getWritablePath() const {
  if (_writablePath.empty()) {
    // Nobody chose a folder: fall back to the user's data folder, created on first use.
    auto* self = const_cast<FileUtils*>(this);
    self->setWritablePath(defaultWritablePath());
  }
  return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
  _writablePath = withTrailingSlash(path);
  if (!_writablePath.empty()) {
    createFolder(_writablePath);
  }
}

void FileUtils::reset() {
  _root.clear();
  _searchPaths.clear();
  _writablePath.clear();
  _found.clear();
}

}  // namespace eng
