/*
 * Checks how UserController answers for the guest or registered profile, and how it gets avatar
 * pictures from built-in files or by download. The fixture writes a small set of pictures, serves
 * others from a loopback HTTP server and records the events named after the two avatar kinds. A
 * built-in picture is set and announced during the call, while a download finishes on another
 * thread. The tests therefore step frames until the event has come or no request is pending, and
 * then look at the sprite to see which picture won.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BaseLayerTestFixture.h"
#include "app/CustomEventName.h"
#include "app/UserController.h"
#include "engine/core/Sprite.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Image.h"
#include "engine/services/Texture.h"

namespace {

using Kind = const char*;
constexpr Kind kMain = UserController::kAvatarMainUser;
constexpr Kind kOpponent = UserController::kAvatarOpponentUser;
// Long enough for a small picture requested afterwards to arrive first, and far below the five
// seconds that frameUntil waits.
constexpr int kSlowMillis = 400;

// The bytes of a w x h PNG picture.
std::string pngBytes(const std::string& folder, int w, int h) {
  // The folder has to end in a slash, as the name is simply appended. Every call overwrites the
  // same file, so the bytes are read back at once.
  const std::string path = folder + "picture.png";
  // Four bytes for each pixel, so a 4 x 4 picture needs 64.
  EXPECT_TRUE(eng::Image::savePNG(path, w, h, std::vector<uint8_t>(w * h * 4, 128)));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Pictures on a free loopback port, served on their own thread while the object lives.
class PictureServer {
 public:
  // The two pictures differ in width, 8 and 16, so a test can tell from the sprite's width which
  // one arrived.
  explicit PictureServer(const std::string& folder)
      : small(pngBytes(folder, 8, 8)), large(pngBytes(folder, 16, 12)) {
    server.Get("/small.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(small, "image/png");
    });
    server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSlowMillis));
      res.set_content(large, "image/png");
    });
    server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      // The body is 24 bytes long, the number expected in the log message about an answer that is
      // not a picture.
      res.set_content("<html>secret page</html>", "text/html");
    });
    server.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
    });
    server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    // Bound before the thread starts, so the port is known when url() is first called. The
    // constructor then waits until the server is running, so no test can ask too early.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PictureServer() {
    // Stopping makes the listen call return, which lets the join finish. The join is required,
    // because destroying a thread that is still joinable ends the program.
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  // Written before the server starts and constant afterwards, so the handlers can read them on the
  // server's threads without a lock.
  const std::string small, large;

 private:
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

class UserControllerTest : public ScreenFixture {
 protected:
  // The members below are initialised before this body runs, so the picture server is already up.
  // The built-in files are in place before any test first uses the controller.
  UserControllerTest() {
    // Built-in pictures: guest avatars 1 and 5, and avatar 105 of the second group.
    const std::string folder = host.writablePath() + "avatars/";
    const std::string dir = folder + "UI/CommonUI/Avatar/";
    // An ofstream does not create folders, so both levels have to exist before the files are
    // written.
    std::system(("mkdir -p " + dir + "Group2").c_str());
    const std::string png = pngBytes(host.writablePath(), 4, 4);
    for (const char* file : {"guestAvatar1.png", "guestAvatar5.png", "Group2/avatar105.jpg"}) {
      // The .jpg file gets the same PNG bytes, since the tests compare the names of the built-in
      // pictures and not their content.
      std::ofstream(dir + file, std::ios::binary) << png;
    }
    // Only these pictures: the game's own avatars under res/ stay out of sight.
    eng::FileUtils::getInstance()->setResourceRoot(host.writablePath());
    // Built-in pictures are found relative to this folder, so a sprite's file name begins with
    // UI/CommonUI/Avatar/.
    eng::FileUtils::getInstance()->addSearchPath(folder);
    avatarFolder = dir;
    eng::HttpClient::getInstance()->useCurl();
  }

  // The first call creates the controller, which for a registered player already requests the
  // avatar. Tests that depend on the profile therefore set it up before calling this.
  UserController* controller() { return UserController::getInstance(); }

  // Frames until the predicate holds, waiting for real time to pass (the downloads run on
  // worker threads), at most five real seconds.
  bool frameUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      // The frame comes before the question, so that results finished by the workers can be
      // delivered first. After the deadline the caller gets false and its assertion fails instead
      // of the test hanging.
      host.step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool frameUntilIdle() {
    // For outcomes that bring no event, such as a failed or outdated download: once nothing is
    // pending, the answer has come and been dealt with.
    return frameUntil([] { return eng::HttpClient::getInstance()->getPendingCount() == 0; });
  }
  static std::string fileOf(eng::Sprite* sprite) { return sprite ? sprite->getFileName() : "<none>"; }
  static float widthOf(eng::Sprite* sprite) { return sprite ? sprite->getContentSize().width : -1; }

  std::string avatarFolder;
  // Uses host from the base class, which is built before this member and destroyed after it.
  PictureServer pictures{host.writablePath()};
  EventRecorder events{{kMain, kOpponent}};
};

TEST_F(UserControllerTest, TheProfileInUseAnswersAndGrows) {
  global()->setGuestUserDisplayName("Guesty");
  global()->setRegisterdUserDisplayName("Ada");
  global()->setGuestUserAvatar("5");
  global()->setRegisterdUserAvatar("https://pictures.test/1/picture");
  global()->setRegisteredUserCoins(900);
  global()->setRegisteredUserLevel(3.25f);
  // Larger than 32 bits can hold, so a narrowing on the way through would change it.
  global()->setRegisteredUserRegisterDate(1700000000000);

  global()->setIsRegisteredUser(0);
  EXPECT_EQ(UserController::getMainUserDisplayName(), "Guesty");
  EXPECT_EQ(UserController::getMainUserAvatar(), "5");
  // The guest's coins and level were not set above, so these are the values a new profile starts
  // with.
  EXPECT_EQ(UserController::getMainUserCoins(), 4000);
  EXPECT_FLOAT_EQ(UserController::getMainUserLevel(), 1.0f);
  EXPECT_EQ(UserController::getMainUserRegisterDate(), global()->getGuestRegisterDate());
  // For a guest both additions go to the guest profile, 4000 + 50 and 1.0 + 0.25; the registered
  // values stay at 900 and 3.25.
  UserController::addMainUserCoins(50);
  UserController::addMainUserLevel(0.25f);
  EXPECT_EQ(global()->getUserCoins(), 4050);
  EXPECT_FLOAT_EQ(global()->getUserLevel(), 1.25f);
  EXPECT_EQ(global()->getRegisteredUserCoins(), 900);
  EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(), 3.25f);

  global()->setIsRegisteredUser(1);
  EXPECT_EQ(UserController::getMainUserDisplayName(), "Ada");
  EXPECT_EQ(UserController::getMainUserAvatar(), "https://pictures.test/1/picture");
  EXPECT_EQ(UserController::getMainUserCoins(), 900);
  EXPECT_FLOAT_EQ(UserController::getMainUserLevel(), 3.25f);
  EXPECT_EQ(UserController::getMainUserRegisterDate(), 1700000000000);
  // For a registered player the coins go to that profile alone, 900 + 50, and the guest keeps
  // 4050. The level is added to both: 3.25 + 0.5 = 3.75 and 1.25 + 0.5 = 1.75.
  UserController::addMainUserCoins(50);
  UserController::addMainUserLevel(0.5f);
  EXPECT_EQ(global()->getRegisteredUserCoins(), 950);
  EXPECT_EQ(global()->getUserCoins(), 4050) << "coins go to one profile";
  EXPECT_FLOAT_EQ(global()->getRegisteredUserLevel(), 3.75f);
  EXPECT_FLOAT_EQ(global()->getUserLevel(), 1.75f) << "experience grows both";
}

TEST_F(UserControllerTest, TheGuestAvatarIsABuiltInPicture) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // Only guestAvatar1 and guestAvatar5 exist here. A number without a file, a path, an overlong
  // number and an empty value all end at guestAvatar1.
  const Case cases[] = {{"5", "guestAvatar5.png"}, {"17", "guestAvatar1.png"},
                        {"../../../etc/x", "guestAvatar1.png"}, {"1234567", "guestAvatar1.png"},
                        {"", "guestAvatar1.png"}};
  for (const Case& c : cases) {
    global()->setGuestUserAvatar(c.stored);
    controller()->loadGuestSpriteAvatar();
    eng::Sprite* sprite = UserController::getMainUserAvatarSprite();
    ASSERT_NE(sprite, nullptr) << c.stored;
    EXPECT_EQ(fileOf(sprite), std::string("UI/CommonUI/Avatar/") + c.shown) << c.stored;
  }
}

TEST_F(UserControllerTest, BuiltInOpponentAvatarsAreShownAtOnce) {
  struct Case {
    const char* avatar;
    const char* shown;
  };
  // Numbers above 100 are looked up in Group2, others among the guest avatars; 100 and 101 have no
  // file here and fall back to guestAvatar1. Text that is not a number falls back too, and so does
  // the address with an upper-case scheme, which this call does not download.
  const Case cases[] = {{"105", "Group2/avatar105.jpg"}, {"5", "guestAvatar5.png"},
                        {"100", "guestAvatar1.png"},     {"101", "guestAvatar1.png"},
                        {"abc", "guestAvatar1.png"},     {"9999999", "guestAvatar1.png"},
                        {"HTTP://a.test/x.png", "guestAvatar1.png"}};
  for (const Case& c : cases) {
    events.entries.clear();
    controller()->downloadAvatar(c.avatar, kOpponent);
    // Checked without stepping a frame: the event has to come during the call, once, for the
    // fallback picture as well.
    EXPECT_EQ(events.names(), std::vector<std::string>{kOpponent}) << c.avatar;
    EXPECT_EQ(fileOf(UserController::getOpponentAvatarSprite()), std::string("UI/CommonUI/Avatar/") + c.shown)
        << c.avatar;
  }
  EXPECT_TRUE(eng::HttpClient::getInstance()->getSentRequests().empty());

  // Without even the default picture the slot stays empty and nothing is announced.
  std::remove((avatarFolder + "guestAvatar1.png").c_str());
  events.entries.clear();
  // There is no file for 77 and the fallback is gone too. The loop above left a picture in the
  // slot, so this also shows that the slot is cleared rather than kept.
  controller()->downloadAvatar("77", kOpponent);
  EXPECT_EQ(UserController::getOpponentAvatarSprite(), nullptr);
  EXPECT_TRUE(events.entries.empty());
}

TEST_F(UserControllerTest, TheSecondGroupOfBuiltInAvatarsStartsAt101) {
  // Both pictures exist for 100 and 101: only the number decides the group.
  const std::string png = pngBytes(host.writablePath(), 4, 4);
  for (const char* file : {"guestAvatar100.png", "guestAvatar101.png", "Group2/avatar100.jpg",
                           "Group2/avatar101.jpg"}) {
    std::ofstream(avatarFolder + file, std::ios::binary) << png;
  }
  const struct {
    const char* avatar;
    const char* shown;
  } cases[] = {{"100", "guestAvatar100.png"}, {"101", "Group2/avatar101.jpg"}};
  for (const auto& c : cases) {
    controller()->downloadAvatar(c.avatar, kOpponent);
    EXPECT_EQ(fileOf(UserController::getOpponentAvatarSprite()),
              std::string("UI/CommonUI/Avatar/") + c.shown)
        << c.avatar;
  }
}

TEST_F(UserControllerTest, APictureURLIsDownloadedAndAnnouncedWhenItArrives) {
  controller()->downloadAvatar(pictures.url("/small.png"), kOpponent);
  // The request has just been made; announcing now would send listeners to a picture that is not
  // there yet.
  EXPECT_TRUE(events.entries.empty());
  ASSERT_TRUE(frameUntil([this] { return !events.entries.empty(); }));
  EXPECT_EQ(events.names(), std::vector<std::string>{kOpponent});
  EXPECT_FLOAT_EQ(widthOf(UserController::getOpponentAvatarSprite()), 8.0f);
  const auto& sent = eng::HttpClient::getInstance()->getSentRequests();
  // One request in all, so creating the controller for a guest sent none of its own.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tag, "GET Image");
}

TEST_F(UserControllerTest, ARegisteredPlayerHasNoPictureUntilTheDownloadArrives) {
  global()->setIsRegisteredUser(1);
  global()->setRegisterdUserAvatar(pictures.url("/small.png"));
  EXPECT_EQ(UserController::getMainUserAvatarSprite(), nullptr);  // constructs and requests
  ASSERT_TRUE(frameUntil([this] { return events.count(kMain) == 1; }));
  EXPECT_FLOAT_EQ(widthOf(UserController::getMainUserAvatarSprite()), 8.0f);

  // Back to guest: the built-in picture again, the download kept aside.
  global()->setIsRegisteredUser(0);
  // Switching the profile is enough: no new load is asked for, and the downloaded picture does not
  // show through for the guest.
  EXPECT_EQ(fileOf(UserController::getMainUserAvatarSprite()), std::string("UI/CommonUI/Avatar/") + "guestAvatar1.png");
}

TEST_F(UserControllerTest, FailedDownloadsKeepTheOldPicture) {
  controller()->downloadAvatar(pictures.url("/small.png"), kOpponent);
  ASSERT_TRUE(frameUntil([this] { return events.count(kOpponent) == 1; }));
  // The pointer is kept for comparison, since a replaced picture would be a different sprite.
  eng::Sprite* before = UserController::getOpponentAvatarSprite();

  eng::test::LogCapture log;
  controller()->downloadAvatar(pictures.url("/missing.png"), kOpponent);
  // A failure sends no event, so the wait is for the end of the request.
  ASSERT_TRUE(frameUntilIdle());
  EXPECT_FALSE(log.contains("onHttpRequestCompleted")) << "a failed request logs nothing";

  controller()->downloadAvatar(pictures.url("/page"), kOpponent);
  ASSERT_TRUE(frameUntilIdle());
  EXPECT_TRUE(log.contains("Response is not avatar (24 bytes)"));
  EXPECT_FALSE(log.contains("secret page")) << "the body is never printed";

  // Neither the 404 nor the page may clear the slot or announce anything: the same sprite stays,
  // and the count is still the one from the first download.
  EXPECT_EQ(UserController::getOpponentAvatarSprite(), before);
  EXPECT_EQ(events.count(kOpponent), 1);
}

TEST_F(UserControllerTest, OnlyWellFormedWebAddressesAreFetched) {
  // Refused are addresses with no host, with a space or backslash, with a port above 65535, with a
  // user name in front of the host or with a scheme other than http and https, and a bare avatar
  // number.
  const char* refused[] = {"http://",          "http:///x.png",       "http://bad host/x.png",
                           "http://a.test:99999/x", "http://user@a.test/x", "https://a.test/x y",
                           "ftp://a.test/x.png", "httpx://a.test/x",    "http://a.test\\x",
                           "file:///etc/passwd", "12"};
  for (const char* url : refused) {
    EXPECT_FALSE(UserController::isFetchableUrl(url)) << url;
  }
  // Accepted are a query, an upper-case scheme, an explicit port and an IPv6 host in brackets.
  for (const char* url : {"http://a.test/x.png", "https://pictures.test/123/picture?type=large",
                          "HTTP://127.0.0.1:8080/a", "https://[::1]:443/p"}) {
    EXPECT_TRUE(UserController::isFetchableUrl(url)) << url;
  }
  eng::test::LogCapture log;
  global()->setIsRegisteredUser(1);
  global()->setRegisterdUserAvatar("7");  // still the first-run number
  controller()->downloadMainUserAvatar();
  controller()->downloadAvatar("http://bad host/x.png", kOpponent);
  // The address itself is fine; it is the unknown kind that keeps this request from being sent.
  controller()->downloadAvatar(pictures.url("/small.png"), "SOME_OTHER_KIND");
  EXPECT_TRUE(eng::HttpClient::getInstance()->getSentRequests().empty());
  EXPECT_TRUE(log.contains("is not a picture URL"));
}

TEST_F(UserControllerTest, ASlowAnswerNeverReplacesANewerPicture) {
  // The first answer is held back by 400 milliseconds, so the second request overtakes it. Waiting
  // until nothing is pending makes sure the late answer has come in before the checks: the width
  // is still 8, and one event was sent, not two.
  controller()->downloadAvatar(pictures.url("/slow.png"), kOpponent);
  controller()->downloadAvatar(pictures.url("/small.png"), kOpponent);
  ASSERT_TRUE(frameUntilIdle());
  EXPECT_FLOAT_EQ(widthOf(UserController::getOpponentAvatarSprite()), 8.0f);
  EXPECT_EQ(events.count(kOpponent), 1);

  // A built-in choice made while a download is on its way wins too.
  controller()->downloadAvatar(pictures.url("/slow.png"), kOpponent);
  // Set at once, while the download is still under way, so the late picture must be dropped here
  // as well.
  controller()->downloadAvatar("5", kOpponent);
  ASSERT_TRUE(frameUntilIdle());
  EXPECT_EQ(fileOf(UserController::getOpponentAvatarSprite()), std::string("UI/CommonUI/Avatar/") + "guestAvatar5.png");

  // In order, both count and the later one stays.
  controller()->downloadAvatar(pictures.url("/small.png"), kOpponent);
  ASSERT_TRUE(frameUntilIdle());
  // A slow answer is dropped because something newer was chosen, not because it is slow. Nothing
  // newer exists here, so the picture 16 wide takes over.
  controller()->downloadAvatar(pictures.url("/slow.png"), kOpponent);
  ASSERT_TRUE(frameUntilIdle());
  EXPECT_FLOAT_EQ(widthOf(UserController::getOpponentAvatarSprite()), 16.0f);
}

}  // namespace
