#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"

// The host binary on the virtual clock with a fresh store, running a script against the real
// first screen.
TEST(MainMenuScriptTest, TheHostStartsOnTheMainMenu) {
  eng::test::Host host;  // a fresh folder for the host's store
  const std::string out = host.writablePath() + "/host.out";
  const std::string command = "XDG_DATA_HOME='" + host.writablePath() + "' '" GR_HOST_BINARY
                              "' --fast --seconds 5 --script '" GR_SOURCE_DIR
                              "/tests/host/data/MainMenuScript.txt' > '" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << roads::readFile(out);
}
