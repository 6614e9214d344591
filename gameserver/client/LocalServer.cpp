/*
 * Plays the game server inside the process, so a client can be driven without a network. A
 * client's encoded frame goes through LocalConnection to receive, is decoded, and record stores it
 * and runs the matching rules. Events take the reverse path: deliver encodes them and toClient
 * feeds the bytes to the listener. All of this runs synchronously on the calling thread, and
 * events go only to the current connection. install has to come before the client connects, since
 * it sets the transport factory.
 */
#include "gameserver/client/LocalServer.h"

#include "engine/base/Log.h"
#include "gameserver/wire/Protocol.h"

namespace gs {

// The transport of one client to a LocalServer.
class LocalConnection : public Transport {
 public:
  explicit LocalConnection(boost::shared_ptr<LocalServer> server) : _server(std::move(server)) {}
  // Detaches from the server, which holds only a bare pointer to this connection.
  ~LocalConnection() override { close(); }

  void open(const std::string&, int, TransportListener& listener) override {
    // Set before attach, because attach calls opened at once and that uses the listener.
    _listener = &listener;
    _server->attach(this);
  }
  void send(std::vector<uint8_t> frame) override {
    if (_open) _server->receive(this, frame);
  }
  void close() override {
    // Null before open and after a close, so closing twice does nothing. A close from the client's
    // side causes no onClosed.
    if (!_listener) return;
    _open = false;
    _server->detach(this);
    _listener = nullptr;
  }

  // The server's side.
  void opened(bool ok) {
    _open = ok;
    _listener->onOpen(ok);
  }
  // Passes the bytes through the client's framing; a refusal closes the connection.
  void toClient(const uint8_t* data, size_t size) {
    if (!_open) return;
    std::string detail;
    if (!deliverFrames(_reader, data, size, *_listener, detail)) closeFromServer(detail);
  }
  void closeFromServer(const std::string& detail) {
    if (!_open) return;
    // Closed and detached before the listener hears of it, so a send from inside onClosed is
    // dropped.
    _open = false;
    _server->detach(this);
    _listener->onClosed(detail);
  }

 private:
  boost::shared_ptr<LocalServer> _server;
  TransportListener* _listener = nullptr;
  bool _open = false;
  FrameReader _reader;
};

std::string LocalServer::Request::cmd() const {
  const SFSValue* v = frame->Find(proto::key::kCmd);
  // A missing cmd or one of another type reads as "".
  return v && v->type() == SFSDataType::UtfString ? v->as<std::string>() : "";
}

boost::shared_ptr<SFSObject> LocalServer::Request::params() const {
  const SFSValue* v = frame->Find(proto::key::kParams);
  // Falls back to an empty object, so a rule can read parameters without a null check.
  return v && v->type() == SFSDataType::SFSObject ? v->as<boost::shared_ptr<SFSObject>>()
                                                  : SFSObject::NewInstance();
}

boost::shared_ptr<LocalServer> LocalServer::install() {
  boost::shared_ptr<LocalServer> server(new LocalServer());
  // The factory and each connection hold a share of the server, which keeps it alive after the
  // caller drops its own pointer.
  setTransportFactory([server] { return std::make_unique<LocalConnection>(server); });
  return server;
}

void LocalServer::uninstall() { setTransportFactory({}); }

std::vector<LocalServer::Request> LocalServer::requests(const std::string& op) const {
  std::vector<Request> out;
  for (const auto& r : _requests) {
    if (r.op == op) out.push_back(r);
  }
  return out;
}

std::vector<LocalServer::Request> LocalServer::extensionRequests(const std::string& cmd) const {
  std::vector<Request> out;
  for (const auto& r : _requests) {
    if (r.op == proto::op::kExtension && r.cmd() == cmd) out.push_back(r);
  }
  return out;
}

void LocalServer::attach(LocalConnection* connection) {
  // A refused attempt is not counted and leaves the current connection in place.
  if (_refuse) {
    connection->opened(false);
    return;
  }
  ++_connections;
  // The newest client takes over: events go to it alone, while requests from an earlier one are
  // still recorded.
  _current = connection;
  connection->opened(true);
}

void LocalServer::detach(LocalConnection* connection) {
  // An older connection that closes late must not unhook the newer one.
  if (_current == connection) _current = nullptr;
}

void LocalServer::receive(LocalConnection*, const std::vector<uint8_t>& frame) {
  // The client's encoder made the frame; decoding it is the check that the wire holds it.
  if (frame.size() < FrameLimits::kHeaderBytes) {
    eng::log("LocalServer: a frame without a header");
    return;
  }
  // The decoder takes the body alone, so the header is skipped; a frame of just a header passes an
  // empty body.
  DecodedFrame decoded = decodeFrameBody(frame.data() + FrameLimits::kHeaderBytes,
                                         frame.size() - FrameLimits::kHeaderBytes);
  if (!decoded.ok()) {
    eng::log("LocalServer: a malformed request (%s)", decoded.error.c_str());
    return;
  }
  record(decoded.object);
}

void LocalServer::record(const boost::shared_ptr<SFSObject>& frame) {
  const SFSValue* op = frame->Find(proto::kOp);
  // A frame without a string op is still recorded, under "".
  Request request{op && op->type() == SFSDataType::UtfString ? op->as<std::string>() : "",
                  frame};
  if (request.op == proto::op::kPing) {
    answerPing(*frame);
    return;  // pings are the lag monitor's, not the test's
  }
  if (request.op == proto::op::kLogin) {
    const SFSValue* user = frame->Find(proto::key::kUser);
    // Kept before the rules run, so a login rule can call acceptLogin without a name.
    if (user && user->type() == SFSDataType::UtfString) _lastLoginName = user->as<std::string>();
  }
  // Recorded first, so a rule that looks at requests() finds this one. The rules get the local
  // copy, which stays valid if the vector grows.
  _requests.push_back(request);
  auto rule = _requestRules.find(request.op);
  if (rule != _requestRules.end()) rule->second(*this, request);
  // An extension request can run two rules: the one for its op, then the one for its cmd.
  if (request.op == proto::op::kExtension) {
    auto extRule = _extensionRules.find(request.cmd());
    if (extRule != _extensionRules.end()) extRule->second(*this, request);
  }
}

void LocalServer::answerPing(const SFSObject& ping) {
  const SFSValue* t = ping.Find(proto::key::kTime);
  if (!t || t->type() != SFSDataType::Long) return;
  // With _lagMillis at 50, a ping stamped 2000000 is answered with 1950000, which the client reads
  // as 50 ms plus the real trip. The lag is widened to 64 bits before multiplying, so the product
  // cannot overflow an int.
  auto pong = proto::makeEvent(proto::ev::kPong);
  // An earlier send time makes the client measure the lag asked for.
  pong->PutLong(proto::key::kTime, t->as<int64_t>() - int64_t{_lagMillis} * 1000);
  deliver(*pong);
}

void LocalServer::deliver(const SFSObject& frame) {
  if (!_current) {
    eng::log("LocalServer: no client connected; an event is dropped");
    return;
  }
  EncodedFrame encoded = encodeFrame(frame);
  if (!encoded.ok()) {
    eng::log("LocalServer: event not sent: %s", encoded.error.c_str());
    return;
  }
  // A gs::Client only queues the event here; its handlers run at its next ProcessEvents.
  _current->toClient(encoded.bytes.data(), encoded.bytes.size());
}

void LocalServer::acceptLogin(int32_t userId, boost::shared_ptr<SFSObject> data,
                              const std::string& name) {
  _myId = userId;
  // Id and name are remembered for updateMyVariables; an empty name means the one from the last
  // login request.
  _myName = name.empty() ? _lastLoginName : name;
  auto event = proto::makeEvent(proto::ev::kLogin);
  event->PutSFSObject(proto::key::kUser, proto::makeMember(_myId, _myName));
  event->PutSFSObject(proto::key::kData, data ? data : SFSObject::NewInstance());
  deliver(*event);
}

void LocalServer::refuseLogin(const std::string& message, int32_t code) {
  auto event = proto::makeEvent(proto::ev::kLoginError);
  event->PutUtfString(proto::key::kErrorMessage, message);
  event->PutInt(proto::key::kErrorCode, code);
  deliver(*event);
}

void LocalServer::logout() {
  _myId = -1;
  deliver(*proto::makeEvent(proto::ev::kLogout));
}

int32_t LocalServer::joinRoom(const std::string& name, const Variables& vars) {
  // Each call takes a new id, so joining the same name twice gives the client two separate rooms.
  int32_t id = _nextRoomId++;
  _roomNames[id] = name;
  auto event = proto::makeEvent(proto::ev::kRoomJoin);
  event->PutSFSObject(proto::key::kRoom, proto::makeMember(id, name, vars));
  deliver(*event);
  return id;
}

void LocalServer::refuseJoin(const std::string& message, int32_t code) {
  auto event = proto::makeEvent(proto::ev::kRoomJoinError);
  event->PutUtfString(proto::key::kErrorMessage, message);
  event->PutInt(proto::key::kErrorCode, code);
  deliver(*event);
}

void LocalServer::userExitRoom(int32_t roomId, int32_t userId, const std::string& userName) {
  auto event = proto::makeEvent(proto::ev::kUserExitRoom);
  event->PutSFSObject(proto::key::kUser, proto::makeMember(userId, userName));
  // An id that joinRoom never gave out is sent with an empty name. The client leaves the room only
  // if userId is its own.
  event->PutSFSObject(proto::key::kRoom, proto::makeMember(roomId, _roomNames[roomId]));
  deliver(*event);
}

void LocalServer::updateMyVariables(const Variables& vars) {
  auto event = proto::makeEvent(proto::ev::kUserVariablesUpdate);
  // Sent under the logged-in id, which the client matches to its own user.
  event->PutSFSObject(proto::key::kUser, proto::makeMember(_myId, _myName, vars));
  deliver(*event);
}

void LocalServer::extension(const std::string& cmd, boost::shared_ptr<SFSObject> params) {
  auto event = proto::makeEvent(proto::ev::kExtensionResponse);
  event->PutUtfString(proto::key::kCmd, cmd);
  event->PutSFSObject(proto::key::kParams, params ? params : SFSObject::NewInstance());
  deliver(*event);
}

void LocalServer::pushEvent(const SFSObject& frame) { deliver(frame); }

void LocalServer::sendRaw(const std::vector<uint8_t>& bytes) {
  if (!_current) {
    eng::log("LocalServer: no client connected; bytes dropped");
    return;
  }
  // These bytes bypass the encoder, so a test can send malformed frames; gs::Client refuses those
  // and the connection closes.
  _current->toClient(bytes.data(), bytes.size());
}

void LocalServer::dropConnection(const std::string& reason) {
  if (!_current) return;
  if (!reason.empty()) {
    // Goes out before the close, because the client keeps this reason for the loss it reports
    // next.
    auto bye = proto::makeEvent(proto::ev::kBye);
    bye->PutUtfString(proto::key::kReason, reason);
    deliver(*bye);
  }
  // Checked again because delivering the bye may itself have closed the connection.
  if (_current) _current->closeFromServer("dropped by the server");
}

}  // namespace gs
