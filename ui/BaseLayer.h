#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/NodeReader.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCallbackProvider.h"
#include "ui/ChildLookup.h"

namespace eng {
class EventListener;
class TouchListener;
namespace ui {
class CheckBox;
}
}  // namespace eng

// The common base of every screen, popup and table widget built from a layout file.
//
// The screen pattern: a screen class X has a reader XReader (registered once with the layout
// loader under "XReader", guarded by the static X::isRegistReaderObject) and a static
// X::newInstance that builds "X.csb", calls doScaleChildren, then X::loadControl, which binds
// the named nodes with the typed lookups below. The opener adds the screen where it wants it.
//
// Callbacks named in the layout: "onTouch", "onClick" and "onEvent" reach the virtual handlers
// (which dispatch on the sender's name); other names are looked up in the callback maps, which a
// screen must fill in its set-up, before its layout is loaded. Unknown names do nothing.
//
// The set-up gives every screen a swallowing touch listener that claims every touch its own
// widgets do not take (screens are modal), and listeners of the two orientation events.
class BaseLayer : public eng::Layer, public eng::ui::WidgetCallbackProvider {
 public:
  using TouchCallback = eng::ui::Widget::ccWidgetTouchCallback;
  using ClickCallback = eng::ui::Widget::ccWidgetClickCallback;
  using EventCallback = eng::ui::Widget::ccWidgetEventCallback;
  using TouchEventType = eng::ui::Widget::TouchEventType;

  // The three callback names routed to the virtual handlers.
  static constexpr const char* kOnTouch = "onTouch";
  static constexpr const char* kOnClick = "onClick";
  static constexpr const char* kOnEvent = "onEvent";
  // layoutMode value under which doScaleChildren fits the layout (the only one in use).
  static constexpr int kLayoutModeFit = 2;

  BaseLayer();
  ~BaseLayer() override;

  // Layer set-up, then the touch barrier and the orientation listeners.
  bool init() override;
  // The touch barrier: claims the touch.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

  // --- callback routing (asked by the layout loader while the tree builds) ------------------
  TouchCallback onLocateTouchCallback(const std::string& callbackName) override;
  ClickCallback onLocateClickCallback(const std::string& callbackName) override;
  EventCallback onLocateEventCallback(const std::string& callbackName) override;

  virtual void onTouch(eng::Object* sender, TouchEventType type) {}
  // The click sound for a button or check box; subclasses call it first.
  virtual void onClick(eng::Object* sender);
  virtual void onEvent(eng::Object* sender, int eventType) {}

  // Re-layout after the screen size changed: screen metrics, own size, scroll views, layout.
  virtual void orientationDidChange(eng::Object* sender);
  // The same without the scroll-view pass.
  virtual void orientationWillChange(eng::Object* sender);
  // Empty hook; overrides call it first.
  virtual void bindUItoVar() {}
  // Fits the loaded layout to the visible size (run once by newInstance).
  virtual void doScaleChildren();

  // Empty here; every screen class declares its own.
  void loadControl() {}

  // --- listeners -----------------------------------------------------------------------------
  // Adds the listener to the dispatcher at that fixed priority; the destructor removes it.
  void addEventListener(eng::EventListener* listener, int priority);
  // A listener of the custom event `name` at priority 1, removed with the screen.
  eng::EventListener* addCustomEventListener(const std::string& name,
                                             const std::function<void()>& callback);

  // --- helpers -------------------------------------------------------------------------------
  // Refreshes visibleSize from the view; true when wider than high.
  bool isLandscape();
  // Scroll views reached through panels get an inner container as wide as themselves.
  static void adjustScrollViewLayout(eng::Node* node);
  // Deselects the check boxes prefix0..prefix(count-1) and, 0.01 s later, selects the last one
  // whose tag is selectedTag; returns it, or null (count < 1, a member missing, no tag match).
  eng::ui::CheckBox* toggleRadioGroup(const std::string& prefix, int count, int selectedTag);
  // Sizes a full-screen backdrop so that it covers the whole visible area with its proportions
  // kept (one side fits, the other overflows); its scale is set to 1 first. Nothing for null
  // or a backdrop without a size.
  void coverVisibleArea(eng::Node* backdrop);
  // Moves the child onto this layer at depth z without stopping its actions and timers.
  eng::Node* addChildHasParrent(eng::Node* child, int z);

  // World-space geometry of a node's bounding box.
  static eng::Rect getBoundingBoxInRealWorld(eng::Node* node);
  static eng::Size getSizeInRealWorld(eng::Node* node);
  static eng::Vec2 getCenterPosInRealWorld(eng::Node* node);
  static eng::Vec2 getTopLeftPosInRealWorld(eng::Node* node);
  static eng::Vec2 getBottomLeftPosInRealWorld(eng::Node* node);
  static eng::Vec2 getBottomRightPosInRealWorld(eng::Node* node);
  // Degrees from a to b, positive clockwise (the engine's sense of rotation).
  static float calculateAngleBetweenPoints(const eng::Vec2& a, const eng::Vec2& b);

  // --- typed lookups (see ChildLookup) -------------------------------------------------------
  template <typename T>
  static T* getChildByNameRecursively(const std::string& name, eng::Node* root) {
    return ChildLookup::byNameRecursively<T>(name, root);
  }
  template <typename T>
  static T* getChildByPathName(const std::string& path, eng::Node* root) {
    return ChildLookup::byPathName<T>(path, root);
  }

  const eng::Size& getVisibleSize() const { return visibleSize; }
  const eng::Vec2& getVisibleOrigin() const { return visibleOrigin; }
  float getLayoutScale() const { return layoutScale; }
  const eng::Size& getLayoutSize() const { return layoutSize; }

 protected:
  // The screen pattern's newInstance for class X: registers X's reader under `readerName`
  // once (`readerRegistered` is X::isRegistReaderObject), builds `layoutFile`, fits it and
  // binds its nodes with X::loadControl. Null, with a log line, when the file cannot be built.
  template <typename X>
  static X* newScreen(const char* readerName, const char* layoutFile, bool& readerRegistered) {
    eng::Node* root = buildLayout(readerName, &eng::ui::NodeReaderOf<X>::getInstance, layoutFile,
                                  readerRegistered);
    X* screen = dynamic_cast<X*>(root);
    if (!screen) {
      logNotAScreen(layoutFile, root);
      return nullptr;
    }
    screen->doScaleChildren();
    screen->loadControl();
    return screen;
  }

  // Refreshes visibleSize and visibleOrigin from the engine.
  void refreshVisibleArea();

  eng::Size visibleSize;    // the view's visible size; after doScaleChildren also our own size
  eng::Vec2 visibleOrigin;  // the view's visible origin
  float layoutScale = 1.0f;  // the scale doScaleChildren fitted the layout with
  eng::Ptr<eng::TouchListener> touchListener;  // the touch barrier, made by init
  std::map<std::string, ClickCallback> clickCallbacks;  // click callbacks by layout name
  std::map<std::string, TouchCallback> touchCallbacks;  // touch callbacks by layout name
  std::map<std::string, EventCallback> eventCallbacks;  // event callbacks by layout name
  // Listeners added through addEventListener; the dispatcher holds them, the destructor
  // removes them.
  std::vector<eng::Ptr<eng::EventListener>> ownedListeners;
  eng::Size layoutSize;  // the loaded layout's root size, recorded by doScaleChildren
  bool hasNotch = false;  // from the bridge (always false); no screen reads it
  // The layout's timeline, for screens that build it after scaling and run it on themselves
  // (looping "SpinAnim", or named animations later); null when the screen has none.
  eng::Ptr<eng::ui::Timeline> screenTimeline;

 private:
  // Screen metrics, visible area and own size from the engine, then the layout (after the
  // scroll-view pass when asked): the two orientation handlers.
  void relayoutToScreen(bool withScrollViews);
  // Registers the reader once, then builds the layout file's root (null when it fails).
  static eng::Node* buildLayout(const char* readerName, eng::ui::NodeReader* (*reader)(),
                                const char* layoutFile, bool& readerRegistered);
  // Logs why newScreen gives null: the file failed, or its root is of another class.
  static void logNotAScreen(const char* layoutFile, const eng::Node* root);
};
