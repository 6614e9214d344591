#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "gameserver/client/Room.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/Variable.h"

namespace gs {

// What a request may need of the client that sends it.
struct RequestContext {
  RoomPtr lastJoinedRoom;  // null when the client is in no room
};

// A request a client sends. toFrame checks it and builds its frame, or throws
// boost::shared_ptr<SFSValidationError> when it is invalid.
class IRequest {
 public:
  virtual ~IRequest() = default;
  // "LoginRequest"...: for logs.
  virtual const char* Name() const = 0;
  virtual boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const = 0;
};

using RequestPtr = boost::shared_ptr<IRequest>;

// Logs into a zone; the zone must not be empty. `params` may be null.
class LoginRequest : public IRequest {
 public:
  LoginRequest(std::string userName, std::string password, std::string zoneName,
               boost::shared_ptr<SFSObject> params = nullptr);
  const char* Name() const override { return "LoginRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  std::string _userName;
  std::string _password;
  std::string _zoneName;
  boost::shared_ptr<SFSObject> _params;
};

class LogoutRequest : public IRequest {
 public:
  const char* Name() const override { return "LogoutRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;
};

// Joins a room by name; the name must not be empty.
class JoinRoomRequest : public IRequest {
 public:
  explicit JoinRoomRequest(std::string roomName);
  const char* Name() const override { return "JoinRoomRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  std::string _roomName;
};

// Leaves the given room, or the room last joined; with neither, a leave without a room (the
// user leaves what it waits in, such as a search).
class LeaveRoomRequest : public IRequest {
 public:
  explicit LeaveRoomRequest(RoomPtr room = nullptr);
  const char* Name() const override { return "LeaveRoomRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  RoomPtr _room;
};

// A command of the server's extension: of the zone when `room` is null, else of that room.
// The command must not be empty; `params` may be null (an empty object is sent).
class ExtensionRequest : public IRequest {
 public:
  ExtensionRequest(std::string command, boost::shared_ptr<SFSObject> params = nullptr,
                   RoomPtr room = nullptr);
  const char* Name() const override { return "ExtensionRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  std::string _command;
  boost::shared_ptr<SFSObject> _params;
  RoomPtr _room;
};

// Sets variables of the client's own user.
class SetUserVariablesRequest : public IRequest {
 public:
  explicit SetUserVariablesRequest(Variables vars);
  const char* Name() const override { return "SetUserVariablesRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  Variables _vars;
};

// A chat line to the given room or the room last joined; invalid when there is neither.
class PublicMessageRequest : public IRequest {
 public:
  explicit PublicMessageRequest(std::string message, RoomPtr room = nullptr);
  const char* Name() const override { return "PublicMessageRequest"; }
  boost::shared_ptr<SFSObject> toFrame(const RequestContext& context) const override;

 private:
  std::string _message;
  RoomPtr _room;
};

}  // namespace gs
