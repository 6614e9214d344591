/*
 * Runs Facebook login, logout and sharing through GeneralFunction against the plugin's fake, which
 * answers as the stored configuration says. A test stores a configuration, makes the call and then
 * moves the host's clock forward with host.step() or host.runFor(), since the answer and the
 * sign-up come on later frames. Results are read back from the stored account values, the message
 * box on screen, the recorded custom events and the plugin's own call list. The plugin and the
 * service settings are shared state, so the fixture resets the plugin before and after a test, and
 * tests that change the settings end by restoring the defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "app/CustomEventName.h"
#include "engine/core/Scheduler.h"
#include "facebook/Plugin.h"
#include "online/BaseGameServer.h"
#include "ui/GeneralMessageBox.h"

namespace {

using Outcome = fb::FakeConfig::Outcome;
using Profile = fb::FakeConfig::Profile;

constexpr const char* kFbId = "100000000000001";

// The event recorder is a member, so it is already listening before the constructor body resets
// the plugin, and it is still alive when the destructor body resets it again.
class FacebookSignInTest : public ScreenFixture {
 protected:
  FacebookSignInTest() {
    plugin()->reset();
    services = GeneralFunction::sharedGeneralFunction();
  }
  ~FacebookSignInTest() override { plugin()->reset(); }

  static fb::Plugin* plugin() { return fb::Plugin::getInstance(); }
  // Starts from a default FakeConfig, so a login delay, failure message or share outcome set
  // earlier does not carry over. Tests that need one of those call this first, then read the
  // configuration back, change the field and store it again.
  void configure(Outcome outcome, Profile profile, double profileDelay = 0.0,
                 const std::string& userId = kFbId) {
    fb::FakeConfig config;
    config.login = outcome;
    config.profile = profile;
    config.profileDelaySeconds = profileDelay;
    config.userId = userId;
    config.name = "Ada Player";
    config.email = "ada@example.com";
    plugin()->setFakeConfig(config);
  }
  // The sign-up has happened once the stored Facebook id is set.
  bool signedUp() { return !global()->getFBUserID().empty(); }
  // Tells the boxes apart by title, because the loading box uses the same MessageBox1 controls
  // under another title.
  bool errorBoxShown() { return ui.text("MessageBox1.TextTitle") == "Connect Facebook Fail"; }

  // Borrowed from GeneralFunction; the fixture does not delete it.
  GeneralFunction* services = nullptr;
  EventRecorder events{{CustomEventName::kFbLoginFail, CustomEventName::kFbLoginLogoutSuccess}};
};

TEST_F(FacebookSignInTest, ASuccessfulLoginSignsUpWithTheProfile) {
  configure(Outcome::Success, Profile::BeforeLogin);
  // Has to be set before the login, because the avatar address is built from it during the sign-up
  // as host, slash, id and picture query.
  GeneralFunction::settings().profilePictureHost = "https://pictures.test";
  services->doLoginFB();
  // The pending flag and the loading box are there as soon as doLoginFB() returns, before a frame
  // has run.
  EXPECT_TRUE(services->fbLoginPending);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Connecting...");
  host.step();
  ASSERT_TRUE(signedUp());
  EXPECT_EQ(global()->getFBUserID(), kFbId);
  EXPECT_EQ(global()->getRegisterdUserName(), std::string("velmorix.") + kFbId);
  EXPECT_EQ(global()->getRegisterdUserAvatar(),
            std::string("https://pictures.test/") + kFbId + "/picture?type=large");
  EXPECT_EQ(global()->getRegisterdUserDisplayName(), "Ada Player");
  EXPECT_EQ(services->fbEmail, "ada@example.com");
  EXPECT_EQ(services->fbUserId, kFbId);
  EXPECT_EQ(global()->getIsRegisteredUser(), 0) << "registered only when the server confirms";
  // A login first drops whatever session the plugin holds, so a logout is listed although nobody
  // was signed in.
  EXPECT_EQ(plugin()->getCalls(), (std::vector<std::string>{"init", "logout", "login"}));
  GeneralFunction::settings() = ServiceSettings();
}

// With the profile 1.2 s after the answer the sign-up comes at about 1.5 s, so it is a later check
// that picks the profile up, not its arrival. With no profile the sign-up goes ahead without it at
// about 3 s.
TEST_F(FacebookSignInTest, TheSignUpWaitsForTheProfileAtMostThreeSeconds) {
  struct Case {
    const char* what;
    Profile profile;
    double profileDelay;
    double notYet, done;  // seconds after the login answer
  };
  const Case cases[] = {{"profile after 1.2 s", Profile::AfterLogin, 1.2, 1.45, 1.55},
                        {"profile never", Profile::Never, 0.0, 2.95, 3.05}};
  for (const Case& c : cases) {
    // signedUp() reads this stored id, so the id left by the previous case would make the next one
    // look finished at once.
    global()->setFBUserID("");
    configure(Outcome::Success, c.profile, c.profileDelay);
    services->doLoginFB();
    host.step();  // onLogin
    host.runFor(c.notYet);
    EXPECT_FALSE(signedUp()) << c.what;
    // Advances 0.1 s in both cases, from 1.45 to 1.55 or from 2.95 to 3.05, which pins the sign-up
    // to that narrow window.
    host.runFor(c.done - c.notYet);
    EXPECT_TRUE(signedUp()) << c.what;
    host.runFor(5.0);  // the profile of the first case arrives; nothing more happens
  }
}

TEST_F(FacebookSignInTest, FailuresReturnToGuest) {
  struct Case {
    const char* what;
    Outcome outcome;
    std::string message;
    bool box;
  };
  // The message decides whether a failure opens the error box: with an empty one the login ends
  // quietly. A cancel opens no box even though a message is set.
  const Case cases[] = {{"failure", Outcome::Failure, "Network error", true},
                        {"failure without message", Outcome::Failure, "", false},
                        {"cancel", Outcome::Cancel, "cancelled", false}};
  for (const Case& c : cases) {
    // The recorder lives for the whole test, so the exact comparison below needs it emptied for
    // each case.
    events.entries.clear();
    configure(c.outcome, Profile::Never);
    fb::FakeConfig config = plugin()->getFakeConfig();
    config.loginFailureMessage = c.message;
    plugin()->setFakeConfig(config);
    services->doLoginFB();
    host.step();
    // The event and the closing of the loading box both belong to the frame that brings the
    // answer.
    EXPECT_EQ(events.names(), std::vector<std::string>{"FB_LOGIN_FAIL"}) << c.what;
    EXPECT_EQ(services->getLoadingBox(), nullptr) << c.what;
    host.runFor(0.5);
    EXPECT_EQ(errorBoxShown(), c.box) << c.what;
    if (c.box) {
      // The player sees this fixed text; the plugin's own "Network error" is not passed on.
      EXPECT_EQ(ui.text("MessageBox1.TextMessage"), "\n\nPlease try again!\n");
      ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
      host.runFor(0.5);
    }
    // Runs past the three-second wait for a profile, so a sign-up retry left over from the failed
    // login would show here.
    host.runFor(4.0);
    EXPECT_FALSE(signedUp()) << c.what;
    EXPECT_FALSE(services->fbLoginPending) << c.what;
  }
}

// The first login leaves a received profile and an e-mail behind. The second must clear both when
// it starts or fails, or the old profile would complete a sign-up for a login that failed.
TEST_F(FacebookSignInTest, AFailedLoginAfterAnEarlierProfileIsStillAFailure) {
  for (bool logoutBetween : {false, true}) {
    SCOPED_TRACE(logoutBetween ? "with a logout between" : "login after login");
    global()->setFBUserID("");
    configure(Outcome::Success, Profile::BeforeLogin);
    services->doLoginFB();
    host.step();
    ASSERT_TRUE(signedUp());
    if (logoutBetween) services->doLogOutFB(false);
    // Cleared by hand so that signedUp() reports on the second login alone; without a logout
    // between, the first login's id is still stored.
    global()->setFBUserID("");

    events.entries.clear();
    configure(Outcome::Failure, Profile::Never);
    services->doLoginFB();
    host.runFor(4.0);
    EXPECT_EQ(events.count("FB_LOGIN_FAIL"), 1);
    EXPECT_FALSE(signedUp());
    EXPECT_FALSE(services->fbUserInfoReceived);
    EXPECT_EQ(services->fbEmail, "");
    ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
    host.runFor(0.5);
  }
}

// The logout comes 1 s into the three-second wait, and the 5 s that follow run well past the
// moment the sign-up would have happened.
TEST_F(FacebookSignInTest, LogoutCancelsAPendingSignUp) {
  configure(Outcome::Success, Profile::Never);
  services->doLoginFB();
  host.step();
  host.runFor(1.0);
  services->doLogOutFB(false);
  // The exact list also shows that a login ended by a logout is not reported as a failed one.
  EXPECT_EQ(events.names(), std::vector<std::string>{"FB_LOGIN_LOGOUT_SUCCSESS"});
  host.runFor(5.0);
  EXPECT_FALSE(signedUp());
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  EXPECT_EQ(plugin()->getCalls().back(), "logout");
  // Without the reconnect argument no delayed guest login may be queued. The timer is looked up by
  // key and target together, and the target is the game server object.
  EXPECT_FALSE(engine()->getScheduler()->isScheduled(GeneralFunction::kDelayLoginKey,
                                                     BaseGameServer::getInstance()));
}

struct LateAnswerCase {
  const char* what;
  Outcome outcome;
  Profile profile;
};

// Each case on a fresh table: a case's own later sign-up (which finds no game server here and
// ends with its own failure box) must not reach the next case.
class FacebookLateAnswerTest : public FacebookSignInTest,
                               public ::testing::WithParamInterface<LateAnswerCase> {};

// The failure case carries a message later on, because that is the kind of failure that opens an
// error box.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FacebookLateAnswerTest,
    ::testing::Values(LateAnswerCase{"success with the profile first", Outcome::Success,
                                     Profile::BeforeLogin},
                      LateAnswerCase{"success, profile later", Outcome::Success, Profile::AfterLogin},
                      LateAnswerCase{"failure with a message", Outcome::Failure, Profile::Never}));

// The logout comes at 0.5 s, the answer is due at 1.0 s and the profile 0.2 s after it. The first
// checks are made at 1.5 s, when both have arrived.
TEST_P(FacebookLateAnswerTest, AnAnswerArrivingAfterALogoutIsIgnoredAndNoBoxStaysOpen) {
  const LateAnswerCase& c = GetParam();
  {
    SCOPED_TRACE(c.what);
    global()->setFBUserID("");
    // A known name, so that finding it unchanged later proves the late answer wrote nothing.
    global()->setRegisterdUserName("FBUser");
    configure(c.outcome, c.profile, 0.2);
    fb::FakeConfig config = plugin()->getFakeConfig();
    config.loginDelaySeconds = 1.0;
    config.loginFailureMessage = "Network error";
    plugin()->setFakeConfig(config);
    services->doLoginFB();
    host.runFor(0.5);
    ASSERT_NE(services->getLoadingBox(), nullptr) << "the login is still waiting";
    services->doLogOutFB(false);
    EXPECT_EQ(services->getLoadingBox(), nullptr) << "the login's box closes with the logout";

    // Drops what the logout itself recorded, leaving the list to the late answer.
    events.entries.clear();
    host.runFor(1.0);  // the answer, then the profile
    EXPECT_FALSE(signedUp());
    EXPECT_EQ(global()->getRegisterdUserName(), "FBUser");
    EXPECT_TRUE(events.entries.empty());
    EXPECT_EQ(services->getLoadingBox(), nullptr);
    // Brings the clock to 5.5 s, beyond the three-second wait counted from the answer at 1.0 s.
    host.runFor(4.0);
    EXPECT_FALSE(errorBoxShown());
    EXPECT_FALSE(signedUp()) << "no sign-up retry is left running";

    // The next login's answer counts again.
    config.loginDelaySeconds = 0.0;
    // The outcome and the message stay as they were, so the same answer that was just ignored is
    // now expected to take effect.
    plugin()->setFakeConfig(config);
    services->doLoginFB();
    host.runFor(4.0);
    if (c.outcome == Outcome::Success) {
      EXPECT_TRUE(signedUp());
    } else {
      EXPECT_EQ(events.count("FB_LOGIN_FAIL"), 1);
      ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
      host.runFor(0.5);
    }
  }
}

TEST_F(FacebookSignInTest, ANewLoginRestartsTheWaitForTheProfile) {
  configure(Outcome::Success, Profile::Never);
  services->doLoginFB();
  host.step();
  host.runFor(2.0);
  services->doLoginFB();  // again, before the first one's sign-up
  host.step();
  host.runFor(2.0);  // 4 s after the first answer: its retries would have signed up by now
  EXPECT_FALSE(signedUp());
  // Now 3.1 s after the second answer, just past the limit of the restarted wait.
  host.runFor(1.1);
  EXPECT_TRUE(signedUp());
}

// The account is cleared inside the call, while the loading box stays up until the delayed guest
// login. The box is still there at 0.9 s and gone at 1.1 s, which brackets the one-second delay.
TEST_F(FacebookSignInTest, LogoutWithReconnectLogsInAgainAsAGuestAfterASecond) {
  global()->setIsRegisteredUser(1);
  global()->setFBUserID(kFbId);
  services->doLogOutFB(true);
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  EXPECT_EQ(global()->getFBUserID(), "");
  EXPECT_NE(services->getLoadingBox(), nullptr);
  EXPECT_EQ(events.names(), std::vector<std::string>{"FB_LOGIN_LOGOUT_SUCCSESS"});
  EXPECT_TRUE(engine()->getScheduler()->isScheduled(GeneralFunction::kDelayLoginKey,
                                                    BaseGameServer::getInstance()));
  host.runFor(0.9);
  EXPECT_NE(services->getLoadingBox(), nullptr);
  host.runFor(0.2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
}

// The id becomes part of the picture address, where a slash, space or question mark would change
// its meaning. Letters, digits, underscore and hyphen pass, up to 64 characters: the 65-digit id
// is refused and the 64-digit one below is accepted.
TEST_F(FacebookSignInTest, OnlyWellFormedIdsAreAccepted) {
  const std::string tooLong(65, '1');
  for (const std::string& id : {std::string(""), std::string("../../admin"),
                                 std::string("12 34"), std::string("id?x=1"), tooLong}) {
    global()->setFBUserID("");
    configure(Outcome::Success, Profile::BeforeLogin, 0.0, id);
    services->doLoginFB();
    // Far shorter than the wait for a profile, so a bad id has to be refused when the answer
    // comes.
    host.runFor(0.1);
    EXPECT_FALSE(signedUp()) << "\"" << id << "\"";
    EXPECT_EQ(global()->getRegisterdUserName(), "FBUser") << "\"" << id << "\"";
    EXPECT_TRUE(errorBoxShown()) << "\"" << id << "\"";
    ASSERT_TRUE(ui.tap("MessageBox1.btnOK")) << ui.lastError();
    host.runFor(0.5);
  }
  for (const char* id : {"1", "abc_DEF-123", "0123456789012345678901234567890123456789012345678901234567890123"}) {
    EXPECT_TRUE(GeneralFunction::isValidFbUserId(id)) << id;
  }
}

TEST_F(FacebookSignInTest, TheIdAndTokenNeverReachTheLog) {
  eng::test::LogCapture log;
  configure(Outcome::Success, Profile::AfterLogin, 0.2);
  services->doLoginFB();
  host.runFor(1.0);
  ASSERT_TRUE(signedUp());
  // Shows that the login did write about the id; without this line the two absence checks could
  // pass on an empty log.
  EXPECT_TRUE(log.contains("userID"));
  EXPECT_FALSE(log.contains(kFbId));
  ASSERT_FALSE(plugin()->getIssuedTokens().empty());
  EXPECT_FALSE(log.contains(plugin()->getIssuedTokens().back().token));
}

TEST_F(FacebookSignInTest, SharingRewardsACompletedShareAtOnce) {
  GeneralFunction::settings().storePageUrl = "https://store.test/app";
  GeneralFunction::settings().sharePictureUrl = "https://store.test/share.png";
  services->doShareFBDialogLink();
  ASSERT_EQ(plugin()->getSharedLinks().size(), 1u);
  const fb::ShareLinkContent& shared = plugin()->getSharedLinks()[0];
  EXPECT_EQ(shared.link, "https://store.test/app");
  EXPECT_EQ(shared.title, "Tavrelo");
  EXPECT_EQ(shared.text, "#ginrummy Tavrelo - Play Basic Rummy Card Game Free. Get it here");
  EXPECT_EQ(shared.image, "https://store.test/share.png");
  // Read before the next frame, because the share's answer arrives there and pays the coins.
  const int before = UserController::getMainUserCoins();
  host.step();
  // Paid in the answer's own frame, without waiting for the player to close the box.
  EXPECT_EQ(UserController::getMainUserCoins(), before + 50);
  host.runFor(0.5);
  EXPECT_EQ(ui.text("MessageBox1.TextTitle"), "Shared Success");

  for (Outcome outcome : {Outcome::Failure, Outcome::Cancel}) {
    fb::FakeConfig config = plugin()->getFakeConfig();
    config.share = outcome;
    plugin()->setFakeConfig(config);
    services->doShareFBDialogLink();
    host.runFor(0.5);
    // Still the 50 coins of the first share; a failed or cancelled share adds nothing.
    EXPECT_EQ(UserController::getMainUserCoins(), before + 50);
  }
  GeneralFunction::settings() = ServiceSettings();
}

}  // namespace
