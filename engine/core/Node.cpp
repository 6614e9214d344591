/*
 * Implements the scene tree: parent links, draw order, transforms, inherited opacity and colour,
 * and the enter and exit hooks that run down through the children. Additions pass their checks and
 * then reach insertChild, removals reach detachChild, and both fire the hooks when the parent is
 * running. The running flag ties the tree to the engine's scheduler, action manager and event
 * dispatcher: work started on a node that is not running begins paused, and onEnter resumes it.
 * Visiting relies on the child list staying sorted by z and then by arrival.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {
namespace {

// One counter serves all parents and starts at 1, so a stamp of 0 marks a node that was never
// inserted, and no two insertions share a stamp.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

constexpr float kPi = 3.14159265358979323846f;

Scheduler* scheduler() { return Engine::getInstance()->getScheduler(); }
ActionManager* actions() { return Engine::getInstance()->getActionManager(); }
EventDispatcher* dispatcher() { return Engine::getInstance()->getEventDispatcher(); }

// Treats 255 as one and rounds down: 128 with 128 is 16384 / 255, giving 64, while 200 with 255
// stays 200.
uint8_t multiply(uint8_t own, uint8_t parent) {
  return static_cast<uint8_t>((static_cast<unsigned>(own) * parent) / 255u);
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
  // Timers and listeners do not keep their node alive; they must not outlive it. Running
  // actions retain their node, so none can be left here.
  Engine* engine = Engine::getInstance();
  engine->getScheduler()->unscheduleAllForTarget(this);
  engine->getEventDispatcher()->removeListenersForTarget(this);
  // A child retained elsewhere can survive this node, so its raw parent pointer must not be left
  // dangling.
  for (Node* child : _children) {
    child->_parent = nullptr;
  }
}

bool Node::init() { return true; }

// ---- tree ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  if (!child) {
    log("Node::addChild: null child refused (parent \"%s\")", _name.c_str());
    return;
  }
  // The null check above is needed because the child's z is read here. The call is virtual, so an
  // override of the two-argument form sees these additions as well.
  addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
  if (!child) {
    log("Node::addChild: null child refused (parent \"%s\")", _name.c_str());
    return;
  }
  if (child == this) {
    log("Node::addChild: node \"%s\" cannot be its own child", _name.c_str());
    return;
  }
  if (child->_parent) {
    log("Node::addChild: node \"%s\" already has a parent (\"%s\"); not added to \"%s\"",
        child->_name.c_str(), child->_parent->_name.c_str(), _name.c_str());
    return;
  }
  // A cycle would make the upward walks in getScene and getNodeToWorldTransform endless. The walk
  // can start at the parent because the node itself was ruled out above.
  for (const Node* up = _parent; up; up = up->_parent) {
    if (up == child) {
      log("Node::addChild: node \"%s\" is an ancestor of \"%s\"; not added", child->_name.c_str(),
          _name.c_str());
      return;
    }
  }
  insertChild(child, localZOrder == kKeepZ ? child->_localZOrder : localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  // A node that already has a parent keeps its name when it is refused. The name is set before the
  // insertion so that the child's onEnter can already see it.
  if (child && !child->_parent && child != this) {
    child->setName(name);
  }
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // Same order and same guard as for the name: the tag is in place before any enter hook runs.
  if (child && !child->_parent && child != this) {
    child->setTag(tag);
  }
  addChild(child, localZOrder);
}

// Links the child completely before any hook runs, so onEnter can use its parent, scene and
// siblings.
void Node::insertChild(Node* child, int localZOrder) {
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = nextArrival();
  child->_parent = this;
  // The newest arrival goes after every child of equal or lower z.
  auto pos = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                              [](int z, const Node* n) { return z < n->_localZOrder; });
  // With z values -1, 0, 0, 2, a new child of z 0 lands at index 3, after its equals and before
  // the 2. The list therefore stays sorted without a full sort.
  _children.insert(static_cast<size_t>(pos - _children.begin()), child);
  // Under a parent that is not running the child stays dormant; it enters later through the
  // parent's own onEnter.
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDone();
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) {
    log("Node::removeChild: null child ignored (parent \"%s\")", _name.c_str());
    return;
  }
  if (child->_parent != this || !_children.contains(child)) {
    log("Node::removeChild: \"%s\" is not a child of \"%s\"; nothing removed",
        child->_name.c_str(), _name.c_str());
    return;
  }
  detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  Ptr<Node> hold(child);  // alive through its exit handlers
  // The exit hooks run while the child is still linked, so handlers can still reach the parent and
  // the scene. Clean-up follows them, and only then is the link cut.
  if (_running) {
    child->onExitTransitionStart();
    child->onExit();
  }
  if (cleanup) {
    child->cleanup();
  }
  child->_parent = nullptr;
  _children.eraseObject(child);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  Node* child = getChildByName(name);
  if (!child) {
    log("Node::removeChildByName: no child \"%s\" in \"%s\"", name.c_str(), _name.c_str());
    return;
  }
  removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (!child) {
    log("Node::removeChildByTag: no child with tag %d in \"%s\"", tag, _name.c_str());
    return;
  }
  removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  RefVector<Node> children = _children;  // exit handlers may change the list
  for (Node* child : children) {
    // Skips a child that a handler for an earlier sibling has already detached.
    if (child->_parent == this) {
      detachChild(child, cleanup);
    }
  }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  // A node without a parent is left as it is, with no log line.
  if (_parent) {
    _parent->removeChild(this, cleanup);
  }
}

Node* Node::getChildByName(const std::string& name) const {
  // Goes through the virtual getChildren, so a container that exposes another node's children is
  // searched in those.
  for (Node* child : getChildren()) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

// Untagged nodes all carry kNoTag, so asking for that value finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : getChildren()) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* root = this;
  while (root->_parent) root = root->_parent;
  // The topmost node need not be a scene; the cast then yields null.
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) {
    log("Node::reorderChild: \"%s\" is not a child of \"%s\"", child ? child->_name.c_str() : "(null)",
        _name.c_str());
    return;
  }
  child->_localZOrder = localZOrder;
  // A fresh stamp moves the child behind its equals even when z is unchanged: with A and B both at
  // 0, reordering A to 0 gives B, A.
  child->_orderOfArrival = nextArrival();
  sortChildren();
}

void Node::setLocalZOrder(int z) {
  // The parent has to do the change, since its list must be sorted again. Without a parent the
  // value just waits for an addChild that uses the child's own z.
  if (_parent) {
    _parent->reorderChild(this, z);
  } else {
    _localZOrder = z;
  }
}

// Restores the order that insertChild's binary search and visit's split at z 0 depend on; call it
// after changing the z of a child already in the list.
void Node::sortChildren() {
  _children.stableSort([](const Node* a, const Node* b) {
    if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
    return a->_orderOfArrival < b->_orderOfArrival;
  });
}

// ---- geometry -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setAnchorAffectsPosition(bool affects) { _anchorAffectsPosition = affects; }
void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
void Node::setScale(float scaleX, float scaleY) {
  _scaleX = scaleX;
  _scaleY = scaleY;
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }
// The z part shares its field with setRotation, so whichever is called last wins.
void Node::setRotation3D(const Vec3& degrees) {
  _rotationX = degrees.x;
  _rotationY = degrees.y;
  _rotation = degrees.z;
}
void Node::setSkewX(float degrees) { _skewX = degrees; }
void Node::setSkewY(float degrees) { _skewY = degrees; }

// The anchor is a fraction of the content size: (0.5, 0.5) on 80x40 gives (40, 20).
Vec2 Node::getAnchorPointInPoints() const {
  return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

Affine Node::getNodeToParentTransform() const {
  // A turn about x or y shows flat as a shortening of the other axis.
  float sx = _scaleX * std::cos(_rotationY * kPi / 180.0f);
  // A turn of 60 degrees has a cosine of 0.5, so a scale of 2 acts as 1 on the other axis.
  float sy = _scaleY * std::cos(_rotationX * kPi / 180.0f);
  Affine t = Affine::translation(_position.x, _position.y);
  if (_rotation != 0.0f) t = t * Affine::rotation(_rotation);
  if (_skewX != 0.0f || _skewY != 0.0f) t = t * Affine::skewing(_skewX, _skewY);
  t = t * Affine::scaling(sx, sy);
  // The factor multiplied last touches a point first. With position (100, 50), size 80x40, a
  // centred anchor and scale 2, the node's origin goes to (-40, -20), then (-80, -40), and ends at
  // (20, 10).
  if (_anchorAffectsPosition) {
    Vec2 anchor = getAnchorPointInPoints();
    t = t * Affine::translation(-anchor.x, -anchor.y);
  }
  return t;
}

Affine Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

Affine Node::getNodeToWorldTransform() const {
  Affine t = getNodeToParentTransform();
  for (const Node* up = _parent; up; up = up->_parent) {
    // Each ancestor is multiplied on the left, so a point passes through the nearest transform
    // first and the root's last.
    t = up->getNodeToParentTransform() * t;
  }
  return t;
}

Affine Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  // The input is an offset from the anchor, so (0, 0) gives the anchor's own place in the world.
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- appearance ---------------------------------------------------------------------------

void Node::setVisible(bool visible) { _visible = visible; }
void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }
void Node::setColor(const Color3B& color) { _color = color; }

// Climbs recursively and stops at the first parent that does not cascade. The flag that counts is
// the parent's, not this node's: own 128 under a cascading parent displayed at 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
  if (_parent && _parent->_cascadeOpacity) {
    return multiply(_opacity, _parent->getDisplayedOpacity());
  }
  return _opacity;
}

// Follows the same climb as the opacity, channel by channel, but under the separate colour flag.
Color3B Node::getDisplayedColor() const {
  if (_parent && _parent->_cascadeColor) {
    Color3B p = _parent->getDisplayedColor();
    return Color3B(multiply(_color.r, p.r), multiply(_color.g, p.g), multiply(_color.b, p.b));
  }
  return _color;
}

// ---- lifecycle ----------------------------------------------------------------------------

void Node::forEachChild(void (Node::*hook)()) {
  // A copy: the hooks may add or remove children; one that left meanwhile is skipped.
  RefVector<Node> children = _children;
  for (Node* child : children) {
    if (child->_parent == this) (child->*hook)();
  }
}

// The flag is set before the children enter. A child added by one of their handlers is thus
// entered at once by insertChild, and since it is not in the copied list it does not enter twice.
void Node::onEnter() {
  _running = true;
  resume();
  forEachChild(&Node::onEnter);
}

void Node::onEnterTransitionDone() { forEachChild(&Node::onEnterTransitionDone); }

void Node::onExitTransitionStart() { forEachChild(&Node::onExitTransitionStart); }

void Node::onExit() {
  // Cleared first, so timers and actions that handlers start on this node from here on begin
  // paused.
  _running = false;
  pause();
  forEachChild(&Node::onExit);
}

// Leaves the tree links alone; detachChild calls it after the exit hooks, when clean-up is wanted.
void Node::cleanup() {
  stopAllActions();
  unscheduleAll();
  dispatcher()->removeListenersForTarget(this);
  forEachChild(&Node::cleanup);
}

void Node::update(float dt) {}

void Node::visit() {
  if (!_visible) return;
  ++_visitCount;
  size_t i = 0;
  const auto& children = _children.raw();
  // The list is sorted, so the children below 0 form a prefix. The index carries over to the
  // second loop, which draws the rest on top of this node.
  for (; i < children.size() && children[i]->_localZOrder < 0; ++i) {
    children[i]->visit();
  }
  draw();
  for (; i < children.size(); ++i) {
    children[i]->visit();
  }
}

// ---- actions ------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) {
    log("Node::runAction: null action refused on \"%s\"", _name.c_str());
    return nullptr;
  }
  // Off stage the action is added paused, and the resume in onEnter sets it going. Null comes back
  // when the manager does not accept it.
  return actions()->addAction(action, this, !_running) ? action : nullptr;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
  if (action) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
  return actions()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers -------------------------------------------------------------------------------

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
  schedule(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
  // The other schedule overloads and scheduleOnce end here, so this is the one place where a
  // timer's initial pause state is decided.
  scheduler()->scheduleFollowingPause(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
  schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAll() {
  scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  // The lambda holds a bare pointer and does not keep the node alive, which is why the destructor
  // unschedules its target. The call to update is virtual, so a subclass override is reached.
  scheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
  scheduler()->unscheduleUpdate(this);
}

// Affects this node alone; children are paused by their own onExit.
void Node::pause() {
  scheduler()->pauseTarget(this);
  actions()->pauseTarget(this);
  dispatcher()->pauseListenersForTarget(this);
}

// Does not look at the running flag. As onEnter calls it too, a manual pause does not survive
// leaving and entering the stage again.
void Node::resume() {
  scheduler()->resumeTarget(this);
  actions()->resumeTarget(this);
  dispatcher()->resumeListenersForTarget(this);
}

// Children, parent, arrival stamp, running state, actions and timers are not copied. The fields
// are written directly, so no setter override runs and no parent sorts again; copy before adding
// the node to a parent, or its z may no longer match its place in the list.
void Node::copyPropertiesFrom(const Node& other) {
  _name = other._name;
  _tag = other._tag;
  _localZOrder = other._localZOrder;
  _position = other._position;
  _contentSize = other._contentSize;
  _anchorPoint = other._anchorPoint;
  _anchorAffectsPosition = other._anchorAffectsPosition;
  _scaleX = other._scaleX;
  _scaleY = other._scaleY;
  _rotation = other._rotation;
  _rotationX = other._rotationX;
  _rotationY = other._rotationY;
  _skewX = other._skewX;
  _skewY = other._skewY;
  _visible = other._visible;
  _opacity = other._opacity;
  _color = other._color;
  _cascadeOpacity = other._cascadeOpacity;
  _cascadeColor = other._cascadeColor;
}

}  // namespace eng
