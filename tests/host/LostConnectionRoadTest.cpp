#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"

// A lost connection end to end: the real host in real time against the development server,
// whose robot takes the other seat; the server is killed (SIGKILL, as a crash or a cut cable
// ends it) while the host waits on the matchmaking popup with the opponent showing, or plays at
// the table. The host says so in its box, goes back to the main menu and ends cleanly.
namespace {

// The message of the box (as the dump writes it, line breaks as \n).
constexpr const char* kLostMessage =
    "Something has gone wrong but we're\\n working on getting this fixed ASAP.";

TEST(LostConnectionRoadTest, AKilledServerBringsTheBoxAndTheMainMenu) {
  struct Case {
    const char* script;
    const char* killAt;  // the picture the script takes where the server is to go
  } cases[] = {
      {"LostConnectionSearchScript.txt", "opponent.png"},
      {"LostConnectionTableScript.txt", "table.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    eng::test::Host folders;
    const std::string dir = folders.writablePath();
    roads::DevServer server;
    // A long countdown and turns: nothing moves on its own while the test kills the server.
    ASSERT_TRUE(server.start(dir + "/server",
                             {"--robot", "server", "--robot-after-ms", "300", "--robot-think-ms",
                              "50", "--countdown-ms", "600000", "--turn-ms", "600000",
                              "--first-turn-ms", "600000"}))
        << server.log();
    roads::HostRun host;
    const std::string shots = dir + "/shots";
    ASSERT_TRUE(host.start(dir + "/host",
                           {"--script", GR_SOURCE_DIR "/tests/host/data/" + std::string(c.script),
                            "--server", "127.0.0.1:" + std::to_string(server.port()),
                            "--screenshot-dir", shots}));
    const bool reached = roads::waitForFile(shots + "/" + c.killAt, 90);
    server.kill();
    const int status = host.finish(120);
    ASSERT_TRUE(reached) << host.err << "\nserver:\n" << server.log();
    ASSERT_EQ(status, 0) << host.err << host.out << "\nserver:\n" << server.log();
    EXPECT_NE(server.log().find("(server robot)"), std::string::npos) << server.log();
    for (const char* picture : {c.killAt, "lost-connection.png", "main-menu.png"}) {
      EXPECT_TRUE(roads::isPng(shots + "/" + picture)) << picture;
    }
    // The dump taken with the box up: one box, with the message.
    const std::string box = "Layer \"GeneralMessageBox\"";
    const size_t at = host.out.find(box);
    ASSERT_NE(at, std::string::npos) << host.out;
    EXPECT_EQ(host.out.find(box, at + 1), std::string::npos) << "one box:\n" << host.out;
    EXPECT_NE(host.out.find(kLostMessage, at), std::string::npos) << host.out;
  }
}

}  // namespace
