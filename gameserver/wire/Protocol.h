#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/wire/Variable.h"

namespace gs {

class SFSObject;

// What the frames of our wire say, for the client and for any server. Every frame is one
// SFSObject. Strings below are UtfString, ids Int, unless said otherwise.
//
// Client -> server: "op" names the request.
//   "login"  {zone, user, pass, params: SFSObject}
//   "logout" {}
//   "join"   {name}
//   "leave"  {roomId}
//   "ext"    {cmd, params: SFSObject, roomId (only for a room-level request)}
//   "uvars"  {vars: SFSObject of variables}
//   "pubmsg" {message, roomId}
//   "ping"   {t: Long, the client's clock in microseconds; the server echoes it}
//
// Server -> client: "ev" names the event; its other keys are the event's parameters.
//   "LOGIN" {user, data: SFSObject}          "LOGIN_ERROR" {errorMessage, errorCode}
//   "LOGOUT" {}                              "ROOM_JOIN" {room}
//   "ROOM_JOIN_ERROR" {errorMessage, errorCode}
//   "USER_EXIT_ROOM" {user, room}            "USER_VARIABLES_UPDATE" {user, changedVars?}
//   "EXTENSION_RESPONSE" {cmd, params: SFSObject, roomId?}
//   "PUBLIC_MESSAGE" {sender: user, message, room?}
//   "ROOM_ADD" {room}                        "ROOM_REMOVE" {room}
//   "CONNECTION_RETRY", "CONNECTION_RESUME", "DISCONNECT" {} (only test servers send them)
//   "pong" {t}: the answer to a ping
//   "bye" {reason}: sent just before the server closes; the reason the client reports
//     ("kick" when the same account logged in elsewhere)
// A user is {id, name, vars: SFSObject}, a room is {id, name, vars: SFSObject}; a variable
// is a Null (removed), Bool, Int, Double or UtfString under its name in "vars".
namespace proto {

constexpr const char* kOp = "op";
constexpr const char* kEvent = "ev";

namespace op {
constexpr const char* kLogin = "login";
constexpr const char* kLogout = "logout";
constexpr const char* kJoin = "join";
constexpr const char* kLeave = "leave";
constexpr const char* kExtension = "ext";
constexpr const char* kUserVariables = "uvars";
constexpr const char* kPublicMessage = "pubmsg";
constexpr const char* kPing = "ping";
}  // namespace op

namespace ev {
constexpr const char* kLogin = "LOGIN";
constexpr const char* kLoginError = "LOGIN_ERROR";
constexpr const char* kLogout = "LOGOUT";
constexpr const char* kRoomJoin = "ROOM_JOIN";
constexpr const char* kRoomJoinError = "ROOM_JOIN_ERROR";
constexpr const char* kUserExitRoom = "USER_EXIT_ROOM";
constexpr const char* kUserVariablesUpdate = "USER_VARIABLES_UPDATE";
constexpr const char* kExtensionResponse = "EXTENSION_RESPONSE";
constexpr const char* kPublicMessage = "PUBLIC_MESSAGE";
constexpr const char* kRoomAdd = "ROOM_ADD";
constexpr const char* kRoomRemove = "ROOM_REMOVE";
constexpr const char* kConnectionRetry = "CONNECTION_RETRY";
constexpr const char* kConnectionResume = "CONNECTION_RESUME";
constexpr const char* kDisconnect = "DISCONNECT";
constexpr const char* kPong = "pong";
constexpr const char* kBye = "bye";
}  // namespace ev

namespace key {
constexpr const char* kZone = "zone";
constexpr const char* kUser = "user";
constexpr const char* kPass = "pass";
constexpr const char* kParams = "params";
constexpr const char* kName = "name";
constexpr const char* kId = "id";
constexpr const char* kVars = "vars";
constexpr const char* kRoom = "room";
constexpr const char* kRoomId = "roomId";
constexpr const char* kCmd = "cmd";
constexpr const char* kData = "data";
constexpr const char* kMessage = "message";
constexpr const char* kSender = "sender";
constexpr const char* kTime = "t";
constexpr const char* kReason = "reason";
constexpr const char* kErrorMessage = "errorMessage";
constexpr const char* kErrorCode = "errorCode";
constexpr const char* kChangedVars = "changedVars";
}  // namespace key

// A frame with "op" (a request) or "ev" (an event) set.
boost::shared_ptr<SFSObject> makeRequest(const char* op);
boost::shared_ptr<SFSObject> makeEvent(const char* event);

// A user or a room as frames carry them.
struct Member {
  int32_t id = 0;
  std::string name;
  Variables vars;
};
boost::shared_ptr<SFSObject> makeMember(int32_t id, const std::string& name,
                                        const Variables& vars = {});
// The member under the key; none (with a log line) when it is missing or malformed.
boost::optional<Member> readMember(const SFSObject& frame, const char* key);

// Variables as "vars" carries them. readVariables leaves out (with a log line) a value of a
// type a variable cannot have.
boost::shared_ptr<SFSObject> writeVariables(const Variables& vars);
Variables readVariables(const SFSObject& vars);

}  // namespace proto
}  // namespace gs
