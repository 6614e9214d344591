/*
 * Shows a local rules page inside a panel of a loaded layout and removes itself when a close
 * button is clicked. init registers the layout's close callback, while onClick handles the buttons
 * it knows by node name. loadControl looks up the panels, creates the web view inside one of them
 * and finishes with orientationDidChange, so the first sizing and each later rotation share the
 * same code.
 */
#include "screens/InstructionLayer.h"

#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/WebView.h"
#include "platform/GeneralXBridge.h"

namespace {

constexpr float kPanelWidthShare = 0.95f;
constexpr float kPanelHeightShare = 0.8f;
const eng::Color3B kPageColour(241, 216, 1);

}  // namespace

bool InstructionLayer::isRegistReaderObject = false;

InstructionLayer* InstructionLayer::newInstance() {
  return newScreen<InstructionLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool InstructionLayer::init() {
  if (!BaseLayer::init()) return false;
  clickCallbacks["onClickClose"] = [this](eng::Object* sender) { onClickClose(sender); };
  return true;
}

void InstructionLayer::loadControl() {
  panelMain = getChildByNameRecursively<eng::ui::Panel>("PanelMain", this);
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  panelWebView = getChildByNameRecursively<eng::ui::Panel>("PanelWebView", this);

  webView = eng::ui::WebView::create();
  // Size and position are shares of the parent panel: size 1.0 fills it, and position 0.5 with the
  // anchor at 0.5 centres the view. The page thus follows the panel at each layout pass without
  // sizes of its own.
  webView->setLayoutComponentEnabled(true);
  webView->setPositionType(eng::ui::Widget::PositionType::PERCENT);
  webView->setSizeType(eng::ui::Widget::SizeType::PERCENT);
  webView->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  webView->setSizePercent(eng::Vec2(1.0f, 1.0f));
  webView->setPositionPercent(eng::Vec2(0.5f, 0.5f));
  webView->setColor(kPageColour);
  webView->loadFile(kRulesPage);
  webView->setScalesPageToFit(true);
  webView->setBounces(false);
  if (panelWebView) {
    panelWebView->addChild(webView);
  } else {
    eng::log("KorvaneLog: %s has no PanelWebView; the rules page is not shown", kLayoutFile);
  }
  eng::ui::doLayout(this);
  orientationDidChange(nullptr);
}

void InstructionLayer::onClickClose(eng::Object*) { removeFromParentAndCleanup(true); }

void InstructionLayer::onJsCallback(eng::ui::WebView*, const std::string& message) {
  eng::log("%s", message.c_str());
}

void InstructionLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // The name is a reference into the clicked node, which can be destroyed along with this screen,
  // so neither it nor a member is read after the removal.
  const std::string& name = node->getName();
  if (name == "btnClose" || name == "btnDone") {
    removeFromParentAndCleanup(true);
  } else if (name == "btnTutor") {
    GeneralXBridge::showInstruction();
    removeFromParentAndCleanup(true);
  }
}

void InstructionLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  coverVisibleArea(imageBG);
  if (panelMain) {
    // Content size is measured before scaling, so the wanted size is divided by the panel's scale.
    // With a visible width of 1000 and a scale of 0.5 the content width becomes 1900, which is
    // drawn 950 wide.
    panelMain->setContentSize(
        eng::Size(visibleSize.width * kPanelWidthShare / panelMain->getScaleX(),
                  visibleSize.height * kPanelHeightShare / panelMain->getScaleY()));
  }
  // Runs after the panel has its new size, since the web view's percentages are taken from it.
  eng::ui::doLayout(this);
}

void InstructionLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}
