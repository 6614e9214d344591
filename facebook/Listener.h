#pragma once

#include <string>
#include <vector>

#include "facebook/User.h"

namespace fb {

// Friends the user may invite.
struct FriendsInfo {
  std::vector<User> friends;
};

// Receives the plug-in's answers, always on the main thread and never inside the call that
// asked. Every callback does nothing unless overridden.
class Listener {
 public:
  virtual ~Listener() = default;

  virtual void onLogin(bool isLogin, const std::string& msg) {}
  virtual void onGetUserInfo(const User& user) {}
  virtual void onSharedSuccess(const std::string& msg) {}
  virtual void onSharedFailed(const std::string& msg) {}
  virtual void onSharedCancel() {}
  virtual void onAPI(const std::string& tag, const std::string& jsonData) {}
  virtual void onPermission(bool isSuccess, const std::string& msg) {}
  virtual void onFetchFriends(bool ok, const std::string& msg) {}
  virtual void onRequestInvitableFriends(const FriendsInfo& friends) {}
  virtual void onInviteFriendsWithInviteIdsResult(bool result, const std::string& msg) {}
  virtual void onInviteFriendsResult(bool result, const std::string& msg) {}
};

}  // namespace fb
