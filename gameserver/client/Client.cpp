/*
 * Carries requests out to a transport as encoded frames and turns what the transport brings back
 * into events for registered handlers. The transport's upcalls only queue an Arrival under a
 * mutex; ProcessEvents later swaps the queue out, lets apply change the client's state and passes
 * the resulting event to deliver. State, own user and rooms therefore need no lock. A Connect
 * takes effect only once its Opened arrival has been pumped, and until then Send drops requests.
 */
#include "gameserver/client/Client.h"

#include <boost/make_shared.hpp>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/SFSValidationError.h"

namespace gs {
namespace {

// The epoch of a steady clock is arbitrary, so these values mean something only when subtracted
// from one another, as pong does.
int64_t microsSinceEpoch(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The frame's parameters without its "ev".
boost::shared_ptr<SFSObject> paramsOf(const SFSObject& frame) {
  auto params = SFSObject::NewInstance();
  for (const auto& entry : frame.entries()) {
    if (entry.first != proto::kEvent) params->Put(entry.first, entry.second);
  }
  return params;
}

// Events that carry nothing the client keeps; delivered as they came.
bool isPlainEvent(const std::string& name) {
  // These names change no client state. A name that is neither here nor handled earlier in
  // fromServer is logged and dropped.
  for (const char* plain :
       {proto::ev::kLoginError, proto::ev::kRoomJoinError, proto::ev::kExtensionResponse,
        proto::ev::kPublicMessage, proto::ev::kRoomAdd, proto::ev::kConnectionRetry,
        proto::ev::kConnectionResume, proto::ev::kDisconnect}) {
    if (name == plain) return true;
  }
  return false;
}

}  // namespace

boost::shared_ptr<Client> Client::create(bool debug) {
  // The constructor is private, so boost::make_shared cannot be used; shared ownership is required
  // because ProcessEvents calls shared_from_this.
  return boost::shared_ptr<Client>(new Client(debug));
}

Client::Client(bool debug) : _debug(debug) {}

// The transport was given a reference to this object, so it is closed before the members its
// upcalls use are destroyed.
Client::~Client() { releaseTransport(); }

void Client::ThreadSafeMode(bool on) {
  if (!on) eng::log("gs: only thread-safe mode exists; events still wait for ProcessEvents");
}

void Client::Connect() {
  // Checked before anything changes, so a refused call leaves the running connection as it was.
  if (_state != State::Disconnected) {
    SFSValidationError::raise(_state == State::Connected ? "Connect: already connected"
                                                         : "Connect: already connecting");
  }
  releaseTransport();
  // Otherwise a reason kept from an earlier connection could be reported when this one is lost.
  _byeReason.clear();
  _state = State::Connecting;
  if (_debug) eng::log("gs: connecting to %s:%d", _config.host.c_str(), _config.port);
  _transport = makeTransport();
  // The transport may answer from inside open, as LocalConnection does; the answer is merely
  // queued, and the state stays Connecting until the next pump.
  _transport->open(_config.host, _config.port, *this);
}

void Client::Disconnect() {
  if (_state == State::Disconnected) return;
  // The transport is closed before the mutex is taken, so an upcall still in progress is not
  // blocked by this thread, and what it queued by then is cleared below.
  releaseTransport();
  endSession();
  if (_debug) eng::log("gs: disconnected");
  std::lock_guard<std::mutex> lock(_arrivalsMutex);
  _arrivals.clear();
  _arrivals.push_back(Arrival(Arrival::Kind::Disconnected));
}

void Client::AddEventListener(const std::string& type, Listener listener, void* context) {
  if (!listener) return;
  // The same listener added twice is called twice. The context is kept as a bare pointer and must
  // stay valid while it is registered.
  _listeners.push_back(Registration{type, listener, context});
}

void Client::RemoveAllEventListeners() {
  _listeners.clear();
  // deliver works on a copy of the registrations, so clearing the vector alone would not stop it;
  // the changed epoch does.
  ++_listenerEpoch;
}

void Client::Send(const boost::shared_ptr<IRequest>& request) {
  if (!request) SFSValidationError::raise("Send: no request");
  RequestContext context{_lastJoinedRoom};
  // Built before the connection check, so an invalid request throws even while offline.
  auto frame = request->toFrame(context);  // throws when invalid
  if (_state != State::Connected) {
    eng::log("gs: not connected; %s dropped", request->Name());
    return;
  }
  sendFrame(*frame, request->Name());
}

bool Client::sendFrame(const SFSObject& frame, const char* what) {
  EncodedFrame encoded = encodeFrame(frame);
  if (!encoded.ok()) {
    eng::log("gs: %s not sent: %s", what, encoded.error.c_str());
    return false;
  }
  if (_debug) eng::log("gs: send %s %s", what, frame.Dump().c_str());
  // Both callers check for Connected first, and in that state _transport is set.
  _transport->send(std::move(encoded.bytes));
  return true;
}

void Client::EnableLagMonitor(bool on, int intervalSeconds) {
  _lagMonitorOn = on;
  // Zero or a negative interval becomes one second, which keeps pings from going out on each pump.
  _lagIntervalSeconds = intervalSeconds > 0 ? intervalSeconds : 1;
  _nextPingAt = eng::Clock::monotonicSeconds();
}

void Client::pingWhenDue() {
  if (!_lagMonitorOn || _state != State::Connected) return;
  double now = eng::Clock::monotonicSeconds();
  if (now < _nextPingAt) return;
  // Counted from now and not from the missed due time, so a long pause causes no burst: with an
  // interval of 2, a ping due at 10 but pumped at 17 goes out once, and the next is due at 19.
  _nextPingAt = now + _lagIntervalSeconds;
  auto ping = proto::makeRequest(proto::op::kPing);
  // The send time travels with the ping and returns in the pong, so no list of outstanding pings
  // is kept.
  ping->PutLong(proto::key::kTime, microsSinceEpoch(Steady::now()));
  sendFrame(*ping, "ping");
}

void Client::ProcessEvents() {
  auto self = shared_from_this();  // a handler may drop the last other reference
  pingWhenDue();
  std::deque<Arrival> batch;
  {
    std::lock_guard<std::mutex> lock(_arrivalsMutex);
    // Handlers run without the mutex and may call back into the client. Whatever arrives meanwhile
    // waits for the next pump.
    batch.swap(_arrivals);
  }
  while (!batch.empty()) {
    Arrival arrival = std::move(batch.front());
    batch.pop_front();
    ClientEventPtr event = apply(arrival);
    if (event && !deliver(event)) {
      // The listeners went away inside a handler: what is left waits for the next pump.
      std::lock_guard<std::mutex> lock(_arrivalsMutex);
      // Put in front to keep arrival order: if A stops the batch A, B, C while D arrives, the
      // queue becomes B, C, D.
      _arrivals.insert(_arrivals.begin(), std::make_move_iterator(batch.begin()),
                       std::make_move_iterator(batch.end()));
      return;
    }
  }
}

bool Client::deliver(const ClientEventPtr& event) {
  if (_debug) {
    eng::log("gs: event %s %s", event->Type().c_str(), event->Params()->Dump().c_str());
  }
  // Copied because a handler may add listeners and so reallocate _listeners; one added now first
  // hears the next event.
  std::vector<Registration> targets;
  for (const auto& r : _listeners) {
    if (r.type == event->Type()) targets.push_back(r);
  }
  unsigned epoch = _listenerEpoch;
  for (const auto& r : targets) {
    r.listener(r.context, event);
    // Checked after each handler, so the remaining handlers of this same event are skipped too.
    if (_listenerEpoch != epoch) return false;
  }
  return true;
}

// ---- the transport's side --------------------------------------------------------------

void Client::arrive(Arrival arrival) {
  std::lock_guard<std::mutex> lock(_arrivalsMutex);
  _arrivals.push_back(std::move(arrival));
}

void Client::onOpen(bool success) {
  Arrival a(Arrival::Kind::Opened);
  a.success = success;
  arrive(std::move(a));
}

bool Client::onFrame(const uint8_t* body, size_t size) {
  // Taken before decoding, so neither decoding nor the wait for a pump counts as lag.
  Steady::time_point at = Steady::now();
  DecodedFrame decoded = decodeFrameBody(body, size);
  if (!decoded.ok()) {
    eng::log("gs: malformed frame from the server (%s); closing the connection",
             decoded.error.c_str());
    return false;
  }
  Arrival a(Arrival::Kind::Frame);
  a.frame = std::move(decoded.object);
  a.at = at;
  arrive(std::move(a));
  return true;
}

void Client::onClosed(const std::string& detail) {
  Arrival a(Arrival::Kind::Closed);
  a.detail = detail;
  arrive(std::move(a));
}

// ---- applying what arrived -------------------------------------------------------------

ClientEventPtr Client::apply(const Arrival& arrival) {
  switch (arrival.kind) {
    case Arrival::Kind::Opened: {
      if (_state != State::Connecting) return nullptr;
      // State and transport are settled before CONNECTION is delivered, so its handler may call
      // Connect again after a failure.
      _state = arrival.success ? State::Connected : State::Disconnected;
      if (!arrival.success) {
        eng::log("gs: could not connect to %s:%d", _config.host.c_str(), _config.port);
        releaseTransport();
      }
      auto params = SFSObject::NewInstance();
      params->PutBool("success", arrival.success);
      return boost::make_shared<ClientEvent>(ClientEvent::CONNECTION, params);
    }
    case Arrival::Kind::Frame:
      // Also drops frames left in the batch after a handler called Disconnect.
      if (_state != State::Connected) return nullptr;
      return fromServer(*arrival.frame, arrival.at);
    case Arrival::Kind::Closed: {
      if (_state == State::Disconnected) return nullptr;
      eng::log("gs: connection closed (%s)", arrival.detail.c_str());
      endSession();
      releaseTransport();
      // endSession leaves _byeReason alone, so the reason of an earlier bye is still here; the
      // transport's detail goes only to the log.
      return lost(_byeReason.empty() ? ClientEvent::kReasonUnknown : _byeReason);
    }
    // Disconnect has already reset the state, so nothing is touched here, even if a new Connect
    // has begun since.
    case Arrival::Kind::Disconnected:
      return lost(ClientEvent::kReasonManual);
  }
  return nullptr;
}

ClientEventPtr Client::lost(const std::string& reason) {
  auto params = SFSObject::NewInstance();
  params->PutUtfString(proto::key::kReason, reason);
  return boost::make_shared<ClientEvent>(ClientEvent::CONNECTION_LOST, params);
}

ClientEventPtr Client::fromServer(const SFSObject& frame, Steady::time_point at) {
  auto name = frame.GetUtfString(proto::kEvent);
  if (!name) {
    eng::log("gs: a frame from the server names no event; ignored");
    return nullptr;
  }
  if (*name == proto::ev::kPong) return pong(frame, at);
  if (*name == proto::ev::kBye) {
    // A bye makes no event of its own; its reason waits for the Closed arrival.
    _byeReason = frame.GetUtfString(proto::key::kReason).value_or(ClientEvent::kReasonUnknown);
    return nullptr;
  }

  auto event = boost::make_shared<ClientEvent>(*name, paramsOf(frame));
  auto user = proto::readMember(frame, proto::key::kUser);
  auto room = proto::readMember(frame, proto::key::kRoom);

  if (*name == proto::ev::kLogin) {
    if (!user) {
      eng::log("gs: LOGIN without a user; ignored");
      return nullptr;
    }
    // Each login makes a new object; pointers that handlers kept from an earlier login no longer
    // follow the client.
    _mySelf = boost::make_shared<User>(user->id, user->name, true);
    _mySelf->updateVariables(user->vars);
    event->setUser(proto::key::kUser, _mySelf);
    return event;
  }
  // Ends the login but not the connection: state, transport and lag samples stay.
  if (*name == proto::ev::kLogout) {
    _mySelf.reset();
    _joinedRooms.clear();
    _lastJoinedRoom.reset();
    return event;
  }
  if (*name == proto::ev::kRoomJoin) {
    if (!room) {
      eng::log("gs: ROOM_JOIN without a room; ignored");
      return nullptr;
    }
    RoomPtr joined = roomOf(*room);
    // Matters for a room joined already, which roomOf returns with its old variables.
    joined->updateVariables(room->vars);
    // Joining again moves the room to the end instead of listing it twice: with 1, 2 joined, a new
    // join of 1 gives 2, 1.
    forgetRoom(joined->Id());
    _joinedRooms.push_back(joined);
    _lastJoinedRoom = joined;
    event->setRoom(proto::key::kRoom, joined);
    return event;
  }
  if (*name == proto::ev::kUserExitRoom || *name == proto::ev::kRoomRemove) {
    // Resolved before forgetRoom, so the event carries the joined Room object and not a new one.
    RoomPtr left = room ? roomOf(*room) : nullptr;
    UserPtr who = user ? userOf(*user) : nullptr;
    if (left) event->setRoom(proto::key::kRoom, left);
    if (who) event->setUser(proto::key::kUser, who);
    // Another user's exit leaves the joined rooms as they are.
    bool ownExit = *name == proto::ev::kRoomRemove || (who && who->IsItMe());
    if (left && ownExit) forgetRoom(left->Id());
    return event;
  }
  if (*name == proto::ev::kUserVariablesUpdate) {
    if (!user) {
      eng::log("gs: USER_VARIABLES_UPDATE without a user; ignored");
      return nullptr;
    }
    UserPtr who = userOf(*user);
    // For the own user this updates MySelf; any other user exists only in this event, as the
    // client keeps no list of them.
    who->updateVariables(user->vars);
    event->setUser(proto::key::kUser, who);
    return event;
  }
  if (isPlainEvent(*name)) {
    if (room) event->setRoom(proto::key::kRoom, roomOf(*room));
    if (auto sender = proto::readMember(frame, proto::key::kSender)) {
      event->setUser(proto::key::kSender, userOf(*sender));
    }
    // A room given by id is attached only if it is joined, and then replaces one read from the
    // room member.
    if (auto roomId = frame.Find(proto::key::kRoomId)) {
      if (roomId->type() == SFSDataType::Int) {
        if (RoomPtr joined = joinedRoom(roomId->as<int32_t>())) {
          event->setRoom(proto::key::kRoom, joined);
        }
      }
    }
    return event;
  }
  eng::log("gs: unknown event \"%s\" from the server; ignored", name->c_str());
  return nullptr;
}

ClientEventPtr Client::pong(const SFSObject& frame, Steady::time_point at) {
  auto sent = frame.GetLong(proto::key::kTime);
  int64_t now = microsSinceEpoch(at);
  // A send time later than the arrival would give a negative round trip.
  if (!sent || *sent > now) {
    eng::log("gs: a pong without a valid time; ignored");
    return nullptr;
  }
  // Microseconds to milliseconds: sent at 5000000 and received at 5048500 gives 48.5.
  _roundTripsMillis.push_back(static_cast<double>(now - *sent) / 1000.0);
  while (_roundTripsMillis.size() > kLagSamples) _roundTripsMillis.pop_front();
  double mean = std::accumulate(_roundTripsMillis.begin(), _roundTripsMillis.end(), 0.0) /
                static_cast<double>(_roundTripsMillis.size());
  auto params = SFSObject::NewInstance();
  // Trips of 40 and 51 average 45.5 and are reported as 46. The cap keeps the rounded value within
  // int32_t.
  params->PutInt("lagValue", static_cast<int32_t>(std::lround(std::min(mean, 1e9))));
  return boost::make_shared<ClientEvent>(ClientEvent::PING_PONG, params);
}

UserPtr Client::userOf(const proto::Member& member) const {
  // Returned as is, ignoring the member's variables; a caller that wants them applied does so
  // itself.
  if (_mySelf && _mySelf->Id() == member.id) return _mySelf;
  auto user = boost::make_shared<User>(member.id, member.name, false);
  user->updateVariables(member.vars);
  return user;
}

RoomPtr Client::joinedRoom(int32_t id) const {
  for (const auto& room : _joinedRooms) {
    if (room->Id() == id) return room;
  }
  return nullptr;
}

RoomPtr Client::roomOf(const proto::Member& member) const {
  if (RoomPtr joined = joinedRoom(member.id)) return joined;
  auto room = boost::make_shared<Room>(member.id, member.name);
  room->updateVariables(member.vars);
  return room;
}

void Client::forgetRoom(int32_t id) {
  _joinedRooms.erase(std::remove_if(_joinedRooms.begin(), _joinedRooms.end(),
                                    [id](const RoomPtr& room) { return room->Id() == id; }),
                     _joinedRooms.end());
  // Keeps _lastJoinedRoom equal to the back of the list: leaving 3 out of 1, 2, 3 makes 2 the last
  // one again.
  _lastJoinedRoom = _joinedRooms.empty() ? nullptr : _joinedRooms.back();
}

void Client::endSession() {
  _state = State::Disconnected;
  _mySelf.reset();
  _joinedRooms.clear();
  _lastJoinedRoom.reset();
  // The next connection's mean starts afresh. Listeners, configuration and the lag monitor's
  // settings survive.
  _roundTripsMillis.clear();
}

void Client::releaseTransport() {
  // Makes repeated calls harmless, as when the destructor follows Disconnect.
  if (!_transport) return;
  _transport->close();
  _transport.reset();
}

}  // namespace gs
