/*
 * Scrolls content by moving one inner panel, `_inner`, inside a clipped view, and forwards the
 * child calls to that panel so callers see only the content. Jumps, drags, timed scrolls and
 * resizes all end in moveContainerTo, which clamps the position and reports a real move. Touches
 * reach interceptTouchEvent, which turns them into drags, while a timed scroll is a scheduled step
 * that runs until its duration has passed. init must have created the container before any child
 * or position call is made.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Event.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {
// Shared by schedule and unschedule, so stopping finds exactly the step that scrollToPosition
// started.
const char* const kAutoScrollKey = "ScrollView.autoScroll";
}

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
  if (!Panel::init()) return false;
  initInner();
  setTouchEnabled(true);
  setClippingEnabled(true);
  return true;
}

// The qualified Node::addChild attaches the container to the view itself; the overridden addChild
// would forward to `_inner` and try to add the panel to itself.
void ScrollView::initInner() {
  _inner = Panel::create();
  _inner->setName("__inner");
  Node::addChild(_inner, 0);
}

const RefVector<Node>& ScrollView::getChildren() const { return _inner->getChildren(); }
size_t ScrollView::getChildrenCount() const { return _inner->getChildrenCount(); }
Node* ScrollView::getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int z) { _inner->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { _inner->addChild(child, z, name); }
void ScrollView::addChild(Node* child, int z, int tag) { _inner->addChild(child, z, tag); }
void ScrollView::removeChild(Node* child, bool cleanup) { _inner->removeChild(child, cleanup); }
void ScrollView::removeAllChildren() { _inner->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  _inner->removeAllChildrenWithCleanup(cleanup);
}

// Example: a view 100 high with a 300 high container at y -200 shows the top, so `scrolled` is 0.
// Growing the view to 150 gives y = 150 + 0 - 300 = -150, and the container's top again meets the
// view's top.
void ScrollView::setContentSize(const Size& size) {
  if (!_inner) {  // the base set-up sizes the view before the container exists
    Panel::setContentSize(size);
    return;
  }
  // How far the content's top stands above the view's top: kept, so that a view resized by
  // its layout shows the same rows at its top, the first ones when it was not scrolled.
  const float scrolled =
      _inner->getPositionY() + _inner->getContentSize().height - getContentSize().height;
  Panel::setContentSize(size);
  // The container is fitted again from the size asked for it, so that a view shrunk after
  // growing does not keep a container stretched to its former size.
  const Size view = getContentSize();
  const Size fitted(std::max(_innerAsked.width, view.width),
                    std::max(_innerAsked.height, view.height));
  _inner->setContentSize(fitted);
  moveContainerTo(Vec2(_inner->getPositionX(), view.height + scrolled - fitted.height));
}

// Remembers the size as asked, before fitting, because setContentSize fits from it later. Example:
// in a view 100 high, a container growing from 100 to 300 at y 0 has its top at 100, so it moves
// to y -200.
void ScrollView::setInnerContainerSize(const Size& size) {
  _innerAsked = size;
  const Size view = getContentSize();
  const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
  // The top edge stays where it was, so that growing content extends downwards.
  const float top = _inner->getPositionY() + _inner->getContentSize().height;
  _inner->setContentSize(fitted);
  moveContainerTo(Vec2(_inner->getPositionX(), top - fitted.height));
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainerTo(position); }

// With a view 100 high and a container 300 high, y runs from -200 (top showing) to 0 (bottom
// showing). The min with 0 keeps the lower bound from passing the upper one, which std::clamp
// requires.
Vec2 ScrollView::clampedPosition(const Vec2& p) const {
  const Size view = getContentSize();
  const Size inner = _inner->getContentSize();
  const float minX = std::min(0.0f, view.width - inner.width);
  const float minY = std::min(0.0f, view.height - inner.height);
  return Vec2(std::clamp(p.x, minX, 0.0f), std::clamp(p.y, minY, 0.0f));
}

void ScrollView::moveContainerTo(const Vec2& position) {
  const Vec2 target = clampedPosition(position);
  // A drag pushed against an edge clamps to the same place and so fires no event.
  if (target == _inner->getPosition()) return;
  _inner->setPosition(target);
  fireScrollEvent(EventType::CONTAINER_MOVED);
}

void ScrollView::jumpToTop() {
  moveContainerTo(Vec2(_inner->getPositionX(), getContentSize().height - getInnerContainerSize().height));
}
void ScrollView::jumpToBottom() { moveContainerTo(Vec2(_inner->getPositionX(), 0)); }
void ScrollView::jumpToLeft() { moveContainerTo(Vec2(0, _inner->getPositionY())); }
void ScrollView::jumpToRight() {
  moveContainerTo(Vec2(getContentSize().width - getInnerContainerSize().width, _inner->getPositionY()));
}

// The target is clamped against the sizes at the time of the call. A zero or negative time still
// moves nothing here: the first scheduled step jumps to the target and ends the scroll.
void ScrollView::scrollToPosition(const Vec2& position, float time) {
  _autoFrom = _inner->getPosition();
  _autoTo = clampedPosition(position);
  _autoDuration = std::max(0.0f, time);
  _autoElapsed = 0.0f;
  _autoScrolling = true;
  schedule([this](float dt) { stepAutoScroll(dt); }, kAutoScrollKey);
}

void ScrollView::stepAutoScroll(float dt) {
  // The callbacks below may drop the last outside reference to the view, so it is kept alive until
  // the step returns.
  Ptr<ScrollView> hold(this);
  _autoElapsed += dt;
  const float t = _autoDuration <= 0.0f ? 1.0f : std::min(1.0f, _autoElapsed / _autoDuration);
  // Eases out: fast at first, settling on the target.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
  // Halfway through the time, eased is 1 - 0.5 cubed = 0.875, so a scroll from 0 to -200 is
  // already at -175. The last step takes the target itself, free of rounding.
  const Vec2 pos = t >= 1.0f ? _autoTo : _autoFrom + (_autoTo - _autoFrom) * eased;
  moveContainerTo(pos);
  if (t >= 1.0f) {
    // Stopped before the hook and the callback run, so that a new scroll started by either is not
    // cancelled here.
    stopAutoScroll();
    onAutoScrollEnded();
    fireScrollEvent(EventType::AUTOSCROLL_ENDED);
  }
}

void ScrollView::stopAutoScroll() {
  _autoScrolling = false;
  unschedule(kAutoScrollKey);
}

void ScrollView::fireScrollEvent(EventType type) {
  if (!_scrollCallback) return;
  // Called through a copy, since the callback may replace `_scrollCallback` and would otherwise
  // destroy the function while it runs.
  ccScrollViewCallback callback = _scrollCallback;
  callback(this, type);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  if (!Panel::onTouchBegan(touch, event)) return false;
  interceptTouchEvent(TouchPhase::BEGAN, this, touch);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  Panel::onTouchMoved(touch, event);
  interceptTouchEvent(TouchPhase::MOVED, this, touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  Panel::onTouchEnded(touch, event);
  interceptTouchEvent(TouchPhase::ENDED, this, touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  Panel::onTouchCancelled(touch, event);
  interceptTouchEvent(TouchPhase::CANCELED, this, touch);
}

// The sender is this view or another widget passing on its touch. Nothing moves until the finger
// has travelled past kDragThreshold, measured along the scroll axis, or in a straight line when
// the direction is neither purely vertical nor horizontal.
void ScrollView::interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) {
  if (_direction == Direction::NONE || !isEnabled()) return;
  const Vec2 location = touch->getLocation();
  switch (phase) {
    case TouchPhase::BEGAN:
      _touchInside = true;
      _dragging = false;
      _touchStart = _touchLast = location;
      // Touching the view halts a running scroll where it is, without onAutoScrollEnded or
      // AUTOSCROLL_ENDED.
      stopAutoScroll();
      break;
    case TouchPhase::MOVED: {
      if (!_touchInside) return;
      const Vec2 fromStart = location - _touchStart;
      float along = fromStart.length();
      if (_direction == Direction::VERTICAL) along = std::fabs(fromStart.y);
      if (_direction == Direction::HORIZONTAL) along = std::fabs(fromStart.x);
      if (!_dragging && along > kDragThreshold) {
        _dragging = true;
        // The touch now belongs to the scroll, so the widget it began on gives it up; `_dragging`
        // is already set, so this happens once per drag.
        if (sender != this) sender->cancelTouch();
      }
      if (_dragging) {
        // The drag is in world points; the container moves in this view's space.
        const Vec2 now = convertToNodeSpace(location);
        // Converting both points and subtracting cancels the view's own position but keeps its
        // scale: in a view scaled by 2, a drag of 20 world points moves the container by 10.
        const Vec2 before = convertToNodeSpace(_touchLast);
        Vec2 delta = now - before;
        if (_direction == Direction::VERTICAL) delta.x = 0;
        if (_direction == Direction::HORIZONTAL) delta.y = 0;
        moveContainerTo(_inner->getPosition() + delta);
      }
      // Updated before the threshold is passed too, so the container does not leap by the whole
      // distance when a drag starts.
      _touchLast = location;
      break;
    }
    case TouchPhase::ENDED:
    case TouchPhase::CANCELED: {
      if (!_touchInside) return;
      const bool wasDragging = _dragging;
      // Cleared before the hook, which therefore runs with the drag already over.
      _touchInside = false;
      _dragging = false;
      if (wasDragging) onDragEnded();
      break;
    }
  }
}

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
  Panel::copySpecialProperties(model);
  auto* s = dynamic_cast<ScrollView*>(model);
  if (!s) return;
  _direction = s->_direction;
  _bounce = s->_bounce;
  _scrollBar = s->_scrollBar;
  _scrollBarAutoHideTime = s->_scrollBarAutoHideTime;
  _inertia = s->_inertia;
  _scrollCallback = s->_scrollCallback;
  _innerAsked = s->_innerAsked;
  // The size goes first because clampedPosition reads it. The position is set directly, as
  // moveContainerTo would fire the callback just copied.
  _inner->setContentSize(s->getInnerContainerSize());
  _inner->setPosition(clampedPosition(s->getInnerContainerPosition()));
}

void ScrollView::describe(std::string& out) const {
  Panel::describe(out);
  out += " inner=" + rectText(Rect(getInnerContainerPosition(), getInnerContainerSize()));
}

}  // namespace ui
}  // namespace eng
