#pragma once

#include <string>

namespace eng {
class Node;
namespace ui {

class Widget;

// Places its widget against the parent's size: percent or stretched size, then a position
// from an edge margin or a percent. Code placement (Widget::setPosition/setContentSize)
// rewrites the margins and percents, so later layout passes keep what code placed.
class LayoutComponent {
 public:
  // The name screens use to ask a node for its layout component.
  static constexpr const char* kName = "__ui_layout";

  enum class HorizontalEdge { NONE, LEFT, RIGHT, CENTER };
  enum class VerticalEdge { NONE, BOTTOM, TOP, CENTER };

  explicit LayoutComponent(Widget* owner) : _owner(owner) {}

  // The widget's component, null when the node is no widget or has none.
  static LayoutComponent* of(Node* node);

  void setActiveEnabled(bool on) { _active = on; }
  bool isActiveEnabled() const { return _active; }

  void setHorizontalEdge(HorizontalEdge edge);
  HorizontalEdge getHorizontalEdge() const { return _hEdge; }
  void setVerticalEdge(VerticalEdge edge);
  VerticalEdge getVerticalEdge() const { return _vEdge; }

  float getLeftMargin();
  void setLeftMargin(float margin);
  float getTopMargin();
  void setTopMargin(float margin);
  float getRightMargin();
  void setRightMargin(float margin);
  float getBottomMargin();
  void setBottomMargin(float margin);

  float getPositionPercentX();
  void setPositionPercentX(float percent);
  bool isPositionPercentXEnabled() const { return _percentPosXOn; }
  void setPositionPercentXEnabled(bool on);
  float getPositionPercentY();
  void setPositionPercentY(float percent);
  bool isPositionPercentYEnabled() const { return _percentPosYOn; }
  void setPositionPercentYEnabled(bool on);

  float getPercentWidth();
  void setPercentWidth(float percent);
  bool isPercentWidthEnabled() const { return _percentWidthOn; }
  void setPercentWidthEnabled(bool on);
  float getPercentHeight();
  void setPercentHeight(float percent);
  bool isPercentHeightEnabled() const { return _percentHeightOn; }
  void setPercentHeightEnabled(bool on);

  bool isStretchWidthEnabled() const { return _stretchWidth; }
  void setStretchWidthEnabled(bool on);
  bool isStretchHeightEnabled() const { return _stretchHeight; }
  void setStretchHeightEnabled(bool on);

  // Applies the settings against the owner's parent (no parent: nothing).
  void refreshLayout();

  // Code moved or resized the owner: the margins follow its geometry, and the percent
  // position (moved) or the percent size (resized). Without a parent the values are taken
  // when the component is next used with one.
  void ownerMoved() { ownerPlaced(true, false); }
  void ownerResized() { ownerPlaced(false, true); }
  void ownerPlaced() { ownerPlaced(true, true); }

  // Copies every setting (not the owner) from another component.
  void copySettingsFrom(const LayoutComponent& other);

  // One line of the settings, for the scene dump.
  std::string describe() const;

 private:
  void ownerPlaced(bool moved, bool resized);
  void adoptPending();
  void adoptFromOwner(bool position, bool size);
  void touched();

  Widget* _owner;  // the widget holding this component by value
  bool _active = true;
  bool _pendingPosition = false;  // moved by code while it had no parent
  bool _pendingSize = false;      // resized by code while it had no parent
  bool _refreshing = false;    // the component itself is moving the owner
  HorizontalEdge _hEdge = HorizontalEdge::NONE;
  VerticalEdge _vEdge = VerticalEdge::NONE;
  float _left = 0, _top = 0, _right = 0, _bottom = 0;
  float _percentPosX = 0, _percentPosY = 0;
  bool _percentPosXOn = false, _percentPosYOn = false;
  float _percentWidth = 0, _percentHeight = 0;
  bool _percentWidthOn = false, _percentHeightOn = false;
  bool _stretchWidth = false, _stretchHeight = false;
};

// The layout pass: refreshes each direct child with an active component, then descends,
// top-down through the whole subtree.
void doLayout(Node* node);

}  // namespace ui
}  // namespace eng
