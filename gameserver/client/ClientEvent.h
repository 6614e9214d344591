#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>

#include "gameserver/client/Room.h"
#include "gameserver/client/User.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"

namespace gs {

// One event a client delivers from ProcessEvents: its type and its parameters. Parameters
// are typed and strict: one of another type reports absent (and is recorded in
// gs::Diagnostics), a missing one is absent.
class ClientEvent {
 public:
  // Made by the client itself.
  static constexpr const char* CONNECTION = "CONNECTION";            // "success" Bool
  static constexpr const char* CONNECTION_LOST = "CONNECTION_LOST";  // "reason"
  static constexpr const char* PING_PONG = "PING_PONG";              // "lagValue" Int ms
  // From the server (parameters: gs/wire/Protocol.h).
  static constexpr const char* LOGIN = proto::ev::kLogin;
  static constexpr const char* LOGIN_ERROR = proto::ev::kLoginError;
  static constexpr const char* LOGOUT = proto::ev::kLogout;
  static constexpr const char* ROOM_JOIN = proto::ev::kRoomJoin;
  static constexpr const char* ROOM_JOIN_ERROR = proto::ev::kRoomJoinError;
  static constexpr const char* USER_EXIT_ROOM = proto::ev::kUserExitRoom;
  static constexpr const char* USER_VARIABLES_UPDATE = proto::ev::kUserVariablesUpdate;
  static constexpr const char* EXTENSION_RESPONSE = proto::ev::kExtensionResponse;
  static constexpr const char* PUBLIC_MESSAGE = proto::ev::kPublicMessage;
  static constexpr const char* ROOM_ADD = proto::ev::kRoomAdd;
  static constexpr const char* ROOM_REMOVE = proto::ev::kRoomRemove;
  static constexpr const char* CONNECTION_RETRY = proto::ev::kConnectionRetry;
  static constexpr const char* CONNECTION_RESUME = proto::ev::kConnectionResume;
  static constexpr const char* DISCONNECT = proto::ev::kDisconnect;

  // The reasons of CONNECTION_LOST besides the one a server gives before it closes.
  static constexpr const char* kReasonManual = "manual";
  static constexpr const char* kReasonUnknown = "unknown";

  ClientEvent(std::string type, boost::shared_ptr<SFSObject> params);

  const std::string& Type() const { return _type; }
  // Every parameter as sent; never null.
  boost::shared_ptr<SFSObject> Params() const { return _params; }

  boost::optional<bool> GetBool(const std::string& name) const { return _params->GetBool(name); }
  boost::optional<int32_t> GetInt(const std::string& name) const { return _params->GetInt(name); }
  // A UtfString parameter.
  boost::optional<std::string> GetString(const std::string& name) const {
    return _params->GetUtfString(name);
  }
  boost::shared_ptr<SFSObject> GetSFSObject(const std::string& name) const {
    return _params->GetSFSObject(name);
  }
  // The user or room under the name ("user", "sender", "room"); null when absent.
  UserPtr GetUser(const std::string& name) const;
  RoomPtr GetRoom(const std::string& name) const;

  void setUser(const std::string& name, UserPtr user) { _users[name] = std::move(user); }
  void setRoom(const std::string& name, RoomPtr room) { _rooms[name] = std::move(room); }

 private:
  std::string _type;
  boost::shared_ptr<SFSObject> _params;
  std::map<std::string, UserPtr> _users;
  std::map<std::string, RoomPtr> _rooms;
};

using ClientEventPtr = boost::shared_ptr<ClientEvent>;

}  // namespace gs
