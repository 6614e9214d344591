/*
 * Fills a list with one tappable item per built-in avatar, made from the layout's single model
 * item, and gives each item its avatar number as tag. loadControl turns the stored avatar text
 * into selectedAvatar; a tap on an item then changes just that number and the ticks. Nothing
 * reaches AppGlobal until btnDone runs storeChoice, which also reloads the guest's picture before
 * it tells the rest of the application.
 */
#include "screens/ChangeAvatarLayer.h"

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/ClipNode.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"

namespace {

constexpr const char* kPanelItem = "PanelItem";
constexpr const char* kImageAvatar = "ImageAvatar";
constexpr const char* kImageTick = "ImageTick";
// More digits than any avatar number has; longer texts are no avatar number.
constexpr size_t kMaxAvatarDigits = 9;

}  // namespace

bool ChangeAvatarLayer::isRegistReaderObject = false;

ChangeAvatarLayer* ChangeAvatarLayer::newInstance() {
  return newScreen<ChangeAvatarLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool ChangeAvatarLayer::init() {
  if (!BaseLayer::init()) return false;
  clickCallbacks["onClickClose"] = [this](eng::Object* sender) { onClickClose(sender); };
  return true;
}

int ChangeAvatarLayer::avatarNumberOf(const std::string& stored) {
  // The length limit keeps the sum below inside a 32-bit int: nine digits give at most 999999999.
  // "12" runs 1, then 12; "007" gives 7; "+5" and "3a" give 0, which is outside the avatar
  // numbers.
  if (stored.empty() || stored.size() > kMaxAvatarDigits) return 0;
  int number = 0;
  for (char c : stored) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

void ChangeAvatarLayer::loadControl() {
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  listViewItem = getChildByNameRecursively<eng::ui::ListView>("ListViewItem", this);
  // The number is not checked against kAvatarCount here. A stored "25" stays 25, matches no item
  // below, so no tick shows, and storeChoice leaves the stored text alone unless an item is
  // tapped.
  selectedAvatar = avatarNumberOf(AppGlobal::getInstance()->getGuestUserAvatar(true));
  // Item 0 serves both as the template for the copies and as the item of avatar 1.
  eng::ui::Widget* model = listViewItem ? listViewItem->getItem(0) : nullptr;
  if (!model) {
    eng::log("KorvaneLog: %s has no avatar item to copy; no avatars shown", kLayoutFile);
    orientationDidChange(nullptr);
    return;
  }
  listViewItem->setScrollBarEnabled(false);
  listViewItem->setMagneticType(eng::ui::ListView::MagneticType::CENTER);
  model->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  auto* modelPicture = getChildByNameRecursively<eng::ui::ImageView>(kImageAvatar, model);
  // Half the picture's width as scaled in the layout: 120 wide at scale 0.5 gives a radius of 30.
  const float radius =
      modelPicture ? modelPicture->getContentSize().width * 0.5f * modelPicture->getScaleX() : 0.0f;

  for (int n = 1; n <= kAvatarCount; ++n) {
    eng::ui::Widget* item = model;
    if (n > 1) {
      // Copied before its own picture goes in: a copy holds the model's widgets only.
      item = model->clone();
      listViewItem->pushBackCustomItem(item);
    }
    // onClick reads the avatar number back from this tag, so the tag must stay equal to the number
    // of the picture shown.
    item->setTag(n);
    if (auto* picture = getChildByNameRecursively<eng::ui::ImageView>(kImageAvatar, item)) {
      picture->addChild(GeneralFunction::createCircleSprite(
          radius, AppGlobal::stringf(kAvatarPicture, n), nullptr));
    }
    if (n == selectedAvatar) focusedItem = item;
  }

  if (focusedItem) {
    // The jump runs after a short delay and works out the item's index at that moment. The
    // callback captures its own handles to the list and the item instead of this, so it reads no
    // member of the screen.
    eng::Ptr<eng::ui::ListView> list(listViewItem);
    eng::Ptr<eng::ui::Widget> focused(focusedItem);
    runAction(eng::Sequence::create(
        eng::Delay::create(kCentreDelay), eng::CallbackAction::create([list, focused] {
          list->jumpToItem(list->getIndex(focused), eng::Vec2(0.5f, 0.5f), eng::Vec2(0.5f, 0.5f));
        })));
  }
  setFocusItemInListView(focusedItem);
  orientationDidChange(nullptr);
}

void ChangeAvatarLayer::setFocusItemInListView(eng::ui::Widget* item) {
  if (!listViewItem) return;
  // One pass both shows the chosen tick and hides the others, so the previous choice need not be
  // remembered. An item without a tick image is skipped.
  for (eng::ui::Widget* each : listViewItem->getItems()) {
    if (auto* tick = getChildByNameRecursively<eng::ui::ImageView>(kImageTick, each)) {
      tick->setVisible(each == item);
    }
  }
}

void ChangeAvatarLayer::onClickClose(eng::Object*) { removeFromParentAndCleanup(true); }

void ChangeAvatarLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // The name is a reference into the tapped node, so no branch may read it after removing the
  // screen.
  const std::string& name = node->getName();
  if (name == "btnClose") {
    removeFromParentAndCleanup(true);
  } else if (name == "btnDone") {
    storeChoice();
    removeFromParentAndCleanup(true);
  } else if (name == kPanelItem) {
    selectedAvatar = node->getTag();
    setFocusItemInListView(dynamic_cast<eng::ui::Widget*>(node));
  }
}

void ChangeAvatarLayer::storeChoice() {
  AppGlobal* global = AppGlobal::getInstance();
  // Nothing picked and a stored text that names no avatar: that text stays as it is.
  if (selectedAvatar >= 1 && selectedAvatar <= kAvatarCount) {
    global->setGuestUserAvatar(AppGlobal::stringf("%d", selectedAvatar));
  } else {
    eng::log("KorvaneLog: no avatar chosen; the stored avatar is kept");
  }
  // The picture is rebuilt before the event goes out, so that listeners can pick up the new one.
  // Both steps also run when the stored avatar was kept.
  UserController::getInstance()->loadGuestSpriteAvatar();
  eng::Engine::getInstance()->getEventDispatcher()->dispatchCustomEvent(
      CustomEventName::kAvatarMainUser);
}

void ChangeAvatarLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  coverVisibleArea(imageBG);
  isLandscape();
}

void ChangeAvatarLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}
