#include "server/Session.h"

#include <boost/asio/write.hpp>
#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"
#include "server/Server.h"

namespace server {
namespace {

std::atomic<uint64_t> gConnections{0};

}  // namespace

Session::Session(boost::asio::ip::tcp::socket socket, Server& server)
    : _socket(std::move(socket)), _server(server), _number(++gConnections) {
  _tokens = server.getSettings().requestBurst;
  _tokensAt = server.nowMs();
}

std::string Session::label() const {
  std::string text = "connection " + std::to_string(_number);
  if (userId != 0) text += " (user " + std::to_string(userId) + ")";
  return text;
}

void Session::start() {
  boost::system::error_code ignored;
  _socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
  read();
}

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

void Session::read() {
  auto self = shared_from_this();
  _socket.async_read_some(
      boost::asio::buffer(_buffer), [this, self](const boost::system::error_code& ec, size_t n) {
        if (!_open) return;
        if (ec) {
          close(ec == boost::asio::error::eof ? "closed by the client" : "read failed");
          return;
        }
        std::vector<std::vector<uint8_t>> bodies;
        bool framed = _reader.feed(_buffer.data(), n, bodies);
        for (const auto& body : bodies) {
          if (!takeToken()) {
            eng::log("%s: over %d requests a second; disconnecting", label().c_str(),
                     _server.getSettings().requestsPerSecond);
            close("flood");
            return;
          }
          gs::DecodedFrame decoded = gs::decodeFrameBody(body.data(), body.size());
          if (!decoded.ok()) {
            eng::log("%s: malformed frame (%s); disconnecting", label().c_str(),
                     decoded.error.c_str());
            close("malformed frame");
            return;
          }
          _server.onRequest(self, *decoded.object);
          if (!_open) return;
        }
        if (!framed) {
          eng::log("%s: broken stream (%s); disconnecting", label().c_str(),
                   _reader.error().c_str());
          close("broken stream");
          return;
        }
        read();
      });
}

void Session::send(const gs::SFSObject& frame) {
  if (!_open || _closeAfterWrite) return;
  gs::EncodedFrame encoded = gs::encodeFrame(frame);
  if (!encoded.ok()) {
    eng::log("%s: a frame could not be encoded (%s); not sent", label().c_str(),
             encoded.error.c_str());
    return;
  }
  _pendingBytes += static_cast<int64_t>(encoded.bytes.size());
  if (_pendingBytes > _server.getSettings().maxPendingWriteBytes) {
    eng::log("%s: %lld bytes wait unread; disconnecting", label().c_str(),
             static_cast<long long>(_pendingBytes));
    close("not reading");
    return;
  }
  _writes.push_back(std::move(encoded.bytes));
  if (_writes.size() == 1) writeNext();
}

void Session::sendByeAndClose(const std::string& reason) {
  auto bye = gs::proto::makeEvent(gs::proto::ev::kBye);
  bye->PutUtfString(gs::proto::key::kReason, reason);
  send(*bye);
  _closeAfterWrite = true;
  if (_writes.empty()) close("bye");
}

void Session::writeNext() {
  auto self = shared_from_this();
  boost::asio::async_write(
      _socket, boost::asio::buffer(_writes.front()),
      [this, self](const boost::system::error_code& ec, size_t) {
        if (!_open) return;
        if (ec) {
          close("write failed");
          return;
        }
        _pendingBytes -= static_cast<int64_t>(_writes.front().size());
        _writes.pop_front();
        if (!_writes.empty()) {
          writeNext();
        } else if (_closeAfterWrite) {
          close("bye");
        }
      });
}

void Session::close(const char* why) {
  if (!_open) return;
  _open = false;
  boost::system::error_code ignored;
  _socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  _socket.close(ignored);
  (void)why;
  _server.onClosed(shared_from_this());
}

}  // namespace server
