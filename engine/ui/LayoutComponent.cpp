/*
 * Keeps a node placed relative to its parent: margins and fractions are measured from where the
 * node stands, and refreshLayout turns them back into a size and a position. Placement made before
 * the node has a parent cannot be measured, so it is flagged and adopted later; the getters and
 * refreshLayout do that first. Setters go through touched(), so an explicit value wins over
 * earlier placement. doLayout applies the active components down a tree, each parent before its
 * children.
 */
#include "engine/ui/LayoutComponent.h"

#include <cstdio>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

namespace {

const char* edgeName(LayoutComponent::HorizontalEdge e) {
  switch (e) {
    case LayoutComponent::HorizontalEdge::LEFT: return "left";
    case LayoutComponent::HorizontalEdge::RIGHT: return "right";
    case LayoutComponent::HorizontalEdge::CENTER: return "center";
    default: return "none";
  }
}

const char* edgeName(LayoutComponent::VerticalEdge e) {
  switch (e) {
    case LayoutComponent::VerticalEdge::BOTTOM: return "bottom";
    case LayoutComponent::VerticalEdge::TOP: return "top";
    case LayoutComponent::VerticalEdge::CENTER: return "center";
    default: return "none";
  }
}

}  // namespace

LayoutComponent* LayoutComponent::of(Node* node) {
  auto* widget = dynamic_cast<Widget*>(node);
  return widget ? widget->getLayoutComponent() : nullptr;
}

void LayoutComponent::ownerPlaced(bool moved, bool resized) {
  // Placement reported while refreshLayout runs is its own result; adopting it would overwrite the
  // margins and fractions it is working from.
  if (_refreshing) return;
  if (_owner->getParent()) {
    adoptFromOwner(moved, resized);
  } else {
    // Flags add up over several calls until there is a parent to measure against.
    _pendingPosition = _pendingPosition || moved;
    _pendingSize = _pendingSize || resized;
  }
}

void LayoutComponent::adoptPending() {
  if ((_pendingPosition || _pendingSize) && _owner->getParent()) {
    const bool position = _pendingPosition, size = _pendingSize;
    // Cleared before adopting, so one placement is measured once, against the parent's size at
    // this moment.
    _pendingPosition = _pendingSize = false;
    adoptFromOwner(position, size);
  }
}

// A setting given explicitly: take pending code placement first (against the parent, when
// there is one), so that the explicit value is not overwritten later.
void LayoutComponent::touched() {
  if (_owner->getParent()) {
    adoptPending();
  } else {
    // Without a parent there is nothing to measure, so earlier placement gives way to the explicit
    // value. Placing the node after the setter raises the flags again, and that later placement
    // then wins.
    _pendingPosition = _pendingSize = false;
  }
}

void LayoutComponent::adoptFromOwner(bool position, bool sized) {
  const Size parent = _owner->getParent()->getContentSize();
  const Size size = _owner->getContentSize();
  const Vec2 pos = _owner->getPosition();
  const Vec2 anchor = _owner->isAnchorAffectsPosition() ? _owner->getAnchorPoint() : Vec2::ZERO;
  const float w = size.width * _owner->getScaleX();
  const float h = size.height * _owner->getScaleY();
  _left = pos.x - anchor.x * w;
  _bottom = pos.y - anchor.y * h;
  _right = parent.width - _left - w;
  _top = parent.height - _bottom - h;
  // A parent without extent on an axis would mean dividing by zero, so the earlier fractions stay.
  if (parent.width > 0) {
    if (position) _percentPosX = pos.x / parent.width;
    if (sized) _percentWidth = size.width / parent.width;
  }
  if (parent.height > 0) {
    if (position) _percentPosY = pos.y / parent.height;
    if (sized) _percentHeight = size.height / parent.height;
  }
}

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) { touched(); _hEdge = edge; }
void LayoutComponent::setVerticalEdge(VerticalEdge edge) { touched(); _vEdge = edge; }

// Reading a margin may first adopt pending placement, which is why the getters are not const.
float LayoutComponent::getLeftMargin() { adoptPending(); return _left; }
void LayoutComponent::setLeftMargin(float margin) { touched(); _left = margin; }
float LayoutComponent::getTopMargin() { adoptPending(); return _top; }
void LayoutComponent::setTopMargin(float margin) { touched(); _top = margin; }
float LayoutComponent::getRightMargin() { adoptPending(); return _right; }
void LayoutComponent::setRightMargin(float margin) { touched(); _right = margin; }
float LayoutComponent::getBottomMargin() { adoptPending(); return _bottom; }
void LayoutComponent::setBottomMargin(float margin) { touched(); _bottom = margin; }

// Percent values are fractions of the parent, 0.5 being half. They are stored even while their
// switch is off, and a CENTER edge uses the position fraction regardless of the switch.
float LayoutComponent::getPositionPercentX() { adoptPending(); return _percentPosX; }
void LayoutComponent::setPositionPercentX(float percent) { touched(); _percentPosX = percent; }
void LayoutComponent::setPositionPercentXEnabled(bool on) { touched(); _percentPosXOn = on; }
float LayoutComponent::getPositionPercentY() { adoptPending(); return _percentPosY; }
void LayoutComponent::setPositionPercentY(float percent) { touched(); _percentPosY = percent; }
void LayoutComponent::setPositionPercentYEnabled(bool on) { touched(); _percentPosYOn = on; }

float LayoutComponent::getPercentWidth() { adoptPending(); return _percentWidth; }
void LayoutComponent::setPercentWidth(float percent) { touched(); _percentWidth = percent; }
void LayoutComponent::setPercentWidthEnabled(bool on) { touched(); _percentWidthOn = on; }
float LayoutComponent::getPercentHeight() { adoptPending(); return _percentHeight; }
void LayoutComponent::setPercentHeight(float percent) { touched(); _percentHeight = percent; }
void LayoutComponent::setPercentHeightEnabled(bool on) { touched(); _percentHeightOn = on; }

void LayoutComponent::setStretchWidthEnabled(bool on) { touched(); _stretchWidth = on; }
void LayoutComponent::setStretchHeightEnabled(bool on) { touched(); _stretchHeight = on; }

// Size comes first because the position depends on it through the anchor. Continuing the example
// of adoptFromOwner with the parent widened to 500: a RIGHT edge puts x at 500 - 200 - 0.5 * 100 =
// 250, which keeps the right margin of 200.
void LayoutComponent::refreshLayout() {
  Node* parentNode = _owner->getParent();
  if (!parentNode) return;
  adoptPending();
  const Size parent = parentNode->getContentSize();
  _refreshing = true;

  Size size = _owner->getContentSize();
  // A percent size takes precedence over stretching; with neither, the current size stays.
  if (_percentWidthOn) {
    size.width = parent.width * _percentWidth;
  } else if (_stretchWidth) {
    size.width = parent.width - _left - _right;
  }
  if (_percentHeightOn) {
    size.height = parent.height * _percentHeight;
  } else if (_stretchHeight) {
    size.height = parent.height - _top - _bottom;
  }
  // Margins wider than the parent would give a negative size: 250 - 100 - 200 = -50 becomes 0.
  if (size.width < 0) size.width = 0;
  if (size.height < 0) size.height = 0;
  if (size != _owner->getContentSize()) _owner->setContentSize(size);

  const Vec2 anchor = _owner->isAnchorAffectsPosition() ? _owner->getAnchorPoint() : Vec2::ZERO;
  const float w = size.width * _owner->getScaleX();
  const float h = size.height * _owner->getScaleY();
  Vec2 pos = _owner->getPosition();
  // A chosen edge overrides the percent position switch, which counts only for NONE. With NONE and
  // the switch off, the coordinate is left alone.
  switch (_hEdge) {
    case HorizontalEdge::LEFT: pos.x = _left + anchor.x * w; break;
    case HorizontalEdge::RIGHT: pos.x = parent.width - _right - (1 - anchor.x) * w; break;
    case HorizontalEdge::CENTER: pos.x = parent.width * _percentPosX; break;
    case HorizontalEdge::NONE:
      if (_percentPosXOn) pos.x = parent.width * _percentPosX;
      break;
  }
  switch (_vEdge) {
    case VerticalEdge::BOTTOM: pos.y = _bottom + anchor.y * h; break;
    case VerticalEdge::TOP: pos.y = parent.height - _top - (1 - anchor.y) * h; break;
    case VerticalEdge::CENTER: pos.y = parent.height * _percentPosY; break;
    case VerticalEdge::NONE:
      if (_percentPosYOn) pos.y = parent.height * _percentPosY;
      break;
  }
  if (pos != _owner->getPosition()) _owner->setPosition(pos);
  _refreshing = false;
}

// The owner and the refreshing guard are not copied, as they belong to each component. Pending
// flags are, so a copy still measures its own node once that has a parent.
void LayoutComponent::copySettingsFrom(const LayoutComponent& o) {
  _active = o._active;
  _pendingPosition = o._pendingPosition;
  _pendingSize = o._pendingSize;
  _hEdge = o._hEdge;
  _vEdge = o._vEdge;
  _left = o._left;
  _top = o._top;
  _right = o._right;
  _bottom = o._bottom;
  _percentPosX = o._percentPosX;
  _percentPosY = o._percentPosY;
  _percentPosXOn = o._percentPosXOn;
  _percentPosYOn = o._percentPosYOn;
  _percentWidth = o._percentWidth;
  _percentHeight = o._percentHeight;
  _percentWidthOn = o._percentWidthOn;
  _percentHeightOn = o._percentHeightOn;
  _stretchWidth = o._stretchWidth;
  _stretchHeight = o._stretchHeight;
}

std::string LayoutComponent::describe() const {
  char buf[256];
  std::snprintf(buf, sizeof buf, "edges=%s/%s margins=(%g,%g,%g,%g)", edgeName(_hEdge),
                edgeName(_vEdge), _left, _top, _right, _bottom);
  std::string out = buf;
  if (_percentWidthOn || _percentHeightOn) {
    // -1 marks an axis whose percent switch is off.
    std::snprintf(buf, sizeof buf, " percentSize=(%g,%g)", _percentWidthOn ? _percentWidth : -1.0f,
                  _percentHeightOn ? _percentHeight : -1.0f);
    out += buf;
  }
  if (_percentPosXOn || _percentPosYOn) {
    std::snprintf(buf, sizeof buf, " percentPos=(%g,%g)", _percentPosXOn ? _percentPosX : -1.0f,
                  _percentPosYOn ? _percentPosY : -1.0f);
    out += buf;
  }
  if (_stretchWidth || _stretchHeight) {
    out += std::string(" stretch=") + (_stretchWidth ? "w" : "") + (_stretchHeight ? "h" : "");
  }
  if (!_active) out += " inactive";
  return out;
}

void doLayout(Node* node) {
  if (!node) return;
  // A copy: refreshing may not change the children, but a callback down the line might.
  RefVector<Node> children = node->getChildren();
  // All siblings are refreshed before any descent, so each child's size is settled before its own
  // children are measured against it. The node passed in is not refreshed itself.
  for (Node* child : children) {
    LayoutComponent* component = LayoutComponent::of(child);
    if (component && component->isActiveEnabled()) component->refreshLayout();
  }
  // Descends through children without an active component too, since nodes below them may have
  // one.
  for (Node* child : children) doLayout(child);
}

}  // namespace ui
}  // namespace eng
