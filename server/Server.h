#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/ServerSettings.h"
#include "server/Table.h"
#include "server/TokenRegistry.h"

namespace server {

class Session;

// The development game server: accepts TCP connections on 127.0.0.1, logs players in (guests
// and registered accounts), matches quick joins into tables (a robot after a while), runs the
// tables and sends the player counters. Several threads may run the io_context: each
// connection's reads and writes run on its own strand, and everything else (logins, tables,
// matchmaking, accounts, the robots and their shared generator) on the one logic strand, so
// no game state is locked.
class Server : private TableHost {
 public:
  Server(boost::asio::io_context& io, const ServerSettings& settings);
  ~Server() override;

  // Opens the accounts and starts listening; false with a log line when it cannot.
  bool start();
  // The port it listens on (the one chosen when the settings asked for 0).
  int getPort() const { return _port; }
  // Stops listening, closes every connection and the accounts. Idempotent.
  void stop();

  // The strand the game's state lives on; start, stop and every handler below run on it.
  boost::asio::strand<boost::asio::any_io_executor>& logic() { return _logic; }

  // --- for Session ----------------------------------------------------------------------
  void onRequest(const std::shared_ptr<Session>& session, const gs::SFSObject& frame);
  void onClosed(const std::shared_ptr<Session>& session);
  const ServerSettings& getSettings() const { return _settings; }
  int64_t nowMs() const;
  // The server-wide budget of held bytes (unfinished frames, queued replies); any thread.
  // reserveBuffer takes the bytes and is true, or takes nothing and is false when they would
  // go past the budget.
  bool reserveBuffer(int64_t bytes);
  void releaseBuffer(int64_t bytes);
  int64_t getBufferedBytes() const {
    return _bufferedBytes.value.load(std::memory_order_relaxed);
  }

 private:
  struct Waiting {
    int32_t userId;
    int64_t since;
  };

  void accept();
  void admit(boost::asio::ip::tcp::socket socket);
  void retryAcceptLater(const boost::system::error_code& ec);
  void limitConnectionsToDescriptors();
  void scheduleTick();
  void tick();
  // Closes the connections that sent nothing for too long or hold a frame unfinished too long.
  void closeStalledConnections(int64_t now);

  void handleLogin(Session& s, const gs::SFSObject& frame);
  void handleLogout(Session& s);
  void handleLeave(Session& s, const gs::SFSObject& frame);
  void handleUserVariables(Session& s, const gs::SFSObject& frame);
  void handleExtension(Session& s, const gs::SFSObject& frame);
  void handleSignUp(Session& s, const gs::SFSObject& params);
  void handleSubmitStats(Session& s, const gs::SFSObject& params);
  void handleQuickJoin(Session& s, const gs::SFSObject& params);
  void handleTableRequest(Session& s, const std::string& cmd, const gs::SFSObject& params);

  void sendLoginError(Session& s, const std::string& message, int code);
  // "" when the registered name, password and token belong together, else why not; the
  // Facebook id in fbId.
  std::string checkCredentials(const std::string& userName, const std::string& password,
                               const std::string& token, std::string& fbId);
  // Takes the session off its table and out of matchmaking.
  void leaveEverything(Session& s, bool requested);
  void startSearching(Session& s);
  void stopSearching(int32_t userId);
  void matchWaiting();
  void seatRobot(Session& s);
  void openTable(const TableRequest& request, const std::array<SeatProfile, 2>& seats,
                 bool useServerBot);
  SeatProfile profileOf(const Session& s) const;
  Table* tableOf(const Session& s);
  void sweepTables();
  std::array<int32_t, 4> countPlayers() const;
  boost::shared_ptr<gs::SFSObject> counters() const;
  void sendCountersIfChanged();

  // TableHost
  void send(int32_t userId, const boost::shared_ptr<gs::SFSObject>& frame) override;
  void released(int32_t userId, bool searchAgain) override;

  boost::asio::io_context& _io;
  boost::asio::strand<boost::asio::any_io_executor> _logic;
  ServerSettings _settings;
  boost::asio::ip::tcp::acceptor _acceptor;
  boost::asio::steady_timer _timer;
  int _port = 0;
  bool _stopped = false;

  AccountStore _accounts;
  TokenRegistry _tokens;
  std::mt19937 _rng;

  std::set<std::shared_ptr<Session>> _sessions;
  std::map<int32_t, std::shared_ptr<Session>> _users;      // logged in, by user id
  std::map<std::string, int32_t> _registeredUsers;         // Facebook id -> user id
  std::map<int32_t, std::unique_ptr<Table>> _tables;       // by room id
  std::vector<Waiting> _waiting;                           // searching, oldest first
  int32_t _nextUserId = 1;
  int32_t _nextRobotId = -1;
  int32_t _nextTableId = 1;
  std::array<int32_t, 4> _lastCounters = {{-1, -1, -1, -1}};
  int64_t _nextCountersAt = 0;
  int64_t _nextConnectionCheckAt = 0;
  // A seat was let go since the last sweep, so a table may be empty.
  bool _tableFreed = false;

  // The next accept after one failed (e.g. no descriptor left): a pause instead of a busy loop.
  boost::asio::steady_timer _acceptRetry;
  // Connections open at once: the setting, lowered below the descriptor limit by start().
  int _maxConnections = 0;
  // Accepts failed in a row: the first is logged, and the next success ends the episode.
  int64_t _acceptFailures = 0;
  // Connections closed at once since the limit was reached; 0 while below it.
  int64_t _refusedConnections = 0;
  // Changed by every connection's thread: on a cache line of its own, so that those changes
  // do not slow the logic strand's reads of the fields around it.
  struct alignas(64) SharedCount {
    std::atomic<int64_t> value{0};
  };
  SharedCount _bufferedBytes;
};

}  // namespace server
