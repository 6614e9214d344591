/*
 * Runs the matchmaking popup from the first request until an online match starts or the search
 * ends. Requests go out through BaseGameServer and its answers come back as custom events, while a
 * one-second tick and tagged actions handle the countdown, the retry and the time limit. The flag
 * opponentFound ends the retries, exitLocked blocks leaving, and started or closing makes late
 * events do nothing. The search values and the pointer to the shown popup are static, so
 * successive popups share them and loadControl resets the search values. A game start hands over
 * to GameModeLayer.
 */
#include "online/JoinTableLayer.h"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/ClipNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "rules/GameDetail.h"
#include "screens/GameModeLayer.h"
#include "screens/StatsLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

// The names must match the layout: loadControl looks up Close, Ready and Leave by them, and
// onClick recognises a tapped button by its name alone.
constexpr const char* kBtnClose = "btnClose";
constexpr const char* kBtnReady = "btnReady";
constexpr const char* kBtnLeave = "btnLeave";
constexpr const char* kBtnStatisticsPlayer1 = "btnStatisticsPlayer1";
constexpr const char* kBtnStatisticsPlayer2 = "btnStatisticsPlayer2";
// tick() picks from these with % 3, so the number of texts and that divisor have to change
// together.
const char* const kSearchingDots[] = {"searching.", "searching..", "searching..."};
// Action tags on the popup.
constexpr int kTickTag = 4101;
constexpr int kRetryTag = 4102;
constexpr int kSearchLimitTag = 4103;
const eng::Color3B kLockedTint(125, 125, 125);
const eng::Color3B kUnlockedTint(255, 255, 255);

// A missing control is logged and comes back as null. The popup goes on without it, which is why
// the later code checks controls for null or uses the helpers below.
template <typename T>
T* required(const char* name, eng::Node* root) {
  T* found = BaseLayer::getChildByNameRecursively<T>(name, root);
  if (!found) eng::log("KorvaneLog: JoinTableLayer: the layout has no \"%s\"", name);
  return found;
}

void setTextOf(eng::ui::Text* text, const std::string& value) {
  if (text) text->setString(value);
}

void showNode(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// Takes the circle drawn into an avatar view away (if it is still there) and forgets it.
void removeDrawnAvatar(eng::ui::ImageView* image, eng::Ptr<eng::Node>& drawn) {
  if (image && drawn && drawn->getParent() == image) image->removeChild(drawn);
  drawn = nullptr;
}

}  // namespace

bool JoinTableLayer::isRegistReaderObject = false;
bool JoinTableLayer::isSearching = true;
int JoinTableLayer::searchDotCounter = 0;
// -1 means no countdown. tick() counts down only from 1 upward, so it leaves both 0 and -1 as they
// are.
int JoinTableLayer::startCountDown = -1;
JoinTableLayer* JoinTableLayer::shownPopup = nullptr;

JoinTableLayer::~JoinTableLayer() {
  // Compared with this, since a newer popup may already have put itself there while the old one
  // waited to be destroyed.
  if (shownPopup == this) shownPopup = nullptr;
}

// A popup that is closing but not yet destroyed does not count, so a new one can be opened in the
// same frame.
bool JoinTableLayer::isShowing() { return shownPopup && !shownPopup->closing; }

void JoinTableLayer::onEnter() {
  BaseLayer::onEnter();
  shownPopup = this;
}

void JoinTableLayer::onExit() {
  if (shownPopup == this) shownPopup = nullptr;
  BaseLayer::onExit();
}

// Returns null when a popup is already showing or the screen cannot be created, so callers have to
// check. Without a timeline the popup still appears, only without its animation.
JoinTableLayer* JoinTableLayer::newInstance() {
  if (isShowing()) {
    eng::log("KorvaneLog: a matchmaking popup is showing: no second one is opened");
    return nullptr;
  }
  JoinTableLayer* popup = newScreen<JoinTableLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
  if (!popup) return nullptr;
  popup->screenTimeline = eng::ui::LayoutLoader::getInstance()->createTimeline(kLayoutFile);
  if (popup->screenTimeline) {
    popup->runAction(popup->screenTimeline);
    popup->screenTimeline->play(kSpinAnimation, true);
  }
  return popup;
}

bool JoinTableLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kShowEvent, GeneralFunction::kScreenTracked);
  return true;
}

// ---- binding ------------------------------------------------------------------------------------

void JoinTableLayer::loadControl() {
  panelMain = required<eng::ui::Panel>("PanelMain", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  btnLeave = required<eng::ui::Button>(kBtnLeave, this);
  btnReady = required<eng::ui::Button>(kBtnReady, this);
  btnClose = getChildByNameRecursively<eng::ui::Button>(kBtnClose, this);
  panelWaitOpponent = required<eng::ui::Panel>("PanelWaitOpponent", this);
  textMessage = required<eng::ui::Text>("TextMessage", this);
  loadingImageView = required<eng::ui::ImageView>("LoadingImageView", this);
  imageCountDown = required<eng::ui::ImageView>("ImageCountDown", this);
  textCountDown = required<eng::ui::Text>("TextCountDown", imageCountDown);
  panelAvatarProfile1 = required<eng::ui::Panel>("PanelAvatarProfile1", this);
  // Both profile panels use the same child names, so each search starts at its own panel; from the
  // popup itself the two sides could not be told apart.
  textCoin1 = required<eng::ui::Text>("TextCoin", panelAvatarProfile1);
  textName1 = required<eng::ui::Text>("TextName", panelAvatarProfile1);
  textLevel1 = required<eng::ui::Text>("TextLevel", panelAvatarProfile1);
  imageAvatar1 = required<eng::ui::ImageView>("ImageAvatar", panelAvatarProfile1);
  panelAvatarProfile2 = required<eng::ui::Panel>("PanelAvatarProfile2", this);
  textCoin2 = required<eng::ui::Text>("TextCoin", panelAvatarProfile2);
  textName2 = required<eng::ui::Text>("TextName", panelAvatarProfile2);
  textLevel2 = required<eng::ui::Text>("TextLevel", panelAvatarProfile2);
  imageAvatar2 = required<eng::ui::ImageView>("ImageAvatar", panelAvatarProfile2);
  imageFlag = getChildByNameRecursively<eng::ui::ImageView>("ImageFlag", panelAvatarProfile2);

  showNode(btnReady, false);
  showNode(imageCountDown, false);
  showNode(panelWaitOpponent, false);
  setTextOf(textLevel2, "");

  addCustomEventListener(CustomEventName::kAvatarMainUser, [this] {
    if (!closing) drawAvatar(imageAvatar1, UserController::getMainUserAvatarSprite(), &drawnAvatar1);
  });
  drawAvatar(imageAvatar1, UserController::getMainUserAvatarSprite(), &drawnAvatar1);
  // The picture arrives some time after its download starts. If the opponent has gone by then,
  // opponentFound is false and the late picture is not drawn.
  addCustomEventListener(CustomEventName::kAvatarOpponentUser, [this] {
    if (opponentFound && !closing) {
      drawAvatar(imageAvatar2, UserController::getOpponentAvatarSprite(), &drawnAvatar2);
    }
  });

  setTextOf(textCoin1, AppGlobal::FormatWithCommas(UserController::getMainUserCoins()));
  setTextOf(textName1, UserController::getMainUserDisplayName());
  setTextOf(textLevel1,
            AppGlobal::stringf("%d", AppGlobal::wholeLevel(UserController::getMainUserLevel())));

  isSearching = true;
  searchDotCounter = 0;
  startCountDown = -1;

  eng::Action* ticking = eng::RepeatForever::create(eng::Sequence::create(
      eng::Delay::create(1.0f), eng::CallbackAction::create([this] { tick(); })));
  ticking->setTag(kTickTag);
  runAction(ticking);

  addCustomEventListener(CustomEventName::kPreStartRes, [this] { onPreStart(); });
  addCustomEventListener(CustomEventName::kMakeNewSearchRes, [this] { onMakeNewSearch(); });
  addCustomEventListener(CustomEventName::kStartGameRes, [this] { onStartGame(); });
  addCustomEventListener(CustomEventName::kSfsConnectionLost, [this] { onConnectionLost(); });
  addCustomEventListener(CustomEventName::kSfsConnectionLostByKick, [this] { onKicked(); });

  orientationDidChange(nullptr);
}

void JoinTableLayer::drawAvatar(eng::ui::ImageView* image, eng::Sprite* sprite,
                                eng::Ptr<eng::Node>* drawn) {
  if (!image) return;
  // A new picture replaces the circle drawn before, so repeated notices do not pile up.
  removeDrawnAvatar(image, *drawn);
  // The radius is half the view's width, so a view 90 wide gets a radius of 45. If no circle can
  // be made the view stays empty, as the old one is already gone.
  eng::Node* circle =
      GeneralFunction::createCircleSprite(image->getContentSize().width / 2.0f, "", sprite);
  if (!circle) return;
  image->addChild(circle);
  *drawn = circle;
}

// ---- the request --------------------------------------------------------------------------------

void JoinTableLayer::refreshUIWithGameDetail(const GameDetailOnline& detail) {
  // detail may be the member itself, as in the call from onPreStart, which makes this a plain
  // self-assignment. A mode outside the four cases below shows an empty label.
  gameDetailOnline = detail;
  if (auto* type = getChildByNameRecursively<eng::ui::Text>("TextGameType", this)) {
    const char* name = "";
    switch (detail.gameMode) {
      case GModeClassic: name = "Classic"; break;
      case GModeStraight: name = "Straight"; break;
      case GModeOklahoma: name = "Oklahoma"; break;
      case GModeHollywood: name = "Hollywood"; break;
      default: break;
    }
    type->setString(name);
  }
  if (auto* bet = getChildByNameRecursively<eng::ui::Text>("TextGameBet", this)) {
    bet->setString(AppGlobal::FormatWithCommas(detail.gameBet));
  }
  if (auto* score = getChildByNameRecursively<eng::ui::Text>("TextGameScore", this)) {
    score->setString(AppGlobal::stringf("%d", detail.gamePoints));
  }
}

// One link of the search chain: it sends, then schedules retryQuickJoin, which calls it again. The
// chain ends when an opponent is found, the popup closes or starts a match, or too many attempts
// in a row stay unsent.
void JoinTableLayer::quickJoinTable(const GameDetailOnline& detail) {
  if (closing || started) return;
  ++quickJoinCount;
  const bool sent = BaseGameServer::getInstance()->quickJoinTable(detail);
  // A sent request resets the failure count, so only failures in a row add up. The false passed on
  // keeps a time limit that is already running, so retries do not extend the search.
  if (sent) {
    requestSent = true;
    unsentAttempts = 0;
    armSearchTimeLimit(false);
  } else if (++unsentAttempts > kMaxUnsentRetries) {
    // As many failures in a row as kMaxUnsentRetries are retried; the one after them ends here,
    // and the return keeps another retry from being scheduled.
    eng::log("KorvaneLog: the quick join could not go out %d times: the search gives up",
             unsentAttempts);
    closeWithBox(kLostConnectionMessage);
    return;
  }
  // One search at a time: this retry replaces any pending one.
  stopAllActionsByTag(kRetryTag);
  const GameDetailOnline request = detail;
  eng::Action* retry = eng::Sequence::create(
      eng::Delay::create(sent ? kRetrySentDelay : kRetryUnsentDelay),
      eng::CallbackAction::create([this, request] { retryQuickJoin(request); }));
  retry->setTag(kRetryTag);
  runAction(retry);
}

void JoinTableLayer::retryQuickJoin(const GameDetailOnline& detail) {
  if (opponentFound) return;  // the chain ends for good
  eng::log("%s", kRetryQuickJoinLog);
  quickJoinTable(detail);
}

// Works like the quick join but repeats only once: the action resends the request and schedules
// nothing further. After that, the search time limit is what ends a wait without an answer.
void JoinTableLayer::playAgainGame() {
  if (closing || started) return;
  ++playAgainCount;
  BaseGameServer::getInstance()->playAgainGame();
  requestSent = true;
  armSearchTimeLimit(false);
  stopAllActionsByTag(kRetryTag);
  eng::Action* retry = eng::Sequence::create(
      eng::Delay::create(kPlayAgainRetryDelay), eng::CallbackAction::create([this] {
        if (opponentFound || closing) return;
        eng::log("%s", kRetryPlayAgainLog);
        ++playAgainCount;
        BaseGameServer::getInstance()->playAgainGame();
      }));
  retry->setTag(kRetryTag);
  runAction(retry);
}

// With restart false a running limit is left alone; with true it starts again from zero. The tag
// check after the optional stop keeps a second limit from being added.
void JoinTableLayer::armSearchTimeLimit(bool restart) {
  if (restart) stopAllActionsByTag(kSearchLimitTag);
  if (getActionByTag(kSearchLimitTag)) return;
  eng::Action* limit = eng::Sequence::create(eng::Delay::create(kSearchTimeLimit),
                                             eng::CallbackAction::create([this] { onSearchTimeLimit(); }));
  limit->setTag(kSearchLimitTag);
  runAction(limit);
}

void JoinTableLayer::onSearchTimeLimit() {
  if (opponentFound || closing || started) return;
  eng::log("KorvaneLog: no opponent within %.0f s: the search stops", kSearchTimeLimit);
  // The server still holds the request: take the player off its search.
  BaseGameServer::getInstance()->leaveRoom();
  closeWithBox(kNoOpponentMessage);
}

// ---- the tick -----------------------------------------------------------------------------------

void JoinTableLayer::tick() {
  if (closing) return;
  // With startCountDown at 2, two ticks show 1 and 0. Later ticks take the other branch, where
  // ticksAfterCountDown grows only while exitLocked is set, until it reaches kStartGraceSeconds
  // and the buttons unlock.
  if (startCountDown >= 1) {
    --startCountDown;
    setTextOf(textCountDown, AppGlobal::stringf("%d", startCountDown));
    if (startCountDown <= kLockAtCountDown) setExitLocked(true);
    ticksAfterCountDown = 0;
  } else if (exitLocked && ++ticksAfterCountDown >= kStartGraceSeconds) {
    // The countdown ran out and no start came: the player may leave again.
    eng::log("KorvaneLog: no game start %d s after the countdown: Leave and Close unlock",
             ticksAfterCountDown);
    setExitLocked(false);
  }
  if (isSearching) {
    if (textName2) {
      textName2->setTextHorizontalAlignment(eng::TextHAlignment::LEFT);
      // The unsigned cast keeps the index from 0 to 2 whatever the counter holds; a counter of 4
      // gives 4 % 3 = 1, the text with two dots.
      textName2->setString(kSearchingDots[static_cast<unsigned>(searchDotCounter) % 3u]);
    }
    ++searchDotCounter;
    setTextOf(textLevel2, "");
  }
}

void JoinTableLayer::setExitLocked(bool locked) {
  // The flag is needed beside the disabled buttons: onDone reaches onClickClose without any
  // button, and there only the flag holds it back.
  exitLocked = locked;
  for (eng::ui::Button* button : {btnLeave, btnClose}) {
    if (!button) continue;
    button->setEnabled(!locked);
    button->setColor(locked ? kLockedTint : kUnlockedTint);
  }
}

// ---- server notices -----------------------------------------------------------------------------

void JoinTableLayer::onPreStart() {
  if (closing || started) return;
  const boost::shared_ptr<TableInfo> table = BaseGameServer::getInstance()->tableInfo;
  if (!table || !table->opponentDesk) {
    eng::log("KorvaneLog: \"pre_start_res\" without a table or an opponent seat: nothing shown");
    return;
  }
  const Desk& seat = *table->opponentDesk;
  // The same opponent again refreshes the card in place: Ready, the countdown and the picture
  // stay as they are.
  const bool sameOpponent = opponentFound && seat.uID == shownOpponentId;
  opponentFound = true;
  isSearching = false;
  shownOpponentId = seat.uID;
  // The time limit belongs to the search alone, so it ends here. A pending quick-join or
  // play-again retry stays scheduled and gives up by itself on seeing opponentFound.
  stopAllActionsByTag(kSearchLimitTag);

  if (textName2) {
    textName2->setTextHorizontalAlignment(eng::TextHAlignment::CENTER);
    textName2->setString(seat.displayname);
  }
  setTextOf(textCoin2, AppGlobal::FormatWithCommas(seat.chip));
  setTextOf(textLevel2, AppGlobal::stringf("%d", AppGlobal::wholeLevel(seat.level)));
  setTextOf(textMessage, kFoundMessage);
  showNode(loadingImageView, false);
  showNode(imageCountDown, true);

  if (!sameOpponent) {
    readySent = false;
    showNode(btnReady, true);
    showNode(panelWaitOpponent, false);
    // The server's time is divided down to whole seconds: 10500 gives 10. A negative time counts
    // as 0, which leaves no countdown to run.
    startCountDown = std::max(0, table->prestartCountDownTime / 1000);
    ticksAfterCountDown = 0;
    setExitLocked(false);
    setTextOf(textCountDown, AppGlobal::stringf("%d", startCountDown));
    removeDrawnAvatar(imageAvatar2, drawnAvatar2);
    UserController::getInstance()->downloadAvatar(opponentAvatarToLoad(seat.avatar),
                                                  UserController::kAvatarOpponentUser);
  }

  // The table's bet and points replace the requested ones, and the refresh below shows them. The
  // mode stays as requested.
  gameDetailOnline.gameBet = table->gameBet;
  gameDetailOnline.gamePoints = table->gamePoints;
  if (imageFlag) imageFlag->loadTexture(flagPictureFor(seat.country));
  refreshUIWithGameDetail(gameDetailOnline);
}

void JoinTableLayer::doReady() {
  // readySent lets one confirmation through per opponent; onPreStart clears it for a new opponent
  // and onMakeNewSearch when the search resumes.
  if (closing || started || !opponentFound || readySent) return;
  readySent = true;
  showNode(btnReady, false);
  showNode(panelWaitOpponent, true);
  BaseGameServer::getInstance()->confirmReadyRequest();
}

void JoinTableLayer::onMakeNewSearch() {
  if (closing || started) return;
  // Clearing these fields undoes onPreStart: tick() shows the dots again, its countdown rests at
  // -1, and the next pre-start counts as a new opponent.
  opponentFound = false;
  isSearching = true;
  startCountDown = -1;
  readySent = false;
  shownOpponentId = 0;
  ticksAfterCountDown = 0;

  setTextOf(textCoin2, "0");
  setTextOf(textLevel2, "");
  if (textName2) {
    textName2->setTextHorizontalAlignment(eng::TextHAlignment::LEFT);
    textName2->setString(kSearchingDots[0]);
  }
  setExitLocked(false);
  setTextOf(textMessage, kSearchingMessage);
  showNode(loadingImageView, true);
  showNode(imageCountDown, false);
  showNode(btnReady, false);
  showNode(panelWaitOpponent, false);
  // This removes every child of the view, not just the drawn circle. Forgetting the circle
  // afterwards leaves removeDrawnAvatar nothing to take out later.
  if (imageAvatar2) imageAvatar2->removeAllChildren();
  drawnAvatar2 = nullptr;
  showNeutralFlag();
  // The server searches on; the time limit counts afresh.
  armSearchTimeLimit(true);
}

void JoinTableLayer::showNeutralFlag() {
  if (imageFlag) imageFlag->loadTexture(kNeutralFlag);
}

void JoinTableLayer::onStartGame() {
  if (closing || started) return;
  BaseGameServer* server = BaseGameServer::getInstance();
  const boost::shared_ptr<TableInfo> table = server->tableInfo;
  if (!table) {
    eng::log("KorvaneLog: \"start_game_res\" without a table: nothing started");
    return;
  }
  started = true;
  // The tick, the pending retries and the timeline end here; the start sequence's scene
  // replacement takes the popup away.
  stopAllActions();
  unscheduleAll();
  // The mode comes from the stored quick-join request, while the dealer, the bet and the winning
  // points come from the server's table.
  std::shared_ptr<GameDetail> detail =
      GameDetail::create(server->quickJoinDetail.gameMode, {}, {}, table->isMainDeskDealer());
  detail->minimumBet = table->gameBet;
  detail->winPoint = table->gamePoints;
  detail->isOnline = true;
  GameModeLayer::startGameWithGameDetail(detail);
  if (!GameModeLayer::isStartPending()) {
    // The sequence could not start: the player is not left on a popup that does nothing.
    eng::log("KorvaneLog: the online match could not be started");
    started = false;
    closeWithBox(kLostConnectionMessage);
  }
}

void JoinTableLayer::onConnectionLost() {
  if (closing || started) return;
  // While searching, the first two losses are left to the retry and the third closes the popup;
  // once an opponent is found, a single loss does. The count runs on across new searches.
  ++connectionLostCount;
  if (connectionLostCount >= 3 || opponentFound) closeWithBox(kLostConnectionMessage);
  // Otherwise the pending retry reconnects.
}

void JoinTableLayer::onKicked() {
  if (closing || started) return;
  // The game-server client shows its own box.
  closePopup();
}

// ---- closing ------------------------------------------------------------------------------------

void JoinTableLayer::closeWithBox(const char* message) {
  GeneralMessageBox::showOKMessageBox("", message, nullptr);
  closePopup();
}

void JoinTableLayer::closePopup() {
  if (closing) return;
  // Set first, so events and taps that arrive while the popup is being removed find it closed, and
  // a second call returns above.
  closing = true;
  stopAllActions();
  unscheduleAll();
  // Whatever called in (an action, a listener) returns into a live object: the last
  // reference goes with the frame's pool.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}

void JoinTableLayer::onDone() { onClickClose(nullptr); }

void JoinTableLayer::onClickClose(eng::Object*) {
  if (closing || started || exitLocked) return;
  // A request the server holds would keep the player seated or searching.
  if (requestSent) BaseGameServer::getInstance()->leaveRoom();
  closePopup();
}

// ---- buttons ------------------------------------------------------------------------------------

void JoinTableLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node || closing) return;
  const std::string& name = node->getName();
  if (name == kBtnClose) {
    onClickClose(sender);
  } else if (name == kBtnReady) {
    doReady();
  } else if (name == kBtnLeave) {
    if (started || exitLocked) return;
    // Unlike Close, Leave calls leaveRoom even when no request has gone out.
    BaseGameServer::getInstance()->leaveRoom();
    closePopup();
  } else if (name == kBtnStatisticsPlayer1) {
    openStats(false);
  } else if (name == kBtnStatisticsPlayer2) {
    if (opponentFound) openStats(true);
  }
}

void JoinTableLayer::openStats(bool opponent) {
  // One statistics page at a time, whatever is tapped twice.
  for (eng::Node* child : getChildren()) {
    if (dynamic_cast<StatsLayer*>(child)) return;
  }
  StatsLayer* stats = StatsLayer::newInstance();
  if (!stats) return;
  if (opponent) stats->loadOpponentStats();
  addChild(stats);
}

// ---- pictures -----------------------------------------------------------------------------------

std::string JoinTableLayer::flagPictureFor(const std::string& country) {
  return CountryFlag::pictureFor(country, kNeutralFlag);
}

std::string JoinTableLayer::opponentAvatarToLoad(const std::string& avatar) {
  // The loader takes only a text beginning with "http" for an address; anything else is a
  // built-in number (or its default).
  if (avatar.compare(0, 4, "http") != 0) return avatar;
  std::string host = GeneralFunction::settings().profilePictureHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Three things must hold: the setting begins with https, the address begins with the setting in
  // upper or lower case, and a '/' follows directly. With a setting of 20 characters avatar[20]
  // must be '/', so a longer host name that only starts the same way does not match. The loop
  // above trims the setting's own slashes to make this index right.
  const bool onHost = boost::algorithm::istarts_with(host, "https://") &&
                      boost::algorithm::istarts_with(avatar, host) &&
                      avatar.size() > host.size() && avatar[host.size()] == '/';
  if (onHost && UserController::isFetchableUrl(avatar)) return avatar;
  eng::log("KorvaneLog: opponent picture is not https on the picture host: the default avatar "
           "is shown");
  return UserController::kDefaultAvatar;
}

// ---- layout -------------------------------------------------------------------------------------

void JoinTableLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  if (imageBG) coverVisibleArea(imageBG);
  if (panelMain) {
    // Landscape sets the scale outright, while portrait only shrinks the current one: with scale
    // 1.0, a shown width of 800 and 640 visible, the result is 1.0 * 640 / 800 = 0.8. A panel that
    // already fits in portrait is left alone.
    if (isLandscape()) {
      panelMain->setScale(layoutScale);
    } else {
      const float shown = getSizeInRealWorld(panelMain).width;
      if (shown > visibleSize.width && shown > 0.0f) {
        panelMain->setScale(panelMain->getScale() * visibleSize.width / shown);
      }
    }
  }
  // Comes last, so the layout is worked out with the panel's final scale.
  eng::ui::doLayout(this);
}

void JoinTableLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void JoinTableLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }
