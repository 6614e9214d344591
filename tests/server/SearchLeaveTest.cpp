// The server in this process, over TCP: a leave sent before the client has joined any room (the
// matchmaking popup closed while its quick join waits) takes the user out of the search, so
// nobody, person or robot, is seated with a player who is gone.
#include <gtest/gtest.h>

#include <memory>

#include "gameserver/wire/Protocol.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerProcess.h"

namespace {

using servertest::WireClient;
namespace proto = gs::proto;

class SearchLeaveTest : public ::testing::Test {
 protected:
  void start(server::RobotMode robots) {
    server::ServerSettings& settings = gameServer.settings;
    settings.robotMode = robots;
    settings.robotAfterMs = 200;
    settings.countdownMs = 1000;
    settings.readyGraceMs = 200;
    ASSERT_TRUE(gameServer.start());
  }

  // The leave the client library sends when no room has been joined.
  static void leaveWithoutRoom(WireClient& c) { c.send(*proto::makeRequest(proto::op::kLeave)); }
  static void quickJoin(WireClient& c) {
    c.sendExtension("quick_join_req", servertest::quickJoinParams());
  }

  servertest::InProcessServer gameServer;
};

TEST_F(SearchLeaveTest, ALeftSearchIsNotMatchedWithAnotherPlayer) {
  start(server::RobotMode::kOff);
  auto gone = gameServer.connectGuest();
  auto other = gameServer.connectGuest();
  quickJoin(*gone);
  leaveWithoutRoom(*gone);
  quickJoin(*other);
  EXPECT_FALSE(other->waitEvent(proto::ev::kRoomJoin, 500)) << "seated with a player who left";
  EXPECT_FALSE(gone->waitEvent(proto::ev::kRoomJoin, 100));
  // The one who left searches again: now they meet.
  quickJoin(*gone);
  EXPECT_TRUE(gone->waitEvent(proto::ev::kRoomJoin, 3000));
  EXPECT_TRUE(other->waitEvent(proto::ev::kRoomJoin, 3000));
}

TEST_F(SearchLeaveTest, ALeftSearchGetsNoRobot) {
  start(server::RobotMode::kClient);
  auto gone = gameServer.connectGuest();
  auto staying = gameServer.connectGuest();
  quickJoin(*gone);
  leaveWithoutRoom(*gone);
  quickJoin(*staying);  // a later search gets its robot as usual
  EXPECT_FALSE(gone->waitEvent(proto::ev::kRoomJoin, 600)) << "a robot for a player who left";
  EXPECT_TRUE(staying->waitEvent(proto::ev::kRoomJoin, 3000));
}

// The table was opened while the leave was on its way: the leave takes the player off it, and
// the other seat searches on at once instead of waiting for the countdown.
TEST_F(SearchLeaveTest, ALeaveCrossingTheSeatingLeavesTheNewTable) {
  start(server::RobotMode::kOff);
  auto gone = gameServer.connectGuest();
  auto other = gameServer.connectGuest();
  quickJoin(*gone);
  quickJoin(*other);
  ASSERT_TRUE(gone->waitEvent(proto::ev::kRoomJoin, 3000));
  ASSERT_TRUE(other->waitResponse("pre_start_res", 3000));
  leaveWithoutRoom(*gone);
  EXPECT_TRUE(gone->waitEvent(proto::ev::kUserExitRoom, 1000));
  EXPECT_TRUE(other->waitResponse("make_new_search_res", 500)) << "before the countdown's end";
}

// Neither searching nor seated: nothing to leave; the session goes on.
TEST_F(SearchLeaveTest, ALeaveWithNothingToLeaveChangesNothing) {
  start(server::RobotMode::kOff);
  auto idle = gameServer.connectGuest();
  auto other = gameServer.connectGuest();
  leaveWithoutRoom(*idle);
  quickJoin(*idle);
  quickJoin(*other);
  EXPECT_TRUE(idle->waitEvent(proto::ev::kRoomJoin, 3000));
  EXPECT_TRUE(other->waitEvent(proto::ev::kRoomJoin, 3000));
}

}  // namespace
