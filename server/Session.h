#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/Variable.h"
#include "server/GameMessages.h"

namespace server {

class Server;

// One client connection and the login on it. Reads frames, refuses a malformed one or a flood
// by closing, writes in order, and drops a client that stops reading. Lives while a read or
// write is pending or the server holds it.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, Server& server);

  void start();
  void send(const gs::SFSObject& frame);
  // Sends "bye" with the reason, then closes once it is written.
  void sendByeAndClose(const std::string& reason);
  // Closes at once and tells the server (once).
  void close(const char* why);
  bool isOpen() const { return _open; }
  // A short name for logs: the connection number and, once logged in, the user id.
  std::string label() const;

  // --- the login, kept by the server --------------------------------------------------
  int32_t userId = 0;  // 0 until logged in
  bool registered = false;
  std::string fbId;       // registered only; a secret's part: never logged
  std::string loginName;  // the name the login gave (guests: the server's)
  std::string accessCode;  // "ac": never logged
  gs::Variables vars;      // user variables set by the client
  boost::optional<msg::QuickJoin> lastQuickJoin;
  int32_t tableId = 0;  // the room the user sits in, 0 for none
  bool searching = false;
  std::string displayName;  // registered: from the account
  std::string appGroup;
  int64_t registeredAt = 0;
  int64_t loggedInAt = 0;

 private:
  void read();
  void writeNext();
  bool takeToken();

  boost::asio::ip::tcp::socket _socket;
  Server& _server;
  const uint64_t _number;
  bool _open = true;
  bool _closeAfterWrite = false;
  gs::FrameReader _reader;
  std::array<uint8_t, 16 * 1024> _buffer{};
  std::deque<std::vector<uint8_t>> _writes;  // the front is being written
  int64_t _pendingBytes = 0;
  // Flood limit: a token bucket refilled at the settings' rate.
  double _tokens = 0;
  int64_t _tokensAt = 0;
};

}  // namespace server
