#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/test/Host.h"
#include "tests/host/RoadProcesses.h"

// The Facebook sign-in end to end: the real host in real time against the development server
// with its token check on. The Facebook stand-in records each token it issues where the server
// reads them; the server signs the player up and keeps the account in its database.
namespace {

// The stand-in's account unless a host configures another.
constexpr const char* kFacebookId = "100000000000001";

struct Account {
  std::string fbId, name, email, appGroup;
};

// Every account of the server's database, opened read-only.
std::vector<Account> accountsIn(const std::string& file, std::string& error) {
  std::vector<Account> accounts;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return accounts;
  }
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fb_id, display_name, email, app_group FROM accounts", -1,
                         &rows, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
  }
  auto text = [rows](int column) {
    const unsigned char* value = sqlite3_column_text(rows, column);
    return std::string(value ? reinterpret_cast<const char*>(value) : "");
  };
  while (rows && sqlite3_step(rows) == SQLITE_ROW) {
    accounts.push_back({text(0), text(1), text(2), text(3)});
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return accounts;
}

// The lines appear in this order in the log (others between them).
::testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "no \"" << line << "\" after offset " << at << " in:\n" << log;
    }
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

TEST(FacebookRoadTest, SignInSignsUpOnTheServerOnlyWithATokenItKnows) {
  struct Case {
    const char* script;
    const char* picture;
    std::vector<std::string> serverLines;
    // A second start of the host, as the registered player, or null.
    const char* restartScript;
    // Whether the host records its tokens where the server reads them.
    bool tokensKnown;
  } cases[] = {
      // Signed in, signed up, the registered login, then signed out and a guest again.
      {"FacebookSettingsScript.txt",
       "facebook-settings.png",
       {"logged in as a guest", "signed up a new account", "logged out",
        "logged in as a registered player", "logged out", "logged in as a guest"},
       nullptr,
       true},
      // Started again, the player logs in as the account with the sign-in the platform kept.
      {"FacebookMenuScript.txt",
       "facebook-menu.png",
       {"logged in as a guest", "signed up a new account", "logged out",
        "logged in as a registered player", "logged in as a registered player"},
       "FacebookRestartScript.txt",
       true},
      // A token the server never saw: the sign-up is refused and the player stays a guest.
      {"FacebookRefusedScript.txt",
       "facebook-refused.png",
       {"logged in as a guest", "sign-up refused", "logged out", "logged in as a guest"},
       nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    eng::test::Host folders;  // a fresh install and a fresh server for each
    const std::string dir = folders.writablePath();
    const std::string tokens = dir + (c.tokensKnown ? "/fb-tokens" : "/other-tokens");
    roads::DevServer server;
    ASSERT_TRUE(server.start(dir + "/server", {"--token-file", dir + "/fb-tokens", "--robot", "off"}))
        << server.log();
    std::string hostLogs;
    for (const char* script : {c.script, c.restartScript}) {
      if (!script) continue;
      roads::HostRun host;
      ASSERT_TRUE(host.start(dir + "/host",
                             {"--script", GR_SOURCE_DIR "/tests/host/data/" + std::string(script),
                              "--server", "127.0.0.1:" + std::to_string(server.port()),
                              "--facebook-token-file", tokens, "--screenshot-dir", dir + "/shots"}));
      const int status = host.finish(120);
      ASSERT_EQ(status, 0) << script << "\n" << host.err << host.out << "\nserver:\n" << server.log();
      hostLogs += host.out + host.err;
    }
    EXPECT_TRUE(roads::isPng(dir + "/shots/" + c.picture)) << c.picture;
    if (c.restartScript) {
      EXPECT_TRUE(roads::isPng(dir + "/shots/facebook-restart.png"));
    }
    EXPECT_EQ(server.stop(), 0);
    const std::string log = server.log();
    EXPECT_TRUE(inOrder(log, c.serverLines));
    EXPECT_EQ(log.find("refused") == std::string::npos, c.tokensKnown) << log;

    // One account, under the Facebook id, with the profile the sign-in gave; none when refused.
    std::string error;
    const std::vector<Account> accounts = accountsIn(server.accounts(), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(accounts.size(), c.tokensKnown ? 1u : 0u);
    if (c.tokensKnown) {
      EXPECT_EQ(accounts[0].fbId, kFacebookId);
      EXPECT_EQ(accounts[0].name, "Test Player");
      EXPECT_EQ(accounts[0].email, "player@example.com");
    }

    // The token the sign-in issued (one "id token" line) and the password made of the id reach
    // neither log; nor does the id, nor the account word.
    const std::string issued = roads::readFile(tokens);
    ASSERT_EQ(issued.rfind(std::string(kFacebookId) + " ", 0), 0u) << issued;
    ASSERT_EQ(issued.find('\n'), issued.size() - 1) << "one sign-in, one token:\n" << issued;
    const std::string token = issued.substr(issued.find(' ') + 1, issued.size() - issued.find(' ') - 2);
    ASSERT_GE(token.size(), 16u);
    for (const std::string& secret : {token, std::string(kFacebookId), std::string("velmorix")}) {
      EXPECT_EQ(hostLogs.find(secret), std::string::npos) << "\"" << secret << "\" in the host's log";
      EXPECT_EQ(log.find(secret), std::string::npos) << "\"" << secret << "\" in the server's log";
    }
    for (const char* key : {"password", "Password", "fbAccessToken", "accessCode", "\"ac\""}) {
      EXPECT_EQ(hostLogs.find(key), std::string::npos) << "\"" << key << "\" in the host's log";
    }
  }
}

}  // namespace
