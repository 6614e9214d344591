// Every sound the game plays is a file under res/ in the format its name says.
#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/GameConstants.h"
#include "app/SoundName.h"
#include "engine/base/FileUtils.h"
#include "engine/test/Host.h"

namespace {

using boost::algorithm::ends_with;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether data starts as a file of the kind its name's extension says.
bool formatMatchesName(const std::string& name, const std::string& data) {
  if (ends_with(name, ".wav")) {
    return data.size() > 44 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WAVE") == 0;
  }
  if (ends_with(name, ".mp3")) {
    // An ID3 tag, or straight away an MPEG audio frame's sync bits.
    return data.size() > 4 && (data.compare(0, 3, "ID3") == 0 ||
                               (static_cast<unsigned char>(data[0]) == 0xFF &&
                                (static_cast<unsigned char>(data[1]) & 0xE0) == 0xE0));
  }
  if (ends_with(name, ".ogg")) return data.size() > 4 && data.compare(0, 4, "OggS") == 0;
  return false;
}

class SoundFilesTest : public ::testing::Test {
 protected:
  // The game's lookup: the resource root, then the resource folder it adds at start-up.
  void SetUp() override {
    eng::FileUtils::getInstance()->setResourceRoot(GR_SOURCE_DIR);
    eng::FileUtils::getInstance()->addSearchPath("res");
  }

  eng::test::Host host;
};

TEST_F(SoundFilesTest, EverySoundIsAFileInTheFormatOfItsName) {
  std::set<std::string> paths;
  for (const char* effect : SoundName::kEffects) paths.insert(std::string(kSoundFolder) + effect);
  paths.insert(SoundName::kBackgroundMusic);
  for (const std::string& path : paths) {
    const std::string found = eng::FileUtils::getInstance()->fullPathForFilename(path);
    ASSERT_FALSE(found.empty()) << path << " is missing";
    EXPECT_TRUE(formatMatchesName(path, readFile(found))) << path << " is not what its name says";
  }
}

// A sound named anywhere in the game's code (comments included) is one of the listed ones, so
// that the check above covers it.
TEST_F(SoundFilesTest, TheCodeNamesNoSoundOutsideTheList) {
  std::set<std::string> listed(std::begin(SoundName::kEffects), std::end(SoundName::kEffects));
  listed.insert(SoundName::kBackgroundMusic);
  const std::regex soundName(R"re("([A-Za-z0-9_/]+\.(wav|mp3|ogg))")re");
  int named = 0;
  for (const char* folder : {"app", "platform", "ui", "table", "online", "screens"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(GR_SOURCE_DIR) + "/" + folder)) {
      const std::string path = entry.path().string();
      if (!entry.is_regular_file() || !(ends_with(path, ".cpp") || ends_with(path, ".h"))) continue;
      const std::string code = readFile(path);
      for (std::sregex_iterator it(code.begin(), code.end(), soundName), end; it != end; ++it) {
        ++named;
        EXPECT_EQ(1u, listed.count((*it)[1].str())) << (*it)[1].str() << " in " << path;
      }
    }
  }
  EXPECT_GT(named, 0) << "the scan found no sound at all";
}

}  // namespace
