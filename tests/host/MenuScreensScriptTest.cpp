#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"

// The menus' screens end to end: the real host binary on the virtual clock runs a script from
// tests/host/data against the real main menu, each test with a fresh data folder (kept between
// the runs of one test, as a restart keeps it).
namespace {

using roads::readFile;

struct HostRun {
  int status = -1;
  std::string out;  // stdout: the dumps
  std::string err;  // stderr: the log, or the failed step with its dump
};

// What a failed run shows.
std::ostream& operator<<(std::ostream& os, const HostRun& run) { return os << run.err << run.out; }

class MenuScreensScriptTest : public ::testing::Test {
 protected:
  std::string shots() const { return host.writablePath() + "/shots"; }

  // One run of the host on the script, in the time zone.
  HostRun run(const std::string& script, const std::string& timeZone = "UTC") {
    const std::string outFile = host.writablePath() + "/host.out";
    const std::string errFile = host.writablePath() + "/host.err";
    const std::string command = "TZ='" + timeZone + "' XDG_DATA_HOME='" + host.writablePath() +
                                "' '" GR_HOST_BINARY "' --fast --seconds 60 --script '" GR_SOURCE_DIR
                                "/tests/host/data/" + script + "' --screenshot-dir '" + shots() +
                                "' > '" + outFile + "' 2> '" + errFile + "'";
    HostRun result;
    result.status = std::system(command.c_str());
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
  }

  // A PNG the script's screenshot step wrote.
  void expectPicture(const std::string& name) {
    std::ifstream file(shots() + "/" + name, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_TRUE(file && std::string(signature + 1, 3) == "PNG") << name << " is missing or no PNG";
  }

  eng::test::Host host;  // the fresh folder
};

// The dumps of a run, in order (each starts with its scene's line).
std::vector<std::string> dumpsOf(const std::string& out) {
  std::vector<std::string> dumps;
  size_t at = out.compare(0, 7, "Scene \"") == 0 ? 0 : out.find("\nScene \"");
  while (at != std::string::npos) {
    const size_t next = out.find("\nScene \"", at + 1);
    dumps.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return dumps;
}

// The dump's line of the first node of that kind and name (Kind "Name"), "" when none.
std::string lineOf(const std::string& dump, const std::string& node, size_t from = 0) {
  const size_t at = dump.find(node, from);
  if (at == std::string::npos) return "";
  const size_t begin = dump.rfind('\n', at) + 1;
  return dump.substr(begin, dump.find('\n', at) - begin);
}

bool has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

}  // namespace

// Each screen's road on its own fresh install: the script passes and takes its screenshots.
TEST_F(MenuScreensScriptTest, EveryScreenOpensFromTheMenuAndCloses) {
  struct Case {
    const char* script;
    std::vector<const char*> pictures;
  } cases[] = {
      {"TutorialScript.txt", {"tutorial.png", "rules.png"}},
      {"StatsScript.txt", {"stats.png", "stats-reset.png", "avatar.png"}},
      {"VariantPopupScript.txt", {"variant-popup.png", "no-coins.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    host.reset();  // a fresh folder for each
    const HostRun result = run(c.script);
    ASSERT_EQ(0, result.status) << result;
    for (const char* picture : c.pictures) expectPicture(picture);
    const std::vector<std::string> dumps = dumpsOf(result.out);
    if (std::string(c.script) == "StatsScript.txt") {
      // Back on the menu the profile panel draws the avatar chosen with Done (its newest
      // circle, over the one before), not the one only tapped before Close.
      ASSERT_EQ(1u, dumps.size()) << result;
      const size_t panel = dumps[0].find("Panel \"PanelAvatarProfile\"");
      const size_t level = dumps[0].find("Text \"TextLevel\"", panel);
      const std::string avatar = dumps[0].substr(panel, level - panel);
      EXPECT_TRUE(has(avatar.substr(avatar.rfind("guestAvatar")), "guestAvatar2.png")) << avatar;
      EXPECT_FALSE(has(avatar, "guestAvatar3.png")) << avatar;
    } else if (std::string(c.script) == "VariantPopupScript.txt") {
      // The popup opened again shows the stored 100 points and the hard level, which the
      // settings show too.
      ASSERT_EQ(2u, dumps.size()) << result;
      EXPECT_TRUE(has(lineOf(dumps[0], "CheckBox \"SwitchGamePoints2\""), "selected=1")) << dumps[0];
      EXPECT_TRUE(has(lineOf(dumps[0], "CheckBox \"SwitchDifficulty2\""), "selected=1")) << dumps[0];
      const size_t settings = dumps[1].find("Layer \"SettingsLayer\"");
      ASSERT_NE(std::string::npos, settings) << dumps[1];
      EXPECT_TRUE(has(lineOf(dumps[1], "CheckBox \"SwitchDifficulty2\"", settings), "selected=1"));
      EXPECT_TRUE(has(lineOf(dumps[1], "CheckBox \"SwitchDifficulty0\"", settings), "selected=0"));
    }
  }
}

// Every control of the settings used and saved with Done and Close; after a restart the
// screen shows them.
TEST_F(MenuScreensScriptTest, SettingsAreKeptAcrossARestart) {
  HostRun first = run("SettingsScript.txt");
  ASSERT_EQ(0, first.status) << first;
  expectPicture("settings.png");
  expectPicture("settings-scrolled.png");
  HostRun second = run("SettingsKeptScript.txt");
  ASSERT_EQ(0, second.status) << second;
  const std::vector<std::string> dumps = dumpsOf(second.out);
  ASSERT_EQ(1u, dumps.size()) << second;
  const std::string& dump = dumps[0];
  struct Expect {
    const char* node;
    const char* shows;
  } expects[] = {
      {"CheckBox \"SwitchSound\"", "selected=0"},
      {"CheckBox \"SwitchSortBy\"", "selected=1"},
      {"CheckBox \"SwitchMelds\"", "selected=1"},
      {"CheckBox \"SwitchPlayDoubleTap\"", "selected=0"},
      {"CheckBox \"SwitchDifficulty2\"", "selected=1"},
      // Two background steps saved by Done, a third by Close; one card back, one card face.
      {"ImageView \"ImageBackgrounds\"", "Backgrounds/thumbnail/3.png"},
      {"ImageView \"ImageCardBacks\"", "CardBacks/1.png"},
      {"ImageView \"ImageCardFaces\"", "Cards/1/Hearts/1h.png"},
  };
  for (const Expect& e : expects) EXPECT_TRUE(has(lineOf(dump, e.node), e.shows)) << e.node << "\n" << dump;
}

// Levels gained show the popup, which pays 400 coins a level; one left open when the host is
// killed shows again on the next start and pays once.
TEST_F(MenuScreensScriptTest, LevelUpPaysEachLevelOnceAcrossAKill) {
  HostRun first = run("LevelUpScript.txt");
  ASSERT_EQ(0, first.status) << first;
  expectPicture("levelup.png");
  HostRun second = run("LevelUpAgainScript.txt");
  EXPECT_EQ(0, second.status) << second;
}

// The daily bonus by the local calendar of a time zone with summer time, across its first day
// and a restart: the streak grows by day, a closed popup still counts its day, one payment a
// day, a missed day starts the streak again.
TEST_F(MenuScreensScriptTest, DailyBonusFollowsTheLocalDaysAcrossARestart) {
  HostRun first = run("DailyBonusScript.txt", "Europe/Berlin");
  ASSERT_EQ(0, first.status) << first;
  expectPicture("daily-bonus.png");
  HostRun second = run("DailyBonusAgainScript.txt", "Europe/Berlin");
  ASSERT_EQ(0, second.status) << second;
  // The popups' day buttons: enabled up to the streak, the rest as the layout has them.
  struct Expect {
    const HostRun* run;
    size_t dump;
    int streak;
  } expects[] = {{&first, 0, 1}, {&first, 1, 2}, {&second, 0, 3}, {&second, 1, 1}};
  for (const Expect& e : expects) {
    const std::vector<std::string> dumps = dumpsOf(e.run->out);
    ASSERT_LT(e.dump, dumps.size()) << *e.run;
    const std::string& dump = dumps[e.dump];
    for (int day = 1; day <= 5; ++day) {
      const std::string line = lineOf(dump, "Button \"btnDay" + std::to_string(day) + "\"");
      ASSERT_FALSE(line.empty()) << dump;
      EXPECT_EQ(day > e.streak, has(line, "enabled=0")) << "streak " << e.streak << ": " << line;
    }
  }
}
