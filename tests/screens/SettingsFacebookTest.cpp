// Facebook log-in and log-out from the settings screen, with the game-server client connected to
// an in-process server: the plug-in's answer, the sign-up request and its answer, the registered
// login that follows, and the way back to the guest, as the screen and the profile show them.
#include <algorithm>
#include <string>
#include <vector>

#include "../online/OnlineTestSupport.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "screens/SettingsLayer.h"

namespace {

class SettingsFacebookTest : public OnlineFixture {
 protected:
  SettingsFacebookTest() {
    global()->setGuestUserDisplayName("Guesty");
    global()->setUserCoins(700);
    global()->setIsRegisteredUser(0);
    // The server answers a log-out as the development server does.
    server->onRequest("logout", [](gs::LocalServer& local, const gs::LocalServer::Request&) {
      local.logout();
    });
  }

  SettingsLayer* open() {
    SettingsLayer* screen = SettingsLayer::newInstance();
    EXPECT_NE(screen, nullptr);
    if (screen) scene->addChild(screen, 300);
    runFor(0.05);  // the radio group's delayed selection
    return screen;
  }
  static std::string path(const std::string& name) { return "SettingsLayer." + name; }
  // Brings the button into the scroll view's window, then taps it as a finger would.
  bool tapScrolled(const std::string& name) {
    eng::Node* target = ui.find(path(name));
    auto* scroll = find<eng::ui::ScrollView>(path("MainScrollView"));
    if (!target || !scroll) return false;
    eng::Node* inner = scroll->getInnerContainer();
    const eng::Vec2 at = scroll->convertToNodeSpace(
        target->getParent()->convertToWorldSpace(target->getPosition()));
    inner->setPositionY(inner->getPositionY() + scroll->getContentSize().height / 2 - at.y);
    return ui.tap(path(name));
  }
  // What the screen shows of the account: the name, whether it can be edited, which button.
  struct Shown {
    std::string name;
    bool editable, logIn, logOut;
    bool operator==(const Shown& o) const {
      return name == o.name && editable == o.editable && logIn == o.logIn && logOut == o.logOut;
    }
  };
  Shown shown() {
    auto* field = find<eng::ui::TextField>(path("TextFieldPlayerName"));
    EXPECT_NE(field, nullptr);
    return {field ? field->getString() : "", field && field->isEnabled(),
            ui.isVisible(path("btnLogInFB")), ui.isVisible(path("btnLogOutFB"))};
  }
  static Shown guestShown() { return {"Guesty", true, true, false}; }
  static Shown registeredShown(const std::string& name) { return {name, false, false, true}; }

  // The LOGIN data of the registered account as the server keeps it.
  static boost::shared_ptr<gs::SFSObject> accountData() {
    auto data = gs::SFSObject::NewInstance();
    data->PutUtfString("ac", "ac-2");
    data->PutUtfString("displayname", "Ada From Server");
    data->PutLong("dateregister", 1600000000000);
    data->PutDouble("chip", 5432.0);
    data->PutDouble("gameLevel", 6.5);
    data->PutInt("gameWon", 9);
    return data;
  }
  static void configurePlugin() {
    fb::FakeConfig config;
    config.login = fb::FakeConfig::Outcome::Success;
    config.profile = fb::FakeConfig::Profile::BeforeLogin;
    config.userId = kFbId;
    config.name = "Ada Player";
    config.email = "ada@example.com";
    fb::Plugin::getInstance()->setFakeConfig(config);
  }
  static std::string role(const gs::LocalServer::Request& login) {
    return login.frame->GetSFSObject("params")->GetText("role").value_or("");
  }
  static std::string param(const gs::LocalServer::Request& login, const char* key) {
    return login.frame->GetSFSObject("params")->GetText(key).value_or("");
  }
};

TEST_F(SettingsFacebookTest, LogInSignsUpOnTheServerAndTheScreenFollowsTheAccount) {
  connectAndLogin();  // as a guest
  ASSERT_EQ(role(logins()[0]), "guest");
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(shown(), guestShown());
  configurePlugin();

  ASSERT_TRUE(tapScrolled("btnLogInFB")) << ui.lastError();
  EXPECT_NE(services->getLoadingBox(), nullptr);
  pump();  // the plug-in answers with the profile first, then the login

  // The sign-up request carries the account the Facebook login gave.
  ASSERT_EQ(sent("sreq").size(), 1u);
  const auto signUp = lastSent("sreq");
  const std::vector<fb::Plugin::IssuedToken>& tokens = fb::Plugin::getInstance()->getIssuedTokens();
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(signUp->GetText("fbAccessToken"), tokens[0].token);
  EXPECT_EQ(signUp->GetText("username"), std::string("velmorix.") + kFbId);
  EXPECT_EQ(signUp->GetText("password"), std::string(kFbId) + "velmorix");
  EXPECT_EQ(signUp->GetUtfString("displayname"), std::string("Ada Player"));
  EXPECT_EQ(signUp->GetText("email"), std::string("ada@example.com"));
  EXPECT_EQ(signUp->GetBool("isRegistered"), false);
  EXPECT_EQ(global()->getIsRegisteredUser(), 0) << "a guest until the server answers";
  EXPECT_EQ(shown(), guestShown());
  EXPECT_NE(services->getLoadingBox(), nullptr) << "waiting for the server";

  // The answer signs the player up: the screen turns to the account at once.
  auto answer = gs::SFSObject::NewInstance();
  answer->PutInt("result", 1);
  answer->PutText("msg", "ok");
  server->extension("sreq", answer);
  pump();
  EXPECT_EQ(global()->getIsRegisteredUser(), 1);
  EXPECT_EQ(shown(), registeredShown("Ada Player"));
  EXPECT_EQ(server->requests("logout").size(), 1u) << "the guest's login ends";

  // A second later the registered login, with the same token.
  runFor(1.05);
  ASSERT_EQ(logins().size(), 2u);
  EXPECT_EQ(role(logins()[1]), "user");
  EXPECT_EQ(logins()[1].frame->GetUtfString("user"), std::string("velmorix.") + kFbId);
  EXPECT_EQ(param(logins()[1], "fbAccessToken"), tokens[0].token);

  // Its answer brings the server's profile, which wins right after a Facebook login.
  login(accountData());
  EXPECT_TRUE(gsClient->isConnectionAlive());
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  EXPECT_FALSE(services->fbLoginPending);
  EXPECT_EQ(shown(), registeredShown("Ada From Server"));
  EXPECT_EQ(UserController::getMainUserDisplayName(), "Ada From Server");
  EXPECT_EQ(UserController::getMainUserCoins(), 5432);
  EXPECT_FLOAT_EQ(UserController::getMainUserLevel(), 6.5f);
  EXPECT_EQ(UserController::getMainUserAvatar(), global()->getRegisterdUserAvatar());
  EXPECT_EQ(global()->getUserCoins(), 700) << "the guest's profile stays as it was";
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(log.contains(tokens[0].token));
  EXPECT_FALSE(log.contains(kFbId));
}

TEST_F(SettingsFacebookTest, LogOutEndsTheRegisteredLoginAndTheGuestComesBack) {
  becomeRegistered(false);
  global()->setRegisterdUserDisplayName("Ada From Server");
  global()->setRegisteredUserCoins(5432);
  connectAndLogin(accountData());
  ASSERT_EQ(role(logins()[0]), "user");
  SettingsLayer* screen = open();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(shown(), registeredShown("Ada From Server"));
  server->clearRequests();
  events.entries.clear();

  ASSERT_TRUE(tapScrolled("btnLogOutFB")) << ui.lastError();
  // The player is a guest at once; the screen and the profile show the guest.
  EXPECT_EQ(global()->getIsRegisteredUser(), 0);
  EXPECT_EQ(global()->getFBUserID(), "");
  EXPECT_EQ(fb::Plugin::getInstance()->getCalls().back(), "logout");
  EXPECT_EQ(fb::Plugin::getInstance()->getAccessToken(), "");
  EXPECT_EQ(events.count("FB_LOGIN_LOGOUT_SUCCSESS"), 1);
  EXPECT_EQ(shown(), guestShown());
  EXPECT_EQ(UserController::getMainUserDisplayName(), "Guesty");
  EXPECT_EQ(UserController::getMainUserCoins(), 700);
  EXPECT_NE(services->getLoadingBox(), nullptr);
  // The registered login ends on the server.
  ASSERT_EQ(server->requests("logout").size(), 1u);
  EXPECT_TRUE(logins().empty());

  // A second later the guest logs in again.
  runFor(0.9);
  EXPECT_TRUE(logins().empty());
  runFor(0.2);
  EXPECT_EQ(services->getLoadingBox(), nullptr);
  ASSERT_EQ(logins().size(), 1u);
  EXPECT_EQ(role(logins()[0]), "guest");
  EXPECT_EQ(param(logins()[0], "fbAccessToken"), "");
  login();
  EXPECT_TRUE(gsClient->isConnectionAlive());
  EXPECT_EQ(shown(), guestShown());
  EXPECT_EQ(UserController::getMainUserCoins(), 700);
  EXPECT_EQ(global()->getRegisteredUserCoins(), 5432) << "the account's profile is kept";

  // Typing a guest name works again and is kept on Done.
  find<eng::ui::TextField>(path("TextFieldPlayerName"))->setString("Zed");
  ASSERT_TRUE(ui.tap(path("btnDone")));
  EXPECT_EQ(global()->getGuestUserDisplayName(), "Zed");
  EXPECT_TRUE(childrenOf<SettingsLayer>(scene).empty());
}

// The second between the sign-up's answer and the registered login that follows: the screen
// already offers the log-out, and the client still counts as logged in.
TEST_F(SettingsFacebookTest, ALogOutRightAfterTheSignUpEndsAsAGuestWithNoBoxLeft) {
  for (int result : {1, 2}) {
    SCOPED_TRACE(result);
    global()->setIsRegisteredUser(0);
    connectAndLogin();
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    configurePlugin();
    ASSERT_TRUE(tapScrolled("btnLogInFB")) << ui.lastError();
    pump();
    ASSERT_EQ(sent("sreq").size(), 1u);
    auto answer = gs::SFSObject::NewInstance();
    answer->PutInt("result", result);
    answer->PutText("msg", "ok");
    server->extension("sreq", answer);
    pump();
    ASSERT_EQ(shown(), registeredShown("Ada Player"));
    server->clearRequests();

    ASSERT_TRUE(tapScrolled("btnLogOutFB")) << ui.lastError();
    EXPECT_EQ(shown(), guestShown());
    runFor(1.05);
    EXPECT_EQ(services->getLoadingBox(), nullptr) << "the log-out's box closes";
    ASSERT_EQ(logins().size(), 1u);
    EXPECT_EQ(role(logins()[0]), "guest");
    login();
    EXPECT_FALSE(gsClient->showTransferPrompt) << "no question waits for a later login";
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(global()->getIsRegisteredUser(), 0);
    screen->removeFromParent();
    gsClient->disconnectToServer();
    server->clearRequests();
    runFor(0.5);
  }
}

TEST_F(SettingsFacebookTest, LogOutIsRefusedUntilTheLoginIsAnswered) {
  struct Case {
    const char* what;
    bool connected, loggedIn;
  };
  const Case cases[] = {{"not connected", false, false},
                        {"connected, login not answered", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    becomeRegistered(false);
    if (c.connected) connect();
    ASSERT_EQ(gsClient->loggedIn, c.loggedIn);
    services->closeLoadingBox();  // the registered login's box
    runFor(0.5);
    SettingsLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    server->clearRequests();

    ASSERT_TRUE(tapScrolled("btnLogOutFB")) << ui.lastError();
    EXPECT_EQ(newestTitle(), "Lost Connection.");
    EXPECT_EQ(global()->getIsRegisteredUser(), 1);
    EXPECT_EQ(shown(), registeredShown(global()->getRegisterdUserDisplayName()));
    EXPECT_TRUE(server->requests("logout").empty());
    runFor(0.5);
    ASSERT_EQ(boxes().size(), 1u);
    boxes()[0]->onClick(boxes()[0]->getButtonOK());
    runFor(0.5);
    screen->removeFromParent();
    gsClient->disconnectToServer();
  }
}

}  // namespace
