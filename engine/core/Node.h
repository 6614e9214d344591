#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/RefVector.h"
#include "engine/core/Types.h"

namespace eng {

class Action;
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

// A node of the scene tree. Children are kept in draw order: by z, and in arrival order
// among equal z (setLocalZOrder gives the child a fresh arrival, so it goes after its equals).
// Headless: a node keeps all its state and draws nothing.
class Node : public Object {
 public:
  // Sentinel for "use the child's own z" in addChild.
  static constexpr int kKeepZ = INT_MIN + 1;
  static constexpr int kNoTag = -1;

  static Node* create();
  Node();
  ~Node() override;

  virtual bool init();

  // --- tree -------------------------------------------------------------------------------
  // Adds a child at its own z (or at z). A child that already has a parent, null, this node or
  // one of its ancestors is refused with a log line.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  virtual void addChild(Node* child, int localZOrder, int tag);
  // Removes a direct child (a non-child is refused with a log line). Clean-up stops the child's
  // subtree actions and timers and drops its scene-graph listeners; without it they only pause.
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent();  // with clean-up
  void removeFromParentAndCleanup(bool cleanup);

  // Children in draw order. Overridable so that containers can expose another node's children.
  virtual const RefVector<Node>& getChildren() const { return _children; }
  virtual size_t getChildrenCount() const { return getChildren().size(); }
  // This node's own children, even where getChildren() shows another node's (draw order walks).
  const RefVector<Node>& getTreeChildren() const { return _children; }
  // The first direct child with that name or tag, in child order; null when none.
  virtual Node* getChildByName(const std::string& name) const;
  virtual Node* getChildByTag(int tag) const;
  template <typename T>
  T getChildByName(const std::string& name) const {
    return dynamic_cast<T>(getChildByName(name));
  }
  Node* getParent() const { return _parent; }
  // The scene this node belongs to (itself when it is one), null when not under a scene.
  Scene* getScene() const;
  // Moves a child to another z (fresh arrival among its equals).
  virtual void reorderChild(Node* child, int localZOrder);

  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

  // Z among siblings; setting it re-sorts the parent's children.
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return _localZOrder; }
  void setZOrder(int z) { setLocalZOrder(z); }
  int getZOrder() const { return _localZOrder; }
  // Arrival stamp among siblings (stable order of equal z).
  uint64_t getOrderOfArrival() const { return _orderOfArrival; }

  // --- geometry ---------------------------------------------------------------------------
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  const Vec2& getPosition() const { return _position; }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return _contentSize; }

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  Vec2 getAnchorPointInPoints() const;
  // When false, the anchor plays no part in the transform: the position is the bottom-left
  // corner, around which the node also turns and scales (the default of Layer and Scene).
  virtual void setAnchorAffectsPosition(bool affects);
  bool isAnchorAffectsPosition() const { return _anchorAffectsPosition; }

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The common scale (X when the two differ).
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return _rotation; }
  // x and y turn the node about those axes (seen flat: y·cos x, x·cos y); z is the rotation.
  virtual void setRotation3D(const Vec3& degrees);
  Vec3 getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotation); }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);
  float getSkewX() const { return _skewX; }
  float getSkewY() const { return _skewY; }

  // node-to-parent = T(position)·R(rotation)·K(skew)·S(scale)·T(−anchor·size), the last term
  // dropped when the anchor does not affect the position.
  Affine getNodeToParentTransform() const;
  Affine getParentToNodeTransform() const;
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  // Same, relative to the anchor point.
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  // Parent-space bounds of (0, 0, content size) under the node-to-parent transform.
  Rect getBoundingBox() const;

  // --- appearance -------------------------------------------------------------------------
  virtual void setVisible(bool visible);
  bool isVisible() const { return _visible; }
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return _opacity; }
  // Own opacity × the parent's displayed opacity when the parent cascades it.
  uint8_t getDisplayedOpacity() const;
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _color; }
  Color3B getDisplayedColor() const;
  // A cascading node passes its displayed opacity / colour on to its children.
  virtual void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  virtual void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
  bool isCascadeColorEnabled() const { return _cascadeColor; }

  // --- lifecycle (overrides call the base) ------------------------------------------------
  virtual void onEnter();
  virtual void onEnterTransitionDone();
  virtual void onExitTransitionStart();
  virtual void onExit();
  // Stops the subtree's actions and timers and drops its scene-graph listeners.
  virtual void cleanup();
  // Per-frame update, called after scheduleUpdate().
  virtual void update(float dt);
  bool isRunning() const { return _running; }

  // Walks the subtree in draw order (children below z 0, this node, the rest); invisible
  // subtrees are skipped. draw() is called for every visited node.
  virtual void visit();
  virtual void draw() {}
  // Test support: visits so far.
  uint64_t getVisitCount() const { return _visitCount; }

  // --- actions ----------------------------------------------------------------------------
  // Runs an action on this node (waits while the node is off stage). A null action, or one
  // already running somewhere, is refused with a log line and gives null.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers (target = this node; they pause while it is off stage) ---------------------
  // Every frame.
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                float delay, const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAll();
  void unscheduleAllCallbacks() { unscheduleAll(); }
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame (lower priority first).
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();

  // Pauses / resumes this node's timers, actions and scene-graph listeners.
  void pause();
  void resume();

  // --- description (scene dump) ----------------------------------------------------------
  // The kind shown in a dump ("Node", "Sprite", ...).
  virtual std::string getDescriptionKind() const { return "Node"; }
  // Appends kind-specific fields (" text=\"...\"", " image=...", ...) to a dump line.
  virtual void describe(std::string& out) const {}

 protected:
  // Copies the plain properties of another node (name, tag, z, geometry, colours, visibility,
  // cascade flags); used by clones of node kinds.
  void copyPropertiesFrom(const Node& other);
  // Inserts a child in draw order and wires it up; no checks.
  void insertChild(Node* child, int localZOrder);
  // Detaches one child (exit and optional clean-up); no checks.
  void detachChild(Node* child, bool cleanup);
  void sortChildren();
  // Calls a lifecycle hook (virtually) on each child.
  void forEachChild(void (Node::*hook)());

  RefVector<Node> _children;
  Node* _parent = nullptr;  // non-owning: the parent holds this node
  std::string _name;
  int _tag = kNoTag;
  int _localZOrder = 0;
  uint64_t _orderOfArrival = 0;

  Vec2 _position;
  Size _contentSize;
  Vec2 _anchorPoint;
  bool _anchorAffectsPosition = true;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _rotation = 0.0f;
  float _rotationX = 0.0f;
  float _rotationY = 0.0f;
  float _skewX = 0.0f;
  float _skewY = 0.0f;

  bool _visible = true;
  uint8_t _opacity = 255;
  Color3B _color = Color3B::WHITE;
  bool _cascadeOpacity = false;
  bool _cascadeColor = false;

  bool _running = false;
  uint64_t _visitCount = 0;
};

}  // namespace eng
