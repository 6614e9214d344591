/*
 * Keeps an ordered list of the widgets in the scroll view's inner container and stacks them along
 * the scroll direction. Changes to the children, the margin or the view size go through
 * itemsChanged, which marks the placement stale and requests a layout for the next frame. That
 * layout reaches doLayoutSelf, where placeItems sizes the container and positions the items.
 * Jumps, scrolls and position lookups call refreshItemsIfDirty first, because they read item boxes
 * that a pending layout would still move.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {

// An item's size as it shows in the container (scale applied).
Size shownSize(const Widget* item) {
  // A flipped item has a negative scale but still takes up room, so the absolute value is used:
  // width 80 at scale -0.5 counts as 40.
  const Size s = item->getContentSize();
  return Size(s.width * std::fabs(item->getScaleX()), s.height * std::fabs(item->getScaleY()));
}

// The point of a box at an anchor ((0, 0) bottom left, (1, 1) top right).
Vec2 pointAt(const Rect& box, const Vec2& anchor) {
  return Vec2(box.getMinX() + box.size.width * anchor.x, box.getMinY() + box.size.height * anchor.y);
}

}  // namespace

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
  if (!ScrollView::init()) return false;
  return true;
}

// Runs after the base class has added the child. The parent check leaves out a child the base
// refused, and the contains check keeps one from being listed twice. A child that is not a Widget
// stays in the scroll view but is not placed as an item.
void ListView::adoptItem(Node* child) {
  if (auto* item = dynamic_cast<Widget*>(child)) {
    if (!_items.contains(item) && child->getParent() == getInnerContainer()) _items.pushBack(item);
  }
  itemsChanged();
}

void ListView::addChild(Node* child) {
  ScrollView::addChild(child);
  adoptItem(child);
}
void ListView::addChild(Node* child, int z) {
  ScrollView::addChild(child, z);
  adoptItem(child);
}
void ListView::addChild(Node* child, int z, const std::string& name) {
  ScrollView::addChild(child, z, name);
  adoptItem(child);
}
void ListView::addChild(Node* child, int z, int tag) {
  ScrollView::addChild(child, z, tag);
  adoptItem(child);
}

void ListView::removeChild(Node* child, bool cleanup) {
  // Keeps the child alive until the end of the call, since dropping it from the list and from its
  // parent may release the last references to it.
  Ptr<Node> hold(child);
  if (auto* item = dynamic_cast<Widget*>(child)) _items.eraseObject(item);
  ScrollView::removeChild(child, cleanup);
  itemsChanged();
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
  _items.clear();
  ScrollView::removeAllChildrenWithCleanup(cleanup);
  itemsChanged();
}

// The view size sets the container's minimum size and the line items are centred on, so a resize
// makes the placement stale.
void ListView::setContentSize(const Size& size) {
  ScrollView::setContentSize(size);
  itemsChanged();
}

void ListView::pushBackCustomItem(Widget* item) {
  if (!item) return;
  addChild(item);
}

void ListView::insertCustomItem(Widget* item, long index) {
  if (!item) return;
  // An index outside the list, including one equal to its size, appends.
  if (index < 0 || index >= static_cast<long>(_items.size())) {
    pushBackCustomItem(item);
    return;
  }
  // Calls the base directly, because this class's addChild would also append the item to the end
  // of the list.
  ScrollView::addChild(item);
  if (item->getParent() != getInnerContainer()) return;  // refused (already had a parent)
  _items.insert(static_cast<size_t>(index), item);
  itemsChanged();
}

void ListView::removeItem(long index) {
  if (Widget* item = getItem(index)) removeChild(item, true);
}

// The size is cast before subtracting, so an empty list gives -1, which getItem turns into null
// and removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<long>(_items.size()) - 1); }

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(long index) const {
  if (index < 0 || index >= static_cast<long>(_items.size())) return nullptr;
  return _items.at(static_cast<size_t>(index));
}

long ListView::getIndex(const Widget* item) const { return item ? _items.getIndex(item) : -1; }

void ListView::setItemsMargin(float margin) {
  _itemsMargin = margin;
  itemsChanged();
}

// The flag lets a lookup before the next frame place the items early; the request covers the case
// where nothing asks.
void ListView::itemsChanged() {
  _itemsDirty = true;
  requestDoLayout();
}

void ListView::refreshItemsIfDirty() {
  if (_itemsDirty) forceDoLayout();
}

void ListView::doLayoutSelf() {
  // Cleared before placing, so a change reported during placement stays marked for another pass.
  _itemsDirty = false;
  placeItems();
  ScrollView::doLayoutSelf();
}

void ListView::placeItems() {
  const bool horizontal = getDirection() == Direction::HORIZONTAL;
  const Size view = getContentSize();
  float total = 0.0f;
  for (Widget* item : _items) {
    const Size s = shownSize(item);
    total += horizontal ? s.width : s.height;
  }
  // Margins go between items only. The empty check also stops the unsigned size() - 1 from
  // wrapping to a huge count.
  if (!_items.empty()) total += _itemsMargin * static_cast<float>(_items.size() - 1);
  const Size inner = horizontal ? Size(std::max(total, view.width), view.height)
                                : Size(view.width, std::max(total, view.height));
  setInnerContainerSize(inner);
  // Read back so that items are placed against the size the container actually reports.
  const Size placed = getInnerContainerSize();

  // Vertical lists start at the top edge and move down, as y grows upwards. With a view 200 high
  // and three items of 50 with margin 10, the total is 170, the container stays 200, and the items
  // span 150-200, 90-140 and 30-80.
  float cursor = horizontal ? 0.0f : placed.height;
  for (Widget* item : _items) {
    // setPosition places the anchor point, so the anchor's share of the size is added to the
    // item's lower left corner. When the anchor does not affect position, that corner is the
    // position itself.
    const Vec2 anchor = item->isAnchorAffectsPosition() ? item->getAnchorPoint() : Vec2::ZERO;
    const Size s = shownSize(item);
    const float w = s.width;
    const float h = s.height;
    Vec2 pos;
    if (horizontal) {
      pos.x = cursor + anchor.x * w;
      pos.y = (placed.height - h) / 2 + anchor.y * h;
      cursor += w + _itemsMargin;
    } else {
      pos.y = cursor - h + anchor.y * h;
      pos.x = (placed.width - w) / 2 + anchor.x * w;
      cursor -= h + _itemsMargin;
    }
    item->setPosition(pos);
  }
}

Vec2 ListView::positionShowing(Widget* item, const Vec2& itemAnchor, const Vec2& viewAnchor) const {
  // A view point equals the container position plus a container point, so the position is their
  // difference. An item centre at y 350 and a view centre at y 100 give -250, which is then
  // clamped to the scroll bounds.
  const Vec2 itemPoint = pointAt(item->getBoundingBox(), itemAnchor);  // in the container's space
  const Vec2 viewPoint = pointAt(Rect(Vec2::ZERO, getContentSize()), viewAnchor);
  return clampedPosition(viewPoint - itemPoint);
}

void ListView::jumpToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor) {
  refreshItemsIfDirty();
  Widget* item = getItem(index);
  if (!item) return;
  stopAutoScroll();
  moveContainerTo(positionShowing(item, itemAnchor, viewAnchor));
}

void ListView::scrollToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor) {
  scrollToItem(index, itemAnchor, viewAnchor, _scrollDuration);
}

void ListView::scrollToItem(long index, const Vec2& itemAnchor, const Vec2& viewAnchor, float time) {
  refreshItemsIfDirty();
  Widget* item = getItem(index);
  if (!item) return;
  scrollToPosition(positionShowing(item, itemAnchor, viewAnchor), time);
}

Widget* ListView::getClosestItemToPosition(const Vec2& viewAnchor) {
  refreshItemsIfDirty();
  // Subtracting the container position turns the view point into container space, where the item
  // boxes are. With the container at x -150, view x 100 becomes 250.
  const Vec2 inContainer =
      pointAt(Rect(Vec2::ZERO, getContentSize()), viewAnchor) - getInnerContainerPosition();
  Widget* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Widget* item : _items) {
    const float d = pointAt(item->getBoundingBox(), viewAnchor).distance(inContainer);
    // The strict comparison lets the earlier item win a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = item;
    }
  }
  return best;
}

Widget* ListView::getCenterItemInCurrentView() { return getClosestItemToPosition(Vec2(0.5f, 0.5f)); }

void ListView::onDragEnded() {
  Vec2 anchor;
  switch (_magnetic) {
    case MagneticType::NONE: return;
    case MagneticType::CENTER: anchor = Vec2(0.5f, 0.5f); break;
    case MagneticType::LEFT: anchor = Vec2(0.0f, 0.5f); break;
    case MagneticType::RIGHT: anchor = Vec2(1.0f, 0.5f); break;
    case MagneticType::TOP: anchor = Vec2(0.5f, 1.0f); break;
    case MagneticType::BOTTOM: anchor = Vec2(0.5f, 0.0f); break;
  }
  Widget* item = getClosestItemToPosition(anchor);
  // One anchor serves both item and view, so like points meet: with RIGHT, the item's right edge
  // goes to the view's right edge as far as the bounds allow.
  if (item) scrollToItem(getIndex(item), anchor, anchor, _scrollDuration);
}

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* model) {
  ScrollView::copySpecialProperties(model);
  auto* l = dynamic_cast<ListView*>(model);
  if (!l) return;
  _itemsMargin = l->_itemsMargin;
  _magnetic = l->_magnetic;
  _scrollDuration = l->_scrollDuration;
}

void ListView::describe(std::string& out) const {
  ScrollView::describe(out);
  out += " items=" + std::to_string(_items.size());
}

}  // namespace ui
}  // namespace eng
