// The main menu's construction: the bound nodes, the carousel with its copies, focus and
// shading, the Facebook and reward-video cards, the listeners and the first-run tutorial.
#include "screens/MainMenuLayer.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "screens/GameModeLayer.h"
#include "table/CardComponent.h"

namespace {

constexpr const char* kScreenEvent = "Show Main Menu Screen";

// Card children.
constexpr const char* kImageFlare = "ImageFlare";
// Two switches act on this panel: setFocusItemMenu sets its scale and updateRewardVideoButton its
// visibility. On the reward-video card the buttons therefore show only in focus and with a video
// available.
constexpr const char* kPanelButton = "PanelButton";
constexpr const char* kPanelLoading = "PanelLoading";
constexpr const char* kLoadingImage = "LoadingImageView";
constexpr const char* kBtnConnectFB = "btnConnectFB";
constexpr const char* kPanelContentConnect = "PanelContentConnect";
constexpr const char* kBtnShare = "btnShare";
constexpr const char* kPanelContentShare = "PanelContentShare";
constexpr const char* kBtnResumeLastSaveGame = "btnResumeLastSaveGame";
constexpr const char* kPanelDebug = "PanelDebug";

// Tints of the resume buttons without a saved match.
const eng::Color3B kResumeDimmed(77, 77, 77);
const eng::Color3B kResumeCardDimmed(148, 148, 148);

// Focus look: the flare turns 1 degree a frame, the buttons grow in 0.15 s.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFlareDegreesPerFrame = 1.0f;
// 360 / 6 = 60 steps of 1/60 s, so the spinner turns once a second; the flare, at 1 degree a step,
// needs six seconds.
constexpr float kSpinnerDegreesPerFrame = 6.0f;
constexpr float kButtonsGrowSeconds = 0.15f;

// Shading: the pivot card shrinks and darkens as it moves one card width away; its neighbours
// follow the same rule from their distance.
constexpr float kPivotScale = 1.08f;
// Equals kNeighbourFactor * kNeighbourStep (0.9 * 0.14), so the scales meet when the pivot
// changes. One width away the pivot has 1.08 - 0.126 = 0.954, which is a first neighbour at rest,
// 0.9 * (1.2 - 0.14); that neighbour has meanwhile reached 0.9 * 1.2 = 1.08. Change these five
// numbers together, or cards jump in size at the handover.
constexpr float kPivotScalePerWidth = 0.126f;
constexpr float kNeighbourBase = 1.2f;
constexpr float kNeighbourStep = 0.14f;
constexpr float kNeighbourFactor = 0.9f;
constexpr int kShadedNeighbours = 3;
constexpr int kWhite = 255;
constexpr int kShadeGrey = 127;
// The span from kWhite to kShadeGrey: 255 - 128 = 127 at one full card width.
constexpr float kShadePerWidth = 128.0f;

const eng::Vec2 kMiddle(0.5f, 0.5f);

// The carousel's two process-wide marks, set afresh by every build.
eng::Node* lastCentredItem = nullptr;   // the card that last became the centre card
// Lags behind the centre card: it changes only when it is more than one card width from the middle
// of the list.
eng::Node* shadingPivotItem = nullptr;  // the card from which the shading is measured

template <typename T>
T* find(const char* name, eng::Node* root) {
  return ChildLookup::byNameRecursively<T>(name, root);
}

void showNode(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// Float noise of the world-space measurement (far below a shade step) absorbed before truncation.
constexpr float kShadeNoise = 1e-3f;

// A grey shade: the value truncated, then clamped to the colour range (a move of more than two
// card widths between two notices leaves the distance above one card after the pivot moved).
eng::Color3B grey(float value) {
  // Without the clamp an overshoot would wrap in the 8-bit cast: at r = 2.2 the pivot's value is
  // 255 - 281.6 = -26.6, which would come out as a light 230 instead of black.
  const float bounded = std::max(0.0f, std::min(static_cast<float>(kWhite), value + kShadeNoise));
  const int g = static_cast<int>(bounded);
  const auto c = static_cast<uint8_t>(g);
  return eng::Color3B(c, c, c);
}

eng::RepeatForever* turnForever(float degreesPerFrame) {
  return eng::RepeatForever::create(eng::RotateBy::create(kFrame, degreesPerFrame));
}

}  // namespace

bool MainMenuLayer::isRegistReaderObject = false;
int MainMenuLayer::displayedCoins = 0;

eng::Node* MainMenuLayer::getLastCentredItem() { return lastCentredItem; }
eng::Node* MainMenuLayer::getShadingPivotItem() { return shadingPivotItem; }

// Pairs with addListeners in init, so the server client is not left holding a destroyed layer. It
// also runs for a layer that create() deletes because init failed before the listener was added.
MainMenuLayer::~MainMenuLayer() { BaseGameServer::getInstance()->removeListeners(this); }

// ---- construction -------------------------------------------------------------------------------

void MainMenuLayer::doRegistReaderObject() {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  // The flag alone is not enough: if the loader no longer knows the reader, it is registered
  // again.
  if (isRegistReaderObject && loader->isReaderRegistered(kReaderName)) return;
  loader->registerReader(kReaderName, &eng::ui::NodeReaderOf<MainMenuLayer>::getInstance);
  isRegistReaderObject = true;
}

// Runs init only. The layout's children, their binding and the carousel come from newInstance.
MainMenuLayer* MainMenuLayer::create() {
  auto* layer = new MainMenuLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

MainMenuLayer* MainMenuLayer::newInstance() {
  // Card widgets inside the menu's layout build through their own reader.
  CardComponent::doRegistReaderObject();
  // Both readers must be registered before createNode, which needs them to build the custom nodes
  // named in the layout.
  doRegistReaderObject();
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  // A failed load and a layout whose root is of another type both end up as null here.
  auto* layer = dynamic_cast<MainMenuLayer*>(loader->createNode(kLayoutFile));
  if (!layer) {
    eng::log("KorvaneLog: %s holds no main menu; nothing shown", kLayoutFile);
    return nullptr;
  }
  // Has to come before loadControl: buildCarousel measures the card width on screen once and keeps
  // it, so a later change of scale would leave the shading distances wrong.
  layer->doScaleChildren();
  // The timeline is optional; without one the menu is still built, just without its looping
  // animation.
  if (eng::ui::Timeline* timeline = loader->createTimeline(kLayoutFile)) {
    layer->screenTimeline = timeline;
    layer->runAction(timeline);
    timeline->play(kSpinAnimation, true);
  }
  layer->loadControl();
  return layer;
}

bool MainMenuLayer::init() {
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kScreenEvent, GeneralFunction::kScreenTracked);
  // Notices can arrive from here on, before loadControl has bound any widget, so a handler that
  // touches widgets must allow for null ones.
  BaseGameServer::getInstance()->addListeners(this);
  return true;
}

void MainMenuLayer::loadControl() {
  BaseGameServer::getInstance();
  imageLogo = find<eng::ui::ImageView>("ImageLogo", this);
  imageBG = find<eng::ui::ImageView>("ImageBG", this);
  panelAvatarProfile = find<eng::ui::Panel>("PanelAvatarProfile", this);
  panelAvatarProfileLandscape = find<eng::ui::Panel>("PanelAvatarProfileLandscape", this);

  const bool saved = AppGlobal::getInstance()->hasSaveGame(GModeOnePlayer);
  auto* btnResume = find<eng::ui::Button>("btnResume", this);
  // Only the tint changes. The button stays enabled, so the check for a saved match still has to
  // be made when it is tapped.
  if (btnResume && !saved) btnResume->setColor(kResumeDimmed);

  btnGameCenter = find<eng::ui::Button>("btnGameCenter", this);
  btnRate = find<eng::ui::Button>("btnRate", this);
  btnHelp = find<eng::ui::Button>("btnHelp", this);
  btnSetting = find<eng::ui::Button>("btnSetting", this);
  showNode(find<eng::ui::Panel>(kPanelDebug, this), BaseGameServer::settings().debugServerSwitch);

  // Called by hand for the first fit, with no sender and with listViewMenu still null; the handler
  // has to cope with both.
  orientationDidChange(nullptr);
  listViewMenu = find<eng::ui::ListView>("ListViewMenu", this);
  if (listViewMenu) buildCarousel();

  ProfileWidgets widgets;
  widgets.textLevel = find<eng::ui::Text>("TextLevel", this);
  // Both profile panels use the same child names, so the panel given as the root picks the
  // version. The spelling is the lookup key and has to match the layout.
  widgets.barLevel = find<eng::ui::LoadingBar>("ProgessBarLevel", panelAvatarProfile);
  widgets.textLevelLandscape = find<eng::ui::Text>("TextLevel", panelAvatarProfileLandscape);
  widgets.barLevelLandscape = find<eng::ui::LoadingBar>("ProgessBarLevel", panelAvatarProfileLandscape);
  widgets.textCoin = find<eng::ui::Text>("TextCoin", panelAvatarProfile);
  widgets.textCoinLandscape = find<eng::ui::Text>("TextCoin", panelAvatarProfileLandscape);
  if (widgets.barLevel) {
    widgets.barLevel->setNineSlice(true);
    widgets.barLevel->setCapInsets(eng::Rect(0, 0, 0, 0));
    if (widgets.barLevelLandscape) {
      widgets.barLevelLandscape->setNineSlice(true);
      widgets.barLevelLandscape->setCapInsets(eng::Rect(0, 0, 0, 0));
    }
  }
  registerListeners(widgets);
  GeneralXBridge::gameLoaded();
  showFirstRunTutorial();
}

// The listeners capture the record by value, so it must be filled before this call; later changes
// to the caller's copy would not reach them. Each refresh that listens for an event is also called
// once directly, because the widgets would otherwise keep the layout's placeholder content until
// the first event.
void MainMenuLayer::registerListeners(const ProfileWidgets& widgets) {
  using CustomEventName::kAvatarMainUser;
  // Created by hand because this callback reads the event's data; the callbacks given to
  // addCustomEventListener take no event.
  addEventListener(eng::CustomListener::create(CustomEventName::kCoinsAdded,
                                               [this, widgets](eng::CustomEvent* event) {
                                                 if (!widgets.textCoin) return;
                                                 // The amount travels as decimal text. An event
                                                 // without data still starts a count-up, with an
                                                 // amount of 0.
                                                 const char* text =
                                                     static_cast<const char*>(event->getUserData());
                                                 startCoinCountUp(
                                                     text ? GameModeLayer::parseDecimal(text) : 0);
                                               }),
                   kCustomEventPriority);
  addCustomEventListener(CustomEventName::kXPAdded, [widgets] { refreshLevelAndCoins(widgets); });
  refreshLevelAndCoins(widgets);
  adjustPositionSomeControls();
  addCustomEventListener(kAvatarMainUser, [this] { refreshMainUserAvatar(this); });
  refreshMainUserAvatar(this);
  addCustomEventListener(CustomEventName::kPlayerCounterRes, [this] { refreshPlayerCounters(this); });
  refreshPlayerCounters(this);
  addCustomEventListener(CustomEventName::kChangeSkin, [] {});
  addCustomEventListener(CustomEventName::kFbLoginLogoutSuccess, [this, widgets] {
    refreshMainUserAvatar(this);
    refreshLevelAndCoins(widgets);
    if (!listViewMenu) return;
    // Goes over the copies too, as each has buttons of its own; cards with another tag are skipped
    // inside the call.
    for (eng::ui::Widget* card : listViewMenu->getItems()) refreshButtonFacebookStatus(card);
  });
  addCustomEventListener(CustomEventName::kFbLoginFail, [] {});
  addCustomEventListener(CustomEventName::kUpdateRewardVideoButton, [this] {
    if (!listViewMenu) return;
    // Passes false because the spinners were started when the carousel was built; only the
    // visibility has to follow the new state.
    for (eng::ui::Widget* card : listViewMenu->getItems()) updateRewardVideoButton(card, false);
  });
  fixLayout();
}

void MainMenuLayer::showFirstRunTutorial() {
  eng::KeyValueStore* store = eng::KeyValueStore::getInstance();
  // A missing key reads as false, so an empty store counts as a first run.
  if (store->getBool(kShowIntroKey, false)) return;
  // Marked before it shows: a menu gone within the delay never shows it, then or later.
  store->setBool(kShowIntroKey, true);
  store->flush();
  runAction(eng::Sequence::create(eng::Delay::create(kIntroDelay),
                                  eng::CallbackAction::create([] { GeneralXBridge::showInstruction(); })));
}

// ---- carousel -----------------------------------------------------------------------------------

void MainMenuLayer::buildCarousel() {
  // The layout's cards, held while the copies are made.
  const eng::RefVector<eng::ui::Widget> layoutCards = listViewMenu->getItems();
  // Returning here leaves menuItemCount and carouselItemWidth at 0 and adds no scroll listener, so
  // nothing gets focused or shaded.
  if (layoutCards.empty()) {
    eng::log("KorvaneLog: the carousel has no cards; left as the layout made it");
    return;
  }
  // Taken before any shading, which rescales the cards and would distort this divisor of all later
  // distances.
  carouselItemWidth = getSizeInRealWorld(layoutCards.at(0)).width;
  listViewMenu->setAnchorPoint(kMiddle);
  listViewMenu->setScrollBarEnabled(false);
  listViewMenu->setMagneticType(eng::ui::ListView::MagneticType::CENTER);
  menuItemCount = static_cast<int>(layoutCards.size());

  const bool saved = AppGlobal::getInstance()->hasSaveGame(GModeOnePlayer);
  for (eng::ui::Widget* card : layoutCards) {
    if (!saved) {
      if (auto* resume = find<eng::ui::Button>(kBtnResumeLastSaveGame, card)) {
        resume->setColor(kResumeCardDimmed);
      }
    }
    refreshButtonFacebookStatus(card);
    card->setAnchorPoint(kMiddle);
    setFocusItemMenu(card, false);
    updateRewardVideoButton(card, true);
  }
  // Starts at 1 because the layout's own cards are run 0: four cards get six sets of copies, 28
  // items in all.
  for (int run = 1; run < kCarouselRuns; ++run) {
    for (eng::ui::Widget* card : layoutCards) {
      // Copied only after the loop above has prepared the originals: the copies rely on clone()
      // for the tint, anchor and resting look. Only the reward-video card is set up again, to
      // start a spinner action on the copy itself.
      eng::ui::Widget* copy = card->clone();
      listViewMenu->pushBackCustomItem(copy);
      updateRewardVideoButton(copy, true);
    }
  }
  // Opens one card short of the target. With four cards this jumps to item 11, and the scroll
  // below moves on to item 12, the first card of run 3, with cards on both sides to swipe to.
  listViewMenu->jumpToItem(kOpeningRun * menuItemCount - 1, kMiddle, kMiddle);
  // Recorded between the jump and the scroll, so that the target card differs from lastCentredItem
  // when it arrives. If the list jumped straight to the target, the scroll handler would see no
  // new centre card and never give it focus.
  lastCentredItem = shadingPivotItem = listViewMenu->getCenterItemInCurrentView();
  listViewMenu->addEventListener([this](eng::Object* sender, eng::ui::ScrollView::EventType type) {
    onCarouselScrolled(sender, type);
  });
  listViewMenu->scrollToItem(kOpeningRun * menuItemCount, kMiddle, kMiddle);
}

void MainMenuLayer::refreshButtonFacebookStatus(eng::Node* card) {
  // The tag check lets callers pass every card of the list without sorting them first.
  if (!card || card->getTag() != kTagFacebookCard) return;
  const bool guest = AppGlobal::getInstance()->getIsRegisteredUser(true) == 0;
  showNode(find<eng::ui::Button>(kBtnConnectFB, card), guest);
  showNode(find<eng::ui::Panel>(kPanelContentConnect, card), guest);
  showNode(find<eng::ui::Button>(kBtnShare, card), !guest);
  showNode(find<eng::ui::Panel>(kPanelContentShare, card), !guest);
}

void MainMenuLayer::setFocusItemMenu(eng::Node* card, bool focused) {
  if (!card) return;
  auto* flare = find<eng::ui::ImageView>(kImageFlare, card);
  auto* buttons = find<eng::ui::Panel>(kPanelButton, card);
  // Running focus actions are stopped either way: a grow still under way would otherwise
  // bring back the buttons of a card that has lost focus, and a second turn would double the
  // flare's speed.
  if (flare) flare->stopAllActions();
  if (buttons) buttons->stopAllActions();
  // focusedCards mirrors the look: a card is entered once even when focused repeatedly, and leaves
  // the list as soon as it is put to rest.
  auto known = std::find(focusedCards.begin(), focusedCards.end(), card);
  if (focused) {
    if (flare) flare->runAction(turnForever(kFlareDegreesPerFrame));
    if (buttons) buttons->runAction(eng::ScaleTo::create(kButtonsGrowSeconds, 1.0f));
    if (known == focusedCards.end()) focusedCards.push_back(card);
  } else {
    // Shrinks at once, without an action, and gives the next grow its starting scale.
    if (buttons) buttons->setScale(0.0f);
    if (known != focusedCards.end()) focusedCards.erase(known);
  }
}

void MainMenuLayer::updateRewardVideoButton(eng::Node* card, bool animateSpinner) {
  if (card && card->getTag() != kTagRewardVideoCard) return;
  if (!card) return;  // nothing to show on
  const bool available = GeneralFunction::sharedGeneralFunction()->videoRewardAvailable;
  showNode(find<eng::ui::Panel>(kPanelButton, card), available);
  auto* loading = find<eng::ui::Panel>(kPanelLoading, card);
  showNode(loading, !available);
  // The spinner is started even while its panel is hidden, so a later call without animation can
  // reveal one that already has its action.
  if (!animateSpinner || !loading) return;
  if (auto* spinner = find<eng::ui::ImageView>(kLoadingImage, loading)) {
    spinner->stopAllActions();
    spinner->runAction(turnForever(kSpinnerDegreesPerFrame));
  }
}

void MainMenuLayer::onCarouselScrolled(eng::Object* sender, eng::ui::ScrollView::EventType type) {
  auto* list = dynamic_cast<eng::ui::ListView*>(sender);
  if (!list || list != listViewMenu || !shadingPivotItem) return;
  using EventType = eng::ui::ScrollView::EventType;
  if (type != EventType::CONTAINER_MOVED && type != EventType::AUTOSCROLL_ENDED) return;

  eng::ui::Widget* centre = list->getCenterItemInCurrentView();
  // Only cards that show the focused look need to be put to rest.
  const std::vector<eng::Node*> focused = focusedCards;
  for (eng::Node* card : focused) {
    if (card != centre) setFocusItemMenu(card, false);
  }
  if (centre && centre != lastCentredItem) {
    // During a tap's scroll this is left out, as it would catch the list at the first card passed
    // on the way to the tapped one.
    if (!isTapScrolling) list->scrollToItem(list->getIndex(centre), kMiddle, kMiddle);
    lastCentredItem = centre;
    focusedItem = centre;
    setFocusItemMenu(centre, true);
  }

  // Positive when the middle of the list lies to the right of the pivot, that is, when the
  // following card is moving in.
  const float d = getCenterPosInRealWorld(list).x - getCenterPosInRealWorld(shadingPivotItem).x;
  // A width of 0 gives r = 0 instead of a division by zero.
  float r = carouselItemWidth > 0.0f ? std::fabs(d) / carouselItemWidth : 0.0f;
  // Hands the pivot to the centre card and carries the remainder over. With cards 200 wide and d =
  // 230, r is 1.15; the new pivot is 30 away, so r becomes 0.15. d is not measured again, as only
  // its sign is used from here on.
  if (r > 1.0f && centre) {
    shadingPivotItem = centre;
    r -= 1.0f;
  }
  shadeAroundPivot(d, r);

  if (type == EventType::AUTOSCROLL_ENDED) {
    // With no centre card this stores null, so the next card to reach the centre counts as new and
    // gets the focus.
    lastCentredItem = centre;
    isTapScrolling = false;
  }
}

void MainMenuLayer::shadeAroundPivot(float d, float r) {
  const long p = listViewMenu->getIndex(dynamic_cast<eng::ui::Widget*>(shadingPivotItem));
  // The pivot is not an item of this list, so there are no neighbours to count from.
  if (p < 0) return;
  const float s = d >= 0.0f ? 1.0f : -1.0f;
  shadingPivotItem->setColor(grey(kWhite - kShadePerWidth * r));
  shadingPivotItem->setScale(kPivotScale - kPivotScalePerWidth * r);
  // The null checks below end the shading at either end of the list, where a pivot has fewer than
  // three neighbours on one side.
  for (int i = 1; i <= kShadedNeighbours; ++i) {
    const float base = kNeighbourBase - kNeighbourStep * static_cast<float>(i);
    if (eng::ui::Widget* following = listViewMenu->getItem(p + i)) {
      // Halfway to the following card (d > 0, r = 0.5) the two look alike: the pivot has 1.08 -
      // 0.063 = 1.017 and shade 255 - 64 = 191, this card 0.9 * (1.06 + 0.07) = 1.017 and shade
      // 127 + 64 = 191.
      following->setScale(kNeighbourFactor * (base + kNeighbourStep * s * r));
      following->setColor(i == 1 && d > 0.0f ? grey(kShadeGrey + kShadePerWidth * r) : grey(kShadeGrey));
    }
    if (eng::ui::Widget* preceding = listViewMenu->getItem(p - i)) {
      // The sign is reversed, so cards on the side being left shrink: in the same halfway case the
      // first one has 0.9 * (1.06 - 0.07) = 0.891 and stays at shade 127.
      preceding->setScale(kNeighbourFactor * (base - kNeighbourStep * s * r));
      preceding->setColor(i == 1 && d < 0.0f ? grey(kShadeGrey + kShadePerWidth * r) : grey(kShadeGrey));
    }
  }
}
