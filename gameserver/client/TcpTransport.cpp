/*
 * Runs one loopback TCP connection on an asio io_context served by a single thread. open starts
 * that thread; connecting, reading and writing are then chains of completion handlers on it, and
 * send and close post their work to it, so the connection state needs no lock. Received bytes go
 * through deliverFrames to the listener, while outgoing frames wait in _writes and leave one at a
 * time. Errors from either direction meet in fail, and close ends by joining the thread.
 */
#include "gameserver/client/TcpTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/optional.hpp>

#include "engine/base/Log.h"

namespace gs {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr const char* kLocalhost = "localhost";

// The loopback address the host names; none for anything else.
boost::optional<asio::ip::address> loopbackAddress(const std::string& host) {
  // The name is mapped straight to the IPv4 loopback address without a resolver, so a server
  // listening only on ::1 must be given by that address.
  if (host == kLocalhost) return asio::ip::address(asio::ip::address_v4::loopback());
  boost::system::error_code ec;
  asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec || !address.is_loopback()) return boost::none;
  return address;
}

}  // namespace

TcpTransport::TcpTransport() : _work(asio::make_work_guard(_io)), _socket(_io) {}

TcpTransport::~TcpTransport() { close(); }

void TcpTransport::open(const std::string& host, int port, TransportListener& listener) {
  _listener = &listener;
  _thread = std::thread([this] { _io.run(); });
  auto address = loopbackAddress(host);
  bool portOk = port > 0 && port <= 65535;
  if (!address || !portOk) {
    eng::log("gs: not connecting to %s:%d: the game server is reached on loopback only",
             host.c_str(), port);
    // Posted rather than called directly, so that a refusal reaches the listener on the I/O thread
    // like any other result, not from inside open.
    asio::post(_io, [this] { _listener->onOpen(false); });
    return;
  }
  tcp::endpoint endpoint(*address, static_cast<unsigned short>(port));
  _socket.async_connect(endpoint, [this](const boost::system::error_code& ec) {
    if (ec) {
      eng::log("gs: connect failed: %s", ec.message().c_str());
      _listener->onOpen(false);
      return;
    }
    _connected = true;
    boost::system::error_code ignored;
    _socket.set_option(tcp::no_delay(true), ignored);
    // Comes before the first read, so the listener hears of the open before it can get a frame.
    _listener->onOpen(true);
    readSome();
  });
}

void TcpTransport::readSome() {
  _socket.async_read_some(
      asio::buffer(_readBuffer), [this](const boost::system::error_code& ec, size_t n) {
        if (ec) {
          fail(ec == asio::error::eof ? "closed by the server" : ec.message());
          return;
        }
        std::string detail;
        if (!deliverFrames(_reader, _readBuffer.data(), n, *_listener, detail)) {
          fail(detail);
          return;
        }
        // Started only after the bytes are handled, because the next read overwrites the same
        // _readBuffer.
        readSome();
      });
}

void TcpTransport::send(std::vector<uint8_t> frame) {
  asio::post(_io, [this, frame = std::move(frame)]() mutable {
    if (!_connected) return;
    _writes.push_back(std::move(frame));
    // A size of 1 means nothing was being written, so the chain has to be started. With more, the
    // running write's handler picks this frame up; starting a second async_write here could
    // interleave the bytes of two frames.
    if (_writes.size() == 1) writeNext();
  });
}

void TcpTransport::writeNext() {
  // asio::buffer only points at the bytes, so the front entry stays in the queue until the handler
  // pops it. Adding to the back of a deque does not move it.
  asio::async_write(_socket, asio::buffer(_writes.front()),
                    [this](const boost::system::error_code& ec, size_t) {
                      // A read that failed meanwhile (or a close) has already dropped the
                      // queue, this frame's entry included.
                      if (!_connected) return;
                      if (ec) {
                        fail(ec.message());
                        return;
                      }
                      _writes.pop_front();
                      if (!_writes.empty()) writeNext();
                    });
}

// May run twice for one connection, as closing the socket also makes the pending read or write
// complete with an error; _reported keeps the second call from reaching the listener.
void TcpTransport::fail(const std::string& detail) {
  _connected = false;
  _writes.clear();
  boost::system::error_code ignored;
  _socket.close(ignored);
  if (_reported) return;
  _reported = true;
  _listener->onClosed(detail);
}

void TcpTransport::close() {
  // Nothing to do if open was never called or the thread was already joined, which lets the
  // destructor follow an explicit close.
  if (!_thread.joinable()) return;
  // Frames already handed to the socket still go out; the close follows them.
  asio::post(_io, [this] {
    _connected = false;
    // Set before the socket closes, so that the read this aborts ends in fail without an onClosed.
    _reported = true;
    boost::system::error_code ignored;
    _socket.shutdown(tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
  });
  _work.reset();
  // Waits for the remaining handlers, after which no upcall can happen. It must not be reached
  // from a listener callback, since those run on the thread being joined.
  _thread.join();
}

}  // namespace gs
