/*
 * Sets up a layer as a modal screen and fits its layout to the visible area. init installs the
 * touch barrier and the orientation listeners; the locate methods answer callback names while a
 * layout is built; doScaleChildren then derives one scale factor from the layout's root size.
 * Later orientation events refresh the cached visible area and run the layout again, keeping that
 * factor. The destructor removes the listeners the layer still holds, because their callbacks
 * point back to it. The remaining helpers work on nodes and world-space geometry.
 */
#include "ui/BaseLayer.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "platform/GeneralXBridge.h"

namespace {

constexpr float kRadioSelectDelay = 0.01f;
constexpr double kDegreesPerRadianClockwise = -57.29577951308232;

eng::EventDispatcher* dispatcher() { return eng::Engine::getInstance()->getEventDispatcher(); }

}  // namespace

BaseLayer::BaseLayer() = default;

BaseLayer::~BaseLayer() {
  unscheduleAll();
  stopAllActions();
  // The pointer is still null if init failed early. This listener is not in ownedListeners, so it
  // needs its own removal.
  if (touchListener) dispatcher()->removeListener(touchListener);
  for (const eng::Ptr<eng::EventListener>& listener : ownedListeners) {
    dispatcher()->removeListener(listener);
  }
}

bool BaseLayer::init() {
  if (!eng::Layer::init()) return false;
  hasNotch = GeneralXBridge::hasNotch();
  refreshVisibleArea();

  eng::TouchListener* listener = eng::TouchListener::create();
  listener->setSwallowTouches(true);
  // The lambda calls the virtual method, so a subclass can override onTouchBegan and return false
  // to let a touch through to what lies below.
  listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
    return onTouchBegan(touch, event);
  };
  touchListener = listener;
  dispatcher()->addListenerWithSceneGraphPriority(listener, this);

  // Both handlers are called virtually with a null sender, so overrides must not dereference it.
  addCustomEventListener(CustomEventName::kOrientationWillChange,
                         [this] { orientationWillChange(nullptr); });
  addCustomEventListener(CustomEventName::kOrientationDidChange,
                         [this] { orientationDidChange(nullptr); });
  return true;
}

bool BaseLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

// visibleSize and visibleOrigin are snapshots, so code that uses them after a screen change
// depends on this having run again.
void BaseLayer::refreshVisibleArea() {
  eng::Engine* engine = eng::Engine::getInstance();
  visibleSize = engine->getVisibleSize();
  visibleOrigin = engine->getVisibleOrigin();
}

// ---- callback routing ---------------------------------------------------------------------------

BaseLayer::TouchCallback BaseLayer::onLocateTouchCallback(const std::string& callbackName) {
  // The reserved name is tested before the map, so an entry stored under the same name is never
  // reached. An unknown name yields an empty callback.
  if (callbackName == kOnTouch) {
    return [this](eng::Object* sender, TouchEventType type) { onTouch(sender, type); };
  }
  auto found = touchCallbacks.find(callbackName);
  return found == touchCallbacks.end() ? TouchCallback() : found->second;
}

BaseLayer::ClickCallback BaseLayer::onLocateClickCallback(const std::string& callbackName) {
  if (callbackName == kOnClick) return [this](eng::Object* sender) { onClick(sender); };
  auto found = clickCallbacks.find(callbackName);
  return found == clickCallbacks.end() ? ClickCallback() : found->second;
}

BaseLayer::EventCallback BaseLayer::onLocateEventCallback(const std::string& callbackName) {
  if (callbackName == kOnEvent) {
    return [this](eng::Object* sender, int eventType) { onEvent(sender, eventType); };
  }
  auto found = eventCallbacks.find(callbackName);
  return found == eventCallbacks.end() ? EventCallback() : found->second;
}

void BaseLayer::onClick(eng::Object* sender) {
  if (!sender) return;
  if (dynamic_cast<eng::ui::Button*>(sender) || dynamic_cast<eng::ui::CheckBox*>(sender)) {
    AppGlobal::getInstance()->playEffect(SoundName::kButtonClick);
  }
}

// ---- layout -------------------------------------------------------------------------------------

void BaseLayer::orientationDidChange(eng::Object*) { relayoutToScreen(true); }

void BaseLayer::orientationWillChange(eng::Object*) { relayoutToScreen(false); }

// Child scales and margins set by doScaleChildren stay as they are. The metrics and the layer's
// own size are updated first because the layout pass works from them.
void BaseLayer::relayoutToScreen(bool withScrollViews) {
  AppGlobal::getInstance()->calculateScreen();
  refreshVisibleArea();
  setContentSize(visibleSize);
  if (withScrollViews) adjustScrollViewLayout(this);
  eng::ui::doLayout(this);
}

void BaseLayer::doScaleChildren() {
  // The root size must be read before the next line overwrites it. A second run at the same
  // visible size would measure that new size and reset layoutScale to 1.
  layoutSize = getContentSize();
  setContentSize(visibleSize);
  // Guards the divisions below. The layer already has the visible size here, but layoutScale and
  // the shared uiScale keep their earlier values.
  if (layoutSize.width <= 0.0f || layoutSize.height <= 0.0f) {
    eng::log("KorvaneLog: layout without a root size is not scaled");
    return;
  }
  // A portrait layout pairs its width with the short side of the view and its height with the long
  // side, however the view is turned. For a 600 x 1000 layout and a 900 x 1200 view the ratios are
  // 1.5 and 1.2: an upright view takes 1.5 and fills the screen, a 1200 x 900 view takes 1.2.
  float shortSide = std::min(visibleSize.width, visibleSize.height);
  float longSide = std::max(visibleSize.width, visibleSize.height);
  const float byShort = shortSide / layoutSize.width;
  const float byLong = longSide / layoutSize.height;
  layoutScale = std::max(byShort, byLong);

  visibleSize = eng::Engine::getInstance()->getVisibleSize();
  if (visibleSize.width > visibleSize.height) layoutScale = std::min(byShort, byLong);
  // A landscape layout replaces the factor found above, pairing long with long and short with
  // short. A 1000 x 600 layout in a 1200 x 900 view gets min(1.2, 1.5) = 1.2.
  if (layoutSize.width > layoutSize.height) {
    shortSide = std::min(visibleSize.width, visibleSize.height);
    longSide = std::max(visibleSize.width, visibleSize.height);
    layoutScale = std::min(longSide / layoutSize.width, shortSide / layoutSize.height);
  }
  // This value is shared by the whole app, so the layout fitted last determines it.
  AppGlobal::getInstance()->uiScale = layoutScale;

  const eng::RefVector<eng::Node> children = getChildren();
  for (eng::Node* child : children) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(child);
    if (!widget) continue;
    eng::ui::LayoutComponent* layout = widget->getLayoutComponent();
    if (!layout) continue;
    const eng::Vec2 anchor = widget->getAnchorPoint();
    // A size given in percent already follows the parent, so scaling that axis too would count the
    // change twice. The axes are tested separately.
    if (!layout->isPercentWidthEnabled()) widget->setScaleX(widget->getScaleX() * layoutScale);
    if (!layout->isPercentHeightEnabled()) widget->setScaleY(widget->getScaleY() * layoutScale);
    layout->setLeftMargin(layout->getLeftMargin() * layoutScale);
    layout->setTopMargin(layout->getTopMargin() * layoutScale);
    layout->setRightMargin(layout->getRightMargin() * layoutScale);
    layout->setBottomMargin(layout->getBottomMargin() * layoutScale);
    widget->setAnchorPoint(anchor);
  }
  // The first pass settles the scroll views' own sizes, which the adjustment reads; the second
  // lays out again with the new inner containers.
  eng::ui::doLayout(this);
  adjustScrollViewLayout(this);
  eng::ui::doLayout(this);
}

void BaseLayer::adjustScrollViewLayout(eng::Node* node) {
  if (!node) return;
  if (auto* scroll = dynamic_cast<eng::ui::ScrollView*>(node)) {
    // Only the width changes; the height keeps the scrollable length. The search stops here and
    // does not enter the scroll view's content.
    scroll->setInnerContainerSize(
        eng::Size(scroll->getContentSize().width, scroll->getInnerContainerSize().height));
    return;
  }
  const eng::RefVector<eng::Node> children = node->getChildren();
  for (eng::Node* child : children) {
    // Scroll views below any node that is not a panel are not reached.
    if (dynamic_cast<eng::ui::Panel*>(child)) adjustScrollViewLayout(child);
  }
}

// A square view counts as not landscape. visibleOrigin is not refreshed.
bool BaseLayer::isLandscape() {
  visibleSize = eng::Engine::getInstance()->getVisibleSize();
  return visibleSize.width > visibleSize.height;
}

// ---- listeners ----------------------------------------------------------------------------------

void BaseLayer::addEventListener(eng::EventListener* listener, int priority) {
  if (!listener) return;
  dispatcher()->addListenerWithFixedPriority(listener, priority);
  ownedListeners.push_back(listener);
}

eng::EventListener* BaseLayer::addCustomEventListener(const std::string& name,
                                                      const std::function<void()>& callback) {
  // The callback is captured by value, so the caller's function object may go away before the
  // event fires.
  eng::CustomListener* listener =
      eng::CustomListener::create(name, [callback](eng::CustomEvent*) { callback(); });
  addEventListener(listener, kCustomEventPriority);
  return listener;
}

// ---- helpers ------------------------------------------------------------------------------------

eng::ui::CheckBox* BaseLayer::toggleRadioGroup(const std::string& prefix, int count,
                                               int selectedTag) {
  if (count < 1) return nullptr;
  eng::ui::CheckBox* candidate = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* box = getChildByNameRecursively<eng::ui::CheckBox>(prefix + std::to_string(i), this);
    // Boxes before the missing one have already been deselected: with box 1 absent, box 0 is
    // cleared and nothing is selected later.
    if (!box) return nullptr;
    if (box->isSelected()) box->setSelected(false);
    if (box->getTag() == selectedTag) candidate = box;
  }
  if (!candidate) return nullptr;
  // The strong reference keeps the box alive until the delayed action runs. On return the box is
  // not selected yet.
  eng::Ptr<eng::ui::CheckBox> held(candidate);
  runAction(eng::Sequence::create(eng::Delay::create(kRadioSelectDelay),
                                  eng::CallbackAction::create([held] { held->setSelected(true); })));
  return candidate;
}

void BaseLayer::coverVisibleArea(eng::Node* backdrop) {
  if (!backdrop) return;
  // The bounding box includes the node's scale, so an old scale must be cleared before measuring.
  backdrop->setScale(1.0f);
  const eng::Size shown = getSizeInRealWorld(backdrop);
  if (shown.width <= 0.0f || shown.height <= 0.0f) return;
  // Fits the height first, then widens if needed. A 200 x 400 backdrop in a 900 x 600 view becomes
  // 300 x 600, which is too narrow, and so ends as 900 x 1800.
  eng::Size size(shown.width / shown.height * visibleSize.height, visibleSize.height);
  if (size.width < visibleSize.width) {
    size = eng::Size(visibleSize.width, size.height * visibleSize.width / size.width);
  }
  backdrop->setContentSize(size);
}

eng::Node* BaseLayer::addChildHasParrent(eng::Node* child, int z) {
  if (!child) return nullptr;
  // Removal may drop the last reference to the child; this one keeps it alive until addChild takes
  // it.
  eng::Ptr<eng::Node> held(child);
  child->removeFromParentAndCleanup(false);
  addChild(child, z);
  return child;
}

eng::Rect BaseLayer::getBoundingBoxInRealWorld(eng::Node* node) {
  if (!node) return eng::Rect();
  eng::Rect box = node->getBoundingBox();
  eng::Node* parent = node->getParent();
  if (!parent) return box;
  // The bounding box is in the parent's coordinates, so the parent converts it. Under a parent
  // scaled by 2, a 20 x 10 box measures 40 x 20. A node without a parent returns its box
  // unconverted.
  const eng::Vec2 origin = parent->convertToWorldSpace(box.origin);
  const eng::Vec2 topRight = parent->convertToWorldSpace(
      eng::Vec2(box.getMaxX(), box.getMaxY()));
  return eng::Rect(origin, eng::Size(topRight.x - origin.x, topRight.y - origin.y));
}

eng::Size BaseLayer::getSizeInRealWorld(eng::Node* node) {
  return getBoundingBoxInRealWorld(node).size;
}

eng::Vec2 BaseLayer::getCenterPosInRealWorld(eng::Node* node) {
  const eng::Rect box = getBoundingBoxInRealWorld(node);
  return box.origin + eng::Vec2(box.size.width / 2, box.size.height / 2);
}

eng::Vec2 BaseLayer::getTopLeftPosInRealWorld(eng::Node* node) {
  const eng::Rect box = getBoundingBoxInRealWorld(node);
  // The y axis points up, so the top edge is the origin plus the height.
  return eng::Vec2(box.origin.x, box.origin.y + box.size.height);
}

eng::Vec2 BaseLayer::getBottomLeftPosInRealWorld(eng::Node* node) {
  return getBoundingBoxInRealWorld(node).origin;
}

eng::Vec2 BaseLayer::getBottomRightPosInRealWorld(eng::Node* node) {
  const eng::Rect box = getBoundingBoxInRealWorld(node);
  return eng::Vec2(box.origin.x + box.size.width, box.origin.y);
}

float BaseLayer::calculateAngleBetweenPoints(const eng::Vec2& a, const eng::Vec2& b) {
  // atan2 grows counterclockwise, and the negative factor turns that round: from (0, 0) to (0, 1)
  // gives -90, to (1, 0) gives 0.
  const float radians = std::atan2(b.y - a.y, b.x - a.x);
  return static_cast<float>(radians * kDegreesPerRadianClockwise);
}

eng::Node* BaseLayer::buildLayout(const char* readerName, eng::ui::NodeReader* (*reader)(),
                                  const char* layoutFile, bool& readerRegistered) {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  // The flag alone would miss a loader whose readers were cleared (tests reset the engine).
  if (!readerRegistered || !loader->isReaderRegistered(readerName)) {
    // Registration has to come before createNode, which may need the reader to build the root.
    loader->registerReader(readerName, reader);
    readerRegistered = true;
  }
  return loader->createNode(layoutFile);
}

void BaseLayer::logNotAScreen(const char* layoutFile, const eng::Node* root) {
  if (root) {
    eng::log("KorvaneLog: %s holds no screen of the expected class; nothing shown", layoutFile);
  } else {
    eng::log("KorvaneLog: %s could not be built; nothing shown", layoutFile);
  }
}
