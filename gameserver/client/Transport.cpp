#include "gameserver/client/Transport.h"

#include <mutex>

#include "gameserver/client/TcpTransport.h"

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
  if (f) return f();
  return std::make_unique<TcpTransport>();
}

}  // namespace gs
