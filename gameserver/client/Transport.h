#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gs {

class FrameReader;

// What a transport reports to its client. Calls come from the transport's own thread (TCP)
// or from inside the client's own calls (in-process); never after Transport::close returns.
class TransportListener {
 public:
  virtual ~TransportListener() = default;
  // The result of Transport::open.
  virtual void onOpen(bool success) = 0;
  // One frame body (the bytes after the length header). False refuses it: the transport then
  // closes the connection and reports onClosed.
  virtual bool onFrame(const uint8_t* body, size_t size) = 0;
  // The connection ended from the other side or by a refused frame; `detail` is for the log.
  virtual void onClosed(const std::string& detail) = 0;
};

// Carries whole frames (length header included) between a client and a server.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual void open(const std::string& host, int port, TransportListener& listener) = 0;
  // Queues one encoded frame; dropped when the connection is not open.
  virtual void send(std::vector<uint8_t> frame) = 0;
  // Ends the connection without reporting it; no upcall follows.
  virtual void close() = 0;
};

// Splits the next bytes from the server into frame bodies with `reader` and hands each to the
// listener. False, with `detail` saying why, when the listener refused a frame or the stream
// broke the framing (logged); the transport then closes the connection. Bodies after a refused
// one are not handed on.
bool deliverFrames(FrameReader& reader, const uint8_t* data, size_t size,
                   TransportListener& listener, std::string& detail);

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// The transport of every client connected from now on; empty restores TCP.
void setTransportFactory(TransportFactory factory);
std::unique_ptr<Transport> makeTransport();

}  // namespace gs
