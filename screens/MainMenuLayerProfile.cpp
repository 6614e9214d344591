// The main menu's living half: level, coins with their count-up, avatar and player counts, and
// the placement of everything in portrait and landscape.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/ClipNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "online/BaseGameServer.h"
#include "screens/GameModeLayer.h"
#include "screens/MainMenuLayer.h"

namespace {

constexpr const char* kLevelFormat = "Level %d";
constexpr const char* kPlayersSuffix = " players";
constexpr const char* kImageAvatar = "ImageAvatar";
constexpr const char* kTextUserCounter = "TextUserCounter";
constexpr const char* kPanelFooter = "PanelFooter";

// Count-up: small changes move 2 to 7 coins a frame, larger ones about 1/150 of the change.
constexpr int kSmallChangeLimit = 450;
constexpr int kSmallStep = 6;
constexpr int kFramesForLargeChange = 150;
constexpr int kLeastIncrement = 2;

// Placement (points): the footer sits below the screen edge by this much, the outer footer
// buttons this far from the sides.
constexpr float kFooterDrop = -42.0f;
constexpr float kFooterSideLandscape = 70.0f;
constexpr float kFooterSidePortrait = 30.0f;
constexpr float kOrientationRescrollDelay = 0.1f;

// Used for both anchor arguments of the list's jump and scroll calls below, so the two calls must
// keep using the same value to end at the same place.
const eng::Vec2 kMiddle(0.5f, 0.5f);

// One coin count-up, owned by its timer.
struct CoinCountUp {
  int32_t amount = 0;  // the announced change (may be zero or negative)
  int32_t step = 0;    // the spread of the per-frame increment
  MainMenuLayer* owner = nullptr;  // the layer the timer runs on (the timer ends with it)
  eng::ui::Text* textCoin = nullptr;
  // May be null when the landscape panel has no such text; copyText then skips it. The portrait
  // text above is checked before the count-up is created.
  eng::ui::Text* textCoinLandscape = nullptr;
};

// x and y are fractions of the parent's content size, not numbers up to 100: in a 640 by 960
// parent, 0.5 and 0.95 give the point (320, 912). Values above 1 place the node beyond the
// parent's edge. A node without a parent stays where it is, as there is no size to measure
// against.
void placeAtPercent(eng::Node* node, float x, float y) {
  if (!node || !node->getParent()) return;
  const eng::Size parent = node->getParent()->getContentSize();
  node->setPosition(eng::Vec2(parent.width * x, parent.height * y));
}

void showNode(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// Copying the finished string keeps the portrait and landscape texts identical without formatting
// the value twice.
void copyText(eng::ui::Text* from, eng::ui::Text* to) {
  if (from && to) to->setString(from->getString());
}

}  // namespace

// ---- level, coins, avatar, counters -------------------------------------------------------------

void MainMenuLayer::refreshLevelAndCoins(const ProfileWidgets& widgets) {
  // The level carries its progress in the fraction: 3.25 shows as level 3 with the bar at 25
  // percent.
  const float level = UserController::getMainUserLevel();
  const int whole = static_cast<int>(level);
  const float percent = (level - static_cast<float>(whole)) * 100.0f;
  if (widgets.textLevel) widgets.textLevel->setString(AppGlobal::stringf(kLevelFormat, whole));
  if (widgets.barLevel) widgets.barLevel->setPercent(percent);
  copyText(widgets.textLevel, widgets.textLevelLandscape);
  if (widgets.barLevelLandscape) widgets.barLevelLandscape->setPercent(percent);
  // The portrait text is the source for the landscape one, so without it neither coin text is
  // refreshed.
  if (!widgets.textCoin) return;
  widgets.textCoin->setString(AppGlobal::FormatWithCommas(UserController::getMainUserCoins()));
  copyText(widgets.textCoin, widgets.textCoinLandscape);
}

void MainMenuLayer::refreshMainUserAvatar(MainMenuLayer* layer) {
  if (!layer) return;
  for (eng::ui::Panel* panel : {layer->panelAvatarProfile, layer->panelAvatarProfileLandscape}) {
    auto* image = getChildByNameRecursively<eng::ui::ImageView>(kImageAvatar, panel);
    if (!image) continue;
    // Half the placeholder's width is the radius, so the circle spans the image from side to side;
    // the height plays no part.
    const float radius = image->getContentSize().width / 2;
    image->addChild(GeneralFunction::createCircleSprite(radius, "", UserController::getMainUserAvatarSprite()));
  }
}

void MainMenuLayer::refreshPlayerCounters(MainMenuLayer* layer) {
  if (!layer || !layer->listViewMenu) return;
  if (!GeneralFunction::sharedGeneralFunction()->numShowPlayerCounter) return;
  BaseGameServer* server = BaseGameServer::getInstance();
  for (eng::ui::Widget* card : layer->listViewMenu->getItems()) {
    int count = 0;
    // Card tags are the game mode constants less 2. A card with another tag reaches the default
    // branch, whose continue goes on with the next card of the loop, not just out of the switch.
    switch (card->getTag()) {
      case GModeClassic - 2: count = server->counterClassic; break;
      case GModeStraight - 2: count = server->counterStraight; break;
      case GModeOklahoma - 2: count = server->counterOklahoma; break;
      case GModeHollywood - 2: count = server->counterHollywood; break;
      default: continue;
    }
    // A count of zero leaves the card's text as it was instead of showing "0 players".
    if (count == 0) continue;
    if (auto* text = getChildByNameRecursively<eng::ui::Text>(kTextUserCounter, card)) {
      text->setString(AppGlobal::FormatWithCommas(count) + kPlayersSuffix);
    }
  }
}

// ---- coin count-up ------------------------------------------------------------------------------

void MainMenuLayer::startCoinCountUp(int amount) {
  // The portrait text supplies the starting number, so the count-up needs it even while the
  // landscape panel is the one on show.
  auto* textCoin = getChildByNameRecursively<eng::ui::Text>("TextCoin", panelAvatarProfile);
  if (!textCoin) return;
  // What the text shows now is where the count starts (a text that is no number reads 0).
  displayedCoins = GameModeLayer::parseDecimal(std::regex_replace(textCoin->getString(), std::regex(","), ""));

  // The timer callback holds this state through a shared pointer, so it outlives this method and
  // goes away with the last copy of the callback.
  auto countUp = std::make_shared<CoinCountUp>();
  countUp->amount = amount;
  // The step is the modulus of the random part in the callback and must never be zero. The limit
  // ensures that: 450 / 150 gives 3, so increments run from 2 to 4, and a change of 15000 gives
  // 100, so 2 to 101. Negative amounts fall below the limit and use the small step whatever their
  // size.
  countUp->step = amount < kSmallChangeLimit ? kSmallStep : amount / kFramesForLargeChange;
  countUp->owner = this;
  countUp->textCoin = textCoin;
  countUp->textCoinLandscape = getChildByNameRecursively<eng::ui::Text>("TextCoin", panelAvatarProfileLandscape);
  // A count-up that runs already keeps going (the engine keeps the first callback of a key).
  schedule(
      [countUp](float) {
        const int increment = eng::Random::rand() % countUp->step + kLeastIncrement;
        // The balance is read again on each tick, so the count ends on the current value even if
        // it changed after the start. The announced amount only sets the direction and the pace.
        const int target = UserController::getMainUserCoins();
        // The lambda captures no layer for displayedCoins, so that value is shared and not held
        // per layer. The sum is made in 64 bits because adding to a count near the int limit would
        // overflow.
        int64_t shown = displayedCoins;
        bool done = false;
        if (countUp->amount >= 1) {
          shown += increment;
          done = shown >= target;
        } else {
          // An amount of zero also comes this way; if the text already shows the balance, the
          // first tick goes below it and ends the count.
          shown -= increment;
          done = shown <= target;
        }
        // The last step usually overshoots, so the exact balance replaces it: with 995 shown, an
        // increment of 7 and a target of 1000, the text ends at 1000 and not 1002.
        displayedCoins = done ? target : static_cast<int>(shown);
        if (done) countUp->owner->unschedule(kCoinTimerKey);
        countUp->textCoin->setString(AppGlobal::FormatWithCommas(displayedCoins));
        copyText(countUp->textCoin, countUp->textCoinLandscape);
      },
      kCoinTimerKey);
}

// ---- placement ----------------------------------------------------------------------------------

void MainMenuLayer::adjustPositionSomeControls() {
  // This logo is looked up by name, while fixLayout moves and hides the imageLogo member. On
  // rotation fixLayout runs second, so its position wins if both are the same node.
  auto* logo = getChildByNameRecursively<eng::ui::ImageView>("ImageLogo", this);
  if (isLandscape()) {
    placeAtPercent(logo, 0.5f, 1.05f);
  } else {
    placeAtPercent(logo, 0.5f, 0.95f);
  }
}

void MainMenuLayer::fixLayout() {
  const bool landscape = isLandscape();
  // The logo is hidden in both orientations; the positions set below only matter to code that
  // shows it again.
  showNode(imageLogo, false);
  if (landscape) {
    placeAtPercent(imageLogo, 0.5f, 1.0f);
    showNode(panelAvatarProfileLandscape, true);
    showNode(panelAvatarProfile, false);
    // The content size is in the panel's own units, before scaling. Dividing by the scale makes
    // the drawn width equal the visible width: 960 visible at scale 0.8 needs 1200. A scale of
    // zero is skipped because it cannot be divided by.
    if (panelAvatarProfileLandscape && panelAvatarProfileLandscape->getScaleX() != 0.0f) {
      panelAvatarProfileLandscape->setContentSize(
          eng::Size(visibleSize.width / panelAvatarProfileLandscape->getScaleX(),
                    panelAvatarProfileLandscape->getContentSize().height));
    }
  } else {
    placeAtPercent(imageLogo, 0.5f, 0.88f);
    showNode(panelAvatarProfileLandscape, false);
    showNode(panelAvatarProfile, true);
  }
  if (auto* footer = getChildByNameRecursively<eng::ui::Panel>(kPanelFooter, this)) {
    if (eng::ui::LayoutComponent* layout = footer->getLayoutComponent()) {
      layout->setBottomMargin(kFooterDrop * layoutScale);
    }
  }
  for (eng::ui::Button* button : {btnRate, btnGameCenter, btnHelp, btnSetting}) {
    if (button) button->setPositionY(0.0f);
  }
  // One button's on-screen width is the offset for the inner button on both sides, so the layout
  // counts on the footer buttons being equally wide. Without btnRate the offset is 0 and each pair
  // shares one margin.
  const float w = btnRate ? getSizeInRealWorld(btnRate).width : 0.0f;
  const float m = landscape ? kFooterSideLandscape : kFooterSidePortrait;
  auto margin = [](eng::ui::Button* button, bool left, float value) {
    eng::ui::LayoutComponent* layout = button ? button->getLayoutComponent() : nullptr;
    if (!layout) return;
    if (left) {
      layout->setLeftMargin(value);
    } else {
      layout->setRightMargin(value);
    }
  };
  // In portrait with buttons 100 wide, the outer ones get a margin of 30 and the inner ones 130.
  margin(btnRate, true, m);
  margin(btnGameCenter, true, m + w);
  margin(btnSetting, false, m);
  margin(btnHelp, false, m + w);
  showNode(btnGameCenter, false);
  // Runs last so that this layout pass sees every size and margin set above.
  eng::ui::doLayout(this);
}

void MainMenuLayer::orientationDidChange(eng::Object* sender) {
  // Taken before the base class handles the rotation, so the focused card can be brought back
  // afterwards. Without a list the index is -1.
  const long index = listViewMenu ? listViewMenu->getIndex(dynamic_cast<eng::ui::Widget*>(focusedItem)) : -1;
  BaseLayer::orientationDidChange(sender);
  isLandscape();

  if (imageBG) {
    // The scale goes back to 1 before measuring, so an earlier scale does not distort the
    // proportions.
    imageBG->setScale(1.0f);
    const eng::Size shown = getSizeInRealWorld(imageBG);
    if (shown.height > 0.0f) {
      // Fits the height first and falls back to the width if that leaves a gap. On a 960 by 640
      // screen, a 1000 by 500 image becomes 1280 by 640 and is kept; a 500 by 1000 one would be
      // 320 by 640, so it becomes 960 by 1920. Both keep their proportions.
      eng::Size cover(shown.width / shown.height * visibleSize.height, visibleSize.height);
      if (cover.width < visibleSize.width && cover.width > 0.0f) {
        cover = eng::Size(visibleSize.width, visibleSize.height * visibleSize.width / cover.width);
      }
      imageBG->setContentSize(cover);
    }
  }

  if (listViewMenu) {
    // Cards return to full size before the layout, so that their places are worked out from
    // unscaled sizes.
    for (eng::ui::Widget* card : listViewMenu->getItems()) card->setScale(1.0f);
    eng::ui::doLayout(this);
    listViewMenu->forceDoLayout();
    // The list jumps to a neighbour and then scrolls to the wanted card: for card 3 it starts from
    // 2, for card 0 from 1.
    listViewMenu->jumpToItem(index > 0 ? index - 1 : 1 - index, kMiddle, kMiddle);
    listViewMenu->scrollToItem(index, kMiddle, kMiddle);
    // The scroll is repeated after the delay. The callback captures the list and the index, not
    // the layer.
    eng::Ptr<eng::ui::ListView> list(listViewMenu);
    runAction(eng::Sequence::create(
        eng::Delay::create(kOrientationRescrollDelay),
        eng::CallbackAction::create([list, index] { list->scrollToItem(index, kMiddle, kMiddle); })));
  }
  adjustPositionSomeControls();
  fixLayout();
}

void MainMenuLayer::orientationWillChange(eng::Object* sender) { BaseLayer::orientationWillChange(sender); }
