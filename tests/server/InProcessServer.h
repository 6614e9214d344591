#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <thread>

#include "server/Server.h"
#include "server/ServerSettings.h"
#include "tests/engine/FileTestTempDir.h"
#include "tests/server/ServerProcess.h"

namespace servertest {

// The server in the test's own process on a free port, its accounts in a temporary folder that
// goes away with it, its io_context run by one thread of its own.
class InProcessServer {
 public:
  InProcessServer();
  ~InProcessServer() { stop(); }

  // Starts with `settings` (port, data folder and token check set here); false when it could
  // not listen.
  bool start();
  // Stops the server on its strand and joins its thread. Idempotent.
  void stop();
  int port() const { return _server->getPort(); }
  server::Server& get() { return *_server; }
  // A new connection to it, logged in as a guest (checked: open, and given a user id).
  std::unique_ptr<WireClient> connectGuest() const {
    auto client = std::make_unique<WireClient>(port());
    EXPECT_TRUE(client->isOpen());
    client->loginGuest();
    EXPECT_NE(0, client->userId);
    return client;
  }
  // A file in the server's temporary folder (a token file, for instance), removed with it.
  std::string file(const std::string& name) const { return _dir.file(name); }

  server::ServerSettings settings;

 private:
  FileTestTempDir _dir;
  boost::asio::io_context _io;
  std::unique_ptr<server::Server> _server;
  std::thread _thread;
};

}  // namespace servertest
