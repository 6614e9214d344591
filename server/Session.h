#pragma once

#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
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

// One client connection and the login on it. Its socket is read and written on its own strand:
// reads refuse a malformed frame or a flood by closing, decoded requests go to the server's
// strand in arrival order, and every frame queued while a write runs goes out in the next
// single write. A client that stops reading is dropped. The bytes of its unfinished frame and
// of the replies queued behind its write in progress count against the server's budget; a
// connection that would go past it is closed. The login fields below belong to the server's
// strand. Lives while a read or write is pending or the server holds it.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, Server& server);

  void start();

  // --- on the server's strand -------------------------------------------------------------
  // Encodes the frame and queues it for writing.
  void send(const gs::SFSObject& frame);
  // Sends "bye" with the reason, then closes once it is written.
  void sendByeAndClose(const std::string& reason);
  // Closes the connection; the server hears of it through onClosed (once).
  void close(const char* why);
  // A short name for logs: the connection number and, once logged in, the user id.
  std::string label() const;
  // When the client last sent anything (the server's clock).
  int64_t lastHeardAt() const { return _lastHeardAt.load(std::memory_order_relaxed); }
  // When the first byte of the frame still unfinished came (the server's clock); 0 for none.
  int64_t frameStartedAt() const { return _frameStartedAt.load(std::memory_order_relaxed); }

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
  // --- on the session's strand --------------------------------------------------------
  void read();
  void queue(std::vector<uint8_t>& bytes, bool closeAfter);
  void flush();
  void closeNow(const char* why);
  bool takeToken();
  // Keeps the unfinished frame's bytes in the server's budget and its start time; false (and
  // closed) when the budget is spent.
  bool accountUnfinishedFrame(bool frameWasOpen, bool framesCompleted);
  void logOverBudget(int64_t bytes);
  // The connection number only: the login fields belong to the server's strand.
  std::string ioLabel() const;

  boost::asio::ip::tcp::socket _socket;
  boost::asio::strand<boost::asio::any_io_executor> _strand;
  Server& _server;
  const uint64_t _number;
  // Server's strand: no more frames are queued once it closed or said bye.
  bool _closing = false;
  // Session's strand.
  bool _open = true;
  bool _closeAfterWrite = false;
  bool _writing = false;
  gs::FrameReader _reader;
  std::array<uint8_t, 16 * 1024> _buffer{};
  std::vector<uint8_t> _outbox;    // frames waiting for the next write, back to back
  std::vector<uint8_t> _inFlight;  // the write being made
  int64_t _pendingBytes = 0;  // queued and in-flight reply bytes
  // Flood limit: a token bucket refilled at the settings' rate.
  double _tokens = 0;
  int64_t _tokensAt = 0;
  std::atomic<int64_t> _lastHeardAt{0};
  std::atomic<int64_t> _frameStartedAt{0};
  // Bytes in the server's budget: the unfinished frame's, and the replies that were queued
  // behind a write in progress (in the outbox, then in the write that took them).
  int64_t _heldFrameBytes = 0;
  int64_t _outboxBudgetBytes = 0;
  int64_t _inFlightBudgetBytes = 0;
};

}  // namespace server
