/*
 * Builds a popup menu from engine widgets and answers its taps by widget name. init settles the
 * toggle's state first, because build already picks a picture for it, and calls place last,
 * because place moves widgets that build has created. The title, captions and buttons hang under
 * the popup picture, so moving the popup carries them along when the screen turns. Taps arrive in
 * onClick through the listener addButton installs.
 */
#include "table/GameMenu.h"

#include "app/AppGlobal.h"
#include "engine/base/KeyValueStore.h"
#include "engine/core/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

namespace {

// Where the pieces stand on the popup picture, in its own points (400 x 500).
const eng::Vec2 kTitlePos(200, 455);
const eng::Vec2 kClosePos(365, 465);
// With a step of 70 the four buttons stand at 380, 310, 240 and 170, which leaves the speed
// caption at 105 free below them.
constexpr float kFirstButtonY = 380;
constexpr float kButtonStep = 70;
constexpr float kButtonX = 200;
const eng::Vec2 kSpeedCaptionPos(200, 105);
const eng::Vec2 kSpeedTogglePos(200, 60);
constexpr float kTitleSize = 40;
constexpr float kCaptionSize = 26;

// The picture buttons under the title, top to bottom.
struct MenuButton {
  const char* name;
  const char* picture;
};
constexpr MenuButton kButtons[] = {
    {"btnMainMenu", "UI/GameMenu/btnMainMenu.png"},
    {"btnNewGame", "UI/GameMenu/btnNewGame.png"},
    {"btnStatistics", "UI/GameMenu/btnStatistics.png"},
    {"btnHelp", "UI/GameMenu/btnHelp.png"},
};
constexpr const char* kClosePicture = "UI/GameMenu/btnClose.png";

std::string speedPicture(int state) {
  return AppGlobal::stringf(GameMenu::kSpeedPicture, state);
}

}  // namespace

GameMenu* GameMenu::create() { return eng::createAutoreleased<GameMenu>(); }

bool GameMenu::init() {
  if (!BaseLayer::init()) return false;
  speedState = speedStateFor(eng::KeyValueStore::getInstance()->getInt(AppGlobal::kKeyGameSpeed));
  build();
  place();
  return true;
}

// Keeps speedState within 0 to 2 whatever was stored: 3 or -1 gives 0, so the picture name is
// built from one of the three states.
int GameMenu::speedStateFor(int storedSpeed) {
  if (storedSpeed == 2) return 2;
  if (storedSpeed == 1) return 1;
  return 0;
}

void GameMenu::build() {
  backdrop = eng::ui::Panel::create();
  backdrop->setName(kBackdrop);
  backdrop->setBackGroundColorType(eng::ui::Panel::BackGroundColorType::SOLID);
  backdrop->setBackGroundColor(eng::Color3B::BLACK);
  backdrop->setBackGroundColorOpacity(kBackdropOpacity);
  addChild(backdrop);

  popup = eng::ui::ImageView::create(kPopupPicture);
  popup->setName(kPopup);
  popup->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  addChild(popup);

  addLabel(kTextTitle, kTitle, kTitleSize, kTitlePos);
  float y = kFirstButtonY;
  for (const MenuButton& entry : kButtons) {
    addButton(entry.name, entry.picture, eng::Vec2(kButtonX, y));
    y -= kButtonStep;
  }
  addButton(kBtnClose, kClosePicture, kClosePos);
  addLabel(kTextGameSpeed, kSpeedCaption, kCaptionSize, kSpeedCaptionPos);
  speedToggle = addButton(kBtnGameSpeed, speedPicture(speedState), kSpeedTogglePos);
}

eng::ui::Button* GameMenu::addButton(const char* name, const std::string& picture,
                                     const eng::Vec2& pos) {
  // The same picture serves as the first two button images, so a press brings no second picture.
  eng::ui::Button* button = eng::ui::Button::create(picture, picture);
  button->setName(name);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(pos);
  button->addClickEventListener([this](eng::Object* sender) { onClick(sender); });
  popup->addChild(button);
  return button;
}

eng::Label* GameMenu::addLabel(const char* name, const char* text, float size,
                               const eng::Vec2& pos) {
  eng::Label* label = eng::Label::createWithTTF(text, kFontName, size);
  label->setName(name);
  label->setPosition(pos);
  popup->addChild(label);
  return label;
}

void GameMenu::place() {
  // Comes first because the lines below read visibleOrigin and visibleSize.
  refreshVisibleArea();
  // The visible area is given in world points; the pieces are placed in the menu's own.
  const eng::Vec2 origin = convertToNodeSpace(visibleOrigin);
  backdrop->setContentSize(visibleSize);
  backdrop->setPosition(origin);
  // The popup is anchored at its middle, so half the visible size is added to the origin; the
  // backdrop starts at the origin itself.
  popup->setPosition(origin + eng::Vec2(visibleSize.width / 2, visibleSize.height / 2));
}

void GameMenu::showSpeedState() {
  const std::string picture = speedPicture(speedState);
  speedToggle->loadTextures(picture, picture, "");
}

void GameMenu::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == kBtnClose) {
    // Nothing after this touches the menu, since leaving the parent may release its last
    // reference.
    removeFromParent();
  } else if (name == kBtnGameSpeed) {
    // The toggle moves on to its next state by itself; the speed setting is not touched.
    speedState = (speedState + 1) % kSpeedStates;
    // Runs after the state has moved on, as the picture is chosen from speedState; from 2 the
    // state wraps to 0.
    showSpeedState();
  }
}

void GameMenu::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  place();
}
