// What one peer, or many, may hold of the server: user variables, connections, unfinished frames
// and unread replies are bounded, and an accept that fails for want of descriptors waits instead
// of spinning.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/Variable.h"
#include "server/ServerSettings.h"
#include "tests/engine/FileTestTempDir.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerProcess.h"

namespace {

using servertest::InProcessServer;
using servertest::ServerProcess;
using servertest::WireClient;
namespace proto = gs::proto;

// Generous: the conditions below come true in milliseconds on any machine.
constexpr int kPatienceMs = 5000;

// Polls until the condition holds or the patience runs out; the last answer.
bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<uint8_t> pingFrame(const std::string& padding = "") {
  auto ping = proto::makeRequest(proto::op::kPing);
  ping->PutLong(proto::key::kTime, 1);
  if (!padding.empty()) ping->PutText("pad", padding);
  return gs::encodeFrame(*ping).bytes;
}

bool pingAnswered(WireClient& c) {
  c.sendRaw(pingFrame());
  return c.waitEvent(proto::ev::kPong, kPatienceMs) != nullptr;
}

std::unique_ptr<WireClient> loggedInGuest(int port) {
  auto c = std::make_unique<WireClient>(port);
  c->loginGuest();
  return c;
}

std::vector<uint8_t> userVariablesFrame(const gs::Variables& vars) {
  auto frame = proto::makeRequest(proto::op::kUserVariables);
  frame->PutSFSObject(proto::key::kVars, proto::writeVariables(vars));
  return gs::encodeFrame(*frame).bytes;
}

std::string lettersOf(size_t size) { return std::string(size, 'x'); }

// ---- one server in the test's process ----------------------------------------------------

class ConnectionLimitsTest : public ::testing::Test {
 protected:
  InProcessServer server;
};

TEST_F(ConnectionLimitsTest, UserVariablesStopAtTheirCountAndBytes) {
  server.settings.maxUserVariables = 3;
  server.settings.maxUserVariableBytes = 40;  // names and values
  ASSERT_TRUE(server.start());
  auto c = loggedInGuest(server.port());
  ASSERT_NE(0, c->userId);
  // The login's own update: the access code, which the server sets and no limit counts.
  ASSERT_TRUE(c->waitEvent(proto::ev::kUserVariablesUpdate));

  using gs::Variable;
  struct Step {
    const char* what;
    gs::Variables vars;
    std::set<std::string> echoed;  // the variables the update names: those taken
  };
  // Each Int counts its one-letter name and 4 bytes, each string its name and its length.
  const std::vector<Step> steps = {
      {"three variables, the count's limit (15 bytes)",
       {Variable::create("a", 1), Variable::create("b", 2), Variable::create("c", 3)},
       {"a", "b", "c"}},
      {"a fourth is one past the count", {Variable::create("d", 4)}, {}},
      {"a replacement adds no variable (35 bytes)",
       {Variable::create("a", lettersOf(24))}, {"a"}},
      {"a replacement one byte past the bytes", {Variable::create("b", lettersOf(10))}, {}},
      {"a replacement to exactly the bytes", {Variable::create("b", lettersOf(9))}, {"b"}},
      {"a removal makes room for another (40 bytes)",
       {Variable::createNull("c"), Variable::create("d", 4)}, {"c", "d"}},
      {"nothing more fits", {Variable::create("e", true)}, {}},
  };
  for (const Step& step : steps) {
    c->sendRaw(userVariablesFrame(step.vars));
    // The ping's answer follows the update, when there is one.
    c->sendRaw(pingFrame());
    std::set<std::string> echoed;
    while (auto frame = c->next(kPatienceMs)) {
      const std::string ev = frame->GetUtfString(proto::kEvent).value_or("");
      if (ev == proto::ev::kPong) break;
      if (ev != proto::ev::kUserVariablesUpdate) continue;
      auto member = proto::readMember(*frame, proto::key::kUser);
      ASSERT_TRUE(member) << step.what;
      for (const auto& v : member->vars) echoed.insert(v->Name());
    }
    EXPECT_EQ(step.echoed, echoed) << step.what;
  }
  EXPECT_TRUE(c->isOpen());
}

TEST_F(ConnectionLimitsTest, AFrameMustArriveWholeWithinItsTimeFromItsFirstByte) {
  server.settings.frameTimeoutMs = 300;
  ASSERT_TRUE(server.start());
  WireClient trickling(server.port());
  WireClient steady(server.port());
  // A byte every 100 ms keeps the connection from being idle, but its frame never ends within
  // the time; whole frames as slow as that are served for as long.
  const std::vector<uint8_t> slowFrame = pingFrame(lettersOf(1000));
  size_t sent = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (trickling.isOpen() && std::chrono::steady_clock::now() < deadline) {
    trickling.sendRaw({slowFrame[sent++]});
    ASSERT_TRUE(pingAnswered(steady)) << "a connection sending whole frames was closed";
    trickling.waitClosed(100);
  }
  EXPECT_FALSE(trickling.isOpen()) << sent << " bytes of the frame sent";
  EXPECT_LT(sent, slowFrame.size());
  EXPECT_TRUE(pingAnswered(steady));
}

// The budget equals what one unfinished frame holds: that connection stays, one more byte of
// anyone's is one past it.
TEST_F(ConnectionLimitsTest, UnfinishedFramesOfAllConnectionsShareOneBudget) {
  const std::vector<uint8_t> frame = pingFrame(lettersOf(4000));
  const std::vector<uint8_t> allButLast(frame.begin(), frame.end() - 1);
  server.settings.bufferBudgetBytes = static_cast<int>(allButLast.size());
  ASSERT_TRUE(server.start());
  server::Server& s = server.get();

  WireClient holding(server.port());
  holding.sendRaw(allButLast);
  const int64_t budget = server.settings.bufferBudgetBytes;
  ASSERT_TRUE(eventually([&] { return s.getBufferedBytes() == budget; })) << s.getBufferedBytes();
  WireClient onePast(server.port());
  onePast.sendRaw({0});
  EXPECT_TRUE(onePast.waitClosed(kPatienceMs)) << "a byte past the budget was kept";
  EXPECT_TRUE(eventually([&] { return s.getBufferedBytes() == budget; }))
      << "the closed connection's byte is still counted: " << s.getBufferedBytes();

  // The frame on the budget's edge is whole and served; what it held is free again.
  holding.sendRaw({frame.back()});
  EXPECT_TRUE(holding.waitEvent(proto::ev::kPong, kPatienceMs));
  EXPECT_TRUE(eventually([&] { return s.getBufferedBytes() == 0; })) << s.getBufferedBytes();
  WireClient next(server.port());
  EXPECT_TRUE(pingAnswered(next));
}

// A client that sends and never reads: its replies pile up on the server until the budget,
// which closes it; everyone else is served.
TEST_F(ConnectionLimitsTest, RepliesQueuedForAClientThatDoesNotReadShareTheBudget) {
  server.settings.bufferBudgetBytes = 1024 * 1024;
  server.settings.maxPendingWriteBytes = int64_t{1} << 40;  // only the budget can stop it
  server.settings.requestsPerSecond = 1000000;
  server.settings.requestBurst = 1000000;
  server.settings.maxUserVariableBytes = 64 * 1024;
  ASSERT_TRUE(server.start());
  auto deaf = loggedInGuest(server.port());
  auto other = loggedInGuest(server.port());
  ASSERT_TRUE(deaf->userId != 0 && other->userId != 0);

  // Each request replaces one variable of 30,000 bytes; each update echoes it. The socket
  // buffers take some megabytes before anything waits on the server.
  const std::vector<uint8_t> request =
      userVariablesFrame({gs::Variable::create("v", lettersOf(30000))});
  constexpr int64_t kMostBytes = int64_t{256} * 1024 * 1024;
  int64_t sent = 0;
  while (sent < kMostBytes && deaf->sendRaw(request)) sent += static_cast<int64_t>(request.size());
  EXPECT_LT(sent, kMostBytes) << "the server took every request of a client that reads nothing";
  EXPECT_TRUE(deaf->waitClosed(kPatienceMs));
  EXPECT_TRUE(pingAnswered(*other));
  EXPECT_TRUE(eventually([&] { return server.get().getBufferedBytes() == 0; }))
      << server.get().getBufferedBytes();
}

// ---- the server program ------------------------------------------------------------------

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t linesWith(const std::string& text, const std::string& part) {
  size_t count = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) count += line.find(part) != std::string::npos;
  return count;
}

// A connection is served once it logged in; the server closes a refused one at once.
bool served(WireClient& c) {
  c.loginGuest();
  return c.userId != 0;
}

struct LimitCase {
  const char* what;
  std::vector<std::string> flags;
  int descriptorLimit;  // 0: the test's own
  int connections;      // the limit the server keeps
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class ConnectionLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ConnectionLimitTest, ConnectionsPastTheLimitAreClosedAtOnce) {
  const LimitCase& c = GetParam();
  FileTestTempDir dir;
  ServerProcess server;
  server.setDescriptorLimit(c.descriptorLimit);
  std::vector<std::string> flags = {"--token-check", "off"};
  flags.insert(flags.end(), c.flags.begin(), c.flags.end());
  ASSERT_TRUE(server.start(dir.file("data"), flags, dir.file("log")));

  std::vector<std::unique_ptr<WireClient>> open;
  for (int i = 0; i < c.connections; ++i) {
    open.push_back(std::make_unique<WireClient>(server.port()));
    ASSERT_TRUE(served(*open.back())) << "connection " << i + 1 << " of " << c.connections;
  }
  for (int i = 0; i < 2; ++i) {
    WireClient past(server.port());
    EXPECT_FALSE(served(past)) << "connection " << c.connections + 1 + i;
    EXPECT_TRUE(past.waitClosed(kPatienceMs)) << "connection " << c.connections + 1 + i;
  }
  // One leaves: a place is free once the server has seen it go.
  open.front().reset();
  EXPECT_TRUE(eventually([&] {
    WireClient again(server.port());
    return served(again);
  }));
  EXPECT_TRUE(pingAnswered(*open.back()));
  ASSERT_EQ(0, server.stop());
  const std::string log = readFile(dir.file("log"));
  EXPECT_EQ(1u, linesWith(log, "new connections are closed")) << log;
  EXPECT_EQ(0u, linesWith(log, "accept failed")) << "descriptors ran out";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ConnectionLimitTest,
    ::testing::Values(LimitCase{"the setting", {"--max-connections", "3"}, 0, 3},
                      LimitCase{"below the descriptor limit", {}, 100,
                                100 - server::kDescriptorReserve}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
      return info.index == 0 ? std::string("Setting") : std::string("DescriptorLimit");
    });

// The lowest descriptor number the process does not use: with the limit there, the next
// descriptor it asks for is refused.
rlim_t lowestFreeDescriptor(int pid) {
  std::set<long> used;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    used.insert(std::stol(entry.path().filename().string()));
  }
  rlim_t free = 0;
  while (used.count(static_cast<long>(free))) ++free;
  return free;
}

TEST(ServerAcceptTest, OutOfDescriptorsItWaitsLogsOnceAndServesWhenSomeAreBack) {
  FileTestTempDir dir;
  ServerProcess server;
  ASSERT_TRUE(server.start(dir.file("data"), {"--token-check", "off"}, dir.file("log")));
  auto first = loggedInGuest(server.port());
  ASSERT_NE(0, first->userId);

  rlimit saved{};
  ASSERT_EQ(0, prlimit(server.pid(), RLIMIT_NOFILE, nullptr, &saved));
  const rlimit none{lowestFreeDescriptor(server.pid()), saved.rlim_max};
  ASSERT_EQ(0, prlimit(server.pid(), RLIMIT_NOFILE, &none, nullptr));
  // Their connections wait in the listen queue while the server has no descriptor for them;
  // the one it holds is served meanwhile.
  std::vector<std::unique_ptr<WireClient>> waiting;
  for (int i = 0; i < 3; ++i) waiting.push_back(std::make_unique<WireClient>(server.port()));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pingAnswered(*first)) << i;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(0, prlimit(server.pid(), RLIMIT_NOFILE, &saved, nullptr));

  for (size_t i = 0; i < waiting.size(); ++i) {
    EXPECT_TRUE(served(*waiting[i])) << "waiting connection " << i;
  }
  ASSERT_EQ(0, server.stop());
  const std::string log = readFile(dir.file("log"));
  EXPECT_EQ(1u, linesWith(log, "accept failed")) << "one line per episode";
  EXPECT_EQ(1u, linesWith(log, "accepting again"));
}

}  // namespace
