#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gameserver/client/ClientEvent.h"
#include "gameserver/client/Requests.h"
#include "gameserver/client/Room.h"
#include "gameserver/client/Transport.h"
#include "gameserver/client/User.h"

namespace gs {

// Where a client connects.
struct ConfigData {
  static constexpr int kDefaultPort = 9933;
  std::string host = "127.0.0.1";
  int port = kDefaultPort;
};

// A connection to a game server. The network runs on the transport's side; what it brings
// waits in a queue that ProcessEvents delivers, in arrival order, on the caller's thread.
// Everything but the transport's upcalls is called from that one thread. What the client
// reports about itself (connected, MySelf, the rooms) changes as the events that say so are
// delivered, so a handler never sees the client ahead of its own events.
class Client : public boost::enable_shared_from_this<Client>, private TransportListener {
 public:
  using Listener = void (*)(void* context, boost::shared_ptr<ClientEvent> event);

  // `debug` logs each request sent and each event delivered, secrets hidden.
  static boost::shared_ptr<Client> create(bool debug);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Only thread-safe mode exists: events reach handlers only inside ProcessEvents. Asking
  // for the other mode is logged and changes nothing.
  void ThreadSafeMode(bool on);
  // Read when Connect starts a connection.
  ConfigData& Config() { return _config; }

  // Starts connecting to Config(); the result arrives as CONNECTION. Throws
  // boost::shared_ptr<SFSValidationError> when connected or connecting already.
  void Connect();
  // Ends the connection at once; CONNECTION_LOST "manual" follows. Events not yet delivered
  // are dropped. Nothing when not connected.
  void Disconnect();
  bool IsConnected() const { return _state == State::Connected; }
  bool IsConnecting() const { return _state == State::Connecting; }

  // Handlers of one event type run in the order they were added.
  void AddEventListener(const std::string& type, Listener listener, void* context);
  // Called from a handler, also stops the delivery of the rest of the queue in that pump.
  void RemoveAllEventListeners();

  // Throws boost::shared_ptr<SFSValidationError> for an invalid request. While not
  // connected, and for a request that cannot be encoded, logs and sends nothing.
  void Send(const boost::shared_ptr<IRequest>& request);
  // Delivers what has been queued so far, synchronously. The client stays alive until it
  // returns even if a handler drops the last other reference to it.
  void ProcessEvents();

  // Pings the server every `intervalSeconds` while connected; each answer is a PING_PONG
  // whose "lagValue" is the mean of the last kLagSamples round trips, in milliseconds.
  void EnableLagMonitor(bool on, int intervalSeconds = 2);
  static constexpr size_t kLagSamples = 10;

  // The own user of the current login; null before LOGIN and after a logout or a loss.
  UserPtr MySelf() const { return _mySelf; }
  // The room joined last that is still joined; null when none.
  RoomPtr LastJoinedRoom() const { return _lastJoinedRoom; }

 private:
  enum class State { Disconnected, Connecting, Connected };
  using Steady = std::chrono::steady_clock;

  // What the transport brought, waiting for ProcessEvents.
  struct Arrival {
    // Closed: by the other side or a refused frame; Disconnected: by Disconnect().
    enum class Kind { Opened, Frame, Closed, Disconnected };
    explicit Arrival(Kind k) : kind(k) {}
    Kind kind;
    bool success = false;                  // Opened
    boost::shared_ptr<SFSObject> frame;    // Frame
    Steady::time_point at;                 // Frame: when it arrived, for round trips
    std::string detail;                    // Closed
  };

  struct Registration {
    std::string type;
    Listener listener;
    void* context;
  };

  explicit Client(bool debug);

  // TransportListener, on the transport's thread.
  void onOpen(bool success) override;
  bool onFrame(const uint8_t* body, size_t size) override;
  void onClosed(const std::string& detail) override;
  void arrive(Arrival arrival);

  // Applies an arrival to the client's state; the event to deliver, or null.
  ClientEventPtr apply(const Arrival& arrival);
  ClientEventPtr fromServer(const SFSObject& frame, Steady::time_point at);
  ClientEventPtr pong(const SFSObject& frame, Steady::time_point at);
  // Resolves a member to the client's own user or a new one.
  UserPtr userOf(const proto::Member& member) const;
  // Resolves a member to a joined room or a new one.
  RoomPtr roomOf(const proto::Member& member) const;
  RoomPtr joinedRoom(int32_t id) const;
  ClientEventPtr lost(const std::string& reason);
  void forgetRoom(int32_t id);
  void endSession();
  void releaseTransport();
  // False when delivery must stop (the listeners were removed meanwhile).
  bool deliver(const ClientEventPtr& event);
  void pingWhenDue();
  bool sendFrame(const SFSObject& frame, const char* what);

  const bool _debug;
  ConfigData _config;
  State _state = State::Disconnected;
  std::unique_ptr<Transport> _transport;

  std::mutex _arrivalsMutex;
  std::deque<Arrival> _arrivals;  // guarded by _arrivalsMutex

  std::vector<Registration> _listeners;
  unsigned _listenerEpoch = 0;  // grows with each RemoveAllEventListeners

  UserPtr _mySelf;
  std::vector<RoomPtr> _joinedRooms;  // in the order they were joined
  RoomPtr _lastJoinedRoom;
  std::string _byeReason;  // the reason of the server's "bye", for the close that follows

  bool _lagMonitorOn = false;
  double _lagIntervalSeconds = 2.0;
  double _nextPingAt = 0.0;  // eng::Clock monotonic seconds
  std::deque<double> _roundTripsMillis;
};

using ClientPtr = boost::shared_ptr<Client>;

}  // namespace gs
