/*
 * Turns each client request into the frame that goes on the wire. Constructors only store their
 * arguments; the checks, and the choice of a room where one is needed, wait until toFrame, which
 * reads the RequestContext passed at that moment. Each toFrame refuses bad input first, then
 * starts a frame for its op with proto::makeRequest and puts its fields under the protocol keys.
 * The requests are not changed by this.
 */
#include "gameserver/client/Requests.h"

#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSValidationError.h"

namespace gs {
namespace {

// Lets a frame carry a parameters object even when the caller gave none. A non-null object is
// passed on as it is, not copied, so changes the caller makes to it before toFrame runs still
// reach the frame.
boost::shared_ptr<SFSObject> orEmpty(const boost::shared_ptr<SFSObject>& params) {
  return params ? params : SFSObject::NewInstance();
}

// The explicit room wins over the last joined one: given room 7 while room 3 was joined last, the
// result is 7. With neither, raise throws, so callers may use the result without a null check.
// `request` only prefixes the error text.
RoomPtr roomOrLast(const RoomPtr& room, const RequestContext& context, const char* request) {
  RoomPtr target = room ? room : context.lastJoinedRoom;
  if (!target) SFSValidationError::raise(std::string(request) + ": no room given and none joined");
  return target;
}

}  // namespace

LoginRequest::LoginRequest(std::string userName, std::string password, std::string zoneName,
                           boost::shared_ptr<SFSObject> params)
    : _userName(std::move(userName)),
      _password(std::move(password)),
      _zoneName(std::move(zoneName)),
      _params(std::move(params)) {}

boost::shared_ptr<SFSObject> LoginRequest::toFrame(const RequestContext&) const {
  // Only the zone is checked; an empty user name or password is put in the frame as it is.
  if (_zoneName.empty()) SFSValidationError::raise("LoginRequest: the zone is empty");
  auto frame = proto::makeRequest(proto::op::kLogin);
  frame->PutUtfString(proto::key::kZone, _zoneName);
  frame->PutUtfString(proto::key::kUser, _userName);
  frame->PutUtfString(proto::key::kPass, _password);
  frame->PutSFSObject(proto::key::kParams, orEmpty(_params));
  return frame;
}

boost::shared_ptr<SFSObject> LogoutRequest::toFrame(const RequestContext&) const {
  return proto::makeRequest(proto::op::kLogout);
}

JoinRoomRequest::JoinRoomRequest(std::string roomName) : _roomName(std::move(roomName)) {}

boost::shared_ptr<SFSObject> JoinRoomRequest::toFrame(const RequestContext&) const {
  if (_roomName.empty()) SFSValidationError::raise("JoinRoomRequest: the room name is empty");
  auto frame = proto::makeRequest(proto::op::kJoin);
  frame->PutUtfString(proto::key::kName, _roomName);
  return frame;
}

LeaveRoomRequest::LeaveRoomRequest(RoomPtr room) : _room(std::move(room)) {}

// The one room lookup here that accepts finding nothing, which is why it does not go through
// roomOrLast: that would throw instead of letting the leave out.
boost::shared_ptr<SFSObject> LeaveRoomRequest::toFrame(const RequestContext& context) const {
  // Without a room the leave still goes out, without a room id: the user leaves whatever it is
  // waiting in on the server (a search that has not reached a room yet).
  RoomPtr room = _room ? _room : context.lastJoinedRoom;
  auto frame = proto::makeRequest(proto::op::kLeave);
  if (room) frame->PutInt(proto::key::kRoomId, room->Id());
  return frame;
}

ExtensionRequest::ExtensionRequest(std::string command, boost::shared_ptr<SFSObject> params,
                                   RoomPtr room)
    : _command(std::move(command)), _params(std::move(params)), _room(std::move(room)) {}

boost::shared_ptr<SFSObject> ExtensionRequest::toFrame(const RequestContext&) const {
  if (_command.empty()) SFSValidationError::raise("ExtensionRequest: the command is empty");
  auto frame = proto::makeRequest(proto::op::kExtension);
  frame->PutUtfString(proto::key::kCmd, _command);
  frame->PutSFSObject(proto::key::kParams, orEmpty(_params));
  // There is no fallback to the last joined room, because a missing room id is what marks the
  // command as one for the zone. Filling it in would send zone commands to a room.
  if (_room) frame->PutInt(proto::key::kRoomId, _room->Id());
  return frame;
}

SetUserVariablesRequest::SetUserVariablesRequest(Variables vars) : _vars(std::move(vars)) {}

boost::shared_ptr<SFSObject> SetUserVariablesRequest::toFrame(const RequestContext&) const {
  auto frame = proto::makeRequest(proto::op::kUserVariables);
  frame->PutSFSObject(proto::key::kVars, proto::writeVariables(_vars));
  return frame;
}

PublicMessageRequest::PublicMessageRequest(std::string message, RoomPtr room)
    : _message(std::move(message)), _room(std::move(room)) {}

boost::shared_ptr<SFSObject> PublicMessageRequest::toFrame(const RequestContext& context) const {
  // Resolved when the frame is built, so a request made without a room goes to whichever room is
  // the last joined at that time.
  RoomPtr room = roomOrLast(_room, context, Name());
  auto frame = proto::makeRequest(proto::op::kPublicMessage);
  frame->PutUtfString(proto::key::kMessage, _message);
  frame->PutInt(proto::key::kRoomId, room->Id());
  return frame;
}

}  // namespace gs
