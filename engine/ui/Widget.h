#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/LayoutComponent.h"

namespace eng {
class Sprite;
class Touch;
class Event;
class TouchListener;

namespace ui {

// Base of the UI widgets: touch, click and event callbacks through its own swallowing touch
// listener, enabled and bright states, a layout component and deep copies.
class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  enum class PositionType { ABSOLUTE, PERCENT };
  enum class SizeType { ABSOLUTE, PERCENT };
  // How a layout file binds a widget's callback.
  enum class CallbackKind { NONE, CLICK, TOUCH, EVENT };

  using ccWidgetTouchCallback = std::function<void(Object*, TouchEventType)>;
  using ccWidgetClickCallback = std::function<void(Object*)>;
  using ccWidgetEventCallback = std::function<void(Object*, int)>;

  // Distance a touch must travel along a scroll view's direction before it becomes a drag.
  static constexpr float kDragThreshold = 10.0f;

  static Widget* create();
  Widget();
  ~Widget() override;
  bool init() override;

  // --- states --------------------------------------------------------------------------
  // A disabled widget lets touches fall through to what lies beneath.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  virtual void setBright(bool bright);
  bool isBright() const { return _bright; }
  // While a touch that began on it is inside it.
  bool isHighlighted() const { return _highlighted; }

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return _swallowTouches; }

  // --- callbacks (empty functions are no-ops) -------------------------------------------
  void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
  void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }
  void addEventListener(const ccWidgetEventCallback& callback) { _eventCallback = callback; }
  // The name and kind of the callback a layout file bound (shown in dumps).
  void setCallbackName(const std::string& name) { _callbackName = name; }
  const std::string& getCallbackName() const { return _callbackName; }
  void setCallbackType(CallbackKind kind) { _callbackKind = kind; }
  CallbackKind getCallbackType() const { return _callbackKind; }

  const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
  const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
  const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

  // --- hit testing ------------------------------------------------------------------------
  // The world point lies in (0, 0, content size) through the inverse world transform.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // The point is inside every clipping ancestor (scroll views, clipping panels).
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  // Enabled, on stage, visible with all its ancestors, hit, inside every clipping ancestor.
  bool canReceiveTouchAt(const Vec2& worldPoint) const;
  // Whether this widget clips its children's touches (clipping panels, scroll views).
  virtual bool isClippingTouches() const { return false; }

  // --- layout component -------------------------------------------------------------------
  // Null while the widget has none.
  LayoutComponent* getLayoutComponent() const { return _layout.get(); }
  // Creates the component (active) or deactivates it.
  void setLayoutComponentEnabled(bool enabled);
  bool isLayoutComponentEnabled() const { return _layout && _layout->isActiveEnabled(); }
  // Creates the component when missing.
  LayoutComponent* ensureLayoutComponent();
  // The component by its name (LayoutComponent::kName); null for any other name or none.
  LayoutComponent* getComponent(const std::string& name) const {
    return name == LayoutComponent::kName ? _layout.get() : nullptr;
  }
  void setPositionType(PositionType type);
  PositionType getPositionType() const;
  void setSizeType(SizeType type);
  SizeType getSizeType() const;
  // Writes the component's percents and turns them on.
  void setPositionPercent(const Vec2& percent);
  Vec2 getPositionPercent() const;
  void setSizePercent(const Vec2& percent);
  Vec2 getSizePercent() const;

  // Content size follows the content (Text, ImageView); a set size turns it off.
  virtual void setAutoSize(bool autoSize);
  bool isAutoSize() const { return _autoSize; }

  void setPosition(const Vec2& position) override;
  using Node::setPosition;
  void setContentSize(const Size& size) override;

  // --- copies -----------------------------------------------------------------------------
  // Deep copy of the widget and its widget children (names, tags, geometry, colours,
  // visibility, flags, callbacks, layout components, kind state); no running actions, timers
  // or non-widget children. Auto-released.
  Widget* clone();

  // --- touch from a scroll parent -----------------------------------------------------------
  // A scroll parent took the touch over for a drag: CANCELED now, the rest of it ignored.
  void cancelTouch();
  // True between a claimed touch's began and its end (also after cancelTouch).
  bool isTrackingTouch() const { return _trackingTouch; }

  std::string getDescriptionKind() const override { return "Widget"; }
  void describe(std::string& out) const override;

  void onEnter() override;
  void onExit() override;

 protected:
  enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELED };

  // A fresh, auto-released widget of the same kind.
  virtual Widget* createCloneInstance();
  // Copies the kind's own state from the model (called after the common properties).
  virtual void copySpecialProperties(Widget* model) {}
  virtual void copyClonedWidgetChildren(Widget* model);

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  // The tap ended inside: ENDED then click (CheckBox adds its toggle).
  virtual void releaseUpEvent();
  void fireTouchEvent(TouchEventType type);
  void fireClick();
  void fireEvent(int eventType);
  virtual void onPressStateChanged() {}
  // The touch reaches every scroll view above this widget, so that they can start a drag.
  virtual void interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) {}
  void propagateToScrollParents(TouchPhase phase, Touch* touch);

  // Recomputes the content size from the content (auto-size kinds).
  virtual void adaptContentSize() {}
  // Sets the content size without turning auto-size off.
  void setContentSizeFromContent(const Size& size);
  // The image of one of this widget's parts ("normal", "background"...); null, logged, when
  // the file is missing or not decodable (the part is then left empty). "" gives null quietly.
  Sprite* loadImage(const std::string& file, const char* part) const;

 private:
  // Hit and inside every clipping ancestor.
  bool isTouchInside(const Vec2& worldPoint) const;
  void copyWidgetProperties(Widget* model);
  void createTouchListener();
  void removeTouchListener();

  bool _enabled = true;
  bool _bright = true;
  bool _highlighted = false;
  bool _touchEnabled = false;
  bool _swallowTouches = true;
  bool _autoSize = false;
  bool _trackingTouch = false;   // a touch began on this widget and has not ended
  bool _touchCancelled = false;  // a scroll parent took that touch over
  bool _sizingFromContent = false;

  ccWidgetTouchCallback _touchCallback;
  ccWidgetClickCallback _clickCallback;
  ccWidgetEventCallback _eventCallback;
  std::string _callbackName;
  CallbackKind _callbackKind = CallbackKind::NONE;

  Vec2 _touchBeganPosition;
  Vec2 _touchMovePosition;
  Vec2 _touchEndPosition;

  std::unique_ptr<LayoutComponent> _layout;
  Ptr<TouchListener> _touchListener;
};

}  // namespace ui
}  // namespace eng
