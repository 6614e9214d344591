#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/SFSObject.h"

namespace servertest {

// The real ginrummy_server as a child process on a free port, stopped with SIGTERM.
class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { stop(); }
  // Starts it with --port 0, the data folder and the flags; false when it did not report
  // its port. With a log file its log goes there instead of the test's stderr.
  bool start(const std::string& dataDir, const std::vector<std::string>& flags,
             const std::string& logFile = "");
  // SIGTERM and wait; the exit status (-1 when it was not running or did not exit normally).
  int stop();
  int port() const { return _port; }
  int pid() const { return _pid; }
  // Descriptors the next start gives the server (RLIMIT_NOFILE); 0 leaves the test's own.
  void setDescriptorLimit(int limit) { _descriptorLimit = limit; }

 private:
  int _pid = -1;
  int _port = 0;
  int _descriptorLimit = 0;
};

// A minimal blocking client of our wire: sends request frames and reads event frames, each
// read bounded by a time-out.
class WireClient {
 public:
  explicit WireClient(int port);
  bool isOpen() const { return _open; }

  void send(const gs::SFSObject& frame);
  // False when the connection refused the bytes (e.g. closed by the server).
  bool sendRaw(const std::vector<uint8_t>& bytes);
  void sendExtension(const std::string& cmd, boost::shared_ptr<gs::SFSObject> params);
  void loginGuest(const std::string& zone = "GinRummy");
  // The registered login of the account word's name for the Facebook id, its password and
  // the token.
  void loginRegistered(const std::string& fbId, const std::string& token);
  // A registered login with any name and password.
  void loginAs(const std::string& user, const std::string& password, const std::string& token);

  // The next frame within the time, or null (time-out or closed).
  boost::shared_ptr<gs::SFSObject> next(int timeoutMs = 3000);
  // The next frame of the event (skipping others), or null.
  boost::shared_ptr<gs::SFSObject> waitEvent(const std::string& event, int timeoutMs = 3000);
  // The params of the next EXTENSION_RESPONSE with the cmd (skipping others), or null.
  boost::shared_ptr<gs::SFSObject> waitResponse(const std::string& cmd, int timeoutMs = 3000);
  // The next "playing_game_cmd_res" params, skipping other responses, or null.
  boost::shared_ptr<gs::SFSObject> waitCommand(int timeoutMs = 3000);
  // Waits until the server closes the connection; true when it did.
  bool waitClosed(int timeoutMs = 3000);

  // After a login: the user id and the access code.
  int32_t userId = 0;
  std::string accessCode;

 private:
  boost::asio::io_context _io;
  boost::asio::ip::tcp::socket _socket;
  gs::FrameReader _reader;
  std::deque<boost::shared_ptr<gs::SFSObject>> _frames;
  bool _open = false;
};

// The nine profile keys of the game's requests.
void putUserInfo(gs::SFSObject& o, int chip, bool registered, int won = 0);
// A guest's "sreq" for the account name and password, with the profile and access code.
boost::shared_ptr<gs::SFSObject> signUpParams(const std::string& user, const std::string& password,
                                              const std::string& token,
                                              const std::string& accessCode, int chip = 3000,
                                              bool registered = false, int won = 0);
boost::shared_ptr<gs::SFSObject> quickJoinParams(int mode = 3, int bet = 500,
                                                 bool registered = false);
boost::shared_ptr<gs::SFSObject> tableCommand(const std::string& cmd, int card = 0);

}  // namespace servertest
