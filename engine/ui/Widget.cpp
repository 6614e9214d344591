/*
 * Turns raw touches into press states and touch and click callbacks, and ties a node to an
 * optional layout component. A touch listener feeds the four onTouch handlers; a touch claimed in
 * onTouchBegan is offered to the ancestor widgets at each phase before this widget reports it. An
 * ancestor may take it over through cancelTouch, after which the widget stays silent until the
 * touch ends. Position and size changes are passed on to the layout component when there is one.
 * clone builds a copy in fixed steps that subclasses extend through virtual methods.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"

namespace eng {
namespace ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::Widget() = default;

// The listener's handlers hold a bare this pointer, so the listener has to go before the widget
// does.
Widget::~Widget() { removeTouchListener(); }

bool Widget::init() {
  if (!Node::init()) return false;
  // Fading or tinting a widget fades its children too.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

void Widget::setEnabled(bool enabled) {
  _enabled = enabled;
  // A touch in progress is not dropped here. If the widget is still disabled when it ends,
  // onTouchEnded reports CANCELED and no click.
  if (!enabled) _highlighted = false;
  onPressStateChanged();
}

void Widget::setBright(bool bright) {
  _bright = bright;
  onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    createTouchListener();
  } else {
    removeTouchListener();
  }
}

void Widget::setSwallowTouches(bool swallow) {
  _swallowTouches = swallow;
  if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::createTouchListener() {
  if (_touchListener) return;
  Ptr<TouchListener> listener = TouchListener::create();
  // A new listener takes the stored setting, so setSwallowTouches also works before touch is
  // enabled.
  listener->setSwallowTouches(_swallowTouches);
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  Engine::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, this);
  _touchListener = listener;
}

void Widget::removeTouchListener() {
  if (!_touchListener) return;
  Ptr<TouchListener> listener = _touchListener;
  _touchListener = nullptr;
  // A clean-up may have unregistered the listener already, hence the test. The local Ptr keeps it
  // alive after the member is cleared.
  if (listener->isRegistered()) Engine::getInstance()->getEventDispatcher()->removeListener(listener);
  _trackingTouch = false;
  _highlighted = false;
}

void Widget::onEnter() {
  Node::onEnter();
  // A clean-up (removal, scene switch) drops the scene-graph listener; a widget added again
  // gets a fresh one.
  if (_touchEnabled && _touchListener && !_touchListener->isRegistered()) {
    // createTouchListener returns at once while the member is set, so the stale listener must be
    // dropped first.
    _touchListener = nullptr;
    createTouchListener();
  }
}

void Widget::onExit() {
  _highlighted = false;
  Node::onExit();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  // A flattened transform (a zero scale here or above) covers no area; its inverse would be
  // the identity, which would test the raw point.
  const Affine toWorld = getNodeToWorldTransform();
  if (!toWorld.isInvertible()) return false;
  // Works in the widget's own space, so scale and rotation need no special case. At scale 2, a
  // world point 150 right of and 60 above the content's corner becomes (75, 30), which lies inside
  // a 100 by 40 widget.
  const Vec2 p = toWorld.inverse().apply(worldPoint);
  return Rect(Vec2::ZERO, getContentSize()).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  // Climbs to the root, past nodes that are not widgets. A child scrolled out of a clipping panel
  // still passes its own hitTest, and this walk is what rejects it.
  for (Node* n = getParent(); n; n = n->getParent()) {
    auto* w = dynamic_cast<Widget*>(n);
    if (w && w->isClippingTouches() && !w->hitTest(worldPoint)) return false;
  }
  return true;
}

bool Widget::isTouchInside(const Vec2& worldPoint) const {
  return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

bool Widget::canReceiveTouchAt(const Vec2& worldPoint) const {
  if (!_enabled || !isRunning()) return false;
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return isTouchInside(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  _touchBeganPosition = touch->getLocation();
  // Returning false leaves the touch unclaimed. The fuller check is made only here in the touch
  // handlers; the later phases use isTouchInside, which does not look at visibility.
  if (!canReceiveTouchAt(_touchBeganPosition)) return false;
  _trackingTouch = true;
  _touchCancelled = false;
  _highlighted = true;
  onPressStateChanged();
  // Ancestors and callbacks may release this widget, so the reference keeps it alive until the
  // method returns.
  Ptr<Widget> hold(this);
  propagateToScrollParents(TouchPhase::BEGAN, touch);
  fireTouchEvent(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  _touchMovePosition = touch->getLocation();
  Ptr<Widget> hold(this);
  propagateToScrollParents(TouchPhase::MOVED, touch);
  // Tested after the ancestors have run, because one of them may have called cancelTouch during
  // this very move. CANCELED has then been sent already.
  if (_touchCancelled) return;
  const bool inside = isTouchInside(_touchMovePosition);
  // The press state changes only when the touch crosses the edge, so sliding out and back in gives
  // two changes however many moves arrive.
  if (inside != _highlighted) {
    _highlighted = inside;
    onPressStateChanged();
  }
  fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  _touchEndPosition = touch->getLocation();
  Ptr<Widget> hold(this);
  propagateToScrollParents(TouchPhase::ENDED, touch);
  // Read after the ancestors have seen the end, since they can still cancel. The flags are then
  // reset before any callback, so a handler sees the touch as finished and a cancelTouch from it
  // does nothing.
  const bool cancelled = _touchCancelled;
  _trackingTouch = false;
  _touchCancelled = false;
  if (cancelled) return;
  const bool inside = _enabled && isTouchInside(_touchEndPosition);
  _highlighted = false;
  onPressStateChanged();
  if (inside) {
    releaseUpEvent();
  } else {
    fireTouchEvent(TouchEventType::CANCELED);
  }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  Ptr<Widget> hold(this);
  propagateToScrollParents(TouchPhase::CANCELED, touch);
  const bool cancelled = _touchCancelled;
  _trackingTouch = false;
  _touchCancelled = false;
  _highlighted = false;
  onPressStateChanged();
  // If cancelTouch took the touch earlier, its CANCELED has been sent, and a second one would
  // report the same touch twice.
  if (!cancelled) fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::cancelTouch() {
  // Without a current touch, or on a second call, nothing happens. _trackingTouch stays set, and
  // the handlers go on passing later phases to the ancestors, so the one that took the drag can
  // still follow it.
  if (!_trackingTouch || _touchCancelled) return;
  _touchCancelled = true;
  _highlighted = false;
  onPressStateChanged();
  fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::propagateToScrollParents(TouchPhase phase, Touch* touch) {
  // Does not stop at the first taker: each ancestor widget gets the phase, with this widget as the
  // sender it can cancel.
  for (Node* n = getParent(); n; n = n->getParent()) {
    if (auto* w = dynamic_cast<Widget*>(n)) w->interceptTouchEvent(phase, this, touch);
  }
}

void Widget::releaseUpEvent() {
  // ENDED goes out first, and fireClick reads the click callback afterwards, so a click handler
  // set during ENDED is the one that runs.
  fireTouchEvent(TouchEventType::ENDED);
  fireClick();
}

void Widget::fireTouchEvent(TouchEventType type) {
  if (!_touchCallback) return;
  ccWidgetTouchCallback callback = _touchCallback;  // the handler may replace it
  callback(this, type);
}

void Widget::fireClick() {
  if (!_clickCallback) return;
  ccWidgetClickCallback callback = _clickCallback;
  callback(this);
}

void Widget::fireEvent(int eventType) {
  if (!_eventCallback) return;
  ccWidgetEventCallback callback = _eventCallback;
  callback(this, eventType);
}

LayoutComponent* Widget::ensureLayoutComponent() {
  // Made on first need. The setters come through here, while the getters leave a widget without a
  // component alone and answer ABSOLUTE or zero.
  if (!_layout) {
    // A new component starts from where the widget stands.
    _layout = std::make_unique<LayoutComponent>(this);
    _layout->ownerPlaced();
  }
  return _layout.get();
}

void Widget::setLayoutComponentEnabled(bool enabled) {
  if (enabled) {
    ensureLayoutComponent()->setActiveEnabled(true);
  } else if (_layout) {
    _layout->setActiveEnabled(false);
  }
}

void Widget::setPositionType(PositionType type) {
  LayoutComponent* c = ensureLayoutComponent();
  const bool on = type == PositionType::PERCENT;
  c->setPositionPercentXEnabled(on);
  c->setPositionPercentYEnabled(on);
}

Widget::PositionType Widget::getPositionType() const {
  // The X flag speaks for both axes, since setPositionType and setPositionPercent switch them
  // together.
  return _layout && _layout->isPositionPercentXEnabled() ? PositionType::PERCENT
                                                          : PositionType::ABSOLUTE;
}

void Widget::setSizeType(SizeType type) {
  LayoutComponent* c = ensureLayoutComponent();
  const bool on = type == SizeType::PERCENT;
  c->setPercentWidthEnabled(on);
  c->setPercentHeightEnabled(on);
}

Widget::SizeType Widget::getSizeType() const {
  return _layout && _layout->isPercentWidthEnabled() ? SizeType::PERCENT : SizeType::ABSOLUTE;
}

void Widget::setPositionPercent(const Vec2& percent) {
  LayoutComponent* c = ensureLayoutComponent();
  // The percents go in before their flags, so switching them on does not bring old figures into
  // play. One refresh follows when both axes are set.
  c->setPositionPercentX(percent.x);
  c->setPositionPercentY(percent.y);
  c->setPositionPercentXEnabled(true);
  c->setPositionPercentYEnabled(true);
  c->refreshLayout();
}

Vec2 Widget::getPositionPercent() const {
  return _layout ? Vec2(_layout->getPositionPercentX(), _layout->getPositionPercentY()) : Vec2::ZERO;
}

void Widget::setSizePercent(const Vec2& percent) {
  LayoutComponent* c = ensureLayoutComponent();
  c->setPercentWidth(percent.x);
  c->setPercentHeight(percent.y);
  c->setPercentWidthEnabled(true);
  c->setPercentHeightEnabled(true);
  c->refreshLayout();
}

Vec2 Widget::getSizePercent() const {
  return _layout ? Vec2(_layout->getPercentWidth(), _layout->getPercentHeight()) : Vec2::ZERO;
}

void Widget::setAutoSize(bool autoSize) {
  _autoSize = autoSize;
  if (autoSize) adaptContentSize();
}

void Widget::setPosition(const Vec2& position) {
  Node::setPosition(position);
  // Told after the node has moved, so the component finds the new position in place.
  if (_layout) _layout->ownerMoved();
}

void Widget::setContentSize(const Size& size) {
  // A size set from outside ends auto-sizing; the flag marks the calls that come from the content
  // itself.
  if (!_sizingFromContent) _autoSize = false;
  Node::setContentSize(size);
  if (_layout) _layout->ownerResized();
}

void Widget::setContentSizeFromContent(const Size& size) {
  _sizingFromContent = true;
  // Goes through the virtual setContentSize, so overrides and the layout component learn of the
  // new size too.
  setContentSize(size);
  _sizingFromContent = false;
}

Sprite* Widget::loadImage(const std::string& file, const char* part) const {
  if (file.empty()) return nullptr;
  Sprite* image = Sprite::create(file);
  if (!image) {
    eng::log("%s \"%s\": %s image \"%s\" not found or not decodable; left empty",
             getDescriptionKind().c_str(), getName().c_str(), part, file.c_str());
  }
  return image;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
  Widget* copy = createCloneInstance();
  if (!copy) return nullptr;
  // Common properties come first, so copySpecialProperties can build on them, and children last,
  // when their parent is set up. Each child is cloned the same way, down the tree.
  copy->copyWidgetProperties(this);
  copy->copySpecialProperties(this);
  copy->copyClonedWidgetChildren(this);
  return copy;
}

void Widget::copyWidgetProperties(Widget* model) {
  copyPropertiesFrom(*model);
  _enabled = model->_enabled;
  _bright = model->_bright;
  _swallowTouches = model->_swallowTouches;
  // Set after copyPropertiesFrom, because a setContentSize call on the way would switch auto-size
  // off.
  _autoSize = model->_autoSize;
  _touchCallback = model->_touchCallback;
  _clickCallback = model->_clickCallback;
  _eventCallback = model->_eventCallback;
  _callbackName = model->_callbackName;
  _callbackKind = model->_callbackKind;
  // Uses the setter so that the copy gets a listener of its own, and comes after _swallowTouches,
  // which the new listener reads.
  setTouchEnabled(model->_touchEnabled);
  if (model->_layout) ensureLayoutComponent()->copySettingsFrom(*model->_layout);
}

void Widget::copyClonedWidgetChildren(Widget* model) {
  RefVector<Node> children = model->getChildren();
  for (Node* child : children) {
    if (auto* w = dynamic_cast<Widget*>(child)) {
      if (Widget* copy = w->clone()) addChild(copy, copy->getLocalZOrder());
    }
  }
}

void Widget::describe(std::string& out) const {
  // Only departures from the defaults are written, so a plain widget adds nothing to its line.
  if (!_enabled) out += " enabled=0";
  if (!_bright) out += " bright=0";
  if (_touchEnabled) out += " touch=1";
  if (_callbackKind != CallbackKind::NONE) {
    // Indexed by CallbackKind, so the order must match the enum and a new kind needs an entry
    // here. CLICK is 1 and gives " callback=Click:" before the name.
    static const char* kinds[] = {"", "Click", "Touch", "Event"};
    out += std::string(" callback=") + kinds[static_cast<int>(_callbackKind)] + ":" + _callbackName;
  }
}

}  // namespace ui
}  // namespace eng
