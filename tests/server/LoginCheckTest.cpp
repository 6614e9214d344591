// The server in this process, over TCP: what it checks of a registered name, its password and
// its Facebook token at a login and at a sign-up, and of the profile a guest signs up with.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "gameserver/wire/Protocol.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerProcess.h"

namespace {

using servertest::WireClient;
namespace proto = gs::proto;

// What came back: a LOGIN, a LOGIN_ERROR with its code, or nothing before the pong.
constexpr int kLoggedIn = 0;
constexpr int kNoAnswer = -1;

class LoginCheckTest : public ::testing::Test {
 protected:
  // The Facebook stand-in issued one token, for the id 4242.
  void start(bool checkTokens) {
    server::ServerSettings& settings = gameServer.settings;
    settings.checkTokens = checkTokens;
    settings.tokenFile = gameServer.file("fb-tokens");
    std::ofstream(settings.tokenFile) << "4242 tok-good\n";
    ASSERT_TRUE(gameServer.start());
  }

  // The "result" of the answer to a guest's sign-up, kNoAnswer when it was dropped. A
  // connection's requests are served in order, so the answer comes before the pong or never.
  int signUp(const std::string& user, const std::string& password, const std::string& token,
             bool claimsRegistered = false) {
    auto c = gameServer.connectGuest();
    c->sendExtension("sreq", servertest::signUpParams(user, password, token, c->accessCode, 3000,
                                                      claimsRegistered));
    auto ping = proto::makeRequest(proto::op::kPing);
    ping->PutLong(proto::key::kTime, 1);
    c->send(*ping);
    int result = kNoAnswer;
    while (auto frame = c->next()) {
      const std::string event = frame->GetUtfString(proto::kEvent).value_or("");
      if (event == proto::ev::kPong) break;
      auto params = frame->GetSFSObject(proto::key::kParams);
      if (event == proto::ev::kExtensionResponse &&
          frame->GetUtfString(proto::key::kCmd).value_or("") == "sreq" && params) {
        result = params->GetInt("result").value_or(kNoAnswer);
      }
    }
    return result;
  }

  // kLoggedIn, or the code of the refusal.
  int login(const std::string& user, const std::string& password, const std::string& token) {
    WireClient c(gameServer.port());
    c.loginAs(user, password, token);
    while (auto frame = c.next()) {
      const std::string event = frame->GetUtfString(proto::kEvent).value_or("");
      if (event == proto::ev::kLogin) return kLoggedIn;
      if (event == proto::ev::kLoginError) {
        return frame->GetInt(proto::key::kErrorCode).value_or(kNoAnswer);
      }
    }
    return kNoAnswer;
  }

  servertest::InProcessServer gameServer;
};

// A name, a password and a token, and whether the server takes them.
struct CredentialsCase {
  const char* what;
  const char* user;
  const char* password;
  const char* token;
  bool accepted;
};

const CredentialsCase kCredentialsCases[] = {
    {"all three belong together", "velmorix.4242", "4242velmorix", "tok-good", true},
    {"the issued token with another id's password", "velmorix.4242", "4243velmorix", "tok-good",
     false},
    {"the issued token with the id alone as password", "velmorix.4242", "4242", "tok-good", false},
    {"a token never issued", "velmorix.4242", "4242velmorix", "tok-bad", false},
    {"the issued token for another id", "velmorix.4243", "4243velmorix", "tok-good", false},
};

TEST_F(LoginCheckTest, ASignUpNeedsTheNamesPasswordAndItsIssuedToken) {
  start(true);
  for (const CredentialsCase& c : kCredentialsCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(signUp(c.user, c.password, c.token), c.accepted ? 1 : 0);
  }
}

TEST_F(LoginCheckTest, ARegisteredLoginNeedsTheNamesPasswordAndItsIssuedToken) {
  start(true);
  ASSERT_EQ(signUp("velmorix.4242", "4242velmorix", "tok-good"), 1);
  for (const CredentialsCase& c : kCredentialsCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(login(c.user, c.password, c.token), c.accepted ? kLoggedIn : 28);
  }
}

TEST_F(LoginCheckTest, AGuestsSignUpWhoseProfileClaimsToBeRegisteredIsDropped) {
  start(true);
  EXPECT_EQ(signUp("velmorix.4242", "4242velmorix", "tok-good", true), kNoAnswer);
  EXPECT_EQ(login("velmorix.4242", "4242velmorix", "tok-good"), 28) << "no account was made";
  EXPECT_EQ(signUp("velmorix.4242", "4242velmorix", "tok-good", false), 1);
  EXPECT_EQ(login("velmorix.4242", "4242velmorix", "tok-good"), kLoggedIn);
}

// Without token checks (the token registry refuses an empty id by itself), the name alone must
// carry a Facebook id after the account word and its dot.
TEST_F(LoginCheckTest, TheAccountWordAndItsDotAloneAreNoRegisteredName) {
  start(false);
  struct Case {
    const char* user;
    const char* password;
    bool accepted;
  };
  const Case cases[] = {{"velmorix.", "velmorix", false}, {"velmorix.7", "7velmorix", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(signUp(c.user, c.password, ""), c.accepted ? 1 : 0);
    EXPECT_EQ(login(c.user, c.password, ""), c.accepted ? kLoggedIn : 28);
  }
}

}  // namespace
