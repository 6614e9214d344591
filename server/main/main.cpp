// ginrummy_server: the development game server. Prints the port it listens on, runs until
// SIGINT or SIGTERM, then closes every connection and the accounts.
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "server/Server.h"
#include "server/ServerSettings.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  server::ServerSettings settings;
  bool help = false;
  std::string error;
  if (!server::parseSettings(args, settings, help, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), server::settingsUsage().c_str());
    return 2;
  }
  if (help) {
    std::printf("%s", server::settingsUsage().c_str());
    return 0;
  }
  std::signal(SIGPIPE, SIG_IGN);
  boost::asio::io_context io;
  server::Server gameServer(io, settings);
  if (!gameServer.start()) return 1;
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int signal) {
    boost::asio::post(gameServer.logic(), [&, signal] {
      eng::log("server: signal %d; stopping", signal);
      gameServer.stop();
      io.stop();
    });
  });
  std::printf("ginrummy_server listening on port %d\n", gameServer.getPort());
  std::fflush(stdout);
  // The other threads only read and write connections; the game runs on the server's strand.
  std::vector<std::thread> threads;
  for (int i = 1; i < settings.ioThreads; ++i) threads.emplace_back([&io] { io.run(); });
  io.run();
  for (std::thread& t : threads) t.join();
  return 0;
}
