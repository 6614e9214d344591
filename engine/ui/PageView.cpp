/*
 * Turns the item list into full-view pages that snap to the centre. Scrolling to a page leaves the
 * current index alone until onAutoScrollEnded reads it from the centred page, while
 * setCurrentPageIndex jumps and records it directly.
 */
#include "engine/ui/PageView.h"

namespace eng {
namespace ui {

namespace {
const Vec2 kMiddle(0.5f, 0.5f);
}

PageView* PageView::create() { return createAutoreleased<PageView>(); }

bool PageView::init() {
  if (!ListView::init()) return false;
  setDirection(Direction::HORIZONTAL);
  setMagneticType(MagneticType::CENTER);
  return true;
}

void PageView::placeItems() {
  const Size view = getContentSize();
  for (Widget* page : getItems()) {
    // Pages are resized before the base places them, because it measures their sizes. The
    // comparison skips pages that already fit, sparing them a needless resize.
    if (page->getContentSize() != view) page->setContentSize(view);
  }
  ListView::placeItems();
}

void PageView::setCurrentPageIndex(long index) {
  // Checked here too, since jumpToItem returns nothing and a bad index must not be recorded.
  if (!getItem(index)) return;
  jumpToItem(index, kMiddle, kMiddle);
  _currentPage = index;
}

void PageView::scrollToPage(long index) {
  if (!getItem(index)) return;
  ListView::scrollToItem(index, kMiddle, kMiddle, getScrollDuration());
}

void PageView::onAutoScrollEnded() {
  if (Widget* page = getCenterItemInCurrentView()) _currentPage = getIndex(page);
}

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copySpecialProperties(Widget* model) {
  ListView::copySpecialProperties(model);
  auto* p = dynamic_cast<PageView*>(model);
  if (!p) return;
  _currentPage = p->_currentPage;
  _indicator = p->_indicator;
  _indicatorColor = p->_indicatorColor;
  _indicatorSelectedColor = p->_indicatorSelectedColor;
  _indicatorScale = p->_indicatorScale;
  _indicatorSpace = p->_indicatorSpace;
}

void PageView::describe(std::string& out) const {
  ListView::describe(out);
  out += " page=" + std::to_string(_currentPage);
  if (_indicator) out += " indicator=1";
}

}  // namespace ui
}  // namespace eng
