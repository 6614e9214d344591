/*
 * Picks the transport for new clients and passes received bytes on as frame bodies. The factory is
 * shared by the whole process and guarded by a mutex; an empty one means TcpTransport.
 */
#include "gameserver/client/Transport.h"

#include <mutex>

#include "engine/base/Log.h"
#include "gameserver/client/TcpTransport.h"
#include "gameserver/wire/FrameCodec.h"

namespace gs {
namespace {

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}

TransportFactory& factory() {
  static TransportFactory f;
  return f;
}

}  // namespace

bool deliverFrames(FrameReader& reader, const uint8_t* data, size_t size,
                   TransportListener& listener, std::string& detail) {
  std::vector<std::vector<uint8_t>> bodies;
  const bool framed = reader.feed(data, size, bodies);
  // Bodies that feed produced are handed on even when it returned false, so a broken stream is
  // reported only after them.
  for (const auto& body : bodies) {
    if (!listener.onFrame(body.data(), body.size())) {
      detail = "a frame was refused";
      return false;
    }
  }
  if (!framed) {
    eng::log("gs: broken stream from the server (%s); closing the connection",
             reader.error().c_str());
    detail = reader.error();
    return false;
  }
  return true;
}

void setTransportFactory(TransportFactory f) {
  std::lock_guard<std::mutex> lock(factoryMutex());
  factory() = std::move(f);
}

std::unique_ptr<Transport> makeTransport() {
  TransportFactory f;
  {
    std::lock_guard<std::mutex> lock(factoryMutex());
    f = factory();
  }
  // Called on a copy after the lock is released, so a factory may itself call setTransportFactory
  // without deadlocking.
  if (f) return f();
  return std::make_unique<TcpTransport>();
}

}  // namespace gs
