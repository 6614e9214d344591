/*
 * Runs the game server as a child process and talks to it over a loopback socket, for tests that
 * need the real binary. Starting forks and execs the server, then reads the port from the first
 * line of its stdout; a client connects to that port. Outgoing frames are built from request
 * objects, encoded and written in one blocking call. Incoming bytes pass through a frame reader
 * into a queue, and the wait methods pop from that queue until one matches, dropping the rest. The
 * free functions at the end build request params for the extension calls.
 */
#include "tests/server/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "gameserver/wire/Protocol.h"

namespace servertest {

namespace asio = boost::asio;
namespace proto = gs::proto;

bool ServerProcess::start(const std::string& dataDir, const std::vector<std::string>& flags,
                          const std::string& logFile) {
  int out[2];
  if (pipe(out) != 0) return false;
  _pid = fork();
  if (_pid == 0) {
    // A test that dies without its destructors (a sanitizer's abort) takes the server with it:
    // a server left running would hold the test runner's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // This runs in the child, after the fork, so the limit binds the server while the test keeps
    // its own.
    if (_descriptorLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(_descriptorLimit),
                         static_cast<rlim_t>(_descriptorLimit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    // The server's stdout becomes the pipe, which is how the parent learns the port.
    dup2(out[1], STDOUT_FILENO);
    if (!logFile.empty()) {
      const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // If the log file can't be opened, stderr stays the one inherited from the test.
      if (log >= 0) dup2(log, STDERR_FILENO);
    }
    close(out[0]);
    close(out[1]);
    std::vector<std::string> args = {GR_SERVER_PATH, "--port", "0", "--data", dataDir};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop: a
    // later insert could move them.
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process; the parent then reads end of file and start returns false.
    _exit(127);
  }
  // The parent must drop its write end, or a server that dies before printing would never give end
  // of file and fgets would block.
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  char line[256] = {};
  bool got = in && std::fgets(line, sizeof line, in) != nullptr;
  if (in) fclose(in);
  const char* prefix = "ginrummy_server listening on port ";
  if (!got || std::strncmp(line, prefix, std::strlen(prefix)) != 0) {
    stop();
    return false;
  }
  // atoi stops at the line break: a line ending in "port 40213" gives 40213. Text that is no
  // number gives 0, which counts as a failed start.
  _port = std::atoi(line + std::strlen(prefix));
  return _port > 0;
}

int ServerProcess::stop() {
  // Besides covering a repeated stop, the guard keeps kill away from 0 and -1, which address a
  // whole process group or every process it may signal.
  if (_pid <= 0) return -1;
  kill(_pid, SIGTERM);
  int status = 0;
  waitpid(_pid, &status, 0);
  // Forgetting the pid lets the destructor call stop again without signalling a reaped process.
  _pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

WireClient::WireClient(int port) : _socket(_io) {
  boost::system::error_code ec;
  _socket.connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)}, ec);
  // A failed connect throws nothing; it shows only in isOpen. This is recorded before set_option
  // reuses ec.
  _open = !ec;
  _socket.set_option(asio::ip::tcp::no_delay(true), ec);
}

void WireClient::send(const gs::SFSObject& frame) {
  gs::EncodedFrame encoded = gs::encodeFrame(frame);
  sendRaw(encoded.bytes);
}

// Blocks until all bytes are written or an error occurs. A failure leaves _open as it is; only
// reading in next() changes that.
bool WireClient::sendRaw(const std::vector<uint8_t>& bytes) {
  boost::system::error_code ec;
  asio::write(_socket, asio::buffer(bytes), ec);
  return !ec;
}

void WireClient::sendExtension(const std::string& cmd, boost::shared_ptr<gs::SFSObject> params) {
  auto frame = proto::makeRequest(proto::op::kExtension);
  frame->PutUtfString(proto::key::kCmd, cmd);
  frame->PutSFSObject(proto::key::kParams, params ? params : gs::SFSObject::NewInstance());
  send(*frame);
}

namespace {

// With no login reply, both fields of the client keep their earlier values.
void readLogin(WireClient& c, const boost::shared_ptr<gs::SFSObject>& login) {
  if (!login) return;
  auto user = login->GetSFSObject(proto::key::kUser);
  auto data = login->GetSFSObject(proto::key::kData);
  if (user) c.userId = user->GetInt(proto::key::kId).value_or(0);
  if (data) c.accessCode = data->GetUtfString("ac").value_or("");
}

}  // namespace

void WireClient::loginGuest(const std::string& zone) {
  auto frame = proto::makeRequest(proto::op::kLogin);
  frame->PutUtfString(proto::key::kZone, zone);
  frame->PutUtfString(proto::key::kUser, "");
  frame->PutUtfString(proto::key::kPass, "");
  auto params = gs::SFSObject::NewInstance();
  params->PutText("role", "guest");
  frame->PutSFSObject(proto::key::kParams, params);
  send(*frame);
  readLogin(*this, waitEvent(proto::ev::kLogin));
}

void WireClient::loginRegistered(const std::string& fbId, const std::string& token) {
  loginAs("velmorix." + fbId, fbId + "velmorix", token);
}

// Unlike loginGuest this doesn't wait for the reply, so the caller must read it, and userId and
// accessCode stay unfilled.
void WireClient::loginAs(const std::string& user, const std::string& password,
                         const std::string& token) {
  auto frame = proto::makeRequest(proto::op::kLogin);
  frame->PutUtfString(proto::key::kZone, "GinRummy");
  frame->PutUtfString(proto::key::kUser, user);
  frame->PutUtfString(proto::key::kPass, password);
  auto params = gs::SFSObject::NewInstance();
  params->PutText("role", "user");
  params->PutText("fbAccessToken", token);
  frame->PutSFSObject(proto::key::kParams, params);
  send(*frame);
}

boost::shared_ptr<gs::SFSObject> WireClient::next(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Queued frames come first, even after the connection has closed or with a time-out of 0.
  while (_frames.empty() && _open) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) return nullptr;
    uint8_t buffer[16384];
    bool done = false;
    _socket.async_read_some(asio::buffer(buffer), [&](const boost::system::error_code& ec,
                                                      size_t n) {
      done = true;
      if (ec) {
        // An aborted read comes from the cancel below, not from the server, so the connection
        // still counts as open.
        if (ec != asio::error::operation_aborted) _open = false;
        return;
      }
      std::vector<std::vector<uint8_t>> bodies;
      if (!_reader.feed(buffer, n, bodies)) _open = false;
      // One read may complete several frames or none; with none, the outer loop reads again in the
      // time left. Bodies that don't decode are dropped.
      for (const auto& body : bodies) {
        gs::DecodedFrame decoded = gs::decodeFrameBody(body.data(), body.size());
        if (decoded.ok()) _frames.push_back(decoded.object);
      }
    });
    // An io_context that ran out of work stays stopped, and run_for would return at once without
    // the restart.
    _io.restart();
    _io.run_for(left);
    if (!done) {
      // The pending handler refers to buffer and done on this stack frame, so it must be cancelled
      // and run to its end before they go. Should it deliver data after all, the check after the
      // loop still returns the frame.
      _socket.cancel();
      _io.restart();
      _io.run();
      break;
    }
  }
  if (_frames.empty()) return nullptr;
  auto frame = _frames.front();
  _frames.pop_front();
  return frame;
}

// Skipped frames are gone for good: with A then B arriving, waiting for B and afterwards for A
// finds only a later A. Tests must wait in the order of arrival.
boost::shared_ptr<gs::SFSObject> WireClient::waitEvent(const std::string& event, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Passing on only the remaining time keeps a stream of other events from extending the wait.
    // The cast truncates, so less than 1 ms left counts as none.
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return nullptr;
    auto frame = next(left);
    if (!frame) return nullptr;
    if (frame->GetUtfString(proto::kEvent).value_or("") == event) return frame;
  }
}

boost::shared_ptr<gs::SFSObject> WireClient::waitResponse(const std::string& cmd, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return nullptr;
    auto frame = waitEvent(proto::ev::kExtensionResponse, left);
    if (!frame) return nullptr;
    if (frame->GetUtfString(proto::key::kCmd).value_or("") == cmd) {
      return frame->GetSFSObject(proto::key::kParams);
    }
  }
}

boost::shared_ptr<gs::SFSObject> WireClient::waitCommand(int timeoutMs) {
  return waitResponse("playing_game_cmd_res", timeoutMs);
}

bool WireClient::waitClosed(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (_open && std::chrono::steady_clock::now() < deadline) {
    // Closing is noticed only by reading, so frames arriving meanwhile are consumed and lost. The
    // 50 ms step may overrun the deadline by about that much.
    next(50);
  }
  return !_open;
}

void putUserInfo(gs::SFSObject& o, int chip, bool registered, int won) {
  o.PutDouble("gameLevel", 2.5);
  o.PutInt("chip", chip);
  o.PutBool("isRegistered", registered);
  o.PutInt("gameWon", won);
  o.PutInt("gameLost", 0);
  o.PutInt("gameGins", 0);
  o.PutInt("gameBigGins", 0);
  o.PutInt("gameUndercut", 0);
  o.PutInt("gameHighScore", 0);
}

boost::shared_ptr<gs::SFSObject> signUpParams(const std::string& user, const std::string& password,
                                              const std::string& token,
                                              const std::string& accessCode, int chip,
                                              bool registered, int won) {
  auto p = gs::SFSObject::NewInstance();
  putUserInfo(*p, chip, registered, won);
  p->PutText("username", user);
  p->PutText("password", password);
  p->PutText("fbAccessToken", token);
  p->PutUtfString("displayname", "Registered One");
  p->PutText("email", "");
  p->PutText("appGroup", "velmorix");
  p->PutText("avartar", "http://pictures/4242");
  // The same key that readLogin fills accessCode from, so a guest's code can be handed back here.
  p->PutText("ac", accessCode);
  return p;
}

boost::shared_ptr<gs::SFSObject> quickJoinParams(int mode, int bet, bool registered) {
  auto p = gs::SFSObject::NewInstance();
  putUserInfo(*p, 5000, registered);
  p->PutInt("gameBet", bet);
  p->PutInt("gameMode", mode);
  p->PutInt("gamePoints", 100);
  p->PutBool("isGameCustom", false);
  p->PutUtfString("displayname", "Tester");
  p->PutText("avartar", "3");
  p->PutText("country", "US");
  p->PutInt("testGameMode", 0);
  return p;
}

// Meant as the params of an extension request: this inner "cmd" is separate from the one
// sendExtension sets on the frame. The card key is sent even when the card is 0.
boost::shared_ptr<gs::SFSObject> tableCommand(const std::string& cmd, int card) {
  auto p = gs::SFSObject::NewInstance();
  p->PutText("cmd", cmd);
  p->PutInt("curDiscardCard", card);
  return p;
}

}  // namespace servertest
