/*
 * Builds, fills and dismisses a modal message box whose single layout holds three alternative
 * containers. The typed show calls go through openBox, which creates the box and puts it on a
 * scene, then store the callbacks and run one of two fills. A fill hides every container, shows
 * the one for boxType, binds its widgets and pops it in, so boxType must be set before filling. A
 * tap comes back through onClick, which picks the stored callback by the sender's name and passes
 * it to dismissWith, where the dismissing flag keeps the box to one answer.
 */
#include "ui/GeneralMessageBox.h"

#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace {

// Containers and widgets of the layout.
constexpr const char* kMessageBox1 = "MessageBox1";
constexpr const char* kGameWinLose = "MessageBoxGameWinLose";
constexpr const char* kMatchWinLose = "MessageBoxMatchWinLose";
constexpr const char* kPanelWithTitle = "PanelWithTitle";
constexpr const char* kPanelNoTitle = "PanelNoTitle";
constexpr const char* kTextTitle = "TextTitle";
constexpr const char* kTextMessage = "TextMessage";
constexpr const char* kImageWin = "ImageWin";
constexpr const char* kImageLose = "ImageLose";
constexpr const char* kLoadingImage = "LoadingImageView";
constexpr const char* kCaption = "Text";
constexpr const char* kBtnYes = "btnYes";
constexpr const char* kBtnNo = "btnNo";
constexpr const char* kBtnOK = "btnOK";
constexpr const char* kBtnCancel = "btnCancel";
constexpr const char* kBtnNewGame = "btnNewGame";
constexpr const char* kBtnMainMenu = "btnMainMenu";
constexpr const char* kBtnNewMatch = "btnNewMatch";
constexpr const char* kBtnClose = "btnClose";

// The waiting spinner: half turns with pauses.
constexpr float kSpinTurn = 0.35f;
constexpr float kSpinPause = 2.0f;

// Gives null for a null root, so a fill whose container is absent falls through with null widgets
// instead of failing.
template <typename T>
T* find(const char* name, eng::Node* root) {
  return ChildLookup::byNameRecursively<T>(name, root);
}

// Accepts null so that lookups can be passed in directly, whether or not the layout has the node.
void showNode(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

std::string trimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Text made only of spaces must stop here, since substr would throw with npos as its start. For
  // "  Hi  " first is 2 and last is 3, so two characters are kept. Tabs and line breaks are not
  // trimmed.
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The scene a new box goes on: the running one, or the one about to run before the first frame.
eng::Scene* sceneForBox() {
  eng::Engine* engine = eng::Engine::getInstance();
  return engine->getRunningScene() ? engine->getRunningScene() : engine->getNextScene();
}

}  // namespace

bool GeneralMessageBox::isRegistReaderObject = false;

GeneralMessageBox::~GeneralMessageBox() = default;

bool GeneralMessageBox::init() { return BaseLayer::init(); }

GeneralMessageBox* GeneralMessageBox::newInstance() {
  // No widget is bound at this stage because loadControl is empty here; the button getters give
  // null until showMessageBox1 has run.
  return newScreen<GeneralMessageBox>(kReaderName, kLayoutFile, isRegistReaderObject);
}

GeneralMessageBox* GeneralMessageBox::createGeneralMessageBox() {
  // The type stays MSG_BOX_OK and no callback is set, so after showMessageBox1 this box offers the
  // OK button and a tap on it just closes the box.
  return openBox(MSG_BOX_OK);
}

GeneralMessageBox* GeneralMessageBox::openBox(MSG_BOX_TYPE type) {
  GeneralMessageBox* box = newInstance();
  if (!box) return nullptr;
  if (eng::Scene* scene = sceneForBox()) {
    scene->addChild(box, kDepth);
  } else {
    // The box is still returned and can be filled, but it has no parent and so is not displayed.
    eng::log("KorvaneLog: no scene to show a message box on");
  }
  box->boxType = type;
  return box;
}

// Callbacks a type does not use are passed as null; a tap on such a button then only dismisses the
// box.
void GeneralMessageBox::setCallbacks(Callback okCancel, Callback yes, Callback no,
                                     Callback newGame, Callback mainMenu, Callback newMatch) {
  okCancelCallback = okCancel;
  yesCallback = yes;
  noCallback = no;
  newGameCallback = newGame;
  mainMenuCallback = mainMenu;
  newMatchCallback = newMatch;
}

// ---- show operations ----------------------------------------------------------------------------

GeneralMessageBox* GeneralMessageBox::showMessageBox1(MSG_BOX_TYPE type, std::string title,
                                                      std::string message, Callback okCancel,
                                                      Callback yes, Callback no) {
  GeneralMessageBox* box = openBox(type);
  if (!box) return nullptr;
  box->setCallbacks(okCancel, yes, no, nullptr, nullptr, nullptr);
  box->showMessageBox1(std::move(title), std::move(message));
  return box;
}

GeneralMessageBox* GeneralMessageBox::showOKMessageBox(std::string title, std::string message,
                                                       Callback ok) {
  // OK and Cancel share the okCancel slot, which works because no type shows both buttons.
  return showMessageBox1(MSG_BOX_OK, std::move(title), std::move(message), ok, nullptr, nullptr);
}

GeneralMessageBox* GeneralMessageBox::showYesNoMessageBox(std::string title, std::string message,
                                                          Callback yes, Callback no) {
  return showMessageBox1(MSG_BOX_YES_NO, std::move(title), std::move(message), nullptr, yes, no);
}

GeneralMessageBox* GeneralMessageBox::showCancelMessageBox(std::string title,
                                                           std::string message,
                                                           Callback cancel) {
  return showMessageBox1(MSG_BOX_CANCEL, std::move(title), std::move(message), cancel, nullptr,
                         nullptr);
}

GeneralMessageBox* GeneralMessageBox::showWaitingCancelMessageBox(std::string title,
                                                                  std::string message,
                                                                  Callback cancel) {
  return showMessageBox1(MSG_BOX_WAITING_CANCEL, std::move(title), std::move(message), cancel,
                         nullptr, nullptr);
}

void GeneralMessageBox::showMessageBoxGameMatchWinLose(MSG_BOX_TYPE type, std::string message,
                                                       Callback newGame, Callback newMatch,
                                                       Callback mainMenu) {
  GeneralMessageBox* box = openBox(type);
  if (!box) return;
  // The order changes here: setCallbacks takes mainMenu before newMatch, while this method takes
  // newMatch first. All the slots have the same type, so a swap would still compile and send taps
  // to the wrong callback.
  box->setCallbacks(nullptr, nullptr, nullptr, newGame, mainMenu, newMatch);
  box->showMessageBoxGameMatchWinLose(std::move(message));
}

void GeneralMessageBox::showGameWinMessageBox(std::string message, Callback newGame) {
  showMessageBoxGameMatchWinLose(MSG_BOX_GAME_WIN, std::move(message), newGame, nullptr, nullptr);
}

void GeneralMessageBox::showGameLoseMessageBox(std::string message, Callback newGame) {
  showMessageBoxGameMatchWinLose(MSG_BOX_GAME_LOSE, std::move(message), newGame, nullptr, nullptr);
}

void GeneralMessageBox::showMatchWinMessageBox(std::string message, Callback newMatch,
                                               Callback mainMenu) {
  showMessageBoxGameMatchWinLose(MSG_BOX_MATCH_WIN, std::move(message), nullptr, newMatch,
                                 mainMenu);
}

void GeneralMessageBox::showMatchLoseMessageBox(std::string message, Callback newMatch,
                                                Callback mainMenu) {
  showMessageBoxGameMatchWinLose(MSG_BOX_MATCH_LOSE, std::move(message), nullptr, newMatch,
                                 mainMenu);
}

// ---- fills --------------------------------------------------------------------------------------

void GeneralMessageBox::showMessageBox1(std::string title, std::string message) {
  // Hiding all three first leaves exactly the container chosen below visible, whatever the layout
  // file shows by default.
  hideAllMessageBox();
  auto* container = find<eng::ui::Text>(kMessageBox1, this);
  showNode(container, true);
  // Tests the untrimmed title, so a title of spaces alone still shows the title panel, with blank
  // text in it.
  showNode(find<eng::ui::Panel>(kPanelWithTitle, container), !title.empty());

  // The container sizes itself to the sizing text, which keeps the untrimmed title: callers
  // pad titles with spaces to widen the box, while the title shown is trimmed.
  message = "\n" + message + "\n";
  // With message "Go" and no title, the text shown has one line break before and one after it,
  // while the sizing text ends in four. A title adds its own line to the sizing text and a second
  // leading break to the message, which moves the message down below the title.
  std::string sizing = message + "\n";
  if (!title.empty()) {
    sizing += "\n" + title;
    message = "\n" + message;
    title = trimSpaces(title);
  }
  sizing += "\n\n";
  if (container) container->setString(sizing);
  // Has to come after the container is visible and holds its sizing text, because the override
  // skips a hidden container and measures its width. It also has to come before popIn, which sets
  // to zero the scale that measurement uses.
  orientationDidChange(nullptr);

  // The search starts at the container, not at the box: the win and lose containers are searched
  // for the same "TextMessage" name, so a search of the whole box could bind a text in a hidden
  // container.
  textTitle = find<eng::ui::Text>(kTextTitle, container);
  if (textTitle) textTitle->setString(title);
  textMessage = find<eng::ui::Text>(kTextMessage, container);
  if (textMessage) textMessage->setString(message);
  buttonNo = find<eng::ui::Button>(kBtnNo, container);
  buttonYes = find<eng::ui::Button>(kBtnYes, container);
  buttonCancel = find<eng::ui::Button>(kBtnCancel, container);
  buttonOK = find<eng::ui::Button>(kBtnOK, container);
  loadingImage = find<eng::ui::ImageView>(kLoadingImage, container);
  // Everything optional is hidden first, so each case below only has to name what its type shows.
  for (eng::Node* node : std::initializer_list<eng::Node*>{buttonNo, buttonYes, buttonCancel,
                                                           buttonOK, loadingImage}) {
    showNode(node, false);
  }

  switch (boxType) {
    case MSG_BOX_OK:
      showNode(buttonOK, true);
      break;
    case MSG_BOX_YES_NO:
      showNode(buttonNo, true);
      showNode(buttonYes, true);
      break;
    case MSG_BOX_CANCEL:
      showNode(buttonCancel, true);
      break;
    case MSG_BOX_WAITING_CANCEL:
      showNode(buttonCancel, true);
      startSpinner();
      break;
    // The win and lose types have their own fill; here they would get a box without any of these
    // buttons.
    default:
      break;
  }
  popIn(container);
  eng::ui::doLayout(this);
}

void GeneralMessageBox::showMessageBoxGameMatchWinLose(std::string message) {
  hideAllMessageBox();
  // Two independent choices cover the four types: match or game selects the container, won or lost
  // selects the image. MSG_BOX_MATCH_LOSE, for example, uses the match container and hides its win
  // image.
  const bool match = boxType == MSG_BOX_MATCH_WIN || boxType == MSG_BOX_MATCH_LOSE;
  eng::Node* container = find<eng::Node>(match ? kMatchWinLose : kGameWinLose, this);
  showNode(container, true);
  const bool won = boxType == MSG_BOX_GAME_WIN || boxType == MSG_BOX_MATCH_WIN;
  // Only the opposite image is hidden; the fitting one keeps the visibility it has in the layout.
  showNode(find<eng::Node>(won ? kImageLose : kImageWin, container), false);
  textMessage = find<eng::ui::Text>(kTextMessage, container);
  if (textMessage) textMessage->setString(message);
  popIn(container);
  eng::ui::doLayout(this);
}

void GeneralMessageBox::startSpinner() {
  if (!loadingImage) return;
  showNode(loadingImage, true);
  // The turns start from 180 degrees and add up to zero, so the loop repeats without a jump: 180
  // to 360, pause, back through 180 to 0, pause, then up to 180 again. One round takes 4 x 0.35 s
  // plus 2 x 2 s, or 5.4 s.
  loadingImage->setRotation(180.0f);
  loadingImage->runAction(eng::RepeatForever::create(eng::Sequence::create(
      eng::RotateBy::create(kSpinTurn, 180.0f), eng::Delay::create(kSpinPause),
      eng::RotateBy::create(kSpinTurn, -180.0f), eng::RotateBy::create(kSpinTurn, -180.0f),
      eng::Delay::create(kSpinPause), eng::RotateBy::create(kSpinTurn, 180.0f))));
}

void GeneralMessageBox::popIn(eng::Node* container) {
  if (!container) return;
  // The scale set by the layout must be read before it is zeroed, as it is the target of the
  // animation. Both axes are kept apart so that an uneven scale survives. The back-out easing
  // grows slightly past the target and then settles on it.
  const float scaleX = container->getScaleX();
  const float scaleY = container->getScaleY();
  container->setScale(0.0f);
  container->runAction(
      eng::EaseBackOut::create(eng::ScaleTo::create(kPopInDuration, scaleX, scaleY)));
}

void GeneralMessageBox::hideAllMessageBox() {
  for (const char* name : {kGameWinLose, kMatchWinLose, kMessageBox1}) {
    showNode(find<eng::Node>(name, this), false);
  }
}

// ---- captions -----------------------------------------------------------------------------------

void GeneralMessageBox::setButtonTitle(eng::ui::Button* button, const std::string& text) {
  // A button that is still null, as before showMessageBox1 has run, makes the lookup give null and
  // the call do nothing. Captions are therefore set after the show operation returns.
  if (auto* caption = find<eng::ui::Text>(kCaption, button)) caption->setString(text);
}

void GeneralMessageBox::setYesButtonTitle(const std::string& text) {
  setButtonTitle(buttonYes, text);
}
void GeneralMessageBox::setNoButtonTitle(const std::string& text) {
  setButtonTitle(buttonNo, text);
}
void GeneralMessageBox::setOKButtonTitle(const std::string& text) {
  setButtonTitle(buttonOK, text);
}
void GeneralMessageBox::setCancelButtonTitle(const std::string& text) {
  setButtonTitle(buttonCancel, text);
}

// ---- taps ---------------------------------------------------------------------------------------

void GeneralMessageBox::onClick(eng::Object* sender) {
  // Placed ahead of the base call so that taps during the fade make no click sound either.
  if (dismissing) return;  // the box is fading out: its callback has run already
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // The names must match the layout's button names exactly. A sender with another name gets the
  // base handling and leaves the box open.
  const std::string& name = node->getName();
  if (name == kBtnYes) {
    dismissWith(yesCallback);
  } else if (name == kBtnNo) {
    dismissWith(noCallback);
  } else if (name == kBtnOK || name == kBtnCancel) {
    dismissWith(okCancelCallback);
  } else if (name == kBtnNewGame) {
    dismissWith(newGameCallback);
  } else if (name == kBtnMainMenu) {
    dismissWith(mainMenuCallback);
  } else if (name == kBtnNewMatch) {
    dismissWith(newMatchCallback);
  } else if (name == kBtnClose) {
    // Closes without an answer: none of the stored callbacks runs.
    dismissWith(nullptr);
  }
}

void GeneralMessageBox::dismissWith(eng::CallbackAction* callback) {
  // Needed besides the check in onClick, because onClickClose arrives here directly.
  if (dismissing) return;
  // Set before the callback runs, so that a callback which dismisses this box again cannot start a
  // second round. Nothing resets the flag, so a box serves for one answer.
  dismissing = true;
  // The callback may remove this box or replace the scene: keep both alive until we are done.
  eng::Ptr<GeneralMessageBox> self(this);
  eng::Ptr<eng::CallbackAction> held(callback);
  // Runs before the fade starts, so a box opened by the callback appears while this one is still
  // fading.
  if (held) held->execute();
  // Without a parent there is nothing left to fade or remove; this also covers a box that was
  // never put on a scene.
  if (!getParent()) return;  // the callback took the box away already
  runAction(eng::Sequence::create(eng::FadeOut::create(kFadeOutDuration), eng::RemoveSelf::create()));
}

// Climbs from the sender itself through its parents and stops at the nearest box. A null sender,
// or one outside a message box, does nothing.
void GeneralMessageBox::onClickClose(eng::Object* sender) {
  for (auto* node = dynamic_cast<eng::Node*>(sender); node; node = node->getParent()) {
    if (auto* box = dynamic_cast<GeneralMessageBox*>(node)) {
      box->dismissWith(nullptr);
      return;
    }
  }
}

// ---- layout -------------------------------------------------------------------------------------

void GeneralMessageBox::orientationDidChange(eng::Object* sender) {
  // Runs first because it refreshes visibleSize, which the width limit below reads.
  BaseLayer::orientationDidChange(sender);
  auto* container = find<eng::ui::Text>(kMessageBox1, this);
  // Win and lose boxes stop here, since their fill leaves this container hidden.
  if (!container || !container->isVisible()) return;
  auto* withTitle = find<eng::ui::Panel>(kPanelWithTitle, container);
  if (!withTitle) return;
  // A panel is never wider than the screen.
  const float width = container->getContentSize().width * container->getScaleX();
  // The container's width is compared as displayed, with its scale applied. A content width of 600
  // at scale 2 gives 1200; on a screen 800 wide the panel gets 800 / 1200, about 0.67 of the
  // container, which is displayed as 800.
  const float screenWidth = visibleSize.width;
  eng::ui::LayoutComponent* layout = withTitle->ensureLayoutComponent();
  const float heightPercent = layout->getPercentHeight();
  // A container that fits gives its panel the full width, which also means a zero width is never
  // divided by. The height percentage is written back unchanged because the call sets both.
  withTitle->setSizePercent(eng::Vec2(width > screenWidth ? screenWidth / width : 1.0f,
                                      heightPercent));
  // Takes both percentages from the titled panel, so the two backgrounds stay the same size
  // whichever is seen.
  if (auto* noTitle = find<eng::ui::Panel>(kPanelNoTitle, container)) {
    noTitle->setSizePercent(withTitle->getSizePercent());
  }
}

void GeneralMessageBox::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}

void GeneralMessageBox::bindUItoVar() { BaseLayer::bindUItoVar(); }
