#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes away. Tests of files and the store write only there.
class FileTestTempDir {
 public:
  FileTestTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gr-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      _path = made;
    }
  }
  ~FileTestTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  FileTestTempDir(const FileTestTempDir&) = delete;
  FileTestTempDir& operator=(const FileTestTempDir&) = delete;

  // The folder, without a trailing slash.
  const std::string& path() const { return _path; }
  std::string file(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};
