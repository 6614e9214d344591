/*
 * Runs the settings screen from binding its controls to writing the choices back. loadControl
 * finds the widgets, seeds them from AppGlobal and copies the three theme indices into members.
 * Taps arrive in onClick, which dispatches on the node's name: sound and difficulty are stored at
 * the tap, while a theme tap changes only the member copy and its thumbnail. onDone then reads the
 * switches, the indices and the guest name, stores them, tells a running table and removes the
 * screen. Widget pointers are null until loadControl has run, so the methods that use them check
 * first.
 */
#include "screens/SettingsLayer.h"

#include <boost/locale/utf.hpp>
#include <cstdint>
#include <iterator>
#include <vector>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/KeyValueStore.h"
#include "engine/core/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "online/BaseGameServer.h"
#include "platform/GeneralXBridge.h"
#include "screens/InstructionLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

namespace {

// onClick matches these two prefixes against the start of a box's name, and toggleRadioGroup
// receives the same prefix with the number of boxes in the group. Boxes renamed in the layout have
// to keep them.
constexpr const char* kDifficultyPrefix = "SwitchDifficulty";
constexpr const char* kMatchLengthPrefix = "SwitchMatchLength";
constexpr int kDifficultyBoxes = 3;
constexpr int kMatchLengthBoxes = 6;
// Shares of the visible area that the main panel covers on screen; orientationDidChange divides
// them by the panel's own scale.
constexpr float kPanelWidthShare = 0.95f;
constexpr float kPanelHeightShare = 0.79f;
// Where a field with the keyboard open is scrolled to, below the top of "PanelGrab".
constexpr float kFieldBelowGrabTop = 315.0f;

void logTap(const std::string& event) {
  GeneralXBridge::logEventWithContenType(event, GeneralFunction::kButtonsTracked);
}

// Nothing is cached here, so refreshLoginControls and onDone each ask for the account as it stands
// at that moment.
bool isRegistered() { return AppGlobal::getInstance()->getIsRegisteredUser(true) != 0; }

// ---- guest names ----

using Utf8 = boost::locale::utf::utf_traits<char>;

// Decodes UTF-8 into code points; a byte that starts no valid sequence is dropped and decoding
// goes on with the next one.
std::vector<uint32_t> codePointsOf(const std::string& text) {
  std::vector<uint32_t> out;
  for (auto at = text.begin(); at != text.end();) {
    auto next = at;
    const boost::locale::utf::code_point cp = Utf8::decode(next, text.end());
    if (cp == boost::locale::utf::illegal || cp == boost::locale::utf::incomplete) {
      // Steps on by one byte from the failed start, not to where the decoder stopped, because the
      // decoder may already have read a good byte. For the bytes E2 41 the decode fails on 41, yet
      // the next round starts at 41 and keeps the "A".
      ++at;
    } else {
      out.push_back(cp);
      at = next;
    }
  }
  return out;
}

// Covers the control codes below the space, DEL, and the second control block up to 0x9F. Tab and
// newline fall in here, so they are removed and not treated as blanks: "A", tab, "B" becomes "AB".
bool isControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
// The plain space, the no-break space and the wide ideographic space. Blanks inside a name stay;
// just the ends are trimmed.
bool isBlank(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000; }

void trimBlanks(std::vector<uint32_t>& cps) {
  size_t first = 0;
  while (first < cps.size() && isBlank(cps[first])) ++first;
  // The end index stops at first, so text made up of blanks alone gives an empty range and not a
  // reversed one.
  size_t last = cps.size();
  while (last > first && isBlank(cps[last - 1])) --last;
  cps = std::vector<uint32_t>(cps.begin() + first, cps.begin() + last);
}

}  // namespace

// One flag for the whole class, false at start; newInstance hands it to newScreen together with
// the reader's name.
bool SettingsLayer::isRegistReaderObject = false;

SettingsLayer* SettingsLayer::newInstance() {
  return newScreen<SettingsLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

SettingsLayer* SettingsLayer::create() {
  auto* layer = new SettingsLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool SettingsLayer::init() {
  // Leaving here keeps a failed set-up out of the analytics, and create() then deletes the layer
  // and returns null.
  if (!BaseLayer::init()) return false;
  GeneralXBridge::logEventWithContenType(kShowEvent, GeneralFunction::kScreenTracked);
  return true;
}

std::string SettingsLayer::cleanGuestName(const std::string& typed, const std::string& kept) {
  std::vector<uint32_t> cps;
  for (uint32_t cp : codePointsOf(typed)) {
    // Controls go before the trimming, since a newline at the end would otherwise shield the blank
    // in front of it.
    if (!isControl(cp)) cps.push_back(cp);
  }
  trimBlanks(cps);
  // The limit counts code points, not bytes, so a multi-byte letter is not cut in half. The
  // leading blanks are already gone and use up none of the 16 places.
  if (cps.size() > kMaxGuestNameLength) cps.resize(kMaxGuestNameLength);
  // The cut can leave a blank at the end: 15 letters, a space and one more letter make 17 code
  // points, the cut keeps 16, and this second trim brings the name to 15.
  trimBlanks(cps);
  if (cps.empty()) return kept;
  std::string name;
  for (uint32_t cp : cps) Utf8::encode(cp, std::back_inserter(name));
  return name;
}

// The order matters: the image views and theme indices must be set before refreshUI, the panel
// before orientationDidChange, and the name field and both Facebook buttons before
// refreshLoginControls. Moved earlier, those calls would find null pointers and skip their work.
void SettingsLayer::loadControl() {
  AppGlobal* global = AppGlobal::getInstance();
  panelMain = getChildByNameRecursively<eng::ui::Panel>("PanelMain", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  mainScrollView = getChildByNameRecursively<eng::ui::ScrollView>("MainScrollView", this);
  imageBackgrounds = getChildByNameRecursively<eng::ui::ImageView>("ImageBackgrounds", mainScrollView);
  imageCardBacks = getChildByNameRecursively<eng::ui::ImageView>("ImageCardBacks", mainScrollView);
  imageCardFaces = getChildByNameRecursively<eng::ui::ImageView>("ImageCardFaces", mainScrollView);
  switchSound = getChildByNameRecursively<eng::ui::CheckBox>("SwitchSound", mainScrollView);
  switchSortBy = getChildByNameRecursively<eng::ui::CheckBox>("SwitchSortBy", mainScrollView);
  switchMelds = getChildByNameRecursively<eng::ui::CheckBox>("SwitchMelds", mainScrollView);
  switchPlayDoubleTap =
      getChildByNameRecursively<eng::ui::CheckBox>("SwitchPlayDoubleTap", mainScrollView);

  if (auto* group2 = getChildByNameRecursively<eng::ui::Panel>("PanelGroup2", mainScrollView)) {
    group2->setVisible(false);
  }

  // The switches are seeded from the stored settings because onDone writes their state back even
  // if nobody touched them. Sort and meld modes are numbers shown as on or off, so a stored 2
  // would appear as on and be written back as 1.
  if (switchSound) switchSound->setSelected(global->getSoundOn(true));
  if (switchSortBy) switchSortBy->setSelected(global->getSortByMode(true) != 0);
  if (switchMelds) switchMelds->setSelected(global->getMeldsMode(true) != 0);
  if (switchPlayDoubleTap) switchPlayDoubleTap->setSelected(global->getPlayDoubleTap(true));

  textFieldPlayerName = getChildByNameRecursively<eng::ui::TextField>("TextFieldPlayerName", this);
  textFieldComputer = getChildByNameRecursively<eng::ui::TextField>("TextFieldComputer", this);

  // Working copies: taps change these members, and AppGlobal receives them in onDone. Leaving
  // through onClickClose drops them.
  currentBackground = global->getCurrentBackGround();
  currentCardBack = global->getCurrentCardBack();
  currentCardFace = global->getCurrentCardFace();
  refreshUI();

  // Called directly to size the panel and run the layout for the first showing, without waiting
  // for a rotation.
  orientationDidChange(nullptr);

  // The stored difficulty is the tag of the box that was tapped, so it can be passed on as the
  // selected tag.
  toggleRadioGroup(kDifficultyPrefix, kDifficultyBoxes, global->getDifficulty(true));

  btnLogInFB = getChildByNameRecursively<eng::ui::Button>("btnLogInFB", mainScrollView);
  btnLogOutFB = getChildByNameRecursively<eng::ui::Button>("btnLogOutFB", mainScrollView);
  refreshLoginControls();

  addCustomEventListener(CustomEventName::kFbLoginLogoutSuccess, [this] { refreshLoginControls(); });
  // A failed login is told by the services object; the screen stays as it is.
  addCustomEventListener(CustomEventName::kFbLoginFail, [] {});
}

// Shows the member indices, not the stored ones, so a theme tap is visible before it is saved.
// Index 4 loads "res/UI/Theme/Backgrounds/thumbnail/4.png".
void SettingsLayer::refreshUI() {
  if (imageBackgrounds) {
    imageBackgrounds->loadTexture(AppGlobal::stringf(kBackgroundThumbnail, currentBackground));
  }
  if (imageCardBacks) imageCardBacks->loadTexture(AppGlobal::stringf(kCardBackThumbnail, currentCardBack));
  if (imageCardFaces) imageCardFaces->loadTexture(AppGlobal::stringf(kCardFaceThumbnail, currentCardFace));
}

// Runs at load and again after each successful log in or out. Away from a table a guest sees just
// the log-in button and a registered player just the log-out button. The name field is open to
// guests alone, which matches onDone, where the name is stored for guests alone.
void SettingsLayer::refreshLoginControls() {
  const bool registered = isRegistered();
  if (textFieldPlayerName) {
    textFieldPlayerName->setString(UserController::getMainUserDisplayName());
    textFieldPlayerName->setEnabled(!registered);
  }
  // While a table runs neither Facebook button shows.
  const bool atTable = GeneralFunction::sharedGeneralFunction()->inGamePlayScene;
  if (btnLogInFB) btnLogInFB->setVisible(!registered && !atTable);
  if (btnLogOutFB) btnLogOutFB->setVisible(registered && !atTable);
}

// Whatever was touched and whatever the phase, the keyboard closes; both arguments are ignored.
void SettingsLayer::onTouch(eng::Object*, TouchEventType) { closeKeyboard(); }

void SettingsLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  closeKeyboard();
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  // Null when the sender is no check box; the switch branches need it and do nothing without it.
  // SwitchSortBy and SwitchMelds have no branch here because onDone reads their state directly.
  auto* box = dynamic_cast<eng::ui::CheckBox*>(node);
  if (name == "btnClose" || name == "btnDone") {
    // onDone takes the screen off its parent, so nothing after this chain may use the node or the
    // members.
    onDone();
  } else if (name == "btnShare") {
    GeneralXBridge::shareMessageToFB(kShareMessageKey);
  } else if (name == "btnContactUs") {
    GeneralXBridge::sendMailFeedback();
    logTap("Tap Contact Us Button");
  } else if (name == "btnBackGrounds") {
    advanceTheme(currentBackground, kBackgroundCount, "Change Background %d");
  } else if (name == "btnCardBacks") {
    advanceTheme(currentCardBack, kCardBackCount, "Change Card Back %d");
  } else if (name == "btnCardFaces") {
    advanceTheme(currentCardFace, kCardFaceCount, "Change Card Face %d");
  } else if (name == "btnHelp") {
    // The rules page goes on top as a child of this screen, so it disappears together with it.
    if (InstructionLayer* rules = InstructionLayer::newInstance()) addChild(rules, kHelpDepth);
    logTap("Tap Help Button");
  } else if (name == "SwitchSound" && box) {
    onSoundTapped(box);
  } else if (name.rfind(kDifficultyPrefix, 0) == 0 && box) {
    onDifficultyTapped(box);
  } else if (name.rfind(kMatchLengthPrefix, 0) == 0 && box) {
    onMatchLengthTapped(box);
  } else if (name == "SwitchPlayDoubleTap" && box) {
    onDoubleTapTapped(box);
  } else if (name == "btnLogInFB") {
    GeneralFunction::sharedGeneralFunction()->doLoginFB();
  } else if (name == "btnLogOutFB") {
    onLogOutTapped();
  }
}

// The index is taken by reference, so the caller's member itself changes. With 9 backgrounds, 8
// becomes 0. A stored -5 gives -4, whose remainder is -4 in C++; adding 9 makes it 5. The event
// carries the new index.
void SettingsLayer::advanceTheme(int& index, int count, const char* eventFormat) {
  // A stored index out of range still moves into the cycle.
  index = ((index + 1) % count + count) % count;
  refreshUI();
  logTap(AppGlobal::stringf(eventFormat, index));
}

void SettingsLayer::onSoundTapped(eng::ui::CheckBox* box) {
  // The box toggles itself after this handler: it still shows the state before the tap.
  const bool wasOn = box->isSelected();
  logTap(wasOn ? "Sound Disable" : "Sound Enable");
  // Written at the tap, so onDone leaves sound alone. A box still showing "on" logs "Sound
  // Disable" and stores false.
  AppGlobal::getInstance()->setSoundOn(!wasOn);
}

void SettingsLayer::onDifficultyTapped(eng::ui::CheckBox* box) {
  const int tag = box->getTag();
  AppGlobal::getInstance()->setDifficulty(tag);
  // Tag 0 is easy, 1 is medium and any other tag is logged as hard.
  logTap(tag == 0 ? "Tap Easy AI" : (tag == 1 ? "Tap Medium AI" : "Tap Hard AI"));
  toggleRadioGroup(kDifficultyPrefix, kDifficultyBoxes, tag);
}

void SettingsLayer::onMatchLengthTapped(eng::ui::CheckBox* box) {
  const int tag = box->getTag();
  toggleRadioGroup(kMatchLengthPrefix, kMatchLengthBoxes, tag);
  logTap(AppGlobal::stringf("Tap Match Length: %d", tag));
}

// Only logs. The choice itself is read from the box in onDone. As with sound, the box still shows
// its old state here, so a selected box means the option is being turned off.
void SettingsLayer::onDoubleTapTapped(eng::ui::CheckBox* box) {
  logTap(box->isSelected() ? "Play Double Tap Off" : "Play Double Tap On");
}

// Logging out needs a live server connection; without one the player just gets a message. The
// buttons are not changed here but by the log-in/log-out event that loadControl listens for.
void SettingsLayer::onLogOutTapped() {
  if (BaseGameServer::getInstance()->isConnectionAlive()) {
    GeneralFunction::sharedGeneralFunction()->doLogOutFB(true);
  } else {
    GeneralMessageBox::showOKMessageBox(kLostConnectionTitle, kLostConnectionMessage, nullptr);
  }
}

// The settings are stored before the table is told, so the table finds the new values in place.
// The removal comes last because the switches and the name field are children of this screen.
void SettingsLayer::onDone() {
  AppGlobal* global = AppGlobal::getInstance();
  if (switchSortBy) global->setSortByMode(switchSortBy->isSelected() ? 1 : 0);
  if (switchMelds) global->setMeldsMode(switchMelds->isSelected() ? 1 : 0);
  if (switchPlayDoubleTap) global->setPlayDoubleTap(switchPlayDoubleTap->isSelected());
  global->setCurrentBackGround(currentBackground);
  global->setCurrentCardBack(currentCardBack);
  global->setCurrentCardFace(currentCardFace);
  // The theme setters write without flushing; one flush keeps all three across a kill.
  eng::KeyValueStore::getInstance()->flush();
  // A running table lays the player's hand out under the new settings, dropping a card lifted
  // by a first tap when double tap is off.
  if (GamePlayScene* table = AppGlobal::getGamePlayScene()) {
    // True only when the switch exists and is off; a layout without the switch passes false.
    table->playDoubleTapChanged(switchPlayDoubleTap && !switchPlayDoubleTap->isSelected());
  }
  if (textFieldPlayerName && !isRegistered()) {
    // The stored name serves as the fallback, so a field left blank keeps the old name.
    global->setGuestUserDisplayName(
        cleanGuestName(textFieldPlayerName->getString(), global->getGuestUserDisplayName(true)));
  }
  removeFromParentAndCleanup(true);
}

void SettingsLayer::closeKeyboard() {
  for (eng::ui::TextField* field : {textFieldPlayerName, textFieldComputer}) {
    if (field) field->didNotSelectSelf();
  }
}

// Sound and difficulty changed before this stay stored, as they are written at the tap.
void SettingsLayer::onClickClose(eng::Object*) { removeFromParentAndCleanup(true); }

void SettingsLayer::textFieldEvent(eng::Object* sender, int type) {
  auto* field = dynamic_cast<eng::ui::TextField*>(sender);
  auto* grab = getChildByNameRecursively<eng::ui::Panel>("PanelGrab", this);
  if (!field || !grab || !mainScrollView || type != eng::ui::TextField::ATTACH_WITH_IME) return;
  const eng::Vec2 grabTop = getTopLeftPosInRealWorld(grab);
  const eng::Vec2 fieldAt = getCenterPosInRealWorld(field);
  // The distance that brings the field's centre to 315 below the top of the grab panel. With that
  // top at 1000 and the field at 400, the target is 685 and the content moves up by 285; a field
  // above the target gives a negative lift and moves down.
  const float lift = (grabTop.y - kFieldBelowGrabTop) - fieldAt.y;
  eng::Node* inner = mainScrollView->getInnerContainer();
  if (inner) inner->setPositionY(inner->getPositionY() + lift);
}

void SettingsLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  refreshUI();
  coverVisibleArea(imageBG);
  if (panelMain) {
    // Dividing by the panel's scale makes the drawn size come out right: for a visible width of
    // 1000 and a scale of 0.5 the content width is 1900, drawn as 950.
    panelMain->setContentSize(eng::Size(visibleSize.width * kPanelWidthShare / panelMain->getScaleX(),
                                        visibleSize.height * kPanelHeightShare / panelMain->getScaleY()));
  }
  if (auto* doubleTap = getChildByNameRecursively<eng::ui::Text>("TextPlayDoubleTab", this)) {
    doubleTap->setString(isLandscape() ? "PLAY  DOUBLE TAP" : "DOUBLE TAP");
  }
  // The first pass carries the new panel size to the children before the scroll view is adjusted
  // to it; the second lays them out again after that adjustment.
  eng::ui::doLayout(this);
  adjustScrollViewLayout(panelMain);
  eng::ui::doLayout(this);
}

void SettingsLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void SettingsLayer::bindUItoVar() { BaseLayer::bindUItoVar(); }
