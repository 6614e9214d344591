// The matchmaking popup against the in-process game server: the request and its retries, the
// opponent card with its countdown, Ready, the game start, Close and Leave, lost connections,
// the limits of a search, and the flag and picture rules.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>

#include "../screens/ScreenTestSupport.h"
#include "app/CustomEventName.h"
#include "engine/core/ClipNode.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "gameserver/client/LocalServer.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/SFSArray.h"
#include "online/BaseGameServer.h"
#include "online/JoinTableLayer.h"
#include "screens/StatsLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// logIn() accepts the login under this id and preStart() gives it to the player's own seat, so
// both must use the same constant for the other seat to count as the opponent's.
constexpr int32_t kMyId = 21;
constexpr int32_t kOpponentId = 34;
// An https host with no trailing slash: the picture tests append "/4711/picture" to it. Changing
// it also means changing the pictures.test addresses written out in those tests.
constexpr const char* kPictureHost = "https://pictures.test";

// What the server says about the opponent's seat and the table.
struct Opponent {
  // The id decides whether a repeated notice refreshes the card or makes a fresh one, so tests
  // that want another opponent use kOpponentId + 1.
  int32_t uID = kOpponentId;
  std::string displayname = "Mira";
  double chip = 1234.0;
  // The card drops the fraction instead of rounding it: 7.25 shows as "7" and 8.5 as "8".
  double level = 7.25;
  std::string country = "US";
  // Either the number of a built-in picture, as here, or the address of one to fetch.
  std::string avatar = "3";
  int32_t countDownMillis = 10000;
  // The wager and points differ from what the tests put in their requests, so a check can tell the
  // table's values from the requested ones.
  int32_t gameBet = 800;
  int32_t gamePoints = 150;
};

// Fixture that runs the real client against a server in the same process. A test usually calls
// logIn(), then open(), then plays the server's part with preStart(), startGame() or
// makeNewSearch(), and checks both the popup's nodes and the requests the server received. Time
// passes only as the host is stepped or run.
class JoinTableLayerTest : public MenuScreenFixture {
 protected:
  JoinTableLayerTest() {
    // The destructor checks this counter, so mismatches left by an earlier test must not be
    // counted here.
    gs::Diagnostics::reset();
    local = gs::LocalServer::install();
    // A client made from now on reaches the in-process server.
    delete BaseGameServer::peekInstance();
    GeneralFunction::settings().profilePictureHost = kPictureHost;
    // Picture downloads are only recorded, never sent, and the picture test reads that record.
    eng::HttpClient::getInstance()->useFake();
    // Server events reach the popup only through this pump. It asks for the instance at each call
    // because several tests delete the client between cases, and it is scheduled on the scene, so
    // a test that replaces the scene has to schedule it again.
    scene->schedule([](float) { BaseGameServer::getInstance()->updateEvent(); }, "pump");
  }
  ~JoinTableLayerTest() override {
    // Balances the retain in open(). Tests that release the popup themselves set the pointer to
    // null so that this does not release it twice.
    if (popup) popup->release();
    // The client goes before the server it talks to is uninstalled.
    delete BaseGameServer::peekInstance();
    gs::LocalServer::uninstall();
    // Fails a test in which a message field was read as another type than it was written, even if
    // the test's own checks passed.
    EXPECT_EQ(gs::Diagnostics::typeMismatchCount(), 0);
    // The settings are global, so the picture host set for this test must not reach the next one.
    GeneralFunction::settings() = ServiceSettings();
  }

  // Static, so the waiting lambdas can use it without capturing the fixture.
  static BaseGameServer* server() { return BaseGameServer::getInstance(); }

  // Connects and logs in as a guest.
  void logIn() {
    // The login can only be accepted once the client has asked for it, hence a wait on either side
    // of the answer. A failed ASSERT returns from this helper only; the calling test goes on.
    server()->connectToServer();
    ASSERT_TRUE(host.runUntil([&] { return !local->requests("login").empty(); }, 2.0));
    local->acceptLogin(kMyId);
    ASSERT_TRUE(host.runUntil([] { return server()->isLoggedIn(); }, 2.0));
  }

  // The openers' order: build, show the request, add, then search (or ask for a rematch).
  JoinTableLayer* open(const GameDetailOnline& detail = GameDetailOnline(), bool rematch = false) {
    JoinTableLayer* made = JoinTableLayer::newInstance();
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // null returned. newInstance() gives null while another popup is showing.
    EXPECT_NE(made, nullptr);
    if (!made) return nullptr;
    popup = made;
    popup->retain();  // kept for the checks after the popup closed
    popup->refreshUIWithGameDetail(detail);
    scene->addChild(popup);
    if (rematch) {
      // A rematch sends play_game_again_req instead of quick_join_req and has its own, shorter
      // retry rule.
      popup->playAgainGame();
    } else {
      popup->quickJoinTable(detail);
    }
    return popup;
  }

  // The extra retain keeps the pointer valid after closing, so having a parent, not being
  // non-null, is what tells an open popup.
  bool popupShown() const { return popup && popup->getParent() != nullptr; }

  // Announces a table with two seats, the player's and the opponent's, and steps the host once so
  // that the popup has handled the notice on return.
  void preStart(const Opponent& o = Opponent()) {
    auto own = gs::SFSObject::NewInstance();
    own->PutInt("dID", 1);
    own->PutInt("uID", kMyId);
    own->PutDouble("chip", 1.0);
    own->PutUtfString("username", "me");
    own->PutUtfString("displayname", "Me");
    own->PutUtfString("avartar", "1");
    own->PutBool("bNPC", false);
    auto other = gs::SFSObject::NewInstance();
    other->PutInt("dID", 2);
    other->PutInt("uID", o.uID);
    other->PutDouble("chip", o.chip);
    // Differs from the display name on purpose: a card showing this one would fail the name
    // checks.
    other->PutUtfString("username", "mira.account");
    other->PutUtfString("displayname", o.displayname);
    other->PutUtfString("avartar", o.avatar);
    other->PutBool("bNPC", false);
    other->PutUtfString("location", "");
    other->PutUtfString("country", o.country);
    other->PutUtfString("appGroup", "velmorix");
    other->PutDouble("gameLevel", o.level);
    auto seats = gs::SFSArray::NewInstance();
    seats->AddSFSObject(own);
    seats->AddSFSObject(other);
    auto table = gs::SFSObject::NewInstance();
    table->PutBool("is_prestart", true);
    // In milliseconds, while the card counts whole seconds: 10000 shows as "10" and 2500 as "2".
    table->PutInt("prestartCountDownTime", o.countDownMillis);
    table->PutInt("timeNewRound", 5000);
    table->PutInt("timeNewGame", 10000);
    table->PutInt("gamePoints", o.gamePoints);
    table->PutInt("gameBet", o.gameBet);
    table->PutSFSArray("list_desk", seats);
    auto params = gs::SFSObject::NewInstance();
    // The table sits one level down, under a key equal to the command's name; start_game_res is
    // nested the same way.
    params->PutSFSObject("pre_start_res", table);
    local->extension("pre_start_res", params);
    host.step();
  }

  // Deals the first hand. The popup turns the dealer's id into a yes or no for the match: kMyId
  // makes the player the dealer, the opponent's id does not.
  void startGame(int32_t dealerId) {
    auto hand = gs::SFSObject::NewInstance();
    hand->PutInt("playTurnTime", 15000);
    hand->PutInt("firstPlayTurnTime", 20000);
    hand->PutInt("dealerID", dealerId);
    hand->PutInt("firstDiscardCard", 101);
    hand->PutBool("isDataForNewGame", true);
    hand->PutInt("aiLevel", 1);
    hand->PutInt("maxNumOfMissedTurn", 3);
    hand->PutInt("testGameMode", 0);
    auto params = gs::SFSObject::NewInstance();
    params->PutSFSObject("start_game_res", hand);
    local->extension("start_game_res", params);
    host.step();
  }

  // The server seats the player in a table's room (a leave needs one to go out).
  void joinTableRoom() {
    local->joinRoom("table1");
    // The client learns of the room from an event, so a leave sent before this wait ends would
    // carry no room id.
    ASSERT_TRUE(host.runUntil([] { return server()->currentRoom != nullptr; }, 1.0));
  }

  // The server's word that the opponent is gone and it is searching on; the notice carries no
  // parameters.
  void makeNewSearch() {
    local->extension("make_new_search_res");
    host.step();
  }

  // Counts what reached the server, not what the popup tried: attempts made before the login leave
  // this at 0 and show only in the log.
  size_t sent(const std::string& command) const { return local->extensionRequests(command).size(); }
  size_t leaves() const { return local->requests("leave").size(); }

  // Named nodes of the popup (the cards hold the same names: paths tell them apart).
  template <typename T>
  T* node(const std::string& path) const {
    // Takes a dotted path below the popup. A bare name will do where it is unique; names found in
    // both cards need the card's name in front.
    return BaseLayer::getChildByPathName<T>(path, popup);
  }
  std::string textOf(const std::string& path) const {
    auto* text = node<eng::ui::Text>(path);
    // A missing node gives a text that names its path, so the comparison fails readably instead of
    // crashing.
    return text ? text->getString() : "<missing " + path + ">";
  }
  bool visible(const std::string& path) const {
    auto* found = node<eng::Node>(path);
    // A node that is not found counts as not visible. The layout test is what proves that the
    // names used here exist.
    return found && found->isVisible();
  }

  // The message of the message box on the running scene (the box pads it with line breaks),
  // "" when none shows.
  std::string boxMessage() const {
    // Only direct children of the running scene are searched: the box hangs there and not in the
    // popup, so it is still found after the popup has closed.
    for (eng::Node* child : engine()->getRunningScene()->getChildren()) {
      if (auto* box = dynamic_cast<GeneralMessageBox*>(child)) {
        auto* text = AppGlobal::getChildByNameRecursively<eng::ui::Text>("TextMessage", box);
        if (!text) return "<box without text>";
        std::string message = text->getString();
        while (!message.empty() && message.front() == '\n') message.erase(0, 1);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        return message;
      }
    }
    return "";
  }

  boost::shared_ptr<gs::LocalServer> local;
  // Null until open() or a test sets it, and then held with one retain of the test's own.
  JoinTableLayer* popup = nullptr;
};

// ---- the layout ---------------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, LayoutHoldsEveryNodeThePopupBinds) {
  ASSERT_NE(JoinTableLayer::newInstance(), nullptr);  // registers the reader
  // Nodes that appear in both cards are listed by full path. The flag is listed for the second
  // card only, as the tests look for a flag only on the opponent's card.
  EXPECT_EQ("", eng::test::checkLayoutHas(
                    JoinTableLayer::kLayoutFile,
                    {{"PanelMain", "Panel"},
                     {"ImageBG", "ImageView"},
                     {"btnLeave", "Button"},
                     {"btnReady", "Button"},
                     {"btnClose", "Button"},
                     {"PanelWaitOpponent", "Panel"},
                     {"TextMessage", "Text"},
                     {"TextGameType", "Text"},
                     {"TextGameBet", "Text"},
                     {"TextGameScore", "Text"},
                     {"LoadingImageView", "ImageView"},
                     {"ImageCountDown", "ImageView"},
                     {"ImageCountDown.TextCountDown", "Text"},
                     {"PanelAvatarProfile1", "Panel"},
                     {"PanelAvatarProfile1.TextCoin", "Text"},
                     {"PanelAvatarProfile1.TextName", "Text"},
                     {"PanelAvatarProfile1.TextLevel", "Text"},
                     {"PanelAvatarProfile1.ImageAvatar", "ImageView"},
                     {"PanelAvatarProfile2", "Panel"},
                     {"PanelAvatarProfile2.TextCoin", "Text"},
                     {"PanelAvatarProfile2.TextName", "Text"},
                     {"PanelAvatarProfile2.TextLevel", "Text"},
                     {"PanelAvatarProfile2.ImageAvatar", "ImageView"},
                     {"PanelAvatarProfile2.ImageFlag", "ImageView"},
                     {"btnStatisticsPlayer1", "Button"},
                     {"btnStatisticsPlayer2", "Button"}}));
}

// No login here: the card, the search state and the spinner must be right before any server has
// answered.
TEST_F(JoinTableLayerTest, BuiltPopupShowsOwnCardSearchesAndSpins) {
  // Has to exist before open(), since missing nodes and pictures are logged while the popup is
  // built.
  eng::test::LogCapture log;
  // Set before the popup is built so that the card has a known amount to show, with separators:
  // 1234567 becomes "1,234,567".
  global()->setUserCoins(1234567);
  UserController::addMainUserLevel(0.0f);
  open();
  EXPECT_TRUE(sentAnalytics(JoinTableLayer::kShowEvent));
  EXPECT_FALSE(log.contains("JoinTableLayer: the layout has no"));
  EXPECT_FALSE(log.contains("Image: ")) << "a picture the layout names is missing";
  EXPECT_EQ(textOf("PanelAvatarProfile1.TextCoin"), "1,234,567");
  EXPECT_EQ(textOf("PanelAvatarProfile1.TextName"), UserController::getMainUserDisplayName());
  EXPECT_EQ(textOf("PanelAvatarProfile1.TextLevel"),
            AppGlobal::stringf("%d", static_cast<int>(UserController::getMainUserLevel())));
  // The picture is drawn as a child of the ImageView, so a count of 1 means one picture, neither
  // missing nor stacked on another.
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile1.ImageAvatar")->getChildrenCount(), 1u);
  EXPECT_FALSE(visible("btnReady"));
  EXPECT_FALSE(visible("ImageCountDown"));
  EXPECT_FALSE(visible("PanelWaitOpponent"));
  EXPECT_TRUE(visible("LoadingImageView"));
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextLevel"), "");

  // Only a change of angle is checked, not its size or direction.
  const float before = node<eng::Node>("LoadingImageView")->getRotation();
  host.runFor(0.25);
  EXPECT_NE(node<eng::Node>("LoadingImageView")->getRotation(), before);
}

TEST_F(JoinTableLayerTest, OnePopupAtATime) {
  logIn();
  open();
  EXPECT_TRUE(JoinTableLayer::isShowing());
  EXPECT_EQ(JoinTableLayer::newInstance(), nullptr);
  EXPECT_EQ(sent("quick_join_req"), 1u);
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnClose"));
  // The closed popup object is still alive here through the test's retain, so isShowing() must
  // follow the closing and not the object's destruction.
  EXPECT_FALSE(JoinTableLayer::isShowing());
  JoinTableLayer* next = JoinTableLayer::newInstance();
  EXPECT_NE(next, nullptr);
}

// The request's variant, wager and points as shown, whatever variant number it carries.
TEST_F(JoinTableLayerTest, RequestShownWithItsVariantWagerAndPoints) {
  // Numbers 3 to 6 have names. 2 and 7, just outside on either side, show an empty type, and 7
  // comes after "Hollywood" so that a name left over from the previous case would be noticed.
  const struct {
    int mode;
    const char* type;
  } cases[] = {{3, "Classic"}, {4, "Straight"}, {5, "Oklahoma"}, {6, "Hollywood"}, {7, ""}, {2, ""}};
  // Built by hand instead of with open(), which would also add the popup to the scene and start a
  // search.
  JoinTableLayer* made = JoinTableLayer::newInstance();
  ASSERT_NE(made, nullptr);
  popup = made;
  popup->retain();
  for (const auto& c : cases) {
    popup->refreshUIWithGameDetail({c.mode, 12500, 250, 0, false, true});
    EXPECT_EQ(textOf("TextGameType"), c.type) << c.mode;
    EXPECT_EQ(textOf("TextGameBet"), "12,500");
    EXPECT_EQ(textOf("TextGameScore"), "250");
    // The number is kept as it was given even when it has no name to show.
    EXPECT_EQ(popup->getGameDetail().gameMode, c.mode);
    EXPECT_TRUE(popup->getGameDetail().isGameCustom);
  }
}

// ---- the request and its retries ----------------------------------------------------------------

TEST_F(JoinTableLayerTest, RetriesEverySecondUntilLoggedInThenEveryFifteen) {
  // The retry interval depends on whether a request could go out: one second while the client is
  // not logged in, fifteen once it is.
  eng::test::LogCapture log;
  open({GModeOklahoma, 700, 100, 0, false, false});
  // Not logged in: nothing goes out, the client starts connecting, and the request is kept.
  EXPECT_EQ(sent("quick_join_req"), 0u);
  // The client holds on to the request made before the login, variant included.
  EXPECT_EQ(server()->quickJoinDetail.gameMode, GModeOklahoma);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), 0);
  // Moves the checks halfway between retries. They fall due at 1, 2 and 3 seconds and are looked
  // at near 1.5, 2.5 and 3.5, so small timing differences do not matter.
  host.runFor(0.5);
  ASSERT_FALSE(local->requests("login").empty());
  for (int retry = 1; retry <= 3; ++retry) {
    host.runFor(1.0);
    EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), retry);
    EXPECT_EQ(sent("quick_join_req"), 0u);
  }
  EXPECT_FALSE(popup->hasRequestGoneOut());
  local->acceptLogin(kMyId);
  host.runFor(1.0);  // the next retry finds the client logged in
  ASSERT_EQ(sent("quick_join_req"), 1u);
  EXPECT_EQ(local->extensionRequests("quick_join_req")[0].params()->GetInt("gameMode"), GModeOklahoma);
  EXPECT_TRUE(popup->hasRequestGoneOut());
  // The request went out at about 4 seconds, so the next is due at about 19. This run ends near
  // 18.5 and the one after it near 19.5.
  host.runFor(14.0);
  EXPECT_EQ(sent("quick_join_req"), 1u);
  host.runFor(1.0);
  EXPECT_EQ(sent("quick_join_req"), 2u);
  host.runFor(15.0);
  EXPECT_EQ(sent("quick_join_req"), 3u);
  // Counts attempts, sent or not: the opening one, three before the login, and the three that
  // reached the server.
  EXPECT_EQ(popup->getQuickJoinCount(), 7);
}

TEST_F(JoinTableLayerTest, SecondQuickJoinOnTheSamePopupKeepsOneSearch) {
  logIn();
  open();
  // Sends at once like the first call, but has to replace the first call's retry instead of adding
  // a second one.
  popup->quickJoinTable(GameDetailOnline());
  EXPECT_EQ(sent("quick_join_req"), 2u);
  // With both retries alive there would be 4 requests after this run and 6 after the next, instead
  // of 3 and 4.
  host.runFor(15.5);
  EXPECT_EQ(sent("quick_join_req"), 3u);  // one retry, not one per call
  host.runFor(15.0);
  EXPECT_EQ(sent("quick_join_req"), 4u);
}

// While the client never gets logged in the popup retries a bounded number of times, then
// closes with its lost-connection box.
TEST_F(JoinTableLayerTest, RetriesWithoutLoginAreBounded) {
  eng::test::LogCapture log;
  open();
  // Stops half a second before the last allowed retry. With a limit of 10, for example, this would
  // be 9.5 seconds and nine retries.
  host.runFor(0.5 + JoinTableLayer::kMaxUnsentRetries - 1);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), JoinTableLayer::kMaxUnsentRetries - 1);
  EXPECT_EQ(boxMessage(), "");
  // The last allowed retry is logged and closes the popup within the same second.
  host.runFor(1.0);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), JoinTableLayer::kMaxUnsentRetries);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(boxMessage(), JoinTableLayer::kLostConnectionMessage);
  EXPECT_EQ(leaves(), 0u);  // nothing went out, so there is nothing to leave
  // Long enough for five more one-second retries, had closing not ended them.
  host.runFor(5.0);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), JoinTableLayer::kMaxUnsentRetries);
}

TEST_F(JoinTableLayerTest, SearchThatFindsNobodyStopsWithAMessage) {
  logIn();
  open();
  joinTableRoom();
  // Stops half a second short of the limit; the next run goes half a second past it.
  host.runFor(JoinTableLayer::kSearchTimeLimit - 0.5);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(leaves(), 0u);
  host.runFor(1.0);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(leaves(), 1u);
  EXPECT_EQ(boxMessage(), JoinTableLayer::kNoOpponentMessage);
  // Taken after closing, so the 30 seconds that follow, room for two retries, must add nothing.
  const size_t requests = sent("quick_join_req");
  host.runFor(30.0);
  EXPECT_EQ(sent("quick_join_req"), requests);
}

TEST_F(JoinTableLayerTest, SearchLimitCountsAfreshWhenTheServerSearchesAgain) {
  logIn();
  open();
  host.runFor(100.0);
  // An opponent suspends the limit, and the new search below has to begin it from zero.
  preStart();
  host.runFor(100.0);  // an opponent shows: no limit
  EXPECT_TRUE(popupShown());
  makeNewSearch();
  // Had the first 100 seconds of searching still counted, the popup would be closed well before
  // the end of this run.
  host.runFor(JoinTableLayer::kSearchTimeLimit - 1.0);
  EXPECT_TRUE(popupShown());
  host.runFor(2.0);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(boxMessage(), JoinTableLayer::kNoOpponentMessage);
}

TEST_F(JoinTableLayerTest, RematchIsAskedOnceMoreWhenNoOpponentComesIn15Seconds) {
  eng::test::LogCapture log;
  logIn();
  open(GameDetailOnline(), /*rematch=*/true);
  EXPECT_EQ(sent("play_game_again_req"), 1u);
  EXPECT_EQ(sent("quick_join_req"), 0u);
  // The second request is due at 15 seconds; this run stops at 14.5 and the next at 15.5.
  host.runFor(14.5);
  EXPECT_EQ(sent("play_game_again_req"), 1u);
  host.runFor(1.0);
  EXPECT_EQ(sent("play_game_again_req"), 2u);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryPlayAgainLog), 1);
  // Unlike a quick join, a rematch is not repeated every 15 seconds: four more intervals pass and
  // the total stays at 2.
  host.runFor(60.0);
  EXPECT_EQ(sent("play_game_again_req"), 2u);
  EXPECT_EQ(popup->getPlayAgainCount(), 2);
}

TEST_F(JoinTableLayerTest, RematchFoundWithin15SecondsIsAskedOnce) {
  eng::test::LogCapture log;
  logIn();
  open(GameDetailOnline(), /*rematch=*/true);
  host.runFor(5.0);
  preStart();
  // Runs to 25 seconds, well past the moment at which the second request would have gone out.
  host.runFor(20.0);
  EXPECT_EQ(sent("play_game_again_req"), 1u);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryPlayAgainLog), 0);
}

// ---- the opponent -------------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, OpponentCardReplacesTheSearch) {
  eng::test::LogCapture log;
  logIn();
  // Requested with a wager of 500 and 100 points, against the table's 800 and 150, so the checks
  // below show which side each text came from.
  open({GModeStraight, 500, 100, 0, false, false});
  // Two ticks of the search text have passed by now, hence the two dots.
  host.runFor(2.5);
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "searching..");
  preStart();
  EXPECT_TRUE(popup->isOpponentFound());
  auto* name = node<eng::ui::Text>("PanelAvatarProfile2.TextName");
  EXPECT_EQ(name->getString(), "Mira");
  EXPECT_EQ(name->getTextHorizontalAlignment(), eng::TextHAlignment::CENTER);
  // The amount arrives as a double, 1234.0, and shows without decimals.
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextCoin"), "1,234");
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextLevel"), "7");
  EXPECT_EQ(textOf("TextMessage"), JoinTableLayer::kFoundMessage);
  EXPECT_FALSE(visible("LoadingImageView"));
  EXPECT_TRUE(visible("ImageCountDown"));
  EXPECT_TRUE(visible("btnReady"));
  EXPECT_EQ(textOf("ImageCountDown.TextCountDown"), "10");
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageFlag")->getFileName(),
            "UI/CommonUI/flag/US.png");
  // The opponent's built-in avatar is drawn at once.
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageAvatar")->getChildrenCount(), 1u);
  // The table's wager and points are shown; the variant stays the request's.
  EXPECT_EQ(textOf("TextGameBet"), "800");
  EXPECT_EQ(textOf("TextGameScore"), "150");
  // The pre-start notice names no variant, so the request is the only source for it.
  EXPECT_EQ(textOf("TextGameType"), "Straight");
  // More than a display matter: the match built at the game start takes its bet and win points
  // from here.
  EXPECT_EQ(popup->getGameDetail().gameBet, 800);
  EXPECT_EQ(popup->getGameDetail().gamePoints, 150);
  // The dots stop, and the retry that comes due ends the chain.
  host.runFor(30.0);
  EXPECT_EQ(sent("quick_join_req"), 1u);
  EXPECT_EQ(log.count(JoinTableLayer::kRetryQuickJoinLog), 0);
  EXPECT_EQ(name->getString(), "Mira");
  // The server searching again later does not restart it either: the server searches on.
  makeNewSearch();
  host.runFor(40.0);
  EXPECT_EQ(sent("quick_join_req"), 1u);
}

// The countdown in whole seconds: shown at once, one less at each tick, Leave and Close
// locked from the tick that shows 2, stopped at 0.
TEST_F(JoinTableLayerTest, CountdownLocksLeaveAndCloseAtTheEnd) {
  // Locking happens at a tick, never on the first display: 2500 shows "2" at once but locks only
  // at tick 1, which shows "1". 10000 shows 10 minus the tick and so locks at tick 8. 999 and
  // -4000 begin at 0, so nothing counts down and nothing locks.
  const struct {
    int32_t millis;
    std::vector<const char*> shown;  // at once, then after each tick
    int lockedFromTick;              // -1: never
  } cases[] = {
      {10000, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "0"}, 8},
      {2500, {"2", "1", "0", "0"}, 1},
      {3000, {"3", "2", "1", "0"}, 1},
      {999, {"0", "0", "0"}, -1},
      {-4000, {"0", "0"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millis);
    logIn();
    open();
    host.runFor(0.5);
    Opponent o;
    o.countDownMillis = c.millis;
    preStart(o);
    auto* leave = node<eng::ui::Button>("btnLeave");
    auto* close = node<eng::ui::Button>("btnClose");
    for (size_t tick = 0; tick < c.shown.size(); ++tick) {
      // Tick 0 reads what the notice itself put on the card, before any second has passed.
      if (tick > 0) host.runFor(1.0);
      EXPECT_EQ(textOf("ImageCountDown.TextCountDown"), c.shown[tick]) << "tick " << tick;
      // The first condition keeps -1 from meaning "locked from the start", since every tick is
      // greater than -1.
      const bool locked = c.lockedFromTick >= 0 && static_cast<int>(tick) >= c.lockedFromTick;
      EXPECT_EQ(leave->isEnabled(), !locked) << "tick " << tick;
      EXPECT_EQ(close->isEnabled(), !locked) << "tick " << tick;
      // A locked button is darkened as well as disabled: 125 against the full 255.
      EXPECT_EQ(leave->getColor().r, locked ? 125 : 255) << "tick " << tick;
    }
    // The popup must be gone before the next case, as newInstance() gives null while one is
    // showing. The client is deleted too, so that each case logs in with a new one.
    popup->removeFromParent();
    popup->release();
    popup = nullptr;
    delete BaseGameServer::peekInstance();
    host.step();
  }
}

TEST_F(JoinTableLayerTest, LeaveAndCloseUnlockWhenNoStartComesAfterTheCountdown) {
  logIn();
  open();
  joinTableRoom();
  host.runFor(0.5);
  Opponent o;
  o.countDownMillis = 3000;
  preStart(o);
  // 3000 ms gives "3" at once, then "2", "1" and "0" over these three seconds; the lock came with
  // the "2".
  host.runFor(3.0);  // shows 0, locked
  auto* leave = node<eng::ui::Button>("btnLeave");
  ASSERT_FALSE(leave->isEnabled());
  // A tap on a disabled button reports false, and no leave may go out for it.
  EXPECT_FALSE(ui.tap("JoinTableLayer.PanelMain.btnLeave"));
  EXPECT_EQ(leaves(), 0u);
  // The grace period counts from the moment 0 is shown. This stops one second short of it, and the
  // next second must unlock both buttons.
  host.runFor(JoinTableLayer::kStartGraceSeconds - 1);
  EXPECT_FALSE(leave->isEnabled());
  host.runFor(1.0);
  EXPECT_TRUE(leave->isEnabled());
  EXPECT_TRUE(node<eng::ui::Button>("btnClose")->isEnabled());
  EXPECT_EQ(leave->getColor().r, 255);
  EXPECT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnLeave"));
  EXPECT_EQ(leaves(), 1u);
  EXPECT_FALSE(popupShown());
}

TEST_F(JoinTableLayerTest, ReadySendsTheConfirmationOnce) {
  logIn();
  open();
  preStart();
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  EXPECT_EQ(sent("confirm_ready_req"), 1u);
  EXPECT_FALSE(visible("btnReady"));
  EXPECT_TRUE(visible("PanelWaitOpponent"));
  // Hidden now; a second action by any way sends nothing more.
  EXPECT_FALSE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  // These calls go past the hidden button, so it must be the popup's own record of a Ready already
  // taken that stops a second confirmation.
  popup->onClick(node<eng::ui::Button>("btnReady"));
  popup->doReady();
  EXPECT_EQ(sent("confirm_ready_req"), 1u);
  // The confirmation carries no parameters; the server has to know the player and table from the
  // connection.
  EXPECT_TRUE(local->extensionRequests("confirm_ready_req")[0].params()->GetKeys().empty());
}

TEST_F(JoinTableLayerTest, RepeatedPreStartForTheSameOpponentRefreshesInPlace) {
  logIn();
  open();
  host.runFor(0.5);
  preStart();
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  // Brings the countdown from 10 to 7, the value that must survive the repeated notice below.
  host.runFor(3.0);
  auto* avatar = node<eng::ui::ImageView>("PanelAvatarProfile2.ImageAvatar");
  ASSERT_EQ(avatar->getChildrenCount(), 1u);
  // Held, so that a replacement could not take its address.
  eng::Ptr<eng::Node> drawn(avatar->getChildren().at(0));

  // Keeps the default id and avatar, which makes this the same opponent, while the other fields
  // change so that the refresh can be seen.
  Opponent again;
  again.displayname = "Mira B.";
  again.chip = 2000.0;
  again.level = 8.5;
  again.country = "SE";
  // The full ten seconds again: a countdown that restarted would show "10" below instead of "7".
  again.countDownMillis = 10000;
  again.gameBet = 900;
  preStart(again);
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "Mira B.");
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextCoin"), "2,000");
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextLevel"), "8");
  EXPECT_EQ(textOf("TextGameBet"), "900");
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageFlag")->getFileName(),
            "UI/CommonUI/flag/SE.png");
  // Ready stays taken, the countdown runs on, the picture stays.
  EXPECT_FALSE(visible("btnReady"));
  EXPECT_TRUE(visible("PanelWaitOpponent"));
  EXPECT_EQ(textOf("ImageCountDown.TextCountDown"), "7");
  ASSERT_EQ(avatar->getChildrenCount(), 1u);
  // The same node as before, so the picture was left in place and not drawn anew.
  EXPECT_EQ(avatar->getChildren().at(0), drawn.get());
  EXPECT_EQ(sent("confirm_ready_req"), 1u);

  // Another opponent: a fresh card with its own Ready and countdown.
  Opponent other;
  // The changed id alone makes this a new opponent, which brings back Ready and restarts the
  // countdown at the new value.
  other.uID = kOpponentId + 1;
  other.displayname = "Ola";
  other.countDownMillis = 6000;
  other.avatar = "5";
  preStart(other);
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "Ola");
  EXPECT_TRUE(visible("btnReady"));
  EXPECT_FALSE(visible("PanelWaitOpponent"));
  EXPECT_EQ(textOf("ImageCountDown.TextCountDown"), "6");
  ASSERT_EQ(avatar->getChildrenCount(), 1u);
  EXPECT_NE(avatar->getChildren().at(0), drawn.get());
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  // The second confirmation goes out because a new opponent clears the record of the first Ready.
  EXPECT_EQ(sent("confirm_ready_req"), 2u);
}

TEST_F(JoinTableLayerTest, SearchAgainClearsTheCardAndUnlocksLeave) {
  logIn();
  open();
  host.runFor(1.5);  // one tick of dots: "searching."
  Opponent o;
  // Shows "2" at once without locking; the tick in the next second shows "1" and locks, so there
  // is a lock for the new search to undo.
  o.countDownMillis = 2000;
  preStart(o);
  host.runFor(1.0);
  ASSERT_FALSE(node<eng::ui::Button>("btnLeave")->isEnabled());
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  makeNewSearch();
  EXPECT_FALSE(popup->isOpponentFound());
  EXPECT_TRUE(node<eng::ui::Button>("btnLeave")->isEnabled());
  EXPECT_EQ(node<eng::ui::Button>("btnLeave")->getColor().r, 255);
  EXPECT_TRUE(node<eng::ui::Button>("btnClose")->isEnabled());
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextCoin"), "0");
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextLevel"), "");
  // One dot, the state the text had when the opponent came, and not a fresh start without dots.
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "searching.");
  EXPECT_EQ(textOf("TextMessage"), JoinTableLayer::kSearchingMessage);
  EXPECT_TRUE(visible("LoadingImageView"));
  EXPECT_FALSE(visible("ImageCountDown"));
  EXPECT_FALSE(visible("btnReady"));
  EXPECT_FALSE(visible("PanelWaitOpponent"));
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageAvatar")->getChildrenCount(), 0u);
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageFlag")->getFileName(),
            JoinTableLayer::kNeutralFlag);
  // -1 stands for no countdown, as opposed to 0, which is one that has run out.
  EXPECT_EQ(JoinTableLayer::getStartCountDown(), -1);
  // The dots carry on from where the first search left them.
  host.runFor(1.0);
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "searching..");
  // The opponent found next can be confirmed.
  preStart();
  // The id is the same as before the new search, yet Ready is offered again: searching again
  // forgets the previous opponent.
  ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
  EXPECT_EQ(sent("confirm_ready_req"), 2u);
}

// ---- the game start -----------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, StartGameBuildsTheOnlineMatchAndStartsTheTable) {
  // Only the dealer's id differs between the cases, so the last check on the match shows that it
  // is compared with the player's own id.
  const struct {
    int32_t dealer;
    bool playerDeals;
  } cases[] = {{kMyId, true}, {kOpponentId, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dealer);
    logIn();
    open({GModeHollywood, 500, 100, 0, false, false});
    preStart();
    ASSERT_TRUE(ui.tap("JoinTableLayer.PanelMain.btnReady"));
    startGame(c.dealer);
    // The loading box over the popup; the table comes after the sequence's wait.
    EXPECT_TRUE(popupShown());
    const size_t requests = sent("quick_join_req");
    // Long enough for the sequence's wait to end and the table's scene to replace this one.
    host.runFor(0.8);
    eng::Scene* running = engine()->getRunningScene();
    ASSERT_NE(running, scene);
    // The table is a child of the running scene and not the scene itself, hence the search among
    // its children.
    std::vector<GamePlayScene*> tables = childrenOf<GamePlayScene>(running);
    ASSERT_EQ(tables.size(), 1u);
    const GameDetail* detail = tables[0]->getGameDetail();
    ASSERT_NE(detail, nullptr);
    // The match draws on two sources: the variant comes from the request, the bet and win points
    // from the table the server announced.
    EXPECT_EQ(detail->gameMode, GModeHollywood);
    EXPECT_EQ(detail->minimumBet, 800);
    EXPECT_EQ(detail->winPoint, 150);
    EXPECT_TRUE(detail->isOnline);
    EXPECT_EQ(detail->getPlayerDealer(), c.playerDeals);
    // The popup went with the old scene and does nothing more.
    EXPECT_FALSE(popupShown());
    // Longer than the 15 seconds between requests, so a retry that outlived the popup would show
    // up here.
    host.runFor(20.0);
    EXPECT_EQ(sent("quick_join_req"), requests);

    popup->release();
    popup = nullptr;
    delete BaseGameServer::peekInstance();
    // The old scene was replaced and its pump went with it. The next case needs a running scene of
    // its own with the pump scheduled on it, or no server event would arrive.
    scene = eng::Scene::create();
    engine()->replaceScene(scene);
    scene->schedule([](float) { BaseGameServer::getInstance()->updateEvent(); }, "pump");
    host.step();
  }
}

TEST_F(JoinTableLayerTest, NoticesWithoutATableDoNothing) {
  open();
  // The events are raised by hand with no server message behind them, so the handlers find no
  // table to read and must leave the search as it is.
  raiseCustomEvent(CustomEventName::kPreStartRes);
  raiseCustomEvent(CustomEventName::kStartGameRes);
  host.runFor(1.0);
  EXPECT_FALSE(popup->isOpponentFound());
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(engine()->getRunningScene(), scene);
  // One second of searching gives one dot, which shows that the search text kept running through
  // both notices.
  EXPECT_EQ(textOf("PanelAvatarProfile2.TextName"), "searching.");
}

// ---- closing ------------------------------------------------------------------------------------

// Close leaves the server's table, or its search when no table's room was joined yet, once a
// request has gone out; Leave always does; either acts once however often it is tapped.
TEST_F(JoinTableLayerTest, CloseAndLeave) {
  const struct {
    const char* button;
    bool requestOut;
    bool roomJoined;
    size_t leaves;
  } cases[] = {{"btnClose", false, true, 0}, {"btnClose", true, true, 1},
               {"btnClose", true, false, 1}, {"btnLeave", false, true, 1},
               {"btnLeave", true, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.requestOut ? " after a request" : " before one") +
                 (c.roomJoined ? " in a room" : " in no room"));
    // Either way the client ends up logged in before the tap; only the popup opened after the
    // login has sent its request.
    if (c.requestOut) logIn();
    open();
    if (!c.requestOut) logIn();
    if (c.roomJoined) joinTableRoom();
    // Drops the login and any request sent so far, so the counts below begin at the tap.
    local->clearRequests();
    // Guards the setup: a retry that fired during logIn() or joinTableRoom() would send the
    // request and turn this into a different case.
    EXPECT_EQ(popup->hasRequestGoneOut(), c.requestOut);
    // Looked up before the tap. The pointer stays usable after closing because the retained popup
    // still holds its children.
    eng::ui::Button* button = node<eng::ui::Button>(c.button);
    ASSERT_TRUE(ui.tap(std::string("JoinTableLayer.PanelMain.") + c.button));
    // Repeats the action through the click handler and through onDone(), neither of which may send
    // a second leave.
    popup->onClick(button);
    popup->onDone();
    EXPECT_EQ(leaves(), c.leaves);
    if (c.leaves > 0) {
      // The room's id when there is one; without, the server takes it as leaving the search.
      const auto leave = local->requests("leave").front().frame;
      // The lookup yields a value only if the key is in the message, so this checks for the id's
      // presence and not which room it names.
      EXPECT_EQ(static_cast<bool>(leave->GetInt(gs::proto::key::kRoomId)), c.roomJoined);
    }
    EXPECT_FALSE(popupShown());
    const size_t requests = local->requests().size();
    // Covers both retry intervals, the one-second one before a request has gone out and the
    // 15-second one after.
    host.runFor(20.0);
    EXPECT_EQ(local->requests().size(), requests) << "a retry after closing";

    popup->release();
    popup = nullptr;
    delete BaseGameServer::peekInstance();
    host.step();
  }
}

TEST_F(JoinTableLayerTest, LostConnectionsWhileSearchingAndWithAnOpponent) {
  open();
  // While searching, two losses are put up with and the third closes the popup. They are raised as
  // bare events, so the count does not depend on how quickly the client reconnects.
  raiseCustomEvent(CustomEventName::kSfsConnectionLost);
  raiseCustomEvent(CustomEventName::kSfsConnectionLost);
  host.step();
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(boxMessage(), "");
  raiseCustomEvent(CustomEventName::kSfsConnectionLost);
  host.step();
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(boxMessage(), JoinTableLayer::kLostConnectionMessage);
}

TEST_F(JoinTableLayerTest, LostConnectionWithAnOpponentClosesAtOnce) {
  logIn();
  open();
  preStart();
  // A real drop this time, travelling through the client to the popup. With an opponent on the
  // card there is no second chance: the first loss closes it.
  local->dropConnection();
  host.runFor(0.5);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(boxMessage(), JoinTableLayer::kLostConnectionMessage);
}

TEST_F(JoinTableLayerTest, KickClosesWithoutABoxOfItsOwn) {
  open();
  // A kick has an event of its own. A single one closes the popup, even while searching, and the
  // popup shows no message for it.
  raiseCustomEvent(CustomEventName::kSfsConnectionLostByKick);
  host.step();
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(boxMessage(), "");
}

// ---- statistics -----------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, StatisticsButtons) {
  logIn();
  open();
  // Called through the handler, so the popup itself has to refuse while there is no opponent to
  // show.
  popup->onClick(node<eng::ui::Button>("btnStatisticsPlayer2"));
  EXPECT_TRUE(childrenOf<StatsLayer>(popup).empty()) << "no opponent yet";
  popup->onClick(node<eng::ui::Button>("btnStatisticsPlayer1"));
  // The second click must not stack another page on the first.
  popup->onClick(node<eng::ui::Button>("btnStatisticsPlayer1"));
  std::vector<StatsLayer*> pages = childrenOf<StatsLayer>(popup);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0]->isShowingOpponent());
  // Takes the player's own page away, so that the count below can only find the opponent's.
  pages[0]->removeFromParent();

  preStart();
  popup->onClick(node<eng::ui::Button>("btnStatisticsPlayer2"));
  popup->onClick(node<eng::ui::Button>("btnStatisticsPlayer2"));
  pages = childrenOf<StatsLayer>(popup);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0]->isShowingOpponent());
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, FlagPictureOnlyForALetterCodeWithAFlag) {
  // A code must be exactly two letters, in either case, and must have a picture: "se" becomes
  // SE.png, while "ZZ" passes the letter check but has no file. Everything else gets the neutral
  // flag, including codes with a path or a line break in them.
  const struct {
    const char* country;
    const char* picture;
  } cases[] = {
      {"US", "UI/CommonUI/flag/US.png"}, {"se", "UI/CommonUI/flag/SE.png"},
      {"ZZ", JoinTableLayer::kNeutralFlag},  // letters, but no flag picture
      {"GBR", JoinTableLayer::kNeutralFlag}, {"U", JoinTableLayer::kNeutralFlag},
      {"USAX", JoinTableLayer::kNeutralFlag}, {"", JoinTableLayer::kNeutralFlag},
      {"U1", JoinTableLayer::kNeutralFlag},  {"../US", JoinTableLayer::kNeutralFlag},
      {"U/", JoinTableLayer::kNeutralFlag},  {"US\n", JoinTableLayer::kNeutralFlag},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinTableLayer::flagPictureFor(c.country), c.picture) << c.country;
  }
  // On the card too.
  logIn();
  open();
  Opponent o;
  // Would lead to an existing picture if it were pasted into the file name; the card has to apply
  // the same rule as the function above.
  o.country = "../../res/UI/CommonUI/flag/US";
  preStart(o);
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageFlag")->getFileName(),
            JoinTableLayer::kNeutralFlag);
}

TEST_F(JoinTableLayerTest, OpponentPictureOnlyOverHttpsFromThePictureHost) {
  const std::string onHost = std::string(kPictureHost) + "/4711/picture?type=large";
  // Scheme and host are compared without regard to case, but the address is returned as written.
  // The host must match as a whole and be followed by a path, so a longer host name, an "@" after
  // the host, a missing path or a space each lead to the default avatar.
  const struct {
    std::string avatar;
    std::string loaded;
  } cases[] = {
      {onHost, onHost},
      {"HTTPS://Pictures.TEST/4711/picture", "HTTPS://Pictures.TEST/4711/picture"},
      {"http://pictures.test/4711/picture", UserController::kDefaultAvatar},
      {"https://elsewhere.test/4711/picture", UserController::kDefaultAvatar},
      {"https://pictures.test.elsewhere.test/x", UserController::kDefaultAvatar},
      {"https://pictures.test@elsewhere.test/x", UserController::kDefaultAvatar},
      {"https://pictures.test", UserController::kDefaultAvatar},
      {"https://pictures.test/a b", UserController::kDefaultAvatar},
      {"7", "7"},  // a built-in number goes to the loader as it is
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinTableLayer::opponentAvatarToLoad(c.avatar), c.loaded) << c.avatar;
  }
  // A picture host that is not https fetches nothing.
  GeneralFunction::settings().profilePictureHost = "http://pictures.test";
  // The address and the configured host agree here; it is the missing https alone that rules the
  // picture out.
  EXPECT_EQ(JoinTableLayer::opponentAvatarToLoad("http://pictures.test/4711/picture"),
            UserController::kDefaultAvatar);
  // Restored before the card is tried, as the last part expects a picture from this host to be
  // fetched.
  GeneralFunction::settings().profilePictureHost = kPictureHost;

  // On the card: a picture elsewhere is never requested and the default avatar shows.
  logIn();
  open();
  // Drops requests made while the popup was being built, so the record holds only what came after.
  eng::HttpClient::getInstance()->clearSentRequests();
  Opponent o;
  o.avatar = "https://elsewhere.test/4711/picture";
  preStart(o);
  host.runFor(0.5);
  for (const auto& request : eng::HttpClient::getInstance()->getSentRequests()) {
    EXPECT_EQ(request.url.find("elsewhere"), std::string::npos) << request.url;
  }
  // One child even though nothing was fetched: the default avatar has been drawn.
  EXPECT_EQ(node<eng::ui::ImageView>("PanelAvatarProfile2.ImageAvatar")->getChildrenCount(), 1u);
  // One on the picture host is fetched.
  makeNewSearch();
  o.uID = kOpponentId + 1;
  o.avatar = onHost;
  preStart(o);
  host.runFor(0.5);
  bool fetched = false;
  for (const auto& request : eng::HttpClient::getInstance()->getSentRequests()) {
    // Other requests may be in the record as well, so one exact match anywhere in it is enough.
    fetched = fetched || request.url == onHost;
  }
  EXPECT_TRUE(fetched);
}

// ---- layout on the screen -------------------------------------------------------------------------

TEST_F(JoinTableLayerTest, PanelFitsTheScreenInBothOrientations) {
  open();
  auto* panel = node<eng::ui::Panel>("PanelMain");
  setFrame(1136, 640);
  // Changing the frame does not lay the popup out by itself in this test, so the handler is called
  // directly.
  popup->orientationDidChange(nullptr);
  EXPECT_FLOAT_EQ(panel->getScale(), popup->getLayoutScale());
  // A very narrow portrait screen, where the panel's width and not its height sets the limit. The
  // half unit in the checks below allows for rounding.
  setFrame(400, 1136);
  popup->orientationDidChange(nullptr);
  EXPECT_LE(BaseLayer::getSizeInRealWorld(panel).width, popup->getVisibleSize().width + 0.5f);
  auto* backdrop = node<eng::ui::ImageView>("ImageBG");
  // The opposite demand to the panel's: the backdrop has to cover the whole visible area, so its
  // size is checked from below.
  EXPECT_GE(backdrop->getContentSize().width, popup->getVisibleSize().width - 0.5f);
  EXPECT_GE(backdrop->getContentSize().height, popup->getVisibleSize().height - 0.5f);
}

}  // namespace
