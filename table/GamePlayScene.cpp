/*
 * Runs the card table screen: it binds the layout's widgets, builds the piles and card widgets of
 * a hand, handles coins and rewards, and routes button taps. loadControl must bind the widgets
 * before a match starts, because initWithGameDetail and createNodes work on them. createNodes
 * turns the numbers in cardDistributor into four pile nodes plus the shared lists cardComponents
 * and dealQueue. Taps reach onClick, which puts moves to handModel and, against an online person,
 * also sends commands to the server. Widgets are looked up by name and may be absent, so most uses
 * go through helpers that accept null.
 */
#include "table/GamePlayScene.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/EventListener.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ClipNode.h"
#include "engine/core/Event.h"
#include "engine/core/ProgressNode.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "platform/GeneralXBridge.h"
#include "protocol/ServerCommand.h"
#include "rules/CardDistributor.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "screens/GameModeLayer.h"
#include "screens/StatsLayer.h"
#include "table/CardComponent.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/MenuPopupLayer.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/PlayerSeatComponent.h"
#include "table/ScorePadLayer.h"
#include "table/ShowHandLayer.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr const char* kProgressPicture = "UI/GamePlay/GinRummy/progressCircleContent.png";
constexpr const char* kLevelFormat = "Level %d";
constexpr int kNotifyFontSize = 30;
constexpr float kNotifyLineSpacing = -5.0f;
constexpr float kCountdownShrink = 0.05f;
constexpr const char* kCoinsTimerKey = "schedulerUpdateTextCoins";
// Coin count-up: the step grows with the amount.
constexpr int kCoinStepSmall = 6;
constexpr int kCoinStepLimit = 450;
constexpr int kCoinStepDivisor = 150;

// The pattern must hold exactly one int conversion. Text beyond 63 characters is cut off rather
// than written past the buffer.
std::string format(const char* pattern, int value) {
  char text[64];
  std::snprintf(text, sizeof(text), pattern, value);
  return text;
}

// Gives null when the name is not found under root; setText, show and setZ below accept that, so
// most callers need no check of their own.
template <typename T>
T* bind(const char* name, eng::Node* root) {
  return BaseLayer::getChildByNameRecursively<T>(name, root);
}

void setText(eng::ui::Text* label, const std::string& text) {
  if (label) label->setString(text);
}
void show(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}
void setZ(eng::Node* node, int z) {
  if (node) node->setLocalZOrder(z);
}

// Every value other than 0 and 1 counts as "Hard".
const char* levelWord(int difficulty) {
  if (difficulty == 0) return "Easy";
  if (difficulty == 1) return "Medium";
  return "Hard";
}
// Only Classic looks at withBlank; the other variants return the same word either way, and an
// unlisted mode falls to "Hollywood".
const char* variantWord(GMode mode, bool withBlank) {
  switch (mode) {
    case GModeClassic: return withBlank ? "Classic " : "Classic";
    case GModeStraight: return "Straight";
    case GModeOklahoma: return "Oklahoma";
    default: return "Hollywood";
  }
}

// "CoinsAdded" carries the amount as decimal text; anything else is refused (false).
bool readCoinAmount(const void* data, int& amount) {
  const char* text = static_cast<const char*>(data);
  if (!text || !*text) return false;
  // strtol sets errno on failure but does not clear it on success, so an old error would otherwise
  // make a good number look bad.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The end check refuses trailing text, so "50" passes and "50x" does not. The limit of a
  // thousand million either way keeps the cast to int and the later std::abs within range.
  if (errno != 0 || *end != '\0' || value > 1000000000L || value < -1000000000L) return false;
  amount = static_cast<int>(value);
  return true;
}

}  // namespace

bool GamePlayScene::isRegistReaderObject = false;

void GamePlayScene::doRegistReaderObject() {
  if (isRegistReaderObject) return;
  eng::ui::LayoutLoader::getInstance()->registerReader(
      kReaderName, &eng::ui::NodeReaderOf<GamePlayScene>::getInstance);
  isRegistReaderObject = true;
}

// The readers of the card, seat and show-hand types are registered before the layout is loaded,
// because bindControls expects to find seat and card widgets of those very types in the loaded
// tree.
GamePlayScene* GamePlayScene::newInstance() {
  PlayerSeatComponent::doRegistReaderObject();
  ShowHandLayer::doRegistReaderObject();
  CardComponent::doRegistReaderObject();
  GamePlayScene* table = newScreen<GamePlayScene>(kReaderName, kLayoutFile, isRegistReaderObject);
  return table;
}

GamePlayScene::GamePlayScene() = default;

GamePlayScene::~GamePlayScene() {
  // Uses peekInstance and checks for null, so tearing the table down copes with the services
  // object being gone.
  if (GeneralFunction* services = GeneralFunction::peekInstance()) services->inGamePlayScene = false;
  GeneralXBridge::setEnableRotaion(true);
  eng::log("~GamePlayScene");
  stopAllActions();
  // Each card was given this table as its delegate. Clearing it before the lists let go means that
  // a card still referenced elsewhere is not left pointing at a destroyed table.
  for (CardComponent* card : cardComponents) card->setDelegate(nullptr);
  cardComponents.clear();
  dealQueue.clear();
  decisionMaker.reset();
  cardDistributor.reset();
}

bool GamePlayScene::init() {
  if (!GamePlaySceneBase::init()) return false;
  playerScore = 0;
  opponentScore = 0;
  return true;
}

// ---- start ----------------------------------------------------------------------------------

bool GamePlayScene::initWithGameDetail(std::shared_ptr<GameDetail> detail) {
  // What an earlier match left owed is dealt with before this match clears the round statistics
  // and brings in its own detail.
  payPendingMatchWin();
  AppGlobal::getInstance()->resetRoundStatistics();
  // The parameter is moved away here, so everything below reads the member gameDetail instead.
  GamePlaySceneBase::initWithGameDetail(std::move(detail));
  restartGame(true);
  if (gameDetail && gameDetail->isOnline) {
    BaseGameServer* server = BaseGameServer::getInstance();
    TableInfo* table = server->tableInfo.get();
    if (table && table->opponentDesk && PanelAvatarProfile2) {
      const Desk& seat = *table->opponentDesk;
      setText(bind<eng::ui::Text>("TextCoin", PanelAvatarProfile2),
              AppGlobal::FormatWithCommas(seat.chip));
      setText(bind<eng::ui::Text>("TextLevel", PanelAvatarProfile2),
              format(kLevelFormat, static_cast<int>(seat.level)));
      // The whole part of the level is the number shown and the fraction fills the bar: 3.5 gives
      // "Level 3" and 50 percent.
      if (auto* bar = bind<eng::ui::LoadingBar>("ProgessBarLevel", PanelAvatarProfile2)) {
        bar->setPercent((seat.level - std::floor(seat.level)) * 100.0f);
      }
      setText(bind<eng::ui::Text>("labelOpponentName", this), seat.displayname);
      // The listener redraws the picture whenever the avatar event comes; the direct call below
      // draws what is available now.
      addCustomEventListener(CustomEventName::kAvatarOpponentUser,
                             [this] { drawAvatar(opponentAvatarImage, false); });
      drawAvatar(opponentAvatarImage, false);
    }
    // The seat's chips drop at once, while the player's own coins are charged later by takeWager.
    if (table && table->mainDesk) table->mainDesk->chip -= gameDetail->minimumBet;
  }
  // For Medium and Straight the events read "Medium Level", "Straight Game Style" and "Game Played
  // For Medium Level", followed by the total.
  if (gameDetail) {
    const char* level = levelWord(AppGlobal::getInstance()->getDifficulty(true));
    const char* variant = variantWord(gameDetail->gameMode, true);
    char text[96];
    std::snprintf(text, sizeof(text), "%s Level", level);
    GeneralXBridge::logEventWithValue(text, "Game Level Selected", 1.0f);
    std::snprintf(text, sizeof(text), "%s Game Style", variant);
    GeneralXBridge::logEventWithValue(text, "Game Selecting", 1.0f);
    std::snprintf(text, sizeof(text), "Game Played For %s Level", level);
    GeneralXBridge::logEventWithValue(text, "Game Played", 1.0f);
    GeneralXBridge::logEventWithValue("Total Game Played", "Game Played", 1.0f);
  }
  runAfter(kWagerDelay, [this] { takeWager(); });
  return true;
}

// Runs kWagerDelay after the start. It checks gameDetail again because initWithGameDetail
// schedules it even without one. The deduction comes before the statistics are submitted, and
// payMatchWin later returns twice this amount to a winner.
void GamePlayScene::takeWager() {
  if (!gameDetail) return;
  UserController::addMainUserCoins(-gameDetail->minimumBet);
  BaseGameServer::getInstance()->submitUserStatistic();
}

// The delay is an action of this scene, so the destructor's stopAllActions drops a callback still
// waiting. That is why callers may capture a bare this.
void GamePlayScene::runAfter(float delay, std::function<void()> fn) {
  runAction(eng::Sequence::create(eng::Delay::create(delay),
                                  eng::CallbackAction::create(std::move(fn))));
}

// ---- controls -------------------------------------------------------------------------------

void GamePlayScene::loadControl() {
  // The order matters: the bind calls fill the pointers that the later steps use, makeCountdown
  // precedes stopTurnIndicator so there is a timer to stop, and the panels must be known before
  // they are shared through AppGlobal.
  bindControls();
  bindProfiles();
  WifiSignalImageView = bind<eng::ui::ImageView>("WifiSignalImageView", this);
  if (WifiSignalImageView) WifiSignalImageView->setOpacity(0);
  makeCountdown();
  PanelDrawInfo = bind<eng::Node>("PanelDrawInfo", this);
  setZ(PanelDrawInfo, kRevealDepth);
  makeNotifyLabel();
  stopTurnIndicator();
  // The opponent's card panel comes from the seat component rather than from a lookup by name, so
  // it depends on bindControls having found that seat.
  if (Player2SeatComponent) PanelPhoneCards = Player2SeatComponent->getParentPanel();
  AppGlobal* global = AppGlobal::getInstance();
  global->panelPhoneCards = PanelPhoneCards;
  global->panelPlayerCards = PanelPlayerCards;
  global->panelDeck = PanelDeck;
  global->panelDiscard = PanelDiscard;
  // No hand has been dealt at this point in a new scene, so deckNode and discardedNode are still
  // null here; show skips them.
  resetControl();
  changeSkin();
  registerListeners();
  playTimeSeconds = 0.0f;
  scheduleUpdate();
  fixLayout();
}

void GamePlayScene::bindControls() {
  ImageViewBG = bind<eng::ui::ImageView>("ImageViewBG", this);
  ImageViewBG2 = bind<eng::ui::ImageView>("ImageViewBG2", this);
  btnPass = bind<eng::ui::Button>("btnPass", this);
  btnKnock = bind<eng::ui::Button>("btnKnock", this);
  btnGoGin = bind<eng::ui::Button>("btnGoGin", this);
  btnContinue = bind<eng::ui::Button>("btnContinue", this);
  btnDraw = bind<eng::ui::Button>("btnDraw", this);
  PanelPlayerCards = bind<eng::Node>("PanelPlayerCards", this);
  PanelDeck = bind<eng::Node>("PanelDeck", this);
  PanelDiscard = bind<eng::Node>("PanelDiscard", this);
  labelPlayerScore = bind<eng::ui::Text>("labelPlayerScore", this);
  labelPhoneScore = bind<eng::ui::Text>("labelPhoneScore", this);
  PanelPhoneName = bind<eng::Node>("PanelPhoneName", this);
  PanelPlayerName = bind<eng::Node>("PanelPlayerName", this);
  PanelMidle = bind<eng::Node>("PanelMidle", this);
  PanelMidelButton = bind<eng::Node>("PanelMidelButton", this);
  TableImage = bind<eng::Node>("TableImage", this);
  PanelProgress = bind<eng::Node>("PanelProgress", this);
  PanelGameInfo = bind<eng::Node>("PanelGameInfo", this);
  labelResult = bind<eng::ui::Text>("labelResult", this);
  labelPlayerLog = bind<eng::ui::Text>("labelPlayerLog", this);
  labelPhoneLog = bind<eng::ui::Text>("labelPhoneLog", this);
  labelCardsRemain = bind<eng::ui::Text>("labelCardsRemain", this);
  if (labelCardsRemain) {
    setZ(labelCardsRemain, kControlDepth);
    // The counter is given the size of the stock's panel, and the same lean of -5 that createNodes
    // gives the cards, so that it lies in line with them. PanelDeck therefore has to be bound
    // above.
    labelCardsRemain->setContentSize(getSizeInRealWorld(PanelDeck));
    labelCardsRemain->setSkewX(-5.0f);
    labelCardsRemain->setString("");
  }
  labelPhoneDeadwood = bind<eng::ui::Text>("labelPhoneDeadwood", this);
  labelPlayerDeadwood = bind<eng::ui::Text>("labelPlayerDeadwood", this);
  Player2SeatComponent = bind<PlayerSeatComponent>("Player2SeatComponent", this);
  if (Player2SeatComponent) {
    // The seat binds its own parts before it is asked for its parent panel on the next line.
    Player2SeatComponent->loadControl();
    setZ(Player2SeatComponent->getParentPanel(), kControlDepth);
  }
  BottomBarImageView = bind<eng::Node>("BottomBarImageView", this);
  btnMenu = bind<eng::ui::Button>("btnMenu", this);
  btnScore = bind<eng::ui::Button>("btnScore", this);
  setZ(BottomBarImageView, kControlDepth);
  setZ(btnMenu, kControlDepth);
  setZ(btnScore, kControlDepth);
  setZ(PanelPlayerName, kControlDepth);
  PanelPlayerDeadwood = bind<eng::Node>("PanelPlayerDeadwood", this);
  setZ(PanelPlayerDeadwood, kControlDepth);
  setZ(PanelPhoneName, kControlDepth);
  PanelPhoneDeadwood = bind<eng::Node>("PanelPhoneDeadwood", this);
  setZ(PanelPhoneDeadwood, kControlDepth);
  setZ(btnContinue, kControlDepth);
  ImageArrowPick1 = bind<eng::Node>("ImageArrowPick1", this);
  ImageArrowPick2 = bind<eng::Node>("ImageArrowPick2", this);
  ImageArrowDiscard = bind<eng::Node>("ImageArrowDiscard", this);
  PanelSpadeCard = bind<eng::Node>("PanelSpadeCard", this);
  SpadeCardComponent =
      PanelSpadeCard ? bind<CardComponent>("SpadeCardComponent", PanelSpadeCard) : nullptr;
  // The card is searched for only inside PanelSpadeCard, so a card found here proves that the
  // panel exists and may be used unchecked.
  if (SpadeCardComponent) {
    SpadeCardComponent->loadControl();
    PanelSpadeCard->setVisible(false);
    setZ(PanelSpadeCard, kControlDepth);
  }
}

void GamePlayScene::bindProfiles() {
  PanelAvatarProfile1 = bind<eng::Node>("PanelAvatarProfile1", this);
  if (PanelAvatarProfile1) {
    // Both profile panels hold widgets with the same names, such as "ImageAvatar" and "TextCoin",
    // so each lookup starts from its own panel and not from the scene.
    playerAvatarImage = bind<eng::ui::ImageView>("ImageAvatar", PanelAvatarProfile1);
    addCustomEventListener(CustomEventName::kAvatarMainUser,
                           [this] { drawAvatar(playerAvatarImage, true); });
    drawAvatar(playerAvatarImage, true);
    if (auto* bar = bind<eng::ui::LoadingBar>("ProgessBarLevel", PanelAvatarProfile1)) {
      bar->setScale9Enabled(true);
      bar->setCapInsets(eng::Rect());
    }
    setZ(PanelAvatarProfile1, kControlDepth);
    refreshLevel();
    addCustomEventListener(CustomEventName::kXPAdded, [this] { refreshLevel(); });
    if (auto* coins = bind<eng::ui::Text>("TextCoin", PanelAvatarProfile1)) {
      // shownCoins is the number on screen, kept apart from the stored balance; countCoinsTo
      // starts from it and moves it towards that balance.
      shownCoins = UserController::getMainUserCoins();
      coins->setString(AppGlobal::FormatWithCommas(shownCoins));
      // Built by hand rather than with addCustomEventListener, because this handler needs the
      // event's data, the amount as text.
      auto* listener = eng::CustomListener::create(
          CustomEventName::kCoinsAdded,
          [this](eng::CustomEvent* event) { countCoinsTo(event->getUserData()); });
      addEventListener(listener, 1);
    }
  }
  PanelAvatarProfile2 = bind<eng::Node>("PanelAvatarProfile2", this);
  if (PanelAvatarProfile2) {
    opponentAvatarImage = bind<eng::ui::ImageView>("ImageAvatar", PanelAvatarProfile2);
    if (auto* bar = bind<eng::ui::LoadingBar>("ProgessBarLevel", PanelAvatarProfile2)) {
      bar->setScale9Enabled(true);
      bar->setCapInsets(eng::Rect());
    }
    setZ(PanelAvatarProfile2, kControlDepth);
    // Null means that nothing follows once the information is shown; the opponent statistics
    // button passes a callback here instead.
    showOpponentInfo(nullptr);
  }
}

// The circle's radius is half the image's width, so an image 120 wide gets a radius of 60. A
// missing image, or no clipped circle, leaves the picture as it is.
void GamePlayScene::drawAvatar(eng::Node* image, bool mainUser) {
  if (!image) return;
  eng::Sprite* sprite = mainUser ? UserController::getMainUserAvatarSprite()
                                 : UserController::getOpponentAvatarSprite();
  const float radius = image->getContentSize().width / 2;
  if (eng::ClipNode* round = GeneralFunction::createCircleSprite(radius, "", sprite)) {
    image->addChild(round);
  }
}

// Splits the level as for the opponent: 7.25 shows "Level 7" with the bar at 25 percent. It runs
// once while binding and again after each experience event.
void GamePlayScene::refreshLevel() {
  if (!PanelAvatarProfile1) return;
  const float level = AppGlobal::getInstance()->getUserLevel(true);
  setText(bind<eng::ui::Text>("TextLevel", PanelAvatarProfile1),
          format(kLevelFormat, static_cast<int>(level)));
  if (auto* bar = bind<eng::ui::LoadingBar>("ProgessBarLevel", PanelAvatarProfile1)) {
    bar->setPercent((level - std::floor(level)) * 100.0f);
  }
}

// Rolls the shown coins towards the stored balance. The event's amount only chooses the direction
// and the pace; where the count ends is read from UserController. Without a readable amount a
// running count is stopped and the balance appears at once.
void GamePlayScene::countCoinsTo(const void* eventData) {
  auto* coins = PanelAvatarProfile1 ? bind<eng::ui::Text>("TextCoin", PanelAvatarProfile1) : nullptr;
  if (!coins) return;
  const int target = UserController::getMainUserCoins();
  int amount = 0;
  if (!readCoinAmount(eventData, amount)) {
    eng::log("GamePlayScene: \"CoinsAdded\" without a sound amount; the coins show %d at once",
             target);
    unschedule(kCoinsTimerKey);
    shownCoins = target;
    coins->setString(AppGlobal::FormatWithCommas(shownCoins));
    return;
  }
  const int magnitude = std::abs(amount);
  // An amount of 300 stays under the limit and gives a step of 6; 6000 gives 6000 / 150 = 40, so
  // large wins do not take far longer to count.
  const int step = magnitude < kCoinStepLimit ? kCoinStepSmall : magnitude / kCoinStepDivisor;
  // An amount of zero takes the downward branch, which ends on the first tick unless more coins
  // are shown than stored.
  const bool up = amount > 0;
  // A count still running is dropped first, so one timer at a time moves shownCoins; the new count
  // goes on from the number it had reached.
  unschedule(kCoinsTimerKey);
  schedule(
      [this, coins, step, up](float) {
        // The balance is read afresh on each tick, so a payment made during the count moves the
        // finishing line with it.
        const int stored = UserController::getMainUserCoins();
        // For a non-negative random number and a step of 6, d is 2 to 7. The added 2 keeps the
        // count moving even when the remainder is zero.
        const int d = eng::Random::rand() % std::max(step, 1) + 2;
        shownCoins += up ? d : -d;
        const bool done = up ? shownCoins >= stored : shownCoins <= stored;
        if (done) {
          // The last stride may overshoot, for example from 998 to 1003 with 1000 stored, so the
          // shown number is set to the exact balance.
          shownCoins = stored;
          unschedule(kCoinsTimerKey);
        }
        coins->setString(AppGlobal::FormatWithCommas(shownCoins));
      },
      kCoinsTimerKey);
}

void GamePlayScene::makeCountdown() {
  if (!PanelProgress) return;
  eng::Node* content = bind<eng::Node>("PanelProgressContent", PanelProgress);
  eng::Sprite* sprite = eng::Sprite::create(kProgressPicture);
  // Without the placeholder or the picture there is no countdown and progressTimer is left unset,
  // which is why stopTurnIndicator tests it.
  if (!content || !sprite) return;
  progressTimer = eng::ProgressNode::create(sprite);
  progressTimer->setPercentage(100.0f);
  progressTimer->setReverseDirection(true);
  progressTimer->setPosition(content->getPosition());
  PanelProgress->addChild(progressTimer);
  const float timerWidth = getSizeInRealWorld(progressTimer).width;
  if (timerWidth > 0) {
    // Fits the ring to the placeholder's width and then takes off a little more: 190 over 200
    // gives 0.95, less 0.05 makes 0.90. The width test above prevents a division by zero.
    progressTimer->setScale(getSizeInRealWorld(content).width / timerWidth - kCountdownShrink);
  }
}

// The layout's "TextMessage" stays hidden and serves as a style sheet: the new "LabelMessage"
// copies its font, colours, outline, shadow and horizontal alignment, but takes its size and line
// spacing from the constants above. Without the model no label is made, yet the panel is still
// raised and closed.
void GamePlayScene::makeNotifyLabel() {
  PanelNotify = bind<eng::Node>("PanelNotify", this);
  if (!PanelNotify) return;
  auto* model = bind<eng::ui::Text>("TextMessage", PanelNotify);
  if (model) {
    model->setVisible(false);
    auto* label = eng::ui::Text::create();
    label->setName("LabelMessage");
    label->setFontName(model->getFontName());
    label->setFontSize(kNotifyFontSize);
    label->setLineSpacing(kNotifyLineSpacing);
    label->setTextVerticalAlignment(eng::TextVAlignment::CENTER);
    label->setTextHorizontalAlignment(model->getTextHorizontalAlignment());
    // A long notice shrinks into the panel rather than running past it.
    label->setOverflow(eng::ui::Text::Overflow::SHRINK);
    label->enableOutline(model->getEffectColor(), model->getOutlineSize());
    label->enableShadow(model->getShadowColor(), model->getShadowOffset(), 0);
    label->setTextColor(model->getTextColor());
    PanelNotify->addChild(label);
  }
  setZ(PanelNotify, kRevealPieceDepth);
  closeNotify(false);
}

void GamePlayScene::registerListeners() {
  addCustomEventListener(CustomEventName::kChangeSkin, [this] { changeSkin(); });
  // The message matters only in a match against a person; offline and local bot tables play on
  // without the connection. The menu opens from the message's callback, not straight away.
  addCustomEventListener("sfs_connection_lost", [this] {
    if (!isOnlineAgainstPerson()) return;
    GeneralMessageBox::showOKMessageBox(
        "", "Something has gone wrong but we're\n working on getting this fixed ASAP.",
        eng::CallbackAction::create(
            [] { GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu); }));
  });
  // Unlike the plain loss above, this goes to the main menu at once, with no message and no test
  // of the kind of table.
  addCustomEventListener("sfs_connection_lost_by_kick", [] {
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
  });
  registerOnlineListeners();
}

// Puts the controls back to the state before a hand: move buttons and texts cleared, both piles
// visible. It may run before the first deal, since show ignores null nodes.
void GamePlayScene::resetControl() {
  show(btnContinue, false);
  show(btnPass, false);
  show(btnKnock, false);
  show(btnGoGin, false);
  show(btnDraw, false);
  stopTurnIndicator();
  setText(labelResult, "");
  setText(labelCardsRemain, "");
  show(PanelPhoneDeadwood, false);
  show(PanelDeck, true);
  show(PanelDiscard, true);
  show(deckNode, true);
  show(discardedNode, true);
}

void GamePlayScene::stopTurnIndicator() {
  // A layout with PanelProgress shows the turn by the countdown, so only the discard arrow is
  // hidden along with it; a layout without the panel uses all three arrows.
  if (PanelProgress) {
    PanelProgress->setVisible(false);
    show(ImageArrowDiscard, false);
    if (progressTimer) progressTimer->stopAllActions();
  } else {
    show(ImageArrowPick1, false);
    show(ImageArrowPick2, false);
    show(ImageArrowDiscard, false);
  }
}

// Replaces the whole table for a new hand. cardDistributor must already hold the deal, as it is
// used without a check. The pile nodes come first, then the old widgets go, and only then are new
// widgets made, so cardComponents and dealQueue hold cards of this hand alone.
void GamePlayScene::createNodes() {
  isRoundOver = false;
  if (BottomBarImageView) {
    // Moves the bar down by its own height: a bar 80 high goes to -80.
    BottomBarImageView->setPositionY(-getSizeInRealWorld(BottomBarImageView).height);
  }
  const bool playerDeals = gameDetail && gameDetail->getPlayerDealer();
  const CardDistributor& deal = *cardDistributor;
  auto replace = [this](eng::Node* old) {
    if (old) old->removeFromParent();
  };
  replace(playerNode);
  playerNode = PlayerNode::create(deal.getPlayerHand(), playerDeals);
  playerNode->setCardPanel(PanelPlayerCards);
  playerNode->setDelegate(static_cast<PlayerNodeDelegate*>(this));
  addChild(playerNode, kNodeDepth);
  replace(opponentNode);
  opponentNode = OpponentNode::create(deal.getOpponentHand(), playerDeals);
  opponentNode->setCardPanel(PanelPhoneCards);
  opponentNode->setDelegate(static_cast<OpponentNodeDelegate*>(this));
  addChild(opponentNode, kNodeDepth);
  replace(deckNode);
  deckNode = DeckNode::create(deal.getDeck(), playerDeals);
  deckNode->setCardPanel(PanelDeck);
  deckNode->setDelegate(this);
  addChild(deckNode, kNodeDepth);
  replace(discardedNode);
  discardedNode = DiscardedNode::create(deal.getDiscarded(), playerDeals);
  discardedNode->setCardPanel(PanelDiscard);
  discardedNode->setDelegate(this);
  addChild(discardedNode, kNodeDepth);
  // Each hand needs a pointer to the other, so the link waits until both exist.
  playerNode->setOppositeHand(opponentNode);
  opponentNode->setOppositeHand(playerNode);

  // The old widgets are children of the scene, not of the pile nodes removed above, so they have
  // to be taken off here one by one.
  for (CardComponent* card : cardComponents) {
    card->setDelegate(nullptr);
    card->removeFromParent();
  }
  cardComponents.clear();
  dealQueue.clear();

  // Every card, whichever pile it belongs to, starts on the stock's panel, a little smaller than
  // it: a panel of 100 x 140 gives cards of 81 x 130.2.
  const eng::Vec2 position = getCenterPosInRealWorld(PanelDeck);
  const eng::Size panel = getSizeInRealWorld(PanelDeck);
  const eng::Size size(panel.width * 0.81f, panel.height * 0.93f);
  const eng::Vec2 skew(-5.0f, 0.0f);
  auto make = [&](int number, CardOwner owner) {
    return addNewCardComponent(position, size, skew, number, owner, kNodeDepth);
  };
  // Widgets are added in the order of the numbers, so as long as each widget can be made, the same
  // index means the same card in both lists and the last is the top of both.
  for (int number : deckNode->getVecCards()) {
    if (CardComponent* card = make(number, OWNER_DECK)) {
      deckNode->getCardComponents().pushBack(card);
      dealQueue.pushBack(card);
    }
  }
  for (int number : discardedNode->getVecCards()) {
    if (CardComponent* card = make(number, OWNER_DISCARDED)) {
      discardedNode->getCardComponents().pushBack(card);
      dealQueue.pushBack(card);
    }
  }
  const std::vector<int>& playerCards = playerNode->getVecCards();
  const std::vector<int>& opponentCards = opponentNode->getVecCards();
  // Runs to the length of the longer hand; where the shorter one has run out its card is null and
  // is skipped below.
  for (size_t n = 0; n < playerCards.size() || n < opponentCards.size(); ++n) {
    CardComponent* mine = n < playerCards.size() ? make(playerCards[n], OWNER_PLAYER) : nullptr;
    CardComponent* theirs =
        n < opponentCards.size() ? make(opponentCards[n], OWNER_OPPONENT) : nullptr;
    if (mine) playerNode->getCardComponents().pushBack(mine);
    if (theirs) opponentNode->getCardComponents().pushBack(theirs);
    // Dealt from the back: the holder of the dealer flag gets the first card of every pass.
    CardComponent* first = playerDeals ? theirs : mine;
    CardComponent* second = playerDeals ? mine : theirs;
    if (first) dealQueue.pushBack(first);
    if (second) dealQueue.pushBack(second);
  }
  for (size_t i = 0; i < dealQueue.size(); ++i) {
    // Depth rises with the place in the queue, so the back of the queue, dealt first, lies on top.
    // Only the card at index 0 keeps its shadow, which gives the stack a single one.
    dealQueue.at(i)->setLocalZOrder(kNodeDepth + static_cast<int>(i));
    if (i > 0) dealQueue.at(i)->setShadow(false);
  }
}

// Both sides show the same target, so one text serves the two labels. The scores themselves are
// written by refreshLables.
void GamePlayScene::createLabels() {
  if (PanelGameInfo && gameDetail) {
    setText(bind<eng::ui::Text>("labelBet", PanelGameInfo),
            "BET: " + AppGlobal::FormatWithCommas(gameDetail->minimumBet));
    const std::string target = format("SCORE            / %d", gameDetail->winPoint);
    setText(bind<eng::ui::Text>("labelWinPoint1", PanelGameInfo), target);
    setText(bind<eng::ui::Text>("labelWinPoint2", PanelGameInfo), target);
  }
  show(PanelPhoneDeadwood, false);
  setText(labelPlayerDeadwood, "");
  refreshLables();
}

void GamePlayScene::refreshLables() {
  setText(labelPlayerScore, format("%d", playerScore));
  setText(labelPhoneScore, format("%d", opponentScore));
}

// Makes one card and enters it in cardComponents; putting it in a pile and in dealQueue is left to
// the caller. The size is set before doLayout, which arranges the card's parts. A null result
// means no widget was made, and createNodes then skips that card.
CardComponent* GamePlayScene::addNewCardComponent(eng::Vec2 position, eng::Size size,
                                                  eng::Vec2 skew, int cardNumber,
                                                  CardOwner owner, int zOrder) {
  CardComponent* card = CardComponent::newInstance();
  if (!card) return nullptr;
  card->setPosition(position);
  card->setContentSize(size);
  card->setSkewX(skew.x);
  card->setSkewY(skew.y);
  card->setDelegate(this);
  card->setupCard(cardNumber, false);
  card->setCardOwner(owner);
  addChild(card, zOrder);
  eng::ui::doLayout(card);
  cardComponents.pushBack(card);
  return card;
}

// Only turning the setting off drops the selected card; the hand is redrawn in both cases.
void GamePlayScene::playDoubleTapChanged(bool turnedOff) {
  if (!playerNode) return;
  if (turnedOff) playerNode->setSelectedCardComponent(nullptr);
  playerNode->refreshDisplaySettings();
}

// ---- what the computer sees -------------------------------------------------------------------

std::vector<CardNumber>& GamePlayScene::getStockCards() {
  // The function returns a reference, so the empty answer must outlive the call. It is cleared
  // each time because a caller may have written into it.
  static std::vector<CardNumber> noStock;
  if (!deckNode) {
    noStock.clear();
    return noStock;
  }
  // This is the stock's own list, not a copy: a caller that reorders it changes which cards are
  // drawn next.
  return deckNode->getVecCards();
}

MatchStanding GamePlayScene::getMatchStanding() const {
  const RoundStatistics stats = AppGlobal::getInstance()->getRoundStatistics();
  MatchStanding standing;
  standing.playerHandsWon = stats.counts[kSidePlayer];
  standing.opponentHandsWon = stats.counts[kSideOpponent];
  // Copies only as many scores as that side has won hands: with a count of 3, entries 0 to 2. The
  // count must therefore stay within the length of the scores array.
  standing.playerHandPoints.assign(stats.scores[kSidePlayer],
                                   stats.scores[kSidePlayer] + stats.counts[kSidePlayer]);
  standing.opponentHandPoints.assign(stats.scores[kSideOpponent],
                                     stats.scores[kSideOpponent] + stats.counts[kSideOpponent]);
  return standing;
}

// ---- match end and buttons --------------------------------------------------------------------

void GamePlayScene::doContinueGame() {
  GeneralXBridge::logEventWithContenType("Tap Continue Button", kButtonsTracked);
  // A result above zero means the match is decided (onClick reads 1 as won and 2 as lost), so a
  // new match follows; zero deals the next hand of the same match.
  if (whoWinGame(-1, -1) > 0) {
    newGameWithCurrentGameMode();
  } else {
    restartGame(true);
  }
}

void GamePlayScene::newGameWithCurrentGameMode() {
  if (!gameDetail) return;
  // The next match is on its way already: its dealer stays the one drawn for it.
  if (GameModeLayer::isStartPending()) return;
  // Checked before the dealer is drawn, so a refusal leaves gameDetail as it was. With a bet of
  // 100, 99 coins are refused and 100 are enough.
  if (UserController::getMainUserCoins() < gameDetail->minimumBet) {
    GeneralMessageBox::showOKMessageBox(kNotEnoughCoinsTitle, kNotEnoughCoinsMessage, nullptr);
    return;
  }
  if (AppGlobal::yesOrNo(0.5f)) {
    gameDetail->setPlayerDealer();
  } else {
    gameDetail->setOpponentDealer();
  }
  // The same detail object is handed on, so the bet, the variant and the winning score carry over;
  // only the dealer has been set anew.
  GameModeLayer::startGameWithGameDetail(gameDetail);
}

// Only opens the choice of a game mode; the match on the table stays until one is started from
// there.
void GamePlayScene::newGame() {
  if (GameModeLayer* popup = GameModeLayer::newInstance()) addChild(popup, kScreenDepth);
}

// The draw button and the cards are switched off before the command goes out, so the player cannot
// make another move meanwhile. The next hand is not dealt here, unlike in the local case in
// onClick.
void GamePlayScene::processDraw() {
  show(btnDraw, false);
  deactivateCards();
  sendCommand(PlayingGameCommand::kDraw);
}

void GamePlayScene::showScorePad() {
  if (ScorePadLayer* pad = ScorePadLayer::newInstance()) {
    pad->loadControl(gameDetail.get());
    addChild(pad, kScreenDepth);
  }
}

void GamePlayScene::payMatchWin() {
  // The flag is set before paying, so a second call for the same match adds nothing.
  if (matchRewardDone || !gameDetail) return;
  matchRewardDone = true;
  // The payment and the end of what the scoring left owed are stored together.
  const bool offline = !gameDetail->isOnline;
  commitTogether([this, offline] {
    // Twice the bet covers the wager taken at the start: with a bet of 100 the player paid 100 and
    // gets 200, a gain of 100.
    UserController::addMainUserCoins(2 * gameDetail->minimumBet);
    UserController::addMainUserLevel(kMatchWinExperience * AppGlobal::getInstance()->getXPFactor());
    // Only an offline match clears the pending record; an online one leaves it alone.
    if (offline) clearPendingMatchWin();
  });
}

void GamePlayScene::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // Worked out before the branches run, so the score pad's title reflects the match as it stood
  // when the button was tapped.
  const int result = whoWinGame(-1, -1);
  const std::string& name = node->getName();
  auto track = [](const char* event) {
    GeneralXBridge::logEventWithContenType(event, kButtonsTracked);
  };
  const bool sendsCommands = isOnlineAgainstPerson();
  if (name == "btnPass") {
    track("Tap Pass Button");
    onClickPass(sender);
  } else if (name == "btnKnock") {
    // Remembers whether the hand was already declared. The command is sent only if this very tap
    // turned it from undeclared to declared, so a refused knock or a repeated tap sends nothing.
    const bool declared = handModel.isDeclared();
    doKnockOrGin(STATUS_PLAYER_KNOCK);
    if (!declared && handModel.isDeclared() && sendsCommands) sendCommand(PlayingGameCommand::kKnock);
    track("Tap Knock Button");
  } else if (name == "btnGoGin") {
    // The same before-and-after test as for knocking, here with the gin command.
    const bool declared = handModel.isDeclared();
    doKnockOrGin(STATUS_PLAYER_GIN);
    if (!declared && handModel.isDeclared() && sendsCommands) sendCommand(PlayingGameCommand::kGin);
    track("Tap Go Gin Button");
  } else if (name == "btnDraw") {
    track("Tap Draw Button");
    // Offline and local bot tables settle the draw here through the model; against a person the
    // command is sent instead.
    if (!isOnlineAgainstPerson()) {
      // Only a hand whose stock is empty may end as drawn.
      if (!tellModel(HandMove::drawnHand(kPlayerSeat))) return;
      restartGame(true);
    } else {
      processDraw();
    }
  } else if (name == "btnNewGame") {
    track("Tap New Game Button");
    newGame();
  } else if (name == "btnContinue") {
    doContinueGame();
  } else if (name == "btnScore") {
    track("Tap Shown ScorePad Button");
    if (ScorePadLayer* pad = ScorePadLayer::newInstance()) {
      pad->loadControl(gameDetail.get());
      if (result == 1) pad->setTextTitle("YOU WON");
      if (result == 2) pad->setTextTitle("YOU LOSE");
      // While the match is undecided the pad is only for reading, so its new game panel is hidden.
      if (result == 0) pad->setVisiblePanelNewGame(false);
      addChild(pad, kScreenDepth);
    }
  } else if (name == "btnMenu") {
    track("Tap Menu Button In GamePlay Screen");
    // As long as menuPopupLayer is set a further tap opens no second menu. The menu is handed the
    // address of that pointer below, because nothing in this function resets it.
    if (menuPopupLayer) return;
    if (MenuPopupLayer* menu = MenuPopupLayer::newInstance()) {
      menuPopupLayer = menu;
      menu->setOwnerReference(&menuPopupLayer);
      menu->adjustMenuPos(getBottomRightPosInRealWorld(btnMenu));
      addChild(menu, kMenuDepth);
    }
  } else if (name == "btnAchive") {
    track("Tap Leaderboard Button");
  } else if (name == "btnStatistics") {
    track("Tap Statistics Button");
    if (StatsLayer* stats = StatsLayer::newInstance()) addChild(stats, kScreenDepth);
  } else if (name == "btnTestSFS") {
    BaseGameServer::getInstance()->testFSF();
  } else if (name == "btnStatistics2") {
    if (!gameDetail || !gameDetail->isOnline) return;
    track("Tap Opponent Statistics Button");
    // The callback may run after the player has left the table, so it holds a counted reference
    // that keeps the scene alive until then.
    eng::Ptr<GamePlayScene> held(this);
    showOpponentInfo(eng::CallbackAction::create([held] {
      if (StatsLayer* stats = StatsLayer::newInstance()) {
        stats->loadOpponentStats();
        held->addChild(stats, kScreenDepth);
      }
    }));
  } else if (name == "btnSortBySuite" || name == "btnSortByRange") {
    // The mode is stored before the hand is refreshed, since the refresh is what puts the cards
    // into the new order.
    AppGlobal::getInstance()->setSortByMode(name == "btnSortBySuite" ? 1 : 0);
    // The hand slides into the new order even when its last card stays last.
    if (playerNode) playerNode->refreshDisplaySettings(true, true);
  } else if (name == "btnCloseNotify") {
    closeNotify(true);
  }
}

// Takes the player's hand and both piles out of play; the opponent's hand is not touched.
void GamePlayScene::deactivateCards() {
  if (playerNode) playerNode->deActivate();
  if (deckNode) deckNode->deactivate();
  if (discardedNode) discardedNode->deactivate();
}

void GamePlayScene::hideMoveButtons() {
  for (eng::Node* button : {btnPass, btnKnock, btnGoGin, btnDraw}) show(button, false);
}

// An offline table makes both this and isOnlineAgainstPerson false; for an online one exactly one
// of them is true.
bool GamePlayScene::isLocalBotTable() const {
  return gameDetail && gameDetail->isOnline && BaseGameServer::getInstance()->isLocalBot();
}

bool GamePlayScene::isOnlineAgainstPerson() const {
  return gameDetail && gameDetail->isOnline && !BaseGameServer::getInstance()->isLocalBot();
}

// Does not look at the kind of table itself; the callers here make sure that the opponent is a
// person first.
void GamePlayScene::sendCommand(const char* command) {
  BaseGameServer::getInstance()->sendPlayingGameCMD(command);
}

// An empty answer from applyMove means the move was accepted. False tells the caller to stop, as
// the draw button does when the model refuses a drawn hand.
bool GamePlayScene::tellModel(const HandMove& move) { return handModel.applyMove(move).empty(); }
