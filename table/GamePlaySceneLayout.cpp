// What the table shows around the cards: panel placement, background, the turn indicator,
// the notices and the play-time report.

#include <ctime>

#include "app/AppGlobal.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ProgressNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "rules/GameDetail.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/GamePlayScene.h"
#include "table/MenuPopupLayer.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"

namespace {

constexpr const char* kBackgroundPicture = "UI/Theme/Backgrounds/%d.png";
constexpr float kRotationRetrySeconds = 0.5f;
constexpr float kPointerSeconds = 0.4f;
constexpr float kPointerAngle = -60.0f;
// Degrees per timer call. From 180 the panel is open after 26 calls, and at 8 degrees a call it is
// closed again after 23.
constexpr int kNotifyTurnInStep = 7;
constexpr int kNotifyTurnOutStep = 8;
constexpr float kNotifyShownSeconds = 5.0f;
constexpr float kInfoOpenSeconds = 0.25f;
constexpr float kInfoShownSeconds = 5.0f;
constexpr float kInfoCloseSeconds = 0.35f;

// The notify panel's turning progress, in degrees.
int notifyTurnIn = 0;
// Both angles belong to the file and not to a scene; each turn starts by reading the panel's
// current angle, so no old value carries over.
int notifyTurnOut = 0;

// The key changes once a second, so two calls within the same second give the same one. Both users
// clear the panel's timers before they schedule under it.
std::string timerKey() {
  return "schedulerUpdate" + std::to_string(static_cast<long>(eng::Clock::wallSeconds()));
}

void setTopMargin(eng::Node* node, float margin) {
  if (auto* layout = eng::ui::LayoutComponent::of(node)) layout->setTopMargin(margin);
}
// x and y are fractions of the parent's size, 0.5 being the middle; the percent modes are switched
// on before the values are set.
void setPercentPos(eng::Node* node, float x, float y) {
  if (auto* layout = eng::ui::LayoutComponent::of(node)) {
    layout->setPositionPercentXEnabled(true);
    layout->setPositionPercentYEnabled(true);
    layout->setPositionPercentX(x);
    layout->setPositionPercentY(y);
  }
}
void setPercentSize(eng::Node* node, float w, float h) {
  if (auto* layout = eng::ui::LayoutComponent::of(node)) {
    layout->setPercentWidthEnabled(true);
    layout->setPercentHeightEnabled(true);
    layout->setPercentWidth(w);
    layout->setPercentHeight(h);
  }
}

}  // namespace

// Places the panels for the current orientation, then whatever is measured from them: the notify
// panel, the stock count and the two hands. It can be repeated, as it sets absolute values.
void GamePlayScene::fixLayout() {
  const bool landscape = isLandscape();
  if (PanelMidle && PanelMidle->getScaleX() != 0) {
    // The width is divided by the panel's scale so that it fills the screen once drawn: a 1000
    // wide screen at scale 0.5 needs 2000. A scale of zero is left out, as it cannot divide.
    PanelMidle->setContentSize(eng::Size(getVisibleSize().width / PanelMidle->getScaleX(),
                                         PanelMidle->getContentSize().height));
  }
  eng::ui::doLayout(this);
  setPercentSize(PanelPlayerCards, landscape ? 0.70f : 0.90f, landscape ? 0.27f : 0.20f);
  // Only a phone in landscape uses the lower 0.53; a tablet keeps 0.60 in both orientations.
  setPercentPos(PanelMidle, 0.50f, landscape && !GeneralXBridge::isIpad() ? 0.53f : 0.60f);
  if (menuPopupLayer && btnMenu) menuPopupLayer->adjustMenuPos(getBottomRightPosInRealWorld(btnMenu));
  // In landscape the margin grows with the screen, 25 units at a height of 640; in portrait it is
  // fixed at 180. Both are multiplied by layoutScale below.
  const float top = landscape ? getVisibleSize().height * 25 / 640 : 180.0f;
  setPercentSize(PanelPhoneCards, 0.01f, 0.01f);
  setTopMargin(PanelAvatarProfile2, top * layoutScale);
  setTopMargin(PanelPhoneCards, top * layoutScale);
  setTopMargin(TableImage, (top + 77) * layoutScale);
  if (TableImage) TableImage->setScaleY(landscape ? layoutScale : layoutScale * 1.1f);
  if (auto* table = eng::ui::LayoutComponent::of(TableImage)) {
    // Reads back the margin just given to the table picture, so this has to follow it. In
    // portrait, at scale 1, that is 257, and the middle panel gets about 283.
    setTopMargin(PanelMidle, landscape ? table->getTopMargin() : table->getTopMargin() * 1.1f);
  }
  setPercentPos(PanelGameInfo, 0.25f, 0.48f);
  setPercentPos(PanelProgress, 0.74f, 0.48f);
  setPercentPos(PanelMidelButton, 0.25f, 0.48f);
  if (PanelPlayerCards) PanelPlayerCards->setPositionY(25);
  // During a deal the bar's position belongs to bringBottomBarBack, which still has to raise it.
  if (BottomBarImageView && !isDealing) BottomBarImageView->setPositionY(0);
  // After the round the hands, the stock count and the notify panel stay where they are.
  if (isRoundOver) return;
  fixNotifyPanel();
  // A second pass, because the positions read below have to reflect the sizes and margins set
  // above.
  eng::ui::doLayout(this);
  if (labelCardsRemain && PanelDeck) {
    // The deck's centre is in screen coordinates, while a position counts from the label's parent,
    // hence the conversion.
    labelCardsRemain->setPosition(labelCardsRemain->getParent()->convertToNodeSpace(
        getCenterPosInRealWorld(PanelDeck)));
  }
  // The casts give both nodes one common type, which the braced list needs.
  for (BasePlayerNode* hand : {static_cast<BasePlayerNode*>(playerNode),
                               static_cast<BasePlayerNode*>(opponentNode)}) {
    if (!hand || !hand->isInPlay()) continue;
    hand->spreadCards(false, nullptr, -1);
    hand->spreadCards(true, nullptr, -1);
  }
}

void GamePlayScene::orientationDidChange(eng::Object* sender) {
  BaseScene::orientationDidChange(sender);
  if (isDealing) {
    // A rotation that falls into a deal is tried again every half second until isDealing is
    // cleared. The whole method runs each time, so the two piles below are placed again with each
    // try.
    runAfter(kRotationRetrySeconds, [this] { orientationDidChange(nullptr); });
  } else {
    fixLayout();
  }
  if (discardedNode) discardedNode->placeDiscarded(false);
  if (deckNode) deckNode->placeDeck(false);
}

void GamePlayScene::orientationWillChange(eng::Object* sender) {
  BaseScene::orientationWillChange(sender);
}

void GamePlayScene::changeSkin() {
  const int background = AppGlobal::getInstance()->getCurrentBackGround();
  char path[64];
  // Background 3 gives "UI/Theme/Backgrounds/3.png"; any int fits the buffer.
  std::snprintf(path, sizeof(path), kBackgroundPicture, background);
  if (ImageViewBG) ImageViewBG->loadTexture(path);
  if (ImageViewBG2) {
    ImageViewBG2->loadTexture(path);
    // The second picture is shown only for backgrounds numbered above 1.
    ImageViewBG2->setVisible(background > 1);
  }
  if (PanelPlayerDeadwood) {
    PanelPlayerDeadwood->setVisible(!AppGlobal::getInstance()->getHideDeadwood(true));
  }
  for (eng::Node* arrow : {ImageArrowPick1, ImageArrowPick2, ImageArrowDiscard}) {
    if (arrow) arrow->setOpacity(255);
  }
}

// ---- the notify panel -------------------------------------------------------------------------

void GamePlayScene::fixNotifyPanel() {
  if (!PanelNotify) return;
  const float h = PanelNotify->getContentSize().height;
  if (PanelNotify->getScaleX() != 0) {
    PanelNotify->setContentSize(eng::Size(getVisibleSize().width / PanelNotify->getScaleX(), h));
  }
  eng::ui::doLayout(PanelNotify);
  auto* label = getChildByNameRecursively<eng::ui::Text>("LabelMessage", PanelNotify);
  if (!label) return;
  // Leaves 100 units of the panel's width free beside the text.
  const float width = PanelNotify->getContentSize().width - 100;
  label->setAnchorPoint(eng::Vec2(0, 0.5f));
  // The lines are counted in the panel's full height; up to two lines keep a margin.
  label->setTextAreaSize(eng::Size(width, h));
  if (label->getStringNumLines() <= 2) label->setTextAreaSize(eng::Size(width, 0.85f * h));
  auto* model = getChildByNameRecursively<eng::ui::Text>("TextMessage", PanelNotify);
  // The text starts at the left edge of TextMessage, or 20 units in when the panel has no such
  // node.
  const float x = model ? PanelNotify->convertToNodeSpace(getTopLeftPosInRealWorld(model)).x : 20;
  label->setPosition(eng::Vec2(x, 0.5f * h));
}

void GamePlayScene::showNotify(const std::string& text) {
  if (!PanelNotify) return;
  // Also cancels the delayed close of an earlier notice, which would otherwise shut the new one
  // too soon.
  PanelNotify->stopAllActions();
  if (auto* label = getChildByNameRecursively<eng::ui::Text>("LabelMessage", PanelNotify)) {
    label->setString(text);
  }
  fixNotifyPanel();
  PanelNotify->unscheduleAll();
  // Starts from the angle the panel has now, so a panel caught half closed turns back from there
  // without a jump.
  notifyTurnIn = static_cast<int>(PanelNotify->getRotation3D().x);
  const std::string key = timerKey();
  eng::Node* panel = PanelNotify;
  eng::Ptr<GamePlayScene> self(this);
  panel->schedule(
      [self, panel, key](float) {
        notifyTurnIn -= kNotifyTurnInStep;
        // The last step overshoots, from 5 to -2, so the angle is set to exactly 0. The timer then
        // removes itself and the five seconds of display begin.
        if (notifyTurnIn < 1) {
          notifyTurnIn = 0;
          panel->unschedule(key);
          panel->runAction(eng::Sequence::create(
              eng::Delay::create(kNotifyShownSeconds),
              eng::CallbackAction::create([self] { self->closeNotify(true); })));
        }
        panel->setRotation3D(eng::Vec3(static_cast<float>(notifyTurnIn), 0, 0));
      },
      key);
}

// Turns the panel from its current angle to 180 degrees, its closed position, or sets that angle
// at once when animated is false.
void GamePlayScene::closeNotify(bool animated) {
  if (!PanelNotify) return;
  fixNotifyPanel();
  PanelNotify->stopAllActions();
  if (!animated) {
    PanelNotify->setRotation3D(eng::Vec3(180, 0, 0));
    return;
  }
  PanelNotify->unscheduleAll();
  notifyTurnOut = static_cast<int>(PanelNotify->getRotation3D().x);
  const std::string key = timerKey();
  eng::Node* panel = PanelNotify;
  panel->schedule(
      [panel, key](float) {
        notifyTurnOut += kNotifyTurnOutStep;
        // 22 steps from 0 reach 176 and the next gives 184, so the end is set to exactly 180
        // before the timer is removed.
        if (notifyTurnOut > 179) {
          notifyTurnOut = 180;
          panel->unschedule(key);
        }
        panel->setRotation3D(eng::Vec3(static_cast<float>(notifyTurnOut), 0, 0));
      },
      key);
}

// ---- the turn indicator -----------------------------------------------------------------------

void GamePlayScene::refreshArrowDirection(int direction) {
  // Every call but the discard arrow of the same turn starts a new turn (or ends the last).
  if (direction != 4) ++turnSerial;
  // A table without the progress panel marks the move with separate arrows: 1 is the stock, 2 the
  // discard pile, 3 either of them and 4 the discard to make. For 0 and negative values all three
  // stay hidden.
  if (!PanelProgress) {
    for (eng::Node* arrow : {ImageArrowPick1, ImageArrowPick2, ImageArrowDiscard}) {
      if (arrow) arrow->setVisible(false);
    }
    // When the player may draw from either pile, an empty stock gets no arrow.
    const bool stockHasCards = deckNode && deckNode->remainCards() > 0;
    if (direction == 1 && ImageArrowPick1) ImageArrowPick1->setVisible(true);
    if (direction == 2 && ImageArrowPick2) ImageArrowPick2->setVisible(true);
    if (direction == 3) {
      if (ImageArrowPick1) ImageArrowPick1->setVisible(stockHasCards);
      if (ImageArrowPick2) ImageArrowPick2->setVisible(true);
    }
    if (direction == 4 && ImageArrowDiscard) ImageArrowDiscard->setVisible(true);
    return;
  }
  PanelProgress->setVisible(false);
  if (ImageArrowDiscard) ImageArrowDiscard->setVisible(false);
  if (direction < 0) {
    // A negative direction means nobody's turn, so the countdown must not run on to its end.
    if (progressTimer) progressTimer->stopAllActions();
    return;
  }
  PanelProgress->setVisible(true);
  if (ImageArrowPick1) ImageArrowPick1->setVisible(true);
  // 1 is the player's side; only direction 0 changes it to 2, the opponent's.
  turnSide = 1;
  // The same turn goes on from drawing to discarding, so this returns before the countdown is
  // touched and the remaining time keeps running.
  if (direction == 4) {
    if (ImageArrowPick1) ImageArrowPick1->setVisible(false);
    if (ImageArrowDiscard) ImageArrowDiscard->setVisible(true);
    return;
  }
  float angle = kPointerAngle;
  if (direction == 0) {
    turnSide = 2;
    if (PanelPhoneCards) {
      const eng::Rect box = getBoundingBoxInRealWorld(PanelPhoneCards);
      // Aims the pointer from the panel's centre at a spot on the lower edge of the opponent's
      // hand, four fifths along its width.
      angle = calculateAngleBetweenPoints(
          eng::Vec2(box.getMinX() + 0.8f * box.size.width, box.getMinY()),
          getCenterPosInRealWorld(PanelProgress));
    }
  }
  if (ImageArrowPick1) {
    ImageArrowPick1->runAction(
        eng::EaseBackInOut::create(eng::RotateTo::create(kPointerSeconds, angle)));
  }
  if (!gameDetail || !gameDetail->isOnline || !progressTimer) return;
  // The online turn countdown.
  progressTimer->stopAllActions();
  // The server's value is in milliseconds: 30000 gives 30 seconds. Zero or less means a turn
  // without a limit, and no countdown is started.
  const float seconds = BaseGameServer::getInstance()->getTurnTimeOut() / 1000.0f;
  turnTimed = seconds > 0;
  if (!turnTimed) return;
  // Copied now, so turnCountdownEnded gets the number of the turn this countdown was started for,
  // even if turnSerial has moved on since.
  const int serial = turnSerial;
  progressTimer->setRotation(angle + 90);
  progressTimer->setPercentage(100);
  progressTimer->setColor(eng::Color3B(0, 168, 0));
  eng::Ptr<GamePlayScene> self(this);
  // The ring empties while it makes half a turn and goes from green through yellow to red. The
  // easing wraps all three, so they stay in step, slow at first and faster towards the end.
  progressTimer->runAction(eng::Sequence::create(
      eng::EaseIn::create(
          eng::Spawn::create(eng::RotateBy::create(seconds, -180),
                             eng::ProgressTo::create(seconds, 0),
                             eng::Sequence::create(eng::TintTo::create(seconds / 2, 255, 255, 0),
                                                   eng::TintTo::create(seconds / 2, 255, 0, 0))),
          1.8f),
      eng::CallbackAction::create([self, serial] { self->turnCountdownEnded(serial); })));
}

void GamePlayScene::showOpponentInfo(eng::CallbackAction* then) {
  if (!PanelAvatarProfile2) return;
  eng::Node* info = getChildByNameRecursively<eng::Node>("ImageInfo", PanelAvatarProfile2);
  if (!info) return;
  info->stopAllActions();
  std::vector<eng::FiniteTimeAction*> steps = {eng::ScaleTo::create(kInfoOpenSeconds, 1, 1)};
  // The follow-up runs as soon as the box is open, not after it has closed. If the panel or its
  // box is missing, the method has already returned and the follow-up is not run.
  if (then) steps.push_back(then);
  steps.push_back(eng::Delay::create(kInfoShownSeconds));
  // A width of zero makes the box disappear without hiding the node, so the next call can simply
  // scale it up again.
  steps.push_back(eng::ScaleTo::create(kInfoCloseSeconds, 0, 0.9f));
  info->runAction(eng::Sequence::create(steps));
}

void GamePlayScene::update(float dt) {
  // A relayed command that waited for an animation goes on as soon as the table is ready.
  if (!receivedCommands.empty()) runReceivedCommands();
  playTimeSeconds += dt;
  // Time is added up over many frames and reported only once it passes the limit, which keeps the
  // number of events low.
  if (playTimeSeconds <= kPlayTimeReportSeconds) return;
  const GMode variant = gameDetail ? gameDetail->gameMode : GModeClassic;
  const char* variantName = variant == GModeClassic    ? "Classic"
                            : variant == GModeStraight ? "Straight"
                            : variant == GModeOklahoma ? "Oklahoma"
                                                       : "Hollywood";
  const int difficulty = AppGlobal::getInstance()->getDifficulty(true);
  // Any difficulty other than 0 and 1 is reported as "Hard".
  const char* level = difficulty == 0 ? "Easy" : difficulty == 1 ? "Medium" : "Hard";
  char text[96];
  std::snprintf(text, sizeof(text), "Time Played %s %s", variantName, level);
  // The same span is reported twice, once under variant and level, as in "Time Played Classic
  // Easy", and once as the total. 90 seconds are sent as 1.5.
  GeneralXBridge::logEventWithValue(text, "Minutue", playTimeSeconds / 60.0f);
  GeneralXBridge::logEventWithValue("Total Time Played", "Minutue", playTimeSeconds / 60.0f);
  // Set to zero only after both events have used the value, so no time is counted twice.
  playTimeSeconds = 0;
}
