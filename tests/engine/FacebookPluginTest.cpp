/*
 * Runs the plug-in's login, profile, token, session and share paths against a configurable fake. A
 * request only queues its answer, and the listener hears it in a host frame once the delay has
 * passed, so tests make the call, check that nothing has arrived and then step. The plug-in is one
 * shared instance, which is why the fixture resets it on both sides of each test. Callbacks are
 * recorded as text lines, so both their order and their content can be compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"
#include "facebook/Plugin.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

using fb::FakeConfig;
using fb::Plugin;

// Writes down every callback as one line, with what the plug-in said at that moment.
class RecordingListener : public fb::Listener {
 public:
  // The user id is read during the callback, which proves that it is already set when a successful
  // login is reported and still empty when one fails.
  void onLogin(bool ok, const std::string& msg) override {
    events.push_back(std::string("login ") + (ok ? "ok" : "failed") + " \"" + msg + "\" id=" +
                     Plugin::getInstance()->getUserID());
  }
  void onGetUserInfo(const fb::User& user) override {
    events.push_back("profile " + user.getId() + " " + user.getName() + " " + user.getEmail());
  }
  void onSharedSuccess(const std::string& msg) override { events.push_back("shared \"" + msg + "\""); }
  void onSharedFailed(const std::string& msg) override { events.push_back("share failed \"" + msg + "\""); }
  void onSharedCancel() override { events.push_back("share cancelled"); }

  std::vector<std::string> events;
};

class FacebookPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes first to clear whatever an earlier test left behind. It also drops the listener,
    // so the listener is set last.
    plugin()->reset();
    plugin()->init();
    plugin()->setListener(&listener);
  }
  // Lets go of the listener before the fixture member it points to is destroyed.
  void TearDown() override { plugin()->reset(); }
  static Plugin* plugin() { return Plugin::getInstance(); }

  // One frame of the engine's loop on the virtual clock.
  void frame(double dt = 0.0) { host.step(dt); }
  // Each call starts from a default config, so settings from an earlier call do not carry over.
  void configure(const std::function<void(FakeConfig&)>& edit) {
    FakeConfig config;
    edit(config);
    plugin()->setFakeConfig(config);
  }

  eng::test::Host host;
  RecordingListener listener;
};

TEST_F(FacebookPluginTest, TheProfileComesBeforeAfterOrNeverAsConfigured) {
  const struct {
    FakeConfig::Profile profile;
    std::vector<std::string> events;
  } cases[] = {
      {FakeConfig::Profile::BeforeLogin,
       {"profile 42 Ann ann@example.com", "login ok \"\" id=42"}},
      {FakeConfig::Profile::AfterLogin,
       {"login ok \"\" id=42", "profile 42 Ann ann@example.com"}},
      {FakeConfig::Profile::Never, {"login ok \"\" id=42"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.profile));
    listener.events.clear();
    configure([&](FakeConfig& f) {
      f.userId = "42";
      f.name = "Ann";
      f.email = "ann@example.com";
      f.profile = c.profile;
    });
    plugin()->login();
    EXPECT_TRUE(listener.events.empty()) << "never inside the call";
    frame();
    // With no delays set, a profile that follows the login arrives one frame after it. The second
    // frame also shows that in the last case the profile never comes, rather than coming late.
    frame();
    EXPECT_EQ(listener.events, c.events);
    EXPECT_TRUE(plugin()->isLoggedIn());
    plugin()->logout();
  }
}

TEST_F(FacebookPluginTest, AFailedOrCancelledLoginLeavesTheUserLoggedOut) {
  const struct {
    FakeConfig::Outcome outcome;
    const char* event;
  } cases[] = {
      {FakeConfig::Outcome::Failure, "login failed \"network down\" id="},
      {FakeConfig::Outcome::Cancel, "login failed \"cancelled\" id="},
  };
  // A cancelled login arrives through the same callback as a failed one, with the text "cancelled"
  // instead of the configured message. Neither outcome issues a token.
  for (const auto& c : cases) {
    listener.events.clear();
    configure([&](FakeConfig& f) {
      f.login = c.outcome;
      f.loginFailureMessage = "network down";
    });
    plugin()->login();
    frame();
    EXPECT_EQ(listener.events, std::vector<std::string>{c.event});
    EXPECT_FALSE(plugin()->isLoggedIn());
    EXPECT_EQ(plugin()->getAccessToken(), "");
  }
  EXPECT_TRUE(plugin()->getIssuedTokens().empty());
}

TEST_F(FacebookPluginTest, DelaysFollowTheVirtualClock) {
  configure([](FakeConfig& f) {
    f.loginDelaySeconds = 0.5;
    f.profileDelaySeconds = 1.2;
  });
  plugin()->login();
  frame(0.49);
  EXPECT_TRUE(listener.events.empty());
  frame(0.01);
  ASSERT_EQ(listener.events.size(), 1u) << "login answered at 0.5 s";
  // The profile delay counts from the login answer, not from the call. The answer came at 0.5 s,
  // so the profile is due at 1.7 s: nothing at 1.69 s, and there after another 0.01 s.
  frame(1.19);
  EXPECT_EQ(listener.events.size(), 1u);
  frame(0.01);
  EXPECT_EQ(listener.events.size(), 2u) << "profile 1.2 s after the login answer";
}

TEST_F(FacebookPluginTest, EachLoginIssuesAFreshTokenRecordedWithTheId) {
  FileTestTempDir dir;
  std::string tokenFile = dir.file("fb-tokens");
  configure([&](FakeConfig& f) {
    f.userId = "7";
    f.tokenFile = tokenFile;
  });
  std::vector<std::string> tokens;
  for (int i = 0; i < 2; ++i) {
    plugin()->logout();
    EXPECT_EQ(plugin()->getAccessToken(), "");
    EXPECT_EQ(plugin()->getUserID(), "");
    plugin()->login();
    frame();
    tokens.push_back(plugin()->getAccessToken());
    EXPECT_GE(tokens.back().size(), 32u);
  }
  EXPECT_NE(tokens[0], tokens[1]);
  // The record of issued tokens survives the logout in each round, unlike the current token and
  // id, which are empty right after it.
  const auto& issued = plugin()->getIssuedTokens();
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[1].userId, "7");
  EXPECT_EQ(issued[1].token, tokens[1]);

  std::ifstream in(tokenFile);
  std::stringstream content;
  content << in.rdbuf();
  // The file is appended to, one line with id and token for each login, so the first token is
  // still there after the second.
  EXPECT_EQ(content.str(), "7 " + tokens[0] + "\n7 " + tokens[1] + "\n");
  struct stat info {};
  ASSERT_EQ(stat(tokenFile.c_str(), &info), 0);
  // The mask removes the file type bits and leaves the permissions alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "tokens are readable by the user only";
}

// A new process: the plug-in as it starts again, with the same session file.
void restart(const std::string& sessionFile) {
  // Reset forgets the state in memory but leaves the session file. The config must be in place
  // before init, because the session is restored there. No user id is configured here, so an id
  // seen after a restart can only come from the file.
  Plugin::getInstance()->reset();
  FakeConfig config;
  config.sessionFile = sessionFile;
  Plugin::getInstance()->setFakeConfig(config);
  Plugin::getInstance()->init();
}

TEST_F(FacebookPluginTest, ALoginIsKeptAcrossAStartUntilTheLogout) {
  FileTestTempDir dir;
  const std::string session = dir.file("fb-session");
  configure([&](FakeConfig& f) {
    f.userId = "7";
    f.sessionFile = session;
  });
  plugin()->login();
  frame();
  const std::string token = plugin()->getAccessToken();
  ASSERT_FALSE(token.empty());
  struct stat info {};
  ASSERT_EQ(stat(session.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the session is readable by the user only";

  // Started again: signed in with the same id and token, and no callback.
  restart(session);
  plugin()->setListener(&listener);
  listener.events.clear();
  EXPECT_TRUE(plugin()->isLoggedIn());
  EXPECT_EQ(plugin()->getUserID(), "7");
  EXPECT_EQ(plugin()->getAccessToken(), token);
  frame();
  EXPECT_TRUE(listener.events.empty());

  // The logout ends it for the next start too.
  plugin()->logout();
  // The logout must have reached the file as well, or this start would sign the user in again.
  restart(session);
  EXPECT_FALSE(plugin()->isLoggedIn());
  EXPECT_EQ(plugin()->getAccessToken(), "");

  // A damaged session signs nobody in and its content reaches no log.
  for (const char* content : {"7\n", "7 secret-token extra\n", ""}) {
    SCOPED_TRACE(content);
    std::ofstream(session, std::ios::binary | std::ios::trunc) << content;
    // Created anew in each round and before the restart, so the message found belongs to this
    // content. The second check makes sure that the complaint does not quote the file.
    eng::test::LogCapture log;
    restart(session);
    EXPECT_FALSE(plugin()->isLoggedIn());
    EXPECT_EQ(plugin()->getUserID(), "");
    EXPECT_TRUE(log.contains("is unreadable; signed out"));
    EXPECT_FALSE(log.contains("secret-token"));
  }
}

TEST_F(FacebookPluginTest, ShareAnswersAsConfiguredAndTheContentIsRecorded) {
  const struct {
    FakeConfig::Outcome outcome;
    const char* event;
  } cases[] = {
      {FakeConfig::Outcome::Success, "shared \"done\""},
      {FakeConfig::Outcome::Failure, "share failed \"done\""},
      {FakeConfig::Outcome::Cancel, "share cancelled"},
  };
  for (const auto& c : cases) {
    listener.events.clear();
    configure([&](FakeConfig& f) {
      f.share = c.outcome;
      f.shareMessage = "done";
    });
    plugin()->shareLink({"https://store.example/app", "Title", "Text", "https://img.example/p.png"});
    EXPECT_TRUE(listener.events.empty());
    frame();
    EXPECT_EQ(listener.events, std::vector<std::string>{c.event});
  }
  // Links are recorded whatever the outcome, so the failed and the cancelled share count too. The
  // call list begins with the init from SetUp, while setting a listener or a config does not
  // appear in it.
  ASSERT_EQ(plugin()->getSharedLinks().size(), 3u);
  EXPECT_EQ(plugin()->getSharedLinks()[0].link, "https://store.example/app");
  EXPECT_EQ(plugin()->getSharedLinks()[0].image, "https://img.example/p.png");
  EXPECT_EQ(plugin()->getCalls(),
            (std::vector<std::string>{"init", "shareLink", "shareLink", "shareLink"}));
}

TEST_F(FacebookPluginTest, AnswersGoToTheListenerOfTheMomentAndResetDropsThem) {
  RecordingListener later;
  plugin()->login();
  // The listener is changed between request and answer. The answer goes to whoever is set when it
  // is delivered, so the first listener stays empty and the new one gets both the login and the
  // profile.
  plugin()->setListener(&later);
  frame();
  frame();  // the profile follows the login answer
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(later.events.size(), 2u);

  plugin()->setListener(nullptr);
  plugin()->login();
  frame();  // no listener: answered to nobody, safely

  plugin()->setListener(&later);
  plugin()->login();
  plugin()->reset();
  // Reset dropped the listener, so it is set again. Otherwise the unchanged count would only show
  // that nobody was listening, not that the pending answer was discarded.
  plugin()->setListener(&later);
  frame();
  EXPECT_EQ(later.events.size(), 2u) << "an answer pending at reset never arrives";
  EXPECT_FALSE(plugin()->isLoggedIn());
}

}  // namespace
