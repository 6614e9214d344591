/*
 * Carries one client's connection: bytes read from the socket are cut into frames, decoded and
 * posted to the server's logic strand, and replies come back through send to be queued and
 * written. Two strands share the object. The socket, the frame reader, the write queues and the
 * budget counts are worked on by handlers on the connection's strand, while send, sendByeAndClose
 * and close only encode, set _closing and post work there. The handlers hold a shared pointer to
 * the session, so it lives until the last of them has finished. The ways of closing all end in
 * closeNow.
 */
#include "server/Session.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"
#include "server/Server.h"

namespace server {
namespace {

namespace asio = boost::asio;

std::atomic<uint64_t> gConnections{0};

}  // namespace

// The strand is made from the socket's executor, so the socket must be initialised first. The
// token bucket begins full, which lets a new client send a whole burst at once. Reading waits for
// start, because shared_from_this does not work inside a constructor.
Session::Session(asio::ip::tcp::socket socket, Server& server)
    : _socket(std::move(socket)),
      _strand(asio::make_strand(_socket.get_executor())),
      _server(server),
      _number(++gConnections) {
  _tokens = server.getSettings().requestBurst;
  _tokensAt = server.nowMs();
  _lastHeardAt = _tokensAt;
}

// Leaves out userId, which label reads, so the connection's own handlers can log without touching
// a field of the logic strand.
std::string Session::ioLabel() const { return "connection " + std::to_string(_number); }

std::string Session::label() const {
  std::string text = ioLabel();
  if (userId != 0) text += " (user " + std::to_string(userId) + ")";
  return text;
}

void Session::start() {
  auto self = shared_from_this();
  asio::post(_strand, [this, self] {
    boost::system::error_code ignored;
    _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    read();
  });
}

// Token bucket: time refills it, a request costs one token, and the burst caps it. At 50 requests
// a second and a burst of 100, a full bucket passes 100 requests at once; 10 ms later it holds
// half a token and still refuses, and 20 ms later it holds one.
bool Session::takeToken() {
  const ServerSettings& s = _server.getSettings();
  int64_t now = _server.nowMs();
  _tokens = std::min<double>(s.requestBurst,
                             _tokens + static_cast<double>(now - _tokensAt) * s.requestsPerSecond /
                                           1000.0);
  _tokensAt = now;
  if (_tokens < 1.0) return false;
  _tokens -= 1.0;
  return true;
}

// Keeps a single read pending: the handler starts the next one only after it has finished with
// _buffer. A path that returns without calling read ends the reading for good.
void Session::read() {
  auto self = shared_from_this();
  _socket.async_read_some(
      asio::buffer(_buffer),
      asio::bind_executor(_strand, [this, self](const boost::system::error_code& ec, size_t n) {
        if (!_open) return;
        if (ec) {
          closeNow(ec == asio::error::eof ? "closed by the client" : "read failed");
          return;
        }
        _lastHeardAt.store(_server.nowMs(), std::memory_order_relaxed);
        std::vector<std::vector<uint8_t>> bodies;
        // Taken before feed, which changes the reader's state; the frame clock needs to know how
        // things stood before these bytes.
        const bool frameWasOpen = _reader.midFrame();
        bool framed = _reader.feed(_buffer.data(), n, bodies);
        for (const auto& body : bodies) {
          // Charged before decoding, so a frame over the limit costs no decoding. Frames ahead of
          // it in the same read have already been posted.
          if (!takeToken()) {
            eng::log("%s: over %d requests a second; disconnecting", ioLabel().c_str(),
                     _server.getSettings().requestsPerSecond);
            closeNow("flood");
            return;
          }
          gs::DecodedFrame decoded = gs::decodeFrameBody(body.data(), body.size());
          if (!decoded.ok()) {
            eng::log("%s: malformed frame (%s); disconnecting", ioLabel().c_str(),
                     decoded.error.c_str());
            closeNow("malformed frame");
            return;
          }
          // Requests reach the server's strand in the order they came; the close that may
          // follow is posted after them.
          boost::shared_ptr<gs::SFSObject> request = decoded.object;
          asio::post(_server.logic(), [self, request] {
            self->_server.onRequest(self, *request);
          });
        }
        if (!framed) {
          eng::log("%s: broken stream (%s); disconnecting", ioLabel().c_str(),
                   _reader.error().c_str());
          closeNow("broken stream");
          return;
        }
        if (!accountUnfinishedFrame(frameWasOpen, !bodies.empty())) return;
        read();
      }));
}

// Brings the server's budget in line with what the reader holds now, by the difference only: going
// from 1000 to 1500 bytes reserves 500, and then to 0 releases 1500. When the reservation is
// refused, _heldFrameBytes keeps its old value, so closeNow gives back exactly what was reserved.
// Returns false once the connection is closed.
bool Session::accountUnfinishedFrame(bool frameWasOpen, bool framesCompleted) {
  const int64_t held = static_cast<int64_t>(_reader.heldBytes());
  if (held > _heldFrameBytes) {
    if (!_server.reserveBuffer(held - _heldFrameBytes)) {
      logOverBudget(held - _heldFrameBytes);
      closeNow("over the budget");
      return false;
    }
  } else if (held < _heldFrameBytes) {
    _server.releaseBuffer(_heldFrameBytes - held);
  }
  _heldFrameBytes = held;
  // A frame begun in this read starts its clock now; one still going keeps its start.
  if (!_reader.midFrame()) {
    _frameStartedAt.store(0, std::memory_order_relaxed);
  } else if (!frameWasOpen || framesCompleted) {
    // frameWasOpen alone is not enough: one read may finish the old frame and begin another, which
    // needs a fresh start time.
    _frameStartedAt.store(_server.nowMs(), std::memory_order_relaxed);
  }
  return true;
}

void Session::logOverBudget(int64_t bytes) {
  eng::log("%s: %lld more bytes would pass the budget of %d held for all connections; "
           "disconnecting",
           ioLabel().c_str(), static_cast<long long>(bytes),
           _server.getSettings().bufferBudgetBytes);
}

// Encodes before returning, so the caller may change or drop the frame afterwards. Successive
// calls from the logic strand are written in the order they were made.
void Session::send(const gs::SFSObject& frame) {
  if (_closing) return;
  gs::EncodedFrame encoded = gs::encodeFrame(frame);
  if (!encoded.ok()) {
    eng::log("%s: a frame could not be encoded (%s); not sent", label().c_str(),
             encoded.error.c_str());
    return;
  }
  auto self = shared_from_this();
  asio::post(_strand, [this, self, bytes = std::move(encoded.bytes)]() mutable {
    queue(bytes, false);
  });
}

// Frames sent earlier still go out ahead of the bye, and the connection closes once it is written;
// later sends are dropped.
void Session::sendByeAndClose(const std::string& reason) {
  if (_closing) return;
  auto bye = gs::proto::makeEvent(gs::proto::ev::kBye);
  bye->PutUtfString(gs::proto::key::kReason, reason);
  gs::EncodedFrame encoded = gs::encodeFrame(*bye);
  _closing = true;
  auto self = shared_from_this();
  asio::post(_strand, [this, self, bytes = std::move(encoded.bytes)]() mutable {
    queue(bytes, true);
  });
}

// Closes without waiting for queued replies, unlike sendByeAndClose. The reason travels as a bare
// pointer to a handler that runs later, so it must outlive this call, as a string literal does.
void Session::close(const char* why) {
  _closing = true;
  auto self = shared_from_this();
  asio::post(_strand, [this, self, why] { closeNow(why); });
}

void Session::queue(std::vector<uint8_t>& bytes, bool closeAfter) {
  if (!_open || _closeAfterWrite) return;
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Pending bytes include the write in progress: with a limit of 8 MiB, 5 in flight and 4 more
  // make 9, and the client is dropped.
  if (_pendingBytes + size > _server.getSettings().maxPendingWriteBytes) {
    eng::log("%s: %lld bytes wait unread; disconnecting", ioLabel().c_str(),
             static_cast<long long>(_pendingBytes + size));
    closeNow("not reading");
    return;
  }
  // A frame queued behind a write in progress waits in memory: it counts against the budget.
  // One queued while no write runs goes to the socket at once and counts for nothing, so the
  // common case costs no shared counter.
  if (_writing) {
    if (!_server.reserveBuffer(size)) {
      logOverBudget(size);
      closeNow("over the budget");
      return;
    }
    _outboxBudgetBytes += size;
  }
  _pendingBytes += size;
  _outbox.insert(_outbox.end(), bytes.begin(), bytes.end());
  _closeAfterWrite = closeAfter;
  if (!_writing) flush();
}

void Session::flush() {
  if (_outbox.empty()) {
    if (_closeAfterWrite) closeNow("bye");
    return;
  }
  // Everything queued goes out in one write; frames queued meanwhile wait for the next.
  _writing = true;
  // The write refers to _inFlight's memory without owning it, so that buffer must stay unchanged
  // until the handler runs; new frames gather in _outbox meanwhile.
  _inFlight.swap(_outbox);
  _outbox.clear();
  // The budget share moves with its bytes, so it is released when this write ends and not when
  // they leave the queue.
  _inFlightBudgetBytes = _outboxBudgetBytes;
  _outboxBudgetBytes = 0;
  auto self = shared_from_this();
  asio::async_write(
      _socket, asio::buffer(_inFlight),
      asio::bind_executor(_strand, [this, self](const boost::system::error_code& ec, size_t) {
        _writing = false;
        // closeNow has already returned the budget share by then; releasing it again here would
        // count it twice.
        if (!_open) return;
        if (ec) {
          closeNow("write failed");
          return;
        }
        _pendingBytes -= static_cast<int64_t>(_inFlight.size());
        if (_inFlightBudgetBytes > 0) _server.releaseBuffer(_inFlightBudgetBytes);
        _inFlightBudgetBytes = 0;
        _inFlight.clear();
        flush();
      }));
}

// The first call wins: _open makes sure that the budget is returned and onClosed posted once, even
// when a failed read and a failed write both end up here.
void Session::closeNow(const char* why) {
  if (!_open) return;
  _open = false;
  boost::system::error_code ignored;
  _socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  _socket.close(ignored);
  (void)why;
  // Whatever it held leaves the budget with it.
  _server.releaseBuffer(_heldFrameBytes + _outboxBudgetBytes + _inFlightBudgetBytes);
  _heldFrameBytes = 0;
  _outboxBudgetBytes = 0;
  _inFlightBudgetBytes = 0;
  _frameStartedAt.store(0, std::memory_order_relaxed);
  auto self = shared_from_this();
  asio::post(_server.logic(), [self] { self->_server.onClosed(self); });
}

}  // namespace server
