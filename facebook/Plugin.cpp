/*
 * Plays the part of a login and sharing plug-in, with outcomes taken from a FakeConfig. login and
 * shareLink record the call, copy the configuration and leave the answer to answerLater, so the
 * listener hears of it afterwards. A successful login issues a token and saves the session before
 * any callback; init can restore that session and logout removes it. reset moves _generation on,
 * which silences answers still waiting.
 */
#include "facebook/Plugin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/services/DelayedPost.h"

namespace fb {
namespace {

constexpr const char* kCancelledMessage = "cancelled";
constexpr int kTokenBytes = 24;

// A fresh token from the system's entropy (not from the game's seeded generator, whose
// sequence tests script and which must not move).
std::string newToken() {
  std::random_device entropy;
  std::string token;
  char hex[3];
  for (int i = 0; i < kTokenBytes; ++i) {
    // The mask keeps one byte, so two digits and the terminator fill hex exactly. 24 rounds give a
    // token of 48 characters.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(entropy() & 0xff));
    token += hex;
  }
  return token;
}

bool appendPrivateLine(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  // The line goes out in a single append, and a short write counts as failure.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close stands first in the test so that the descriptor is released even when the write failed.
  return ::close(fd) == 0 && ok;
}

// Replaces the file with the text, readable only by the user: written beside it and renamed,
// so that a crash leaves the old session or the new one.
bool writePrivateFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  // The rename happens only after a full write and a good close; otherwise the earlier session
  // file stays as it was.
  return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

Plugin* Plugin::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static Plugin* instance = new Plugin();
  return instance;
}

void Plugin::init() {
  _calls.push_back("init");
  _initialized = true;
  // Reads the session path from _config, so the configuration must be in place before init().
  restoreSession();
}

void Plugin::restoreSession() {
  if (_config.sessionFile.empty()) {
    return;
  }
  std::ifstream in(_config.sessionFile, std::ios::binary);
  if (!in) {
    return;  // nobody signed in yet
  }
  std::stringstream content;
  content << in.rdbuf();
  std::string id, token, extra;
  // Exactly two words are accepted: an id alone, or a third word after the token, counts as
  // unreadable.
  if (!(content >> id >> token) || (content >> extra)) {
    // The content is a secret: only the file is named.
    eng::log("fb::Plugin: the session in %s is unreadable; signed out", _config.sessionFile.c_str());
    return;
  }
  _loggedIn = true;
  _userId = id;
  _token = token;
}

void Plugin::saveSession() const {
  if (!_config.sessionFile.empty() &&
      !writePrivateFile(_config.sessionFile, _userId + " " + _token + "\n")) {
    // A failed save is only logged; the login still holds for this process.
    eng::log("fb::Plugin: cannot keep the session in %s", _config.sessionFile.c_str());
  }
}

void Plugin::answerLater(double delaySeconds, std::function<void()> fn) {
  // The answer remembers the generation it was asked in. Asked in 3, it is dropped if reset() has
  // made it 4 by the time it is due.
  uint64_t generation = _generation;
  eng::postAfter(delaySeconds, [this, generation, fn = std::move(fn)] {
    if (generation == _generation) {
      fn();
    }
  });
}

void Plugin::login() {
  _calls.push_back("login");
  FakeConfig config = _config;  // the answer follows the configuration of the moment
  answerLater(config.loginDelaySeconds, [this, config] { finishLogin(config); });
}

void Plugin::finishLogin(const FakeConfig& config) {
  if (config.login != FakeConfig::Outcome::Success) {
    if (_listener) {
      bool cancelled = config.login == FakeConfig::Outcome::Cancel;
      _listener->onLogin(false, cancelled ? kCancelledMessage : config.loginFailureMessage);
    }
    return;
  }
  _loggedIn = true;
  _userId = config.userId;
  // Must come before saveSession, which writes the _token set here next to _userId.
  issueToken(config.userId);
  saveSession();
  User user(config.userId, config.name, config.email);
  if (config.profile == FakeConfig::Profile::BeforeLogin) {
    deliverProfile(user);
  }
  // The listener is tested anew before each callback, because an earlier one may have cleared it,
  // for instance through reset().
  if (_listener) {
    _listener->onLogin(true, "");
  }
  if (config.profile == FakeConfig::Profile::AfterLogin) {
    answerLater(config.profileDelaySeconds, [this, user] { deliverProfile(user); });
  }
}

void Plugin::deliverProfile(const User& user) {
  if (_listener) {
    _listener->onGetUserInfo(user);
  }
}

void Plugin::issueToken(const std::string& userId) {
  _token = newToken();
  // Issued pairs outlive a logout and are cleared only by reset().
  _issued.push_back({userId, _token});
  if (!_config.tokenFile.empty() &&
      !appendPrivateLine(_config.tokenFile, userId + " " + _token + "\n")) {
    eng::log("fb::Plugin: cannot record the issued token in %s", _config.tokenFile.c_str());
  }
}

void Plugin::logout() {
  _calls.push_back("logout");
  _loggedIn = false;
  _userId.clear();
  _token.clear();
  if (!_config.sessionFile.empty()) {
    std::remove(_config.sessionFile.c_str());
  }
}

void Plugin::shareLink(const ShareLinkContent& content) {
  _calls.push_back("shareLink");
  // Recorded at once, whatever outcome the answer will report.
  _shared.push_back(content);
  FakeConfig config = _config;
  answerLater(config.shareDelaySeconds, [this, config] {
    if (!_listener) {
      return;
    }
    switch (config.share) {
      case FakeConfig::Outcome::Success: _listener->onSharedSuccess(config.shareMessage); break;
      case FakeConfig::Outcome::Failure: _listener->onSharedFailed(config.shareMessage); break;
      case FakeConfig::Outcome::Cancel: _listener->onSharedCancel(); break;
    }
  });
}

void Plugin::reset() {
  ++_generation;
  // Replaced before logout() runs, so logout() finds no session path and the session file stays on
  // disk.
  _config = FakeConfig();
  _listener = nullptr;
  _initialized = false;
  logout();
  // Cleared after logout(), which adds an entry of its own to _calls.
  _calls.clear();
  _shared.clear();
  _issued.clear();
}

}  // namespace fb
