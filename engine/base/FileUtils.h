#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Resource lookup and the writable folder. Lookup order: the resource root first, then the
// added search paths in order (relative ones below the root); the first existing file wins.
// A relative name once found is remembered until the root or the search paths change, and
// only checked to still exist at its next lookup (one file check instead of a walk through
// the folders); a name not found, or gone since, is looked for again, and absolute names are
// checked each time.
class FileUtils {
 public:
  static FileUtils* getInstance();

  void setResourceRoot(const std::string& root);
  const std::string& getResourceRoot() const;
  void addSearchPath(const std::string& path);
  const std::vector<std::string>& getSearchPaths() const;

  // Full path of an existing file, "" when absent. Absolute names are checked as they are; a
  // relative name with a ".." segment is refused (logged, ""): no name leaves the folders.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  static bool isAbsolutePath(const std::string& path);
  // Whole content of a found file; empty when absent or unreadable.
  std::string getDataFromFile(const std::string& filename) const;

  // Folder for the store and saved files, ending with "/"; created when set.
  const std::string& getWritablePath() const;
  void setWritablePath(const std::string& path);

  // Test support: forgets search paths, root and writable path.
  void reset();

 private:
  std::string _root;
  std::vector<std::string> _searchPaths;
  std::string _writablePath;
  // Relative name -> full path of the file found for it.
  mutable std::unordered_map<std::string, std::string> _found;
};

// Reads a whole file into `out` in one go; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace eng
