#pragma once

#include <array>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <deque>
#include <thread>

#include "gameserver/client/Transport.h"
#include "gameserver/wire/FrameCodec.h"

namespace gs {

// TCP to a game server on this machine, with one I/O thread that connects, reads and splits
// frames, and writes in order. Only loopback is reached: "localhost" or a loopback address;
// any other host fails the open with a log line. A stream that breaks the framing (a length
// over the limit) closes the connection.
class TcpTransport : public Transport {
 public:
  TcpTransport();
  ~TcpTransport() override;

  void open(const std::string& host, int port, TransportListener& listener) override;
  void send(std::vector<uint8_t> frame) override;
  void close() override;

 private:
  // All below run on the I/O thread.
  void readSome();
  void writeNext();
  // Ends the connection and reports it once.
  void fail(const std::string& detail);

  boost::asio::io_context _io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> _work;
  boost::asio::ip::tcp::socket _socket;
  std::thread _thread;
  TransportListener* _listener = nullptr;  // set by open, never used after close
  bool _connected = false;                 // I/O thread only
  bool _reported = false;                  // onClosed was called (I/O thread only)
  FrameReader _reader;
  std::array<uint8_t, 64 * 1024> _readBuffer{};
  std::deque<std::vector<uint8_t>> _writes;  // I/O thread only; the front is being written
};

}  // namespace gs
