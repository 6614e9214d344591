#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "facebook/FakeConfig.h"
#include "facebook/Listener.h"

namespace fb {

// What the share dialog shows.
struct ShareLinkContent {
  std::string link;
  std::string title;
  std::string text;
  std::string image;
};

// The Facebook plug-in: sign-in, the user's id, access token and profile, and the share
// dialog. This stand-in answers as its FakeConfig says, through the main-thread queue (after
// the configured delays on eng::Clock), and records every call.
class Plugin {
 public:
  static Plugin* getInstance();

  // Restores the session that the configured session file kept (no callback).
  void init();
  bool isInitialized() const { return _initialized; }
  // Not owned; whoever set it clears it before it goes away.
  void setListener(Listener* listener) { _listener = listener; }
  Listener* getListener() const { return _listener; }
  // Signs in with the default permissions; the answer comes through onLogin (and the profile
  // through onGetUserInfo). A success issues a fresh access token.
  void login();
  // Signs out at once; no callback.
  void logout();
  bool isLoggedIn() const { return _loggedIn; }
  // "" when logged out.
  std::string getUserID() const { return _loggedIn ? _userId : ""; }
  std::string getAccessToken() const { return _loggedIn ? _token : ""; }
  void shareLink(const ShareLinkContent& content);

  // --- the stand-in's own controls ------------------------------------------------------------
  void setFakeConfig(const FakeConfig& config) { _config = config; }
  const FakeConfig& getFakeConfig() const { return _config; }
  // Calls in order: "init", "login", "logout", "shareLink".
  const std::vector<std::string>& getCalls() const { return _calls; }
  const std::vector<ShareLinkContent>& getSharedLinks() const { return _shared; }
  struct IssuedToken {
    std::string userId;
    std::string token;
  };
  const std::vector<IssuedToken>& getIssuedTokens() const { return _issued; }
  // Back to a fresh plug-in: default configuration, logged out, nothing recorded, no
  // listener; answers still on their way are dropped.
  void reset();

 private:
  // Runs fn on the main thread after the delay, unless reset() came first.
  void answerLater(double delaySeconds, std::function<void()> fn);
  void finishLogin(const FakeConfig& config);
  void deliverProfile(const User& user);
  void issueToken(const std::string& userId);
  void restoreSession();
  void saveSession() const;

  FakeConfig _config;
  Listener* _listener = nullptr;
  bool _initialized = false;
  bool _loggedIn = false;
  std::string _userId;
  std::string _token;  // a secret: never logged
  std::vector<std::string> _calls;
  std::vector<ShareLinkContent> _shared;
  std::vector<IssuedToken> _issued;
  uint64_t _generation = 0;  // bumped by reset() to drop pending answers
};

}  // namespace fb
