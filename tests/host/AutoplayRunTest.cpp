#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/KeyValueStore.h"
#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"

// The host's main job end to end: the real host binary on the virtual clock with a fresh store
// goes from start-up through the main menu and the variant popup to the score pad, the bot
// playing the player's side, and leaves a picture of each hand's end and of the score pad.
namespace {

using roads::isPng;
using roads::readFile;

int countLines(const std::string& out, const std::string& start) {
  int n = 0;
  for (size_t at = 0; (at = out.find(start, at)) != std::string::npos; ++at) {
    if (at == 0 || out[at - 1] == '\n') ++n;
  }
  return n;
}

struct Road {
  const char* variant;
  // A script run first in the same folder (what the player did before), or null.
  const char* before;
};

// The variant's name in the test's name.
std::string roadName(const ::testing::TestParamInfo<Road>& info) { return info.param.variant; }

class AutoplayRunTest : public ::testing::TestWithParam<Road> {};

TEST_P(AutoplayRunTest, PlaysAMatchFromTheMainMenuToTheScorePadWithItsPictures) {
  eng::test::Host host;  // the fresh folder
  const std::string data = "XDG_DATA_HOME='" + host.writablePath() + "' '" GR_HOST_BINARY "'";
  const std::string shots = host.writablePath() + "/shots";
  const std::string outFile = host.writablePath() + "/host.out";
  if (GetParam().before) {
    const std::string before = data + " --fast --script '" GR_SOURCE_DIR "/tests/host/data/" +
                               GetParam().before + "' > '" + outFile + "' 2>&1";
    ASSERT_EQ(std::system(before.c_str()), 0) << readFile(outFile);
  }
  const std::string variant = GetParam().variant;
  const std::string command = data + " --autoplay --fast --variant " + variant +
                              " --level 1 --seed 5 --screenshot-dir '" + shots + "' > '" +
                              outFile + "' 2> /dev/null";
  const int status = std::system(command.c_str());
  const std::string out = readFile(outFile);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("match 1: " + variant + ", level 1, seed 5, from the main menu"),
            std::string::npos)
      << out;
  const bool decided = out.find("match 1: player won, score ") != std::string::npos ||
                       out.find("match 1: computer won, score ") != std::string::npos;
  EXPECT_TRUE(decided) << out;
  // A picture for each hand line, and the score pad's.
  const int hands = countLines(out, "hand ");
  ASSERT_GT(hands, 0) << out;
  auto handPicture = [](int hand) {
    return std::string("hand-") + (hand < 10 ? "0" : "") + std::to_string(hand) + ".png";
  };
  for (int hand = 1; hand <= hands; ++hand) {
    EXPECT_TRUE(isPng(shots + "/" + handPicture(hand))) << handPicture(hand);
  }
  EXPECT_TRUE(isPng(shots + "/score-pad.png"));
  // The last hand's picture is of the table at its end, not of the score pad that follows.
  EXPECT_NE(readFile(shots + "/" + handPicture(hands)), readFile(shots + "/score-pad.png"))
      << handPicture(hands);
}

// The variants a new player's coins pay for, and Hollywood, which asks for more: the player
// has gained levels first.
INSTANTIATE_TEST_SUITE_P(Variants, AutoplayRunTest,
                         ::testing::Values(Road{"classic", nullptr}, Road{"straight", nullptr},
                                           Road{"oklahoma", nullptr},
                                           Road{"hollywood", "HollywoodCoinsScript.txt"}),
                         roadName);

// "--wager" replaces the wager the variant popup shows: the match is played for it, not for the
// popup's own text with the typed digits after it.
TEST(AutoplayWagerTest, TheMatchIsPlayedForTheWagerOfTheCommandLine) {
  eng::test::Host host;  // the fresh folder
  roads::HostRun run;
  ASSERT_TRUE(run.start(host.writablePath(), {"--autoplay", "--fast", "--variant", "classic",
                                              "--level", "1", "--seed", "5", "--wager", "700"}));
  ASSERT_EQ(run.finish(300), 0) << run.err << run.out;
  const bool won = run.out.find("match 1: player won, score ") != std::string::npos;
  const bool lost = run.out.find("match 1: computer won, score ") != std::string::npos;
  ASSERT_TRUE(won || lost) << run.out;
  std::unique_ptr<eng::KeyValueStore> store =
      eng::KeyValueStore::open(host.writablePath() + "/ginrummy/store.sqlite");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getInt("GameDetail_minimumBet"), 700) << "the wager of the saved match";
}

}  // namespace
