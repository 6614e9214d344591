#pragma once

#include <string>

namespace fb {

// How the plug-in stand-in answers (tests and the desktop host set it).
struct FakeConfig {
  enum class Outcome { Success, Failure, Cancel };
  // When the profile arrives relative to a successful login's onLogin.
  enum class Profile { BeforeLogin, AfterLogin, Never };

  Outcome login = Outcome::Success;
  std::string loginFailureMessage = "login failed";  // onLogin's message on failure
  std::string userId = "100000000000001";
  std::string name = "Test Player";
  std::string email = "player@example.com";
  Profile profile = Profile::AfterLogin;
  double loginDelaySeconds = 0.0;    // from login() to the answer, on eng::Clock
  double profileDelaySeconds = 0.0;  // from onLogin to the profile (AfterLogin only)

  Outcome share = Outcome::Success;
  std::string shareMessage;          // onSharedSuccess's or onSharedFailed's message
  double shareDelaySeconds = 0.0;

  // File that each issued (user id, token) pair is appended to, one "id token" line each,
  // readable only by the user; "" keeps them in memory only. The development server reads it
  // to check registered logins.
  std::string tokenFile;
  // File where a successful login keeps its session ("id token", readable only by the user)
  // and a logout removes it; init() restores the session from it, as a platform's SDK keeps
  // its login when the app starts again. "" keeps the session for this process only.
  std::string sessionFile;
};

}  // namespace fb
