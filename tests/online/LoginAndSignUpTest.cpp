// Registered and guest logins, their answers and the account sync, the sign-up with its
// retries and time-out, and the profile upload.
#include "OnlineTestSupport.h"

#include "app/UserController.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpFake.h"
#include "gameserver/wire/SFSDataType.h"

namespace {

using gs::SFSDataType;

// Supplies two rival profiles: the server's login answer and a locally stored one. Their values do
// not overlap (games won is 21 on the server and 5 locally, hands are 40 and 30 locally only), so
// an expectation on a number also tells which side it came from. The tests fix who wins, when a
// difference is uploaded, and how refusals, silence and the transfer question change the player's
// identity.
class LoginTest : public OnlineFixture {
 protected:
  // The LOGIN data of a registered player.
  static boost::shared_ptr<gs::SFSObject> registeredData(double chip, double level) {
    auto data = gs::SFSObject::NewInstance();
    for (const char* key : {"CounterClassic", "CounterStraight", "CounterOklahoma",
                            "CounterHollywood"}) {
      data->PutInt(key, 1);
    }
    data->PutUtfString("ac", "ac-9");
    data->PutUtfString("displayname", "Ada From Server");
    // The value is beyond the 32-bit range, so it travels as a long; the fresh-login test expects
    // it back unchanged.
    data->PutLong("dateregister", 1600000000000);
    data->PutInt("gameWon", 21);
    data->PutInt("gameLost", 22);
    data->PutInt("gameGins", 23);
    data->PutInt("gameBigGins", 24);
    data->PutInt("gameUndercut", 25);
    data->PutInt("gameHighScore", 26);
    // The coins come from the server as a double but are held and uploaded as whole numbers, which
    // is why the tests can pass a fraction here.
    data->PutDouble("chip", chip);
    data->PutDouble("gameLevel", level);
    data->PutUtfString("avartar", "https://pictures.test/1");
    return data;
  }
  // Call this after becomeRegistered, as the tests do. Only the three counters set below get
  // values; the others keep the defaults of GameStatistics.
  void localRegisteredProfile(int coins, float level) {
    global()->setRegisteredUserCoins(coins);
    global()->setRegisteredUserLevel(level);
    GameStatistics stats;
    stats.handsPlayed = 40;
    stats.handsWon = 30;
    stats.gamesWon = 5;
    global()->setCurrentLeveStats(stats);
  }
  // The keys of an object with their types, in order.
  static std::vector<std::pair<std::string, SFSDataType>> shape(const gs::SFSObject& object) {
    // Dereferencing the type needs no check because each key was just listed by the same object. A
    // vector keeps the order, so comparing two shapes also fails when the same keys are sent in
    // another sequence.
    std::vector<std::pair<std::string, SFSDataType>> out;
    for (const std::string& key : object.GetKeys()) out.emplace_back(key, *object.GetType(key));
    return out;
  }
};

// The player fields that open both the sign-up request and the statistics upload, in sending
// order. "chip" is an Int here although the login answer carries it as a Double.
const std::vector<std::pair<std::string, SFSDataType>> kUserInfoShape = {
    {"gameLevel", SFSDataType::Double},  {"chip", SFSDataType::Int},
    {"isRegistered", SFSDataType::Bool}, {"gameWon", SFSDataType::Int},
    {"gameLost", SFSDataType::Int},      {"gameGins", SFSDataType::Int},
    {"gameBigGins", SFSDataType::Int},   {"gameUndercut", SFSDataType::Int},
    {"gameHighScore", SFSDataType::Int}};

// Expected shape of a request whose own keys follow the player fields. It works on a copy, so the
// shared constant stays the same for the next test.
std::vector<std::pair<std::string, SFSDataType>> withUserInfo(
    std::vector<std::pair<std::string, SFSDataType>> more) {
  auto all = kUserInfoShape;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST_F(LoginTest, ARegisteredLoginOpensTheBoxAndCarriesTheAccountAndToken) {
  becomeRegistered(true);
  // This word is appended to the Facebook id to form the password checked below. The settings are
  // shared state, so the test puts the defaults back at its end.
  GeneralFunction::settings().accountWord = "word";
  connect();
  EXPECT_NE(services->getLoadingBox(), nullptr) << "opened with the request";
  ASSERT_EQ(logins().size(), 1u);
  const auto& frame = *logins()[0].frame;
  EXPECT_EQ(frame.GetUtfString("user"), std::string("velmorix.") + kFbId);
  EXPECT_EQ(frame.GetUtfString("pass"), std::string(kFbId) + "word");
  const auto params = frame.GetSFSObject("params");
  EXPECT_EQ(params->GetText("role"), std::string("user"));
  // Guards the next expectation: two empty tokens would compare equal and prove nothing.
  ASSERT_FALSE(fb::Plugin::getInstance()->getAccessToken().empty());
  EXPECT_EQ(params->GetText("fbAccessToken"), fb::Plugin::getInstance()->getAccessToken());
  EXPECT_FALSE(log.contains(std::string(kFbId) + "word")) << "the password is never logged";
  GeneralFunction::settings() = ServiceSettings();
}

TEST_F(LoginTest, AfterAFreshFacebookLoginTheServersProfileWins) {
  becomeRegistered(true);
  localRegisteredProfile(5000, 2.0f);
  connectAndLogin(registeredData(1234.9, 3.75));
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  // The fraction is cut off, not rounded: 1234.9 becomes 1234, where rounding would give 1235.
  EXPECT_EQ(global()->getRegisteredUserCoins(), 1234);
  EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(), 3.75f);
  const GameStatistics stats = global()->getCurrentLeveStats();
  EXPECT_EQ(stats.gamesWon, 21);
  EXPECT_EQ(stats.gamesLost, 22);
  EXPECT_EQ(stats.gins, 23);
  EXPECT_EQ(stats.bigGins, 24);
  EXPECT_EQ(stats.undercuts, 25);
  EXPECT_EQ(stats.highScore, 26);
  // The answer has no key for hands, so these two must survive from the local profile while the
  // six counters around them are replaced.
  EXPECT_EQ(stats.handsPlayed, 40) << "hands are never taken from the server";
  EXPECT_EQ(stats.handsWon, 30);
  EXPECT_EQ(global()->getRegisterdUserDisplayName(), "Ada From Server");
  EXPECT_EQ(global()->getRegisteredUserRegisterDate(), 1600000000000);
  // The login uses up the pending mark; left set, a later login would again count as a fresh one
  // and let the server overwrite local progress.
  EXPECT_FALSE(services->fbLoginPending);
  EXPECT_TRUE(sent("sustats_req").empty());
  // The whole list is compared, so the counter event has to come before the sign-in event and
  // neither may be raised twice.
  EXPECT_EQ(events.names(),
            (std::vector<std::string>{"player_counter_res", "FB_LOGIN_LOGOUT_SUCCSESS"}));
}

TEST_F(LoginTest, AtALaterLoginTheLocalProfileWinsAndIsUploadedWhenItDiffers) {
  struct Case {
    const char* what;
    double serverChip, serverLevel;
    bool uploaded;
  };
  // Only coins and level decide on the upload. In the third case the server reports 21 games won
  // against 5 locally, yet nothing is sent because 5000 and 2.0 match. The levels 2.0 and 2.5 are
  // exact in float and double, so the comparison has no rounding noise.
  const Case cases[] = {{"coins differ", 4800.0, 2.0, true},
                        {"level differs", 5000.0, 2.5, true},
                        {"both equal (statistics differ)", 5000.0, 2.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requests pile up on the fake server, so each case starts from an empty list; otherwise the
    // upload of the first case would be counted again in the third.
    server->clearRequests();
    becomeRegistered(false);
    localRegisteredProfile(5000, 2.0f);
    connectAndLogin(registeredData(c.serverChip, c.serverLevel));
    EXPECT_EQ(global()->getRegisteredUserCoins(), 5000);
    EXPECT_EQ(global()->getCurrentLeveStats().gamesWon, 5);
    EXPECT_EQ(global()->getRegisterdUserDisplayName(), "Ada From Server") << "always taken";
    ASSERT_EQ(sent("sustats_req").size(), c.uploaded ? 1u : 0u);
    if (c.uploaded) {
      const auto params = lastSent("sustats_req");
      EXPECT_EQ(shape(*params), withUserInfo({{"ac", SFSDataType::Text}}));
      EXPECT_EQ(params->GetInt("chip"), 5000);
      // The code that came with the login answer is handed back in the upload.
      EXPECT_EQ(params->GetText("ac"), std::string("ac-9"));
    }
    gsClient->disconnectToServer();
  }
}

TEST_F(LoginTest, EveryLoginChecksTheDailyBonusAndARegisteredOneFetchesItsAvatar) {
  struct Case {
    const char* what;
    bool registered;
    bool freshFacebookLogin;
  };
  const Case cases[] = {{"guest", false, false},
                        {"registered, right after a Facebook login", true, true},
                        {"registered, at a later start", true, false}};
  eng::HttpClient::getInstance()->useFake();  // nothing leaves the machine
  // The login answer carries the picture address without the trailing "/picture?type=large".
  // Requests are counted by comparing with this full form, so a fetch of the short address would
  // not count.
  const std::string avatar = "https://pictures.test/1/picture?type=large";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.registered) {
      becomeRegistered(c.freshFacebookLogin);
      global()->setRegisterdUserAvatar(avatar);
    }
    UserController::getInstance();  // its own start fetches the avatar too
    // Has to come after the controller exists and before the login. Cleared any earlier, a fetch
    // made by the controller's own start would be added to the one expected from the login.
    eng::HttpClient::getInstance()->clearSentRequests();
    connectAndLogin(c.registered ? registeredData(3000, 1.0) : nullptr);
    int timeChecks = 0;
    int avatarFetches = 0;
    for (const auto& request : eng::HttpClient::getInstance()->getSentRequests()) {
      timeChecks += request.tag == "GET Time";
      avatarFetches += request.url == avatar;
    }
    EXPECT_EQ(timeChecks, 1) << "the daily-bonus check asks the time service";
    EXPECT_EQ(avatarFetches, c.registered ? 1 : 0);
    gsClient->disconnectToServer();
    global()->setIsRegisteredUser(0);
  }
}

// Both conditions are taken away in turn: neither holds, connected as a guest, registered and
// connected, registered but disconnected. Only the third call sends, so the total stays at 1 to
// the end.
TEST_F(LoginTest, UploadsGoOnlyForARegisteredPlayerWhileConnected) {
  gsClient->submitUserStatistic();
  connect();
  gsClient->submitUserStatistic();
  EXPECT_TRUE(sent("sustats_req").empty()) << "a guest uploads nothing";
  global()->setIsRegisteredUser(1);
  gsClient->submitUserStatistic();
  EXPECT_EQ(sent("sustats_req").size(), 1u) << "connected, not logged in: sent";
  gsClient->disconnectToServer();
  gsClient->submitUserStatistic();
  EXPECT_EQ(sent("sustats_req").size(), 1u);
}

TEST_F(LoginTest, ALoginWithoutAnAnswerEndsAfterFifteenSeconds) {
  becomeRegistered(false);
  connect();
  // The two runs straddle the limit: 0.1 s before it the loading box is still open, 0.1 s after it
  // the box is gone and the loss has been reported once.
  runFor(BaseGameServer::kLoginTimeOut - 0.1);
  EXPECT_NE(services->getLoadingBox(), nullptr);
  EXPECT_EQ(events.count("sfs_connection_lost"), 0);
  runFor(0.2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_EQ(events.count("sfs_connection_lost"), 1);
  EXPECT_FALSE(gsClient->isConnected());
  gsClient->connectToServer();
  pump();
  EXPECT_EQ(logins().size(), 2u) << "a new connection logs in again";
}

TEST_F(LoginTest, RefusalTwentyEightAsksOnceAndRetryReconnects) {
  becomeRegistered(false);
  connect();
  server->refuseLogin("Bad credentials", 28);
  pump();
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_FALSE(gsClient->loggedIn);
  ASSERT_EQ(boxes().size(), 1u);
  GeneralMessageBox* box = boxes()[0];
  EXPECT_EQ(box->getBoxType(), MSG_BOX_YES_NO);
  EXPECT_EQ(textOf(box, "TextTitle"), "LogIn Fail");
  EXPECT_NE(textOf(box, "TextMessage").find("Bad credentials"), std::string::npos);
  EXPECT_EQ(textOf(box->getButtonYes(), "Text"), "Retry");
  EXPECT_EQ(textOf(box->getButtonNo(), "Text"), "LogOut");
  EXPECT_TRUE(log.contains("Login Failed. Reason: Bad credentials"));

  gsClient->connectToServer();  // connected, not logged in: logs in again
  pump();
  server->refuseLogin("Bad credentials", 28);
  pump();
  // The box kept in the pointer above must still be the one on screen, because its Retry button is
  // pressed next.
  EXPECT_EQ(boxes().size(), 1u) << "at most one refusal box";

  box->onClick(box->getButtonYes());
  pump();
  EXPECT_EQ(server->connectionCount(), 2);
  // The three logins are the first one, the repeat over the same connection, and the one after
  // Retry. Only Retry opens a new connection, hence two connections in total.
  EXPECT_EQ(logins().size(), 3u);
  EXPECT_EQ(global()->getIsRegisteredUser(), 1) << "retry keeps the identity";
}

// The No button gives up the account: the registered flag is cleared before the new connection
// logs in, so the second login already carries the guest role.
TEST_F(LoginTest, RefusalTwentyEightLogOutReconnectsAsAGuest) {
  becomeRegistered(false);
  connect();
  server->refuseLogin("Bad credentials", 28);
  pump();
  ASSERT_EQ(boxes().size(), 1u);
  boxes()[0]->onClick(boxes()[0]->getButtonNo());
  pump();
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  ASSERT_EQ(logins().size(), 2u);
  EXPECT_EQ(logins()[1].frame->GetSFSObject("params")->GetText("role"), std::string("guest"));
}

TEST_F(LoginTest, OtherRefusalsAreRetriedWithGrowingDelaysThenShown) {
  connect();
  // Retries after 1, 2 and 4 s; each is refused again; the fourth refusal is shown.
  const double delays[] = {1.0, 2.0, 4.0};
  for (double delay : delays) {
    server->refuseLogin("Zone full", 3);
    pump();
    // Counted after the refusal was delivered and before any time passes, so the following checks
    // see only the delayed retry. It must fall within 0.05 s either side of the delay.
    const size_t before = logins().size();
    runFor(delay - 0.05);
    EXPECT_EQ(logins().size(), before) << "not before " << delay << " s";
    runFor(0.1);
    EXPECT_EQ(logins().size(), before + 1) << "at " << delay << " s";
    EXPECT_TRUE(boxes().empty());
  }
  server->refuseLogin("Zone full", 3);
  pump();
  // Ten seconds is longer than the 8 s a further doubling would give, so a total of four logins
  // (the first and three retries) shows that retrying has stopped.
  runFor(10.0);
  EXPECT_EQ(logins().size(), 4u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->getBoxType(), MSG_BOX_OK);
  EXPECT_EQ(textOf(boxes()[0], "TextTitle"), "LogIn Fail");
}

// Walks through a whole cycle per answer: guest login, sign-up answered with result 2, log-out,
// registered login a second later, the question, then one more login that must not ask. Yes resets
// the guest's profile and leaves the account alone; No resets the account to level 1 and 4000
// coins, uploads that and leaves the guest alone.
TEST_F(LoginTest, TheTransferQuestionComesOnceAfterASignUpWithResultTwo) {
  struct Case {
    const char* what;
    bool yes;
  };
  for (const Case c : {Case{"yes", true}, Case{"no", false}}) {
    SCOPED_TRACE(c.what);
    server->clearRequests();
    global()->setIsRegisteredUser(0);
    global()->setUserCoins(700);
    global()->setUserLevel(3.0f);
    connectAndLogin();
    auto answer = gs::SFSObject::NewInstance();
    answer->PutInt("result", 2);
    answer->PutText("msg", "ok");
    server->extension("sreq", answer);
    pump();
    EXPECT_EQ(global()->getIsRegisteredUser(), 1);
    EXPECT_EQ(server->requests("logout").size(), 1u);
    runFor(0.9);
    EXPECT_EQ(logins().size(), 1u);
    runFor(0.2);
    ASSERT_EQ(logins().size(), 2u) << "logs in again 1 s later";
    EXPECT_EQ(logins()[1].frame->GetSFSObject("params")->GetText("role"), std::string("user"));
    // With this mark the server's statistics are taken at the login, so the online block reads 21
    // afterwards and not the 10 plus block number written by the loop below.
    services->fbLoginPending = true;  // the sign-up followed a Facebook login
    for (int block = 0; block < AppGlobal::kStatsBlockCount; ++block) {
      global()->levelStats[block].gamesWon = 10 + block;
    }
    // Each "FB_LOGIN_LOGOUT_SUCCSESS" notes how many uploads had gone out by then.
    EventRecorder signedIn({"FB_LOGIN_LOGOUT_SUCCSESS"},
                           [this] { return std::to_string(sent("sustats_req").size()); });
    login(registeredData(700, 3.0));
    // Drops whatever the login itself raised, so the entries checked below can only come from the
    // button press.
    signedIn.entries.clear();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(textOf(boxes()[0], "TextTitle"), "Login Success!");
    GeneralMessageBox* box = boxes()[0];
    box->onClick(c.yes ? box->getButtonYes() : box->getButtonNo());
    if (c.yes) {
      EXPECT_FLOAT_EQ(global()->getUserLevel(), 1.0f);
      EXPECT_EQ(global()->getUserCoins(), 0);
      // The blocks below kOnlineStatsBlock belong to the games against the computer. Each was
      // filled with a value of at least 10, so a zero proves that it was cleared.
      for (int block = 0; block < AppGlobal::kOnlineStatsBlock; ++block) {
        EXPECT_EQ(global()->levelStats[block].gamesWon, 0) << "computer level " << block;
      }
      EXPECT_EQ(global()->levelStats[AppGlobal::kOnlineStatsBlock].gamesWon, 21)
          << "the account keeps what the login brought";
      EXPECT_TRUE(sent("sustats_req").empty());
      EXPECT_TRUE(signedIn.entries.empty());
    } else {
      ASSERT_EQ(signedIn.entries.size(), 1u);
      // The recorder notes the number of uploads at the moment of the event. It reads 0 although
      // one upload is found at the end, which fixes the order: event first, upload second.
      EXPECT_EQ(signedIn.entries[0].probe, "0") << "raised before the upload";
      EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(), 1.0f);
      EXPECT_EQ(global()->getRegisteredUserCoins(), 4000);
      EXPECT_EQ(global()->getCurrentLeveStats().gamesWon, 0);
      EXPECT_EQ(global()->getUserCoins(), 700) << "the guest stays";
      ASSERT_EQ(sent("sustats_req").size(), 1u);
    }
    // The next registered login asks nothing.
    runFor(1.0);
    gsClient->disconnectToServer();
    connectAndLogin(registeredData(4000, 1.0));
    runFor(1.0);
    EXPECT_TRUE(boxes().empty());
    gsClient->disconnectToServer();
  }
}

// Adds the server's sign-up answer to the login helpers. Deriving from LoginTest shares its
// helpers only; its tests are not run again here.
class SignUpTest : public LoginTest {
 protected:
  // The answer uses the same command name as the request, "sreq". It is pumped through before
  // returning, so callers can check its effects at once.
  void signUpAnswer(int result, const std::string& message = "msg") {
    auto answer = gs::SFSObject::NewInstance();
    answer->PutInt("result", result);
    answer->PutText("msg", message);
    server->extension("sreq", answer);
    pump();
  }
};

TEST_F(SignUpTest, WhileLoggedInOneRequestCarriesTheProfileAndTheAccount) {
  connectAndLogin();
  becomeRegistered(true);
  global()->setIsRegisteredUser(0);  // still a guest while signing up
  global()->setRegisterdUserDisplayName("Ada Player");
  global()->setRegisterdUserAvatar("https://pictures.test/1/picture?type=large");
  gsClient->accessCode = "ac-1";
  gsClient->registerUser("ada@example.com");
  ASSERT_EQ(sent("sreq").size(), 1u);
  const auto params = lastSent("sreq");
  // This list is complete and ordered, so an added, missing or moved key fails the test. Among the
  // added texts only the display name is a UtfString.
  EXPECT_EQ(shape(*params), withUserInfo({{"username", SFSDataType::Text},
                                          {"password", SFSDataType::Text},
                                          {"fbAccessToken", SFSDataType::Text},
                                          {"displayname", SFSDataType::UtfString},
                                          {"email", SFSDataType::Text},
                                          {"appGroup", SFSDataType::Text},
                                          {"avartar", SFSDataType::Text},
                                          {"ac", SFSDataType::Text}}));
  EXPECT_EQ(params->GetText("username"), std::string("velmorix.") + kFbId);
  EXPECT_EQ(params->GetText("password"), std::string(kFbId) + "velmorix");
  EXPECT_EQ(params->GetText("appGroup"), std::string("velmorix"));
  EXPECT_EQ(params->GetText("email"), std::string("ada@example.com"));
  EXPECT_EQ(params->GetBool("isRegistered"), false);
  EXPECT_EQ(params->GetText("ac"), std::string("ac-1"));
}

TEST_F(SignUpTest, RetriesWaitForTheLoginAndEachSignUpHasItsOwn) {
  // Never logged in: 20 retries, 0.5 s apart, then the failure box.
  services->showLoadingBox("");
  gsClient->registerUser("");
  // This is 9.75 s, a quarter second before the twentieth retry at 10 s; the next half second
  // steps over it. The single box counted meanwhile is the loading box.
  runFor(20 * 0.5 - 0.25);
  EXPECT_TRUE(boxes().size() == 1u && services->getLoadingBox() != nullptr) << "still waiting";
  runFor(0.5);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_EQ(newestTitle(), "Connect Facebook Fail");

  // A second sign-up that uses some retries, then a third: the third has all 20 again.
  gsClient->registerUser("");
  // Uses up about 10 of the 20 retries. If the third sign-up inherited that count, it would fail
  // about 5 s into the next run instead of lasting its 9.75 s.
  runFor(5.0);
  gsClient->registerUser("");
  runFor(20 * 0.5 - 0.25);
  EXPECT_EQ(boxes().size(), 1u) << "no failure box before its own 20 retries";
  connectAndLogin();
  runFor(0.5);
  // Three sign-ups were asked for, but the first ran out and the second was replaced, so a single
  // request leaves once the login is there.
  EXPECT_EQ(sent("sreq").size(), 1u) << "the next retry sends it";
}

TEST_F(SignUpTest, TheAnswerCancelsTheTimeOutAndASilentServerEndsInTheFailureBox) {
  connectAndLogin();
  gsClient->registerUser("");
  signUpAnswer(1);
  // Passes the 1 s pause after the log-out, so that the registered login is waiting for the answer
  // given next. Left unanswered, that login would run into its own time-out during the long wait.
  runFor(1.05);
  login();  // the registered login that follows
  runFor(BaseGameServer::kSignUpTimeOut);
  EXPECT_EQ(boxes().size(), 0u) << "no failure box after a success";

  global()->setIsRegisteredUser(0);
  gsClient->disconnectToServer();
  connectAndLogin();
  services->showLoadingBox("");
  gsClient->registerUser("");
  runFor(BaseGameServer::kSignUpTimeOut - 0.1);
  EXPECT_NE(services->getLoadingBox(), nullptr);
  runFor(0.2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_EQ(newestTitle(), "Connect Facebook Fail");
}

TEST_F(SignUpTest, ASecondSignUpWithinTheTimeOutStartsItAgain) {
  connectAndLogin();
  services->showLoadingBox("");
  gsClient->registerUser("");
  runFor(5.0);
  gsClient->registerUser("");
  ASSERT_EQ(sent("sreq").size(), 2u);
  // The first request was sent 5 s earlier, so its own time-out would have fallen within this run.
  // The loading box still being open shows that only the second request's clock counts.
  runFor(BaseGameServer::kSignUpTimeOut - 0.1);
  EXPECT_NE(services->getLoadingBox(), nullptr) << "the first request's time-out was replaced";
  EXPECT_TRUE(boxes().size() == 1u);
  runFor(0.2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_EQ(newestTitle(), "Connect Facebook Fail");
  // Another full period gives a leftover second timer the chance to fire; the count must stay at
  // one box.
  runFor(BaseGameServer::kSignUpTimeOut);
  EXPECT_EQ(boxes().size(), 1u) << "one time-out, not one per request";
}

TEST_F(SignUpTest, ResultOneRegistersLogsOutAndLogsInASecondLater) {
  connectAndLogin();
  gsClient->registerUser("");
  signUpAnswer(1);
  EXPECT_EQ(global()->getIsRegisteredUser(), 1);
  // The sign-in event is raised on the answer itself, before the second login has even been sent.
  EXPECT_EQ(events.count("FB_LOGIN_LOGOUT_SUCCSESS"), 1);
  EXPECT_EQ(server->requests("logout").size(), 1u);
  runFor(1.05);
  ASSERT_EQ(logins().size(), 2u);
  login();
  EXPECT_TRUE(boxes().empty()) << "no transfer question after result 1";
}

// The sign-up's log-out leaves the flag as it was; only the refusal of the login that follows
// says that the session is no longer logged in.
TEST_F(SignUpTest, ALoginRefusedAfterTheSignUpsLogOutLetsNoRequestOut) {
  connectAndLogin();
  gsClient->registerUser("");
  signUpAnswer(1);
  runFor(1.05);
  ASSERT_EQ(logins().size(), 2u);
  server->refuseLogin("Bad credentials", BaseGameServer::kLoginErrorAskUser);
  pump();
  EXPECT_FALSE(gsClient->loggedIn);
  EXPECT_FALSE(gsClient->isConnectionAlive());

  EXPECT_FALSE(gsClient->quickJoinTable(GameDetailOnline()));
  // The call returns false because nothing was sent, but the wish to join is remembered while the
  // new login is under way.
  EXPECT_TRUE(gsClient->pendingQuickJoin);
  EXPECT_EQ(logins().size(), 3u) << "it logs in instead";
  global()->setIsRegisteredUser(0);
  // No time runs after this call, so the sign-up is still waiting for its first retry. The request
  // count stays at the one sent before the refusal.
  gsClient->registerUser("");
  EXPECT_TRUE(sent("quick_join_req").empty());
  EXPECT_EQ(sent("sreq").size(), 1u) << "only the first sign-up went out";
}

// Covers values on both sides of the two successes, 1 and 2. The player stays a guest, and the
// log-out that follows already logs in again, so pressing OK while that login is unanswered must
// not add another.
TEST_F(SignUpTest, AnyOtherResultFailsAndOkReconnectsWithoutASecondLogin) {
  for (int result : {0, 3, -1}) {
    SCOPED_TRACE(result);
    server->clearRequests();
    connectAndLogin();
    gsClient->registerUser("");
    signUpAnswer(result, "Taken");
    EXPECT_EQ(global()->getIsRegisteredUser(), 0);
    EXPECT_EQ(newestTitle(), "Connect Facebook Fail");
    EXPECT_NE(newestMessage().find("Taken"), std::string::npos);
    runFor(1.05);  // the Facebook log-out closes its box and logs in again as a guest
    ASSERT_EQ(boxes().size(), 1u);
    ASSERT_EQ(logins().size(), 2u);
    EXPECT_EQ(logins()[1].frame->GetSFSObject("params")->GetText("role"), std::string("guest"));
    boxes()[0]->onClick(boxes()[0]->getButtonOK());
    runFor(0.5);
    EXPECT_EQ(logins().size(), 2u) << "OK while that login waits sends no second";
    // Answers the waiting guest login before disconnecting, so the next result starts without a
    // login left open.
    login();
    gsClient->disconnectToServer();
    runFor(0.5);
  }
}

}  // namespace
