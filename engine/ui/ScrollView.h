#pragma once

#include <functional>

#include "engine/ui/Panel.h"

namespace eng {
namespace ui {

// A clipping view over a larger inner container. addChild, removeChild and the child
// lookups act on the inner container, so a layout's children are the scrolled content.
// A touch that travels more than kDragThreshold along the direction becomes a drag (the
// child that claimed it gets CANCELED) and the container follows it within bounds; there is
// no inertia. CONTAINER_MOVED comes with every move of the container.
class ScrollView : public Panel {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType { CONTAINER_MOVED, AUTOSCROLL_ENDED };
  using ccScrollViewCallback = std::function<void(Object*, EventType)>;

  static ScrollView* create();
  bool init() override;

  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }

  // Never below the view's size; fitted again from the size asked here whenever the view is
  // resized, which keeps the rows at the view's top there.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  Panel* getInnerContainer() const { return _inner; }
  // Bottom-left of the container in the view; clamped to the bounds.
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // Moves the container to a position over `time` seconds, then AUTOSCROLL_ENDED.
  void scrollToPosition(const Vec2& position, float time);
  bool isAutoScrolling() const { return _autoScrolling; }
  bool isDragging() const { return _dragging; }

  void setBounceEnabled(bool enabled) { _bounce = enabled; }
  bool isBounceEnabled() const { return _bounce; }
  void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
  bool isScrollBarEnabled() const { return _scrollBar; }
  void setScrollBarAutoHideTime(float seconds) { _scrollBarAutoHideTime = seconds; }
  float getScrollBarAutoHideTime() const { return _scrollBarAutoHideTime; }
  void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
  bool isInertiaScrollEnabled() const { return _inertia; }

  using Widget::addEventListener;
  void addEventListener(const ccScrollViewCallback& callback) { _scrollCallback = callback; }

  bool isClippingTouches() const override { return true; }

  // The inner container takes the children.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  const RefVector<Node>& getChildren() const override;
  size_t getChildrenCount() const override;
  Node* getChildByName(const std::string& name) const override;
  Node* getChildByTag(int tag) const override;
  using Node::getChildByName;

  void setContentSize(const Size& size) override;

  std::string getDescriptionKind() const override { return "ScrollView"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) override;

  // A drag just ended (list views snap to an item here).
  virtual void onDragEnded() {}
  // The auto-scroll reached its target.
  virtual void onAutoScrollEnded() {}
  // The position clamped to the container's bounds.
  Vec2 clampedPosition(const Vec2& position) const;
  void moveContainerTo(const Vec2& position);
  void stopAutoScroll();
  void fireScrollEvent(EventType type);

 private:
  void stepAutoScroll(float dt);
  void initInner();

  Ptr<Panel> _inner;  // also held as a real child of this view
  Size _innerAsked;   // the container's size as last asked, before fitting to the view
  Direction _direction = Direction::VERTICAL;
  bool _bounce = false;
  bool _scrollBar = true;
  float _scrollBarAutoHideTime = 0.2f;
  bool _inertia = true;
  ccScrollViewCallback _scrollCallback;

  // Touch that may become a drag.
  bool _touchInside = false;
  bool _dragging = false;
  Vec2 _touchStart;
  Vec2 _touchLast;

  bool _autoScrolling = false;
  Vec2 _autoFrom;
  Vec2 _autoTo;
  float _autoDuration = 0.0f;
  float _autoElapsed = 0.0f;
};

using ScrollEvent = ScrollView::EventType;

}  // namespace ui
}  // namespace eng
