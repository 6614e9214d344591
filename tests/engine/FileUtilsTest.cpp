/*
 * Runs FileUtils against real files in a temporary folder: name lookup through the root and search
 * paths, whole-file reads, and the choice of the writable folder. FileUtils is one instance shared
 * by the whole process, so the fixture resets it around each test and points it at a fresh root.
 * Lookup tests lay out files first, then add search paths, then compare the answers with full
 * paths built from that root.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/test/LogCapture.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using eng::FileUtils;
namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
 protected:
  // The root member is built before this runs and destroyed after TearDown, so the folder exists
  // for as long as FileUtils points at it.
  void SetUp() override {
    files()->reset();
    files()->setResourceRoot(root.path());
  }
  void TearDown() override { files()->reset(); }

  static FileUtils* files() { return FileUtils::getInstance(); }

  // Creates root/<relative> (folders included) holding the given text.
  std::string put(const std::string& relative, const std::string& content) {
    // The name must be relative: joining an absolute one would drop the root and write outside the
    // temporary folder.
    fs::path p = fs::path(root.path()) / relative;
    // An ofstream creates a file but not its folders, and would fail here without a word.
    fs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of this statement, so the content is in the file before
    // a lookup or read follows.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  FileTestTempDir root;
};

struct LookupCase {
  const char* name;
  const char* filename;
  const char* expected;  // relative to the root; "" when the lookup must fail
};

TEST_F(FileUtilsTest, TheRootComesFirstThenTheSearchPathsInOrder) {
  put("both.txt", "root");
  put("res/both.txt", "res");
  put("res/only-res.csb", "res");
  put("res/Sounds/a.wav", "sound");
  put("res/UI/b.png", "ui");
  put("res/twice.txt", "res");
  put("extra/twice.txt", "extra");
  put("extra/only-extra.txt", "extra");
  // The folder really exists below a search path, so its failed lookup comes from being a folder,
  // not from being absent.
  fs::create_directories(fs::path(root.path()) / "res/folder");
  files()->addSearchPath("res");
  files()->addSearchPath("extra");

  const LookupCase cases[] = {
      {"in the root and a search path: the root wins", "both.txt", "both.txt"},
      {"only below a search path", "only-res.csb", "res/only-res.csb"},
      {"a path from the root", "res/Sounds/a.wav", "res/Sounds/a.wav"},
      {"a sub-folder through a search path", "UI/b.png", "res/UI/b.png"},
      {"in two search paths: the first added wins", "twice.txt", "res/twice.txt"},
      {"only in the second search path", "only-extra.txt", "extra/only-extra.txt"},
      {"absent", "nowhere.txt", ""},
      {"a folder is not a file", "folder", ""},
      {"empty name", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty expectation must stay empty: root.file("") would give the root plus a slash, which
    // no failed lookup returns. "res/UI/b.png" becomes <root>/res/UI/b.png.
    std::string expected = *c.expected ? root.file(c.expected) : "";
    EXPECT_EQ(files()->fullPathForFilename(c.filename), expected);
    EXPECT_EQ(files()->isFileExist(c.filename), !expected.empty());
  }
}

TEST_F(FileUtilsTest, ARelativeNameWithAParentSegmentIsRefused) {
  put("outside.png", "outside");
  put("res/UI/flag/US.png", "flag");
  put("res/UI/..US.png", "dots in a name");
  put("res/UI/US...png", "dots in a name");
  // With the root moved down to res, outside.png exists one level above it, so "../outside.png"
  // fails by rule and not for want of a file. Expected paths still start from the outer folder.
  files()->setResourceRoot(root.file("res"));
  files()->addSearchPath("UI");
  // The rule looks at whole segments, not at where the path ends: "UI/flag/../flag/US.png" leads
  // to an existing file inside the root and is still refused, while "..US.png" is an ordinary
  // name.
  const LookupCase cases[] = {
      {"inside the root", "UI/flag/US.png", "res/UI/flag/US.png"},
      {"two dots begin a name", "UI/..US.png", "res/UI/..US.png"},
      {"two dots end a name", "..US.png", "res/UI/..US.png"},
      {"dots inside a name", "US...png", "res/UI/US...png"},
      {"up to the root's parent", "../outside.png", ""},
      {"up twice through a search path", "flag/../../outside.png", ""},
      {"up and back down inside", "UI/flag/../flag/US.png", ""},
      {"a last parent segment", "UI/flag/..", ""},
      {"the parent alone", "..", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture per case makes the count cover a single lookup: one line for a refusal, none for a
    // hit.
    eng::test::LogCapture log;
    const std::string expected = *c.expected ? root.file(c.expected) : "";
    EXPECT_EQ(files()->fullPathForFilename(c.filename), expected);
    EXPECT_EQ(log.count("climbs out of the resource folders"), expected.empty() ? 1 : 0);
  }
  // An absolute name is a name the system itself chose: taken as it is.
  EXPECT_EQ(files()->fullPathForFilename(root.file("res/../outside.png")),
            root.file("res/../outside.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsAreTakenAsTheyAre) {
  FileTestTempDir elsewhere;
  std::ofstream(elsewhere.file("abs.txt")) << "x";
  files()->addSearchPath(elsewhere.path());
  EXPECT_TRUE(FileUtils::isAbsolutePath(elsewhere.file("abs.txt")));
  EXPECT_FALSE(FileUtils::isAbsolutePath("res/abs.txt"));
  EXPECT_EQ(files()->fullPathForFilename(elsewhere.file("abs.txt")), elsewhere.file("abs.txt"));
  // An absolute name is still checked on disk; a missing one gives the empty string.
  EXPECT_EQ(files()->fullPathForFilename(elsewhere.file("none.txt")), "");
  EXPECT_EQ(files()->fullPathForFilename("abs.txt"), elsewhere.file("abs.txt"));
}

TEST_F(FileUtilsTest, AFoundNameFollowsTheFoldersAndAMissingOneIsLookedForAgain) {
  put("res/card.png", "res");
  files()->addSearchPath("res");
  ASSERT_EQ(files()->fullPathForFilename("card.png"), root.file("res/card.png"));

  // The same name under another root, and a file that appears after a failed lookup.
  FileTestTempDir other;
  std::ofstream(other.file("card.png")) << "other";
  // Changing the root keeps the search path "res", which the return to the first root below relies
  // on.
  files()->setResourceRoot(other.path());
  EXPECT_EQ(files()->fullPathForFilename("card.png"), other.file("card.png"));
  // This miss has to come before the file is written, or a remembered failure would go unnoticed.
  EXPECT_EQ(files()->fullPathForFilename("late.png"), "");
  std::ofstream(other.file("late.png")) << "late";
  EXPECT_EQ(files()->fullPathForFilename("late.png"), other.file("late.png"));

  // Back to the first root: its file again, now found through the search path.
  files()->setResourceRoot(root.path());
  EXPECT_EQ(files()->fullPathForFilename("card.png"), root.file("res/card.png"));
  // A found file that is removed is gone, and one put nearer the front is found next.
  fs::remove(root.file("res/card.png"));
  EXPECT_EQ(files()->fullPathForFilename("card.png"), "");
  put("res/card.png", "res");
  put("card.png", "root");
  EXPECT_EQ(files()->fullPathForFilename("card.png"), root.file("card.png"));
  files()->reset();
  // card.png is still on disk, so the empty answer shows that reset dropped the root.
  EXPECT_EQ(files()->fullPathForFilename("card.png"), "");
}

TEST_F(FileUtilsTest, AFolderOrAMissingFileReadsAsNothing) {
  fs::create_directories(fs::path(root.path()) / "folder");
  // Starts non-empty so that the last check proves a successful read of an empty file clears the
  // old content.
  std::string data = "kept";
  EXPECT_FALSE(eng::readWholeFile(root.file("folder"), data));
  EXPECT_FALSE(eng::readWholeFile(root.file("missing.bin"), data));
  put("empty.bin", "");
  EXPECT_TRUE(eng::readWholeFile(root.file("empty.bin"), data));
  EXPECT_EQ(data, "");
}

TEST_F(FileUtilsTest, AddingASearchPathTwiceKeepsOneEntry) {
  files()->addSearchPath("res");
  files()->addSearchPath("res");
  EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"res"}));
}

TEST_F(FileUtilsTest, AWholeFileIsReadByteForByte) {
  // The explicit length keeps the NUL and what follows; without it the string would end after the
  // first four bytes.
  const std::string binary("\x89PNG\0\r\n\xff", 8);
  put("res/data.bin", binary);
  files()->addSearchPath("res");
  EXPECT_EQ(files()->getDataFromFile("data.bin"), binary);
  EXPECT_EQ(files()->getDataFromFile("missing.bin"), "");
}

TEST_F(FileUtilsTest, TheWritablePathIsCreatedAndEndsWithASlash) {
  // Neither level exists yet, so both folders have to be created.
  std::string folder = root.file("deep/writable");
  files()->setWritablePath(folder);
  EXPECT_EQ(files()->getWritablePath(), folder + "/");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FileUtilsTest, WithoutASettingTheWritablePathIsTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", root.path().c_str(), 1);
  // Reset comes after the variable is changed, so the default folder is worked out from the new
  // value.
  files()->reset();
  std::string writable = files()->getWritablePath();
  // A variable that was unset is removed again, since set-but-empty is a different state for later
  // tests.
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  // Searching backwards from position 0 can match only at the start, making this a prefix test;
  // the slash keeps a sibling folder with a longer name from passing.
  EXPECT_EQ(writable.rfind(root.path() + "/", 0), 0u) << writable;
  EXPECT_EQ(writable.back(), '/');
  EXPECT_TRUE(fs::is_directory(writable));
}

}  // namespace
