#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <memory>
#include <string>
#include <thread>

#include "server/Server.h"
#include "server/ServerSettings.h"
#include "tests/engine/FileTestTempDir.h"
#include "tests/server/ServerProcess.h"

namespace servertest {

// The server in this process on a free port of 127.0.0.1, run by one thread of its own, with
// its data in a fresh folder that goes away with it.
class InProcessServer {
 public:
  InProcessServer() { settings.dataDir = folder.file("data"); }
  ~InProcessServer() { stop(); }

  // Starts it with `settings` (its port and thread count set here); false when it did not.
  bool start() {
    settings.port = 0;
    settings.ioThreads = 1;
    gameServer = std::make_unique<server::Server>(io, settings);
    if (!gameServer->start()) return false;
    thread = std::thread([this] { io.run(); });
    return true;
  }
  // Stops it on its own strand and waits for its thread. Idempotent.
  void stop() {
    if (gameServer && thread.joinable()) {
      boost::asio::post(gameServer->logic(), [this] {
        gameServer->stop();
        io.stop();
      });
    }
    if (thread.joinable()) thread.join();
    gameServer.reset();
  }
  int port() const { return gameServer ? gameServer->getPort() : 0; }
  // A new connection to it, logged in as a guest (checked: open, and given a user id).
  std::unique_ptr<WireClient> connectGuest() const {
    auto client = std::make_unique<WireClient>(port());
    EXPECT_TRUE(client->isOpen());
    client->loginGuest();
    EXPECT_NE(0, client->userId);
    return client;
  }
  // A file beside the data folder (a token file, for instance), removed with it.
  std::string file(const std::string& name) const { return folder.file(name); }

  server::ServerSettings settings;

 private:
  FileTestTempDir folder;
  boost::asio::io_context io;
  std::unique_ptr<server::Server> gameServer;
  std::thread thread;
};

}  // namespace servertest
