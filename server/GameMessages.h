#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "gameserver/wire/SFSObject.h"
#include "protocol/ServerCommand.h"

// The game's own requests and responses on top of the wire: command names, keys and the
// strict readers of what clients send. A reader answers none when a key is missing or has
// another type than the game sends; the caller then drops the request with a log line.
namespace server {
namespace msg {

// The extension's request, response and table-command names are the game's own
// (protocol/ServerCommand.h), so both sides of the wire spell them once.

// Login error codes.
constexpr int kErrorZone = 1;
constexpr int kErrorAlreadyLoggedIn = 6;
// The code the client acts on: credentials refused.
constexpr int kErrorCredentials = 28;

// Sign-up results.
constexpr int kSignUpFailed = 0;
constexpr int kSignUpOk = 1;
// Ok, and the client asks whether to move the guest's progress to the new account.
constexpr int kSignUpOkTransfer = 2;

// The user variable holding the access code.
constexpr const char* kAccessCode = "ac";

// The profile block that opens "sreq", "sustats_req", "quick_join_req" and "cmd_game_over".
struct UserInfo {
  double level = 1.0;
  int32_t chip = 0;
  bool registered = false;
  int32_t won = 0;
  int32_t lost = 0;
  int32_t gins = 0;
  int32_t bigGins = 0;
  int32_t undercuts = 0;
  int32_t highScore = 0;
};
boost::optional<UserInfo> readUserInfo(const gs::SFSObject& params);
// "" when the values are ones a profile can hold (level 1 or more and finite, nothing
// negative), else what is wrong.
std::string findUserInfoFault(const UserInfo& info);

// "quick_join_req" beyond the profile.
struct QuickJoin {
  UserInfo info;
  int32_t bet = 0;
  int32_t mode = 0;
  int32_t points = 0;
  bool custom = false;
  std::string displayName;
  std::string avatar;
  std::string country;
  int32_t testGameMode = 0;
};
boost::optional<QuickJoin> readQuickJoin(const gs::SFSObject& params);
// "" when the variant is known and the wager and points are positive.
std::string findQuickJoinFault(const QuickJoin& request);

// "sreq" beyond the profile. Holds secrets: never logged.
struct SignUp {
  UserInfo info;
  std::string userName;
  std::string password;
  std::string token;
  std::string displayName;
  std::string email;
  std::string appGroup;
  std::string avatar;
  std::string accessCode;
};
boost::optional<SignUp> readSignUp(const gs::SFSObject& params);

// A frame of the EXTENSION_RESPONSE event: {"ev", "cmd", "params"}.
boost::shared_ptr<gs::SFSObject> makeResponse(const char* command,
                                              boost::shared_ptr<gs::SFSObject> params);

}  // namespace msg
}  // namespace server
