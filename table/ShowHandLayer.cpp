/*
 * Plays the reveal that ends a hand and leads on to the next hand, a rematch or the score sheet.
 * doDeliverPoint starts a chain of timed actions: two balls show both deadwood counts, merge into
 * the difference and fly to the winner's score, then pointsArrived shows a bonus banner if there
 * is one, and doRoundOrGameOver picks the result panel, the online countdown or the continue
 * button. Pieces that must draw above the table are re-parented to the scene and tracked in
 * piecesOnTable. Delayed steps go through isCurrent before touching the table, and one-shot flags
 * keep a stage from running twice when a tap, a timer and an action overlap.
 */
#include "table/ShowHandLayer.h"

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/SoundName.h"
#include "app/UserController.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "online/TableInfo.h"
#include "platform/GeneralXBridge.h"
#include "rules/GameDetail.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

constexpr float kEaseRate = 1.5f;
constexpr const char* kBackgroundPicture = "UI/Theme/Backgrounds/%d.png";
// Fixed key of the coin count-up, so that its callback can unschedule itself by name.
constexpr const char* kWinCoinsTimer = "schedulerUpdateTextWinCoins";

// Process-wide counters of the online count-ups (one reveal runs them at a time).
int winCoinsCounter = 0;
// Whole seconds left before the automatic rematch; showOnlineMatchEnd sets it afresh before
// scheduling its one-second timer.
int playAgainCountdown = 0;
// Whole seconds left before the next online hand, set afresh by startNextRoundCountdown.
int newRoundCountdown = 0;

// Factor that the reveal's durations are multiplied by, so a larger value makes the animations
// slower: with 2, a step written as speed() * 0.75f lasts 1.5 seconds.
float speed() { return AppGlobal::getInstance()->getAnimationSpeed(true); }
void playEffect(const char* file) { AppGlobal::getInstance()->playEffect(file); }
eng::IntervalAction* easeOut(eng::IntervalAction* action) {
  return eng::EaseOut::create(action, kEaseRate);
}
eng::IntervalAction* easeIn(eng::IntervalAction* action) {
  return eng::EaseIn::create(action, kEaseRate);
}
std::string number(int value) { return std::to_string(value); }
// The key holds the wall clock in whole seconds, so calling this again later gives a different
// name. A countdown therefore takes its key once and captures it, and the callback unschedules
// with that copy.
std::string timerKey() {
  return "schedulerUpdate" + std::to_string(static_cast<long>(eng::Clock::wallSeconds()));
}

}  // namespace

bool ShowHandLayer::isRegistReaderObject = false;

// The flag lets the registration run once per process; newInstance hands the same flag to
// newScreen.
void ShowHandLayer::doRegistReaderObject() {
  if (isRegistReaderObject) return;
  eng::ui::LayoutLoader::getInstance()->registerReader(
      kReaderName, &eng::ui::NodeReaderOf<ShowHandLayer>::getInstance);
  isRegistReaderObject = true;
}

// Returns null when the screen cannot be built. The layout's timeline is optional: when it exists
// it is kept and run on the layer, because showBanner and showResultPanel later start the spin
// animation on it.
ShowHandLayer* ShowHandLayer::newInstance() {
  ShowHandLayer* layer = newScreen<ShowHandLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
  if (!layer) return nullptr;
  if (eng::ui::Timeline* timeline =
          eng::ui::LayoutLoader::getInstance()->createTimeline(kLayoutFile)) {
    layer->screenTimeline = timeline;
    layer->runAction(timeline);
  }
  return layer;
}

// Rotation is switched off for as long as the reveal exists; the destructor is the counterpart
// that switches it on again.
bool ShowHandLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::setEnableRotaion(false);
  return true;
}

// Tied to destruction, not to leaving the scene: a pending callback that still holds a reference
// to the layer also keeps rotation off until it lets go.
ShowHandLayer::~ShowHandLayer() { GeneralXBridge::setEnableRotaion(true); }

// Binds the nodes by name, brings them to their state before the reveal and ends with a first
// layout pass. Later code tests many of these pointers before use, since a layout may lack a node.
void ShowHandLayer::loadControl() {
  auto find = [this](const char* name) { return getChildByNameRecursively<eng::Node>(name, this); };
  profile1 = find("PanelAvatarProfile1");
  profile2 = find("PanelAvatarProfile2");
  deadwoodPanel1 = find("Player1DeadwoodPanel");
  deadwoodPanel2 = find("Player2DeadwoodPanel");
  meldPanel1 = find("Player1MeldPanel");
  meldPanel2 = find("Player2MeldPanel");
  layoffPanel = find("LayoffPanel");
  panelTable = find("PanelTable");
  tableImage = find("TableImage");
  ball1 = find("Player1PointBall");
  ball2 = find("Player2PointBall");
  ballText1 = getChildByNameRecursively<eng::ui::Text>("Player1PointBallText", this);
  ballText2 = getChildByNameRecursively<eng::ui::Text>("Player2PointBallText", this);
  pointText1 = getChildByNameRecursively<eng::ui::Text>("Player1PointText", this);
  pointText2 = getChildByNameRecursively<eng::ui::Text>("Player2PointText", this);
  textWinCoins = getChildByNameRecursively<eng::ui::Text>("TextWinCoins", this);
  layoffPos = find("LayoffPos");
  curve1Pos1 = find("point1CurvePos1");
  curve1Pos2 = find("point1CurvePos2");
  curve2Pos1 = find("point2CurvePos1");
  curve2Pos2 = find("point2CurvePos2");
  msgGinPanel = find("MsgGinPanel");
  msgBigGinPanel = find("MsgBigGinPanel");
  msgUndercutPanel = find("MsgUndercutPanel");
  msgYouWin = find("MsgYouWin");
  msgYouLoss = find("MsgYouLoss");
  btnLeaveTableNow = find("btnLeaveTableNow");
  textGroupCountDown = find("TextGroupCountDown");
  btnContinue = getChildByNameRecursively<eng::ui::Button>("btnContinue", this);
  imageViewBG = find("ImageViewBG");
  imageViewBG2 = find("ImageViewBG2");
  // Hidden through opacity, not visibility, because the balls, banners and result panels later
  // appear with a FadeIn, which needs a visible node to work on.
  for (eng::Node* node : {ball1, ball2, msgGinPanel, msgBigGinPanel, msgUndercutPanel, msgYouWin,
                          msgYouLoss}) {
    if (node) node->setOpacity(0);
  }
  if (profile1) {
    eng::Node* image = getChildByNameRecursively<eng::Node>("ImageAvatar", profile1);
    GamePlayScene::drawAvatar(image, true);
    // The avatar is drawn at once and again whenever the event arrives, so a picture that changes
    // while the reveal is open still shows up.
    addCustomEventListener(CustomEventName::kAvatarMainUser,
                           [image] { GamePlayScene::drawAvatar(image, true); });
  }
  if (profile2) {
    eng::Node* image = getChildByNameRecursively<eng::Node>("ImageAvatar", profile2);
    GamePlayScene::drawAvatar(image, false);
    addCustomEventListener(CustomEventName::kAvatarOpponentUser,
                           [image] { GamePlayScene::drawAvatar(image, false); });
  }
  if (btnLeaveTableNow) btnLeaveTableNow->setVisible(false);
  if (textGroupCountDown) textGroupCountDown->setVisible(false);
  if (btnContinue) btnContinue->setVisible(false);
  const int background = AppGlobal::getInstance()->getCurrentBackGround();
  // The buffer holds the longest possible path: 25 fixed characters, up to 11 for an int with its
  // sign, and the terminator make 37 of 64.
  char path[64];
  std::snprintf(path, sizeof(path), kBackgroundPicture, background);
  if (auto* bg = dynamic_cast<eng::ui::ImageView*>(imageViewBG)) bg->loadTexture(path);
  // The second image gets the same picture as the first but is shown just for background numbers
  // above 1.
  if (auto* bg = dynamic_cast<eng::ui::ImageView*>(imageViewBG2)) {
    bg->loadTexture(path);
    bg->setVisible(background > 1);
  }
  // Called by hand because no rotation event comes with opening; it places the seats, scores and
  // buttons for the present orientation.
  orientationDidChange(nullptr);
}

// True while the table still points at this reveal. onClickClose clears that pointer, so callbacks
// that fire afterwards find false here and leave the table alone.
bool ShowHandLayer::isCurrent() const {
  return gamePlayScene && gamePlayScene->showHandLayer == this;
}

// Pieces moved onto the table are children of the scene and would stay there after this layer
// goes, so they are stopped and removed by hand. The timers go too, since their callbacks use this
// layer's nodes.
void ShowHandLayer::onExit() {
  for (eng::Node* piece : piecesOnTable) {
    piece->stopAllActions();
    piece->removeFromParent();
  }
  piecesOnTable.clear();
  unscheduleAll();
  BaseLayer::onExit();
}

// Re-parents a piece to the scene without a visible jump. The world position has to be read before
// the move, while the old parent can still convert it, and is then turned into the scene's
// coordinates. A piece without a parent is taken to be in world coordinates already.
void ShowHandLayer::moveOntoTable(eng::Node* piece) {
  if (!piece || !gamePlayScene) return;
  const eng::Vec2 world = piece->getParent()
                              ? piece->getParent()->convertToWorldSpace(piece->getPosition())
                              : piece->getPosition();
  gamePlayScene->addChildHasParrent(piece, kPieceDepth);
  piece->setPosition(gamePlayScene->convertToNodeSpace(world));
  piecesOnTable.pushBack(piece);
}

void ShowHandLayer::moveBack(eng::Node* piece) {
  if (!piece) return;
  // The extra reference keeps the piece alive between leaving the list and being added to this
  // layer.
  eng::Ptr<eng::Node> held(piece);
  piecesOnTable.eraseObject(piece);
  addChildHasParrent(piece, 0);
}

// Runs fn after the delay unless the reveal has been replaced or closed by then. The captured
// reference keeps the layer alive, so the isCurrent test itself is valid.
void ShowHandLayer::runIfCurrent(float delay, std::function<void()> fn) {
  eng::Ptr<ShowHandLayer> self(this);
  runAction(eng::Sequence::create(eng::Delay::create(delay),
                                  eng::CallbackAction::create([self, fn] {
                                    if (self->isCurrent()) fn();
                                  })));
}

void ShowHandLayer::setScores(int player, int opponent) {
  if (pointText1) pointText1->setString(number(player));
  if (pointText2) pointText2->setString(number(opponent));
}

// Takes a world position, because callers pass the centre of a score text that lives under another
// parent. The particle removes itself when it finishes, so nothing keeps a pointer to it.
void ShowHandLayer::doSmallSunParticle(const eng::Vec2& worldPosition) {
  eng::ParticleSystem* sun = eng::ParticleSystem::create(kSmallSunParticle);
  if (!sun) return;
  sun->setDuration(kSmallSunSeconds);
  sun->setAutoRemoveOnFinish(true);
  sun->setPosition(convertToNodeSpace(worldPosition));
  sun->setScale(layoutScale);
  addChild(sun, kParticleDepth);
}

// ---- point delivery ---------------------------------------------------------------------------

void ShowHandLayer::doDeliverPoint(eng::CallbackAction*) {
  // The flag is set once the checks pass, so a second call cannot start the balls again, while a
  // call made before the reveal is current or without both balls leaves the delivery open for
  // later.
  if (pointsDelivered || !isCurrent() || !ball1 || !ball2) return;
  pointsDelivered = true;
  if (ballText1) ballText1->setString(number(playerDeadwood));
  if (ballText2) ballText2->setString(number(opponentDeadwood));
  const bool landscape = isLandscape();
  const float w = getSizeInRealWorld(ball2).width;
  // The balls start right of their deadwood panel's centre and slide left as they pop up. In
  // landscape a panel 300 wide gives a start 120 to the right, and a ball 40 wide gives a slide of
  // 120, ending at the centre.
  const eng::Vec2 offset(-(landscape ? 3.0f : 2.1f) * w, 0);
  const float s = ball1->getScale();
  const float m = getSizeInRealWorld(deadwoodPanel1).width * (landscape ? 0.4f : 0.6f);
  // Re-parenting comes before the positions below, which are in the scene's coordinates and would
  // be wrong under the old parent.
  moveOntoTable(ball1);
  moveOntoTable(ball2);
  ball1->setPosition(gamePlayScene->convertToNodeSpace(getCenterPosInRealWorld(deadwoodPanel1) +
                                                       eng::Vec2(m, 0)));
  ball2->setPosition(gamePlayScene->convertToNodeSpace(getCenterPosInRealWorld(deadwoodPanel2) +
                                                       eng::Vec2(m, 0)));
  ball1->setScale(0);
  ball2->setScale(0);
  const float t = speed() * 0.5f;
  const eng::Vec2 meet = gamePlayScene->convertToNodeSpace(getCenterPosInRealWorld(layoffPos));
  eng::Ptr<ShowHandLayer> self(this);
  for (eng::Node* ball : {ball1, ball2}) {
    const bool second = ball == ball2;
    // Both balls run the same timing: with a speed of 1 they wait 0.75 s, pop up and slide for 0.5
    // s, rest 0.75 s, then take 0.5 s to the meeting point, so they meet after 2.5 s.
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::Delay::create(speed() * 0.75f),
        eng::Spawn::create(eng::CallbackAction::create([] { playEffect(SoundName::kBubble1); }),
                           easeOut(eng::MoveBy::create(t, offset)),
                           easeOut(eng::FadeIn::create(t)), easeOut(eng::ScaleTo::create(t, s))),
        eng::Delay::create(speed() * 0.75f), easeIn(eng::MoveTo::create(t, meet))};
    // The second ball alone carries the follow-up, so the merge and the flight happen once. Its
    // callback also shrinks the first ball, over the same time as its own next step, and both show
    // the difference: counts of 18 and 5 turn into 13 if that is deadwoodDifference.
    if (second) {
      steps.push_back(eng::CallbackAction::create([self, s, t] {
        if (!self->isCurrent()) return;
        playEffect(SoundName::kBubble2);
        for (eng::ui::Text* text : {self->ballText1, self->ballText2}) {
          if (text) text->setString(number(self->deadwoodDifference));
        }
        self->ball1->runAction(eng::ScaleTo::create(t * 0.45f, s * 0.85f));
      }));
      steps.push_back(eng::ScaleTo::create(t * 0.45f, s * 0.85f));
      steps.push_back(eng::CallbackAction::create([self] {
        if (self->isCurrent()) self->flyBalls();
      }));
    }
    ball->runAction(eng::Sequence::create(steps));
  }
}

// Sends both balls along one curve to the winner's score, green and by the first pair of curve
// points when the player won the hand, red and by the second pair otherwise. The points are
// converted to scene coordinates because the balls are now the scene's children.
void ShowHandLayer::flyBalls() {
  const float t = speed() * 0.5f;
  const eng::Color3B colour = playerWonHand ? eng::Color3B(0, 255, 0) : eng::Color3B(255, 0, 0);
  eng::Node* c1 = playerWonHand ? curve1Pos1 : curve2Pos1;
  eng::Node* c2 = playerWonHand ? curve1Pos2 : curve2Pos2;
  eng::Node* target = playerWonHand ? pointText1 : pointText2;
  const eng::Vec2 endWorld = getCenterPosInRealWorld(target);
  eng::BezierConfig path;
  path.controlPoint_1 = gamePlayScene->convertToNodeSpace(getCenterPosInRealWorld(c1));
  path.controlPoint_2 = gamePlayScene->convertToNodeSpace(getCenterPosInRealWorld(c2));
  path.endPosition = gamePlayScene->convertToNodeSpace(endWorld);
  eng::Ptr<ShowHandLayer> self(this);
  for (eng::Node* ball : {ball1, ball2}) {
    if (eng::Node* bg = getChildByNameRecursively<eng::Node>("BG", ball)) bg->setColor(colour);
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::Delay::create(t * 1.5f), easeOut(eng::BezierTo::create(t * 2.1f, path)),
        easeOut(eng::FadeOut::create(t * 0.7f))};
    if (ball == ball2) {
      // Before the ball removes itself: a removed node's sequence ends there.
      steps.push_back(eng::CallbackAction::create([self, endWorld] {
        if (self->isCurrent()) self->pointsArrived(endWorld);
      }));
    }
    // The reference keeps the ball valid through its own removal. It leaves piecesOnTable first,
    // so onExit will not handle it again, and this clean-up has no isCurrent test because it must
    // happen even after the reveal was replaced.
    eng::Ptr<eng::Node> held(ball);
    steps.push_back(eng::CallbackAction::create([self, held] {
      self->piecesOnTable.eraseObject(held.get());
      held->removeFromParent();
    }));
    ball->runAction(eng::Sequence::create(steps));
  }
}

void ShowHandLayer::pointsArrived(const eng::Vec2& end) {
  if (pointsArrivedOnce) return;
  pointsArrivedOnce = true;
  playEffect(SoundName::kPointCollect);
  doSmallSunParticle(end);
  // The table's score is shown less the bonus at first, and doRoundOrGameOver writes the full
  // score later, so the bonus seems to arrive with the banner. With a table score of 62 and a
  // bonus of 25 the text reads 37 now and 62 once the banner has landed.
  const int player = gamePlayScene->playerScore;
  const int opponent = gamePlayScene->opponentScore;
  if (playerWonHand) {
    setScores(player - bonusPoints, opponent);
  } else {
    setScores(player, opponent - bonusPoints);
  }
  // The chosen banner is kept in a field because doRoundOrGameOver also reads it, to grant the
  // extra experience. A hand of another kind has no banner and ends at once.
  if (handKind == STATUS_GIN) bonusBanner = msgGinPanel;
  if (handKind == STATUS_BIG_GIN) bonusBanner = msgBigGinPanel;
  if (handKind == STATUS_UNDERCUT) bonusBanner = msgUndercutPanel;
  if (!bonusBanner) {
    doRoundOrGameOver(playerWonHand, 0, false);
    return;
  }
  showBanner(end);
}

// Pops the banner up, holds it, then shrinks it to a tenth while it travels to the winner's score
// and fades. The hand ends from the last callback, so the full score appears as the banner lands.
void ShowHandLayer::showBanner(const eng::Vec2& end) {
  eng::Node* banner = bonusBanner;
  moveOntoTable(banner);
  if (screenTimeline) screenTimeline->play(kSpinAnimation, true);
  // The layout's scale has to be read before it is set to 0, as it is the target of the pop-up.
  const float b = banner->getScale();
  banner->setScale(0);
  const float t = speed() * 0.5f;
  eng::Ptr<ShowHandLayer> self(this);
  eng::Ptr<eng::Node> held(banner);
  banner->runAction(eng::Sequence::create(
      eng::Spawn::create(eng::EaseBackOut::create(eng::ScaleTo::create(t * 3, b)),
                         easeOut(eng::FadeIn::create(t))),
      eng::Delay::create(t * 2.5f), eng::CallbackAction::create([held] {
        if (eng::Node* sun = getChildByNameRecursively<eng::Node>("SunLightImage", held.get())) {
          sun->setVisible(false);
        }
      }),
      eng::Spawn::create(easeOut(eng::ScaleTo::create(t * 1.5f, b * 0.1f)),
                         easeOut(eng::MoveTo::create(t, gamePlayScene->convertToNodeSpace(end)))),
      easeOut(eng::FadeOut::create(t * 0.7f)), eng::CallbackAction::create([self, held, end] {
        // A reveal that is no longer current stops here with the banner still in piecesOnTable,
        // where onExit picks it up.
        if (!self->isCurrent()) return;
        playEffect(SoundName::kPointCollect);
        self->moveBack(held.get());
        self->doSmallSunParticle(end);
        self->doRoundOrGameOver(self->playerWonHand, 0, false);
      })));
}

// ---- the end of the hand ----------------------------------------------------------------------

void ShowHandLayer::addXp(float xp) {
  UserController::addMainUserLevel(xp * AppGlobal::getInstance()->getXPFactor());
}

// Closes the hand once: experience, final score texts, saving, then the way onward. It is reached
// from pointsArrived or showBanner, or with opponentLeft set, which counts as a match win whatever
// the score. The roundOver flag drops later calls, such as the animation finishing after the
// opponent has gone.
void ShowHandLayer::doRoundOrGameOver(bool wonHand, int, bool opponentLeft) {
  if (roundOver || !gamePlayScene) return;
  roundOver = true;
  GamePlayScene* table = gamePlayScene;
  table->isRoundOver = true;
  if (wonHand) {
    // The amounts add up before the experience factor: a plain win gives 0.02, gin 0.035, big gin
    // 0.038 and an undercut 0.04. The extras depend on bonusBanner, which pointsArrived sets, so a
    // hand cut short before that earns the plain amount.
    addXp(0.02f);
    if (bonusBanner && bonusBanner == msgGinPanel) addXp(0.015f);
    if (bonusBanner && bonusBanner == msgBigGinPanel) addXp(0.018f);
  }
  if (wonHand && bonusBanner && bonusBanner == msgUndercutPanel) addXp(0.02f);
  setScores(table->playerScore, table->opponentScore);
  if (opponentLeft) {
    matchResult = 1;
    // The table and the seats are hidden, so the win panel appears without the unfinished hand
    // behind it.
    for (eng::Node* node : {imageViewBG, imageViewBG2, panelTable, textGroupCountDown, profile1,
                            profile2}) {
      if (node) node->setVisible(false);
    }
  }
  // A matchResult other than 1 or 2 means the match goes on, and no panel is chosen here.
  if (matchResult == 1) resultPanel = msgYouWin;
  if (matchResult == 2) resultPanel = msgYouLoss;
  playEffect(SoundName::kGameCompleted);
  table->saveGame();
  eng::log("Hand over: player %d, opponent %d, match result %d", table->playerScore,
           table->opponentScore, matchResult);
  // One of three ways onward: a decided match shows its panel, an undecided online match counts
  // down by itself, and an offline one waits for the player's tap.
  if (resultPanel) {
    showResultPanel();
  } else if (isOnlineMatch()) {
    startNextRoundCountdown();
  } else if (btnContinue) {
    btnContinue->setVisible(true);
  }
}

// Pops up the win or loss panel, with different endings: online it stays until a tap or the
// rematch countdown, offline it closes by itself.
void ShowHandLayer::showResultPanel() {
  GamePlayScene::drawAvatar(getChildByNameRecursively<eng::Node>("ImageAvatarWin", resultPanel), true);
  moveOntoTable(resultPanel);
  if (screenTimeline) screenTimeline->play(kSpinAnimation, true);
  const float p = resultPanel->getScale();
  resultPanel->setScale(0);
  eng::FiniteTimeAction* appear =
      eng::Spawn::create(eng::EaseBackOut::create(eng::ScaleTo::create(speed() * 1.5f, p)),
                         easeOut(eng::FadeIn::create(speed() * 0.5f)));
  if (auto* particle = getChildByNameRecursively<eng::ParticleSystem>("Particle", resultPanel)) {
    particle->setVisible(true);
    particle->resetSystem();
  }
  eng::Ptr<ShowHandLayer> self(this);
  if (isOnlineMatch()) {
    // Paid now: a tap that closes the panel during its pop-in stops the pop-in's actions.
    settleOnlineMatch();
    resultPanel->runAction(eng::Sequence::create(
        appear, eng::CallbackAction::create([self] {
          if (self->isCurrent()) self->showOnlineMatchEnd();
        })));
    return;
  }
  // The rematch and leave buttons and the coin reward belong to online matches, so they are hidden
  // offline.
  for (const char* name : {"btnBackToTable", "btnLeaveTable", "ImageCoinReward"}) {
    if (eng::Node* node = getChildByNameRecursively<eng::Node>(name, resultPanel)) {
      node->setVisible(false);
    }
  }
  // At a speed of 1 the panel takes 1.5 s to appear and stays 2.25 s, so it closes after 3.75 s
  // unless a tap comes first.
  resultPanel->runAction(eng::Sequence::create(
      appear, eng::Delay::create(speed() * 2.25f), eng::CallbackAction::create([self] {
        if (self->isCurrent()) self->closeResultPanel(false);
      })));
}

// Shared by the tap and the offline timer; resultClosed lets the first of them win. The panel
// shrinks away, returns to this layer and gives way to the score pad.
void ShowHandLayer::closeResultPanel(bool tapped) {
  if (resultClosed || !resultPanel) return;
  resultClosed = true;
  if (auto* close = getChildByNameRecursively<eng::ui::Button>("btnCloseMsgWin", resultPanel)) {
    close->setEnabled(false);
  }
  if (tapped) askForReviewOnWin();
  eng::Ptr<ShowHandLayer> self(this);
  eng::Ptr<eng::Node> panel(resultPanel);
  // Cancels the rest of the pop-in, which would otherwise keep scaling the panel up against the
  // shrink below.
  resultPanel->stopAllActions();
  // A pop-in cut short still starts the rematch countdown.
  if (isOnlineMatch()) showOnlineMatchEnd();
  resultPanel->runAction(eng::Sequence::create(
      easeOut(eng::ScaleTo::create(speed() * 0.3f, 0)), eng::CallbackAction::create([self, panel] {
        if (!self->isCurrent()) return;
        self->moveBack(panel.get());
        GamePlayScene* table = self->gamePlayScene;
        table->showScorePad();
        // The online counterpart ran in settleOnlineMatch when the panel appeared; without this
        // test an online win would be paid twice.
        if (!self->isOnlineMatch()) {
          // The winnings of a won offline match, paid once whichever way the panel closed.
          if (self->matchResult == 1) table->payMatchWin();
          BaseGameServer::getInstance()->submitUserStatistic();
        }
      })));
}

// Asks the match itself, not the server connection; without a table or a match the answer is
// offline.
bool ShowHandLayer::isOnlineMatch() const {
  const GameDetail* match = gamePlayScene ? gamePlayScene->getMatchDetail() : nullptr;
  return match && match->isOnline;
}

void ShowHandLayer::settleOnlineMatch() {
  // The flag is set before paying, so a repeated call cannot pay the winnings again. A lost match
  // skips the payment but still submits the profile.
  if (onlineMatchSettled || !gamePlayScene) return;
  onlineMatchSettled = true;
  if (matchResult == 1) gamePlayScene->payMatchWin();
  // The profile after the match (its coins, level and statistics) goes to the server's account.
  BaseGameServer::getInstance()->submitUserStatistic();
}

// Starts the coin count-up of a win and the rematch countdown. Both the end of the pop-in and
// closeResultPanel call it, and the flag keeps the second call from restarting the timers.
void ShowHandLayer::showOnlineMatchEnd() {
  if (onlineMatchEndShown || !gamePlayScene) return;
  onlineMatchEndShown = true;
  GamePlayScene* table = gamePlayScene;
  const int wager = table->getMatchDetail() ? table->getMatchDetail()->minimumBet : 0;
  if (matchResult == 1) {
    winCoinsCounter = 0;
    eng::Ptr<ShowHandLayer> self(this);
    schedule(
        [self, wager](float) {
          // A display effect, as the coins themselves are paid elsewhere. With a non-negative
          // random number a step adds 2 to 7, and the cap makes the last value exact: for a wager
          // of 50, a count of 98 plus 5 is held at 100 and the timer ends. A wager of 0 stops on
          // the first tick.
          winCoinsCounter += eng::Random::rand() % 6 + 2;
          if (winCoinsCounter >= 2 * wager) {
            winCoinsCounter = 2 * wager;
            self->unschedule(kWinCoinsTimer);
          }
          if (self->textWinCoins) {
            self->textWinCoins->setString(AppGlobal::FormatWithCommas(winCoinsCounter));
          }
        },
        kWinCoinsTimer);
  }
  auto* text = getChildByNameRecursively<eng::ui::Text>("TextBackToTable", resultPanel);
  if (!text) return;
  TableInfo* info = BaseGameServer::getInstance()->tableInfo.get();
  // A setting of 15000 gives 15: the text starts at 15, reads 14 after one second, and the rematch
  // starts on the fifteenth tick. Without table information the count is 0, and the first tick
  // starts the rematch.
  playAgainCountdown = info ? info->timeNewGame / 1000 : 0;
  char line[64];
  std::snprintf(line, sizeof(line), "  Play again  %d", playAgainCountdown);
  text->setString(line);
  const std::string key = timerKey();
  eng::Ptr<ShowHandLayer> self(this);
  // Scheduled on the layer, not on the panel, so closing the panel does not by itself stop the
  // countdown.
  schedule(
      [self, text, key](float) {
        --playAgainCountdown;
        char shown[64];
        std::snprintf(shown, sizeof(shown), "  Play again  %d", playAgainCountdown);
        text->setString(shown);
        if (playAgainCountdown <= 0) {
          self->unschedule(key);
          self->doBackToTable(nullptr);
        }
      },
      1.0f, key);
}

void ShowHandLayer::startNextRoundCountdown() {
  auto* text = textGroupCountDown
                   ? getChildByNameRecursively<eng::ui::Text>("TextCountDownNewRound",
                                                              textGroupCountDown)
                   : nullptr;
  if (!text) return;
  BaseGameServer* server = BaseGameServer::getInstance();
  const bool localBot = server->isLocalBot();
  // A real server is asked for the next hand now, while the countdown runs; against a local bot
  // the table deals it when the count ends.
  if (!localBot) server->playNewRound();
  TableInfo* info = server->tableInfo.get();
  newRoundCountdown = info ? info->timeNewRound / 1000 : 0;
  const std::string key = timerKey();
  eng::Ptr<ShowHandLayer> self(this);
  schedule(
      [self, text, key, localBot](float) {
        // The countdown is revealed on the first tick, after the count drops, so a setting of 5000
        // shows 4 as its first number.
        if (self->textGroupCountDown) self->textGroupCountDown->setVisible(true);
        --newRoundCountdown;
        text->setString(number(newRoundCountdown));
        if (newRoundCountdown > 0) return;
        self->unschedule(key);
        if (localBot && self->isCurrent()) {
          GamePlayScene* table = self->gamePlayScene;
          table->doContinueGame();
          self->onClickClose(nullptr);
        } else if (!localBot && self->btnLeaveTableNow) {
          // The server's next hand is late: the player is not left on the reveal without a way
          // out.
          self->btnLeaveTableNow->setVisible(true);
        }
      },
      1.0f, key);
}

// Starts a rematch at the same wager and in the same variant by way of the main menu. The button
// is null when the countdown calls it.
void ShowHandLayer::doBackToTable(eng::ui::Button* button) {
  GamePlayScene* table = gamePlayScene;
  GameDetail* detail = table ? table->getMatchDetail() : nullptr;
  const int wager = detail ? detail->minimumBet : 0;
  BaseGameServer* server = BaseGameServer::getInstance();
  // The wager must be covered in full: 50 coins are enough for a wager of 50, 49 are not. In that
  // case the room is left, a message appears and the player stays on this screen.
  if (UserController::getMainUserCoins() < wager) {
    if (server->isCurrentMatchOnline()) server->leaveRoom();
    GeneralMessageBox::showOKMessageBox(GamePlayScene::kNotEnoughCoinsTitle,
                                        GamePlayScene::kNotEnoughCoinsMessage, nullptr);
    return;
  }
  if (button) button->setEnabled(false);
  GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
  // The menu just requested is handed the match to join, so the player passes through it without
  // choosing again. isPlayAgain marks the request as a rematch; the target is set to 100 points,
  // and Classic is used when there is no match to copy the variant from.
  if (MainMenu* menu = GeneralFunction::sharedGeneralFunction()->getPendingMainMenu()) {
    GameDetailOnline again;
    again.gameMode = detail ? detail->gameMode : GModeClassic;
    again.gameBet = wager;
    again.gamePoints = 100;
    again.testGameMode = 0;
    again.isPlayAgain = true;
    again.isGameCustom = false;
    menu->joinTableWithDetail(again);
  }
}

// Counts the result panels closed by a tap and asks at multiples of the setting: with 3, at counts
// 3, 6 and 9. A setting below 1 turns the question off, and testing it first also avoids a
// division by zero.
void ShowHandLayer::askForReviewOnWin() {
  GeneralFunction* services = GeneralFunction::sharedGeneralFunction();
  ++services->reviewOnWinCounter;
  if (services->numAskForReviewOnGameWin >= 1 &&
      services->reviewOnWinCounter % services->numAskForReviewOnGameWin == 0) {
    GeneralXBridge::askForReview();
  }
}

void ShowHandLayer::onClickClose(eng::Object*) {
  // Keeps the layer alive to the end of the method, as leaving the parent may drop the last other
  // reference.
  eng::Ptr<ShowHandLayer> self(this);
  // The table's pointer is cleared just when it is this reveal, so closing an old one cannot
  // detach a newer one.
  if (gamePlayScene && gamePlayScene->showHandLayer == this) gamePlayScene->showHandLayer = nullptr;
  removeFromParent();
}

void ShowHandLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // Several branches remove this layer, and with it the clicked button; the reference keeps both
  // usable until the method returns.
  eng::Ptr<ShowHandLayer> self(this);
  const std::string& name = node->getName();
  if (name == "btnClose") {
    onClickClose(sender);
  } else if (name == "btnContinue") {
    // A quick second tap must not continue twice, since the table would then receive the click for
    // a hand already dealt.
    if (buttonActed) return;
    buttonActed = true;
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) button->setEnabled(false);
    GamePlayScene* table = gamePlayScene;
    // Off the table first: the next hand must not find this reveal current.
    onClickClose(sender);
    // The table handles the click under the same button name, so the sender is passed on
    // unchanged.
    if (table) table->onClick(sender);
  } else if (name == "btnCloseMsgWin") {
    closeResultPanel(true);
  } else if (name == "btnLeaveTable" || name == "btnLeaveTableNow") {
    BaseGameServer* server = BaseGameServer::getInstance();
    // Read before the menu function runs, so the answer describes the match being left.
    const bool online = server->isCurrentMatchOnline();
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
    if (online) server->leaveRoom();
  } else if (name == "btnBackToTable") {
    // Stops the rematch countdown first; otherwise it could reach zero and start a second rematch
    // beside the tapped one.
    unscheduleAll();
    doBackToTable(dynamic_cast<eng::ui::Button*>(node));
  }
}

// ---- layout -----------------------------------------------------------------------------------

void ShowHandLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  const bool landscape = isLandscape();
  auto percentPos = [](eng::Node* node, float x, float y) {
    if (auto* layout = eng::ui::LayoutComponent::of(node)) {
      layout->setPositionPercentXEnabled(true);
      layout->setPositionPercentYEnabled(true);
      layout->setPositionPercentX(x);
      layout->setPositionPercentY(y);
    }
  };
  if (auto* layout = eng::ui::LayoutComponent::of(tableImage)) {
    layout->setPercentWidthEnabled(true);
    layout->setPercentHeightEnabled(true);
    layout->setPercentWidth(landscape ? 0.85f : 1.0f);
    layout->setPercentHeight(0.8f);
  }
  percentPos(btnContinue, 0.5f, landscape ? 0.99f : 0.88f);
  percentPos(panelTable, landscape ? 0.45f : 0.5f, 0.65f);
  // Shares outside 0 to 1 are intended: they put the player's score beyond its parent's box, on
  // opposite sides in the two orientations.
  percentPos(pointText1, 0.5f, landscape ? 1.368f : -0.33f);
  if (profile1) {
    if (eng::Node* top = getChildByNameRecursively<eng::Node>("ImageBGPointTop", profile1)) {
      top->setVisible(landscape);
    }
    if (eng::Node* bottom = getChildByNameRecursively<eng::Node>("ImageBGPointBottom", profile1)) {
      bottom->setVisible(!landscape);
    }
  }
  // Edge distance scaled with the layout: a layoutScale of 1.5 gives 30.
  const float margin = layoutScale * 20;
  // In landscape both seats sit at the right edge, level with their meld panel, and `right` has no
  // effect. In portrait they go to the top corners, the player's left and the opponent's right.
  auto pin = [&](eng::Node* profile, eng::Node* meld, bool right) {
    auto* layout = eng::ui::LayoutComponent::of(profile);
    if (!layout) return;
    if (landscape) {
      profile->setAnchorPoint(eng::Vec2(1, 0.5f));
      // Placing the seat by code rewrites its margins from where it stands, so its height
      // comes first and the right margin after it.
      if (meld && profile->getParent()) {
        profile->setPositionY(
            profile->getParent()->convertToNodeSpace(getCenterPosInRealWorld(meld)).y);
      }
      layout->setHorizontalEdge(eng::ui::LayoutComponent::HorizontalEdge::RIGHT);
      layout->setVerticalEdge(eng::ui::LayoutComponent::VerticalEdge::NONE);
      layout->setRightMargin(margin);
    } else {
      profile->setAnchorPoint(eng::Vec2(right ? 1.0f : 0.0f, 1.0f));
      layout->setHorizontalEdge(right ? eng::ui::LayoutComponent::HorizontalEdge::RIGHT
                                      : eng::ui::LayoutComponent::HorizontalEdge::LEFT);
      layout->setVerticalEdge(eng::ui::LayoutComponent::VerticalEdge::TOP);
      if (right) {
        layout->setRightMargin(margin);
      } else {
        layout->setLeftMargin(margin);
      }
      layout->setTopMargin(margin);
    }
  };
  pin(profile1, meldPanel1, false);
  pin(profile2, meldPanel2, true);
  // The countdown takes the continue button's place, as doRoundOrGameOver shows one or the other.
  if (textGroupCountDown && btnContinue) textGroupCountDown->setPosition(btnContinue->getPosition());
  // Comes last, because the edges, margins and percentages set above are applied by this pass.
  eng::ui::doLayout(this);
}
