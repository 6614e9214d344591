/*
 * Runs the popup menu of the table: it loads the layout, pops the panel in and answers its buttons
 * and the double-tap switch. Clicks are told apart by node name in onClick, and apart from the
 * switch they end in close. Closing sets a flag that blocks further clicks, clears the owner's
 * pointer and fades the layer out before it removes itself. The question about leaving the table
 * outlives the menu, so its answer runs through a static method.
 */
#include "table/MenuPopupLayer.h"

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// These must equal the node names in the layout, because both the lookups and the click handling
// go by them.
constexpr const char* kPanelMenu = "PanelMenu";
constexpr const char* kPanelBG = "PanelBG";
constexpr const char* kSwitchPlayDoubleTap = "SwitchPlayDoubleTap";
constexpr const char* kBtnLeaveTable = "btnLeaveTable";
constexpr const char* kBtnRate = "btnRate";
constexpr const char* kRateEvent = "Tap Rate Button";
constexpr const char* kDoubleTapOffEvent = "Play Double Tap Off";
constexpr const char* kDoubleTapOnEvent = "Play Double Tap On";

// Buttons that run a menu command of the services object, then close the menu.
struct MenuCommand {
  const char* button;
  const char* command;
};
constexpr MenuCommand kMenuCommands[] = {
    {"btnMainMenu", GeneralFunction::kMenuMainMenu},
    {"btnNewGame", GeneralFunction::kMenuNewGame},
    {"btnSettings", GeneralFunction::kMenuSettings},
    {"btnStatistics", GeneralFunction::kMenuStatistics},
    {"btnHelp", GeneralFunction::kMenuHelp},
};

}  // namespace

bool MenuPopupLayer::isRegistReaderObject = false;

// Returns null when the screen can't be built. A layout without a timeline still gives a usable
// menu.
MenuPopupLayer* MenuPopupLayer::newInstance() {
  MenuPopupLayer* menu = newScreen<MenuPopupLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
  if (!menu) return nullptr;
  if (eng::ui::Timeline* timeline = eng::ui::LayoutLoader::getInstance()->createTimeline(kLayoutFile)) {
    menu->screenTimeline = timeline;
    menu->runAction(timeline);
  }
  return menu;
}

bool MenuPopupLayer::init() {
  if (!BaseLayer::init()) return false;
  clickCallbacks[kOnClickClose] = [this](eng::Object* sender) { onClickClose(sender); };
  return true;
}

void MenuPopupLayer::loadControl() {
  panelMenu = getChildByNameRecursively<eng::ui::Widget>(kPanelMenu, this);
  if (!panelMenu) {
    eng::log("KorvaneLog: %s has no %s; the menu is not bound", kLayoutFile, kPanelMenu);
    return;
  }
  // The layout's own scale is read before it is set to zero, so the pop-in ends there: a panel
  // laid out at 0.8 grows from 0 to 0.8, passing it slightly on the way.
  const float scaleX = panelMenu->getScaleX();
  const float scaleY = panelMenu->getScaleY();
  panelMenu->setScale(0.0f);
  panelMenu->runAction(
      eng::EaseBackOut::create(eng::ScaleTo::create(kPopInDuration, scaleX, scaleY)));
  if (eng::Node* backdrop = getChildByNameRecursively<eng::Node>(kPanelBG, this)) {
    backdrop->setOpacity(0);
  }
  switchPlayDoubleTap = getChildByNameRecursively<eng::ui::CheckBox>(kSwitchPlayDoubleTap, this);
  if (switchPlayDoubleTap) {
    switchPlayDoubleTap->setSelected(AppGlobal::getInstance()->getPlayDoubleTap(true));
  }
}

// Takes a position in world space. The drop is subtracted before the conversion, so it is measured
// in world units and not in the parent's scale.
void MenuPopupLayer::adjustMenuPos(const eng::Vec2& pos) {
  if (!panelMenu) return;
  const eng::Vec2 target(pos.x, pos.y - kPanelDrop);
  eng::Node* parent = panelMenu->getParent();
  panelMenu->setPosition(parent ? parent->convertToNodeSpace(target) : target);
}

// ---- buttons ------------------------------------------------------------------------------------

void MenuPopupLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  // A click during the fade-out must not run a second command.
  if (!node || closing) return;
  const std::string& name = node->getName();
  // The switch returns early, so the menu stays open after a toggle.
  if (name == kSwitchPlayDoubleTap) {
    if (switchPlayDoubleTap) togglePlayDoubleTap(switchPlayDoubleTap->isSelected());
    return;
  }
  for (const MenuCommand& entry : kMenuCommands) {
    if (name == entry.button) GeneralFunction::doMenuFunction(entry.command);
  }
  if (name == kBtnLeaveTable) {
    // The menu is gone when the answer comes: the answer holds nothing of it.
    GeneralMessageBox::showYesNoMessageBox(
        "", GeneralFunction::kForfeitMessage,
        eng::CallbackAction::create([] { MenuPopupLayer::processLeaveTable(); }), nullptr);
  } else if (name == kBtnRate) {
    GeneralXBridge::rateApp();
    GeneralXBridge::logEventWithContenType(kRateEvent, GeneralFunction::kButtonsTracked);
  }
  // Reached for any name but the switch, including one that matched no command.
  close();
}

void MenuPopupLayer::onClickClose(eng::Object*) {
  if (!closing) close();
}

void MenuPopupLayer::close() {
  closing = true;
  // The owner's pointer is cleared now, before the fade, so it can't be left pointing at a removed
  // layer.
  if (ownerReference) *ownerReference = nullptr;
  ownerReference = nullptr;
  // This must come before the fade starts, or it would stop the fade and the removal with it.
  stopAllActions();
  runAction(eng::Sequence::create(eng::FadeOut::create(kFadeOutDuration),
                                  eng::RemoveSelf::create()));
}

// Takes the state before the tap: with wasOn true the setting is stored as false and the Off event
// is logged. The table, if there is one, is told after the setting has changed and also gets the
// old state.
void MenuPopupLayer::togglePlayDoubleTap(bool wasOn) {
  AppGlobal::getInstance()->setPlayDoubleTap(!wasOn);
  if (GamePlayScene* table = AppGlobal::getGamePlayScene()) table->playDoubleTapChanged(wasOn);
  GeneralXBridge::logEventWithContenType(wasOn ? kDoubleTapOffEvent : kDoubleTapOnEvent,
                                         GeneralFunction::kButtonsTracked);
}

// Static, because the menu may already be removed when the player confirms. The room is left only
// if the current match is online.
void MenuPopupLayer::processLeaveTable() {
  GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
  if (BaseGameServer::getInstance()->isCurrentMatchOnline()) BaseGameServer::getInstance()->leaveRoom();
}
