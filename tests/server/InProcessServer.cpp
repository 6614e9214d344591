/*
 * Builds the server from the settings as they stand when start is called and runs it on one
 * background thread; stop posts the shutdown to the server's strand, then joins before destroying
 * it.
 */
#include "tests/server/InProcessServer.h"

#include <boost/asio/post.hpp>

namespace servertest {

InProcessServer::InProcessServer() {
  settings.port = 0;
  settings.checkTokens = false;
  settings.ioThreads = 1;
}

bool InProcessServer::start() {
  settings.port = 0;
  settings.dataDir = _dir.path();
  _server = std::make_unique<server::Server>(_io, settings);
  if (!_server->start()) return false;
  _thread = std::thread([this] { _io.run(); });
  return true;
}

void InProcessServer::stop() {
  if (!_thread.joinable()) return;
  boost::asio::post(_server->logic(), [this] {
    _server->stop();
    _io.stop();
  });
  _thread.join();
  _server.reset();
}

}  // namespace servertest
