#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameserver/client/Transport.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/Variable.h"

namespace gs {

class LocalConnection;

// A game server in the same process, for unit tests: every client created after install()
// connects to it through frames encoded and decoded as on the network. Each request is
// decoded and recorded synchronously inside the client's Send; the answers a test gives with
// the helpers below are queued on the client and delivered by its next ProcessEvents.
// Connections succeed unless refused; pings are answered at once (with the lag setLag
// adds). Helpers talk to the newest open connection. Main thread only.
class LocalServer : public boost::enable_shared_from_this<LocalServer> {
 public:
  // One decoded request.
  struct Request {
    std::string op;                      // "login", "ext"... (gs/wire/Protocol.h)
    boost::shared_ptr<SFSObject> frame;  // the whole frame
    // For "ext": the command and its parameters (empty when missing).
    std::string cmd() const;
    boost::shared_ptr<SFSObject> params() const;
  };
  using Rule = std::function<void(LocalServer& server, const Request& request)>;

  // A new server that every client connecting from now on reaches.
  static boost::shared_ptr<LocalServer> install();
  // Back to TCP for the clients that connect from now on.
  static void uninstall();

  // Makes connection attempts fail (CONNECTION with "success" false) until turned off.
  void refuseConnections(bool refuse) { _refuse = refuse; }
  bool hasClient() const { return _current != nullptr; }
  // How many connections were opened so far.
  int connectionCount() const { return _connections; }

  // Every request in arrival order, or those of one op, or the "ext" ones of one command.
  const std::vector<Request>& requests() const { return _requests; }
  std::vector<Request> requests(const std::string& op) const;
  std::vector<Request> extensionRequests(const std::string& cmd) const;
  void clearRequests() { _requests.clear(); }

  // Runs `rule` for each "ext" request of the command, right after it is recorded.
  void on(const std::string& cmd, Rule rule) { _extensionRules[cmd] = std::move(rule); }
  // The same for an op ("login", "join", "leave", "logout"...).
  void onRequest(const std::string& op, Rule rule) { _requestRules[op] = std::move(rule); }

  // LOGIN of the user `userId`; the name defaults to the one the last login asked for.
  void acceptLogin(int32_t userId, boost::shared_ptr<SFSObject> data = nullptr,
                   const std::string& name = "");
  void refuseLogin(const std::string& message, int32_t code);
  void logout();
  // ROOM_JOIN of a new room; its id is returned.
  int32_t joinRoom(const std::string& name, const Variables& vars = {});
  void refuseJoin(const std::string& message, int32_t code);
  // USER_EXIT_ROOM of a user (the logged-in one when `userId` is it) from a room joinRoom
  // made.
  void userExitRoom(int32_t roomId, int32_t userId, const std::string& userName);
  // USER_VARIABLES_UPDATE of the logged-in user.
  void updateMyVariables(const Variables& vars);
  // EXTENSION_RESPONSE with the command and its parameters.
  void extension(const std::string& cmd, boost::shared_ptr<SFSObject> params = nullptr);
  // Any event frame (its "ev" set), e.g. proto::makeEvent("CONNECTION_RETRY").
  void pushEvent(const SFSObject& frame);
  // Bytes as they would come off the network, whole frames or not.
  void sendRaw(const std::vector<uint8_t>& bytes);
  // Closes the connection, first saying "bye" with the reason unless it is empty.
  void dropConnection(const std::string& reason = "");
  // Round trips the lag monitor measures from now on, in milliseconds.
  void setLag(int millis) { _lagMillis = millis; }

  // LocalConnection's side.
  void attach(LocalConnection* connection);
  void detach(LocalConnection* connection);
  void receive(LocalConnection* connection, const std::vector<uint8_t>& frame);

 private:
  LocalServer() = default;
  void record(const boost::shared_ptr<SFSObject>& frame);
  void answerPing(const SFSObject& ping);
  void deliver(const SFSObject& frame);

  bool _refuse = false;
  LocalConnection* _current = nullptr;  // the newest open connection; cleared when it closes
  int _connections = 0;
  std::vector<Request> _requests;
  std::map<std::string, Rule> _extensionRules;
  std::map<std::string, Rule> _requestRules;
  int _lagMillis = 0;
  int32_t _myId = -1;           // the user acceptLogin logged in
  std::string _myName;
  std::string _lastLoginName;   // what the last login request asked for
  int32_t _nextRoomId = 1;
  std::map<int32_t, std::string> _roomNames;
};

}  // namespace gs
