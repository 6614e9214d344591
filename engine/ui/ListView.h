#pragma once

#include "engine/ui/ScrollView.h"

namespace eng {
namespace ui {

// A scroll view whose widget children are items placed one after another along its
// direction by their scaled sizes (vertical: from the top down; horizontal: from the left),
// centred across it. Items are placed again at the next frame after a change, or at once by
// forceDoLayout and before every jump, scroll or lookup by position.
class ListView : public ScrollView {
 public:
  enum class MagneticType { NONE, CENTER, LEFT, RIGHT, TOP, BOTTOM };

  static constexpr float kDefaultScrollDuration = 1.0f;

  static ListView* create();
  bool init() override;

  void pushBackCustomItem(Widget* item);
  void insertCustomItem(Widget* item, long index);
  void removeItem(long index);
  void removeLastItem();
  void removeAllItems();
  const RefVector<Widget>& getItems() const { return _items; }
  // Null out of range.
  Widget* getItem(long index) const;
  // -1 when not an item.
  long getIndex(const Widget* item) const;

  void setItemsMargin(float margin);
  float getItemsMargin() const { return _itemsMargin; }

  // After a drag, the item nearest the magnetic point scrolls onto it.
  void setMagneticType(MagneticType type) { _magnetic = type; }
  MagneticType getMagneticType() const { return _magnetic; }

  // Puts the item's point at itemAnchor (fractions of its box) on the view's point at
  // viewAnchor, within the container's bounds. A bad index does nothing.
  void jumpToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor);
  void scrollToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor);
  void scrollToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor, float time);
  void setScrollDuration(float seconds) { _scrollDuration = seconds; }
  float getScrollDuration() const { return _scrollDuration; }

  // The item whose centre is nearest the view's centre (null without items).
  Widget* getCenterItemInCurrentView();
  // The item nearest the view's point at the anchor.
  Widget* getClosestItemToPosition(const Vec2& viewAnchor);

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void setContentSize(const Size& size) override;

  std::string getDescriptionKind() const override { return "ListView"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void doLayoutSelf() override;
  void onDragEnded() override;

  // Places the items now if something changed since the last placement.
  void refreshItemsIfDirty();
  // The container position that puts the item's anchor point on the view's anchor point.
  Vec2 positionShowing(Widget* item, const Vec2& itemAnchor, const Vec2& viewAnchor) const;
  void itemsChanged();
  // Item placement along the direction; PageView sizes its pages first.
  virtual void placeItems();

 private:
  void adoptItem(Node* child);

  RefVector<Widget> _items;
  float _itemsMargin = 0.0f;
  MagneticType _magnetic = MagneticType::NONE;
  float _scrollDuration = kDefaultScrollDuration;
  bool _itemsDirty = false;
};

}  // namespace ui
}  // namespace eng
