#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::ListView;
using eng::ui::PageView;
using eng::ui::ScrollView;
using eng::ui::Widget;

namespace {

class ScrollTest : public UiTest {
 protected:
  // A horizontal list 300 wide showing cards of 100 x 100 with 10 between them.
  ListView* makeCarousel(int cards) {
    ListView* list = add<ListView>(scene, "ListViewMenu", Vec2(0, 0), Size(300, 100));
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setItemsMargin(10);
    for (int i = 0; i < cards; ++i) {
      Widget* card = Widget::create();
      card->setName("Card" + std::to_string(i));
      card->setContentSize(Size(100, 100));
      list->pushBackCustomItem(card);
    }
    list->addEventListener([this](eng::Object*, ScrollView::EventType e) {
      scrollEvents.push_back(e == ScrollView::EventType::CONTAINER_MOVED ? "moved" : "ended");
    });
    return list;
  }
  static float centreX(ListView* list, long i) {
    return eng::test::Ui::worldCenter(list->getItem(i)).x;
  }

  std::vector<std::string> scrollEvents;
};

}  // namespace

TEST_F(ScrollTest, ChildrenAndLookupsActOnTheInnerContainer) {
  ScrollView* view = add<ScrollView>(scene, "MainScrollView", Vec2(0, 0), Size(200, 300));
  Button* row = add<Button>(view, "btnRow", Vec2(0, 500), Size(200, 50));
  EXPECT_EQ(view->getInnerContainer(), row->getParent());
  EXPECT_EQ(row, view->getChildByName("btnRow"));
  ASSERT_EQ(1u, view->getChildren().size());
  EXPECT_EQ(row, ui.find("MainScrollView.btnRow"));

  // The container never shrinks below the view and keeps its top edge in place.
  view->setInnerContainerSize(Size(100, 100));
  EXPECT_EQ(Size(200, 300), view->getInnerContainerSize());
  view->setInnerContainerSize(Size(200, 600));
  EXPECT_EQ(Vec2(0, -300), view->getInnerContainerPosition());
  view->removeChild(row);
  EXPECT_EQ(0u, view->getChildrenCount());
}

// A view resized by its layout keeps the rows that showed at its top there: the first ones
// when it was not scrolled, the same ones when it was, as far as the content reaches.
TEST_F(ScrollTest, AResizedViewKeepsTheRowsAtItsTop) {
  struct Case {
    const char* what;
    float scrolled;   // how far the 600 high content was scrolled up in its 300 high view
    float height;     // the view's new height
    float contentY;   // the container's position after
    float contentH;   // and its height
  } cases[] = {
      {"shrunk, not scrolled", 0, 200, 200 - 600, 600},
      {"grown, not scrolled", 0, 500, 500 - 600, 600},
      {"grown to the content's height", 0, 600, 0, 600},
      {"grown past the content", 0, 700, 0, 700},
      {"shrunk, scrolled part way", 100, 200, 200 + 100 - 600, 600},
      {"shrunk, scrolled to the end", 300, 200, 200 + 300 - 600, 600},
      {"grown, scrolled to the end: the end stays in view", 300, 400, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollView* view = add<ScrollView>(scene, "MainScrollView", Vec2(0, 0), Size(200, 300));
    view->setInnerContainerSize(Size(200, 600));
    view->setInnerContainerPosition(Vec2(0, 300 - 600 + c.scrolled));
    view->setContentSize(Size(200, c.height));
    EXPECT_FLOAT_EQ(c.contentY, view->getInnerContainerPosition().y);
    EXPECT_FLOAT_EQ(c.contentH, view->getInnerContainerSize().height);
    view->removeFromParent();
  }

  // Grown past its content and shrunk again, the view's container returns to the content's
  // size, its top at the view's top.
  ScrollView* view = add<ScrollView>(scene, "MainScrollView", Vec2(0, 0), Size(200, 300));
  view->setInnerContainerSize(Size(200, 400));
  view->setContentSize(Size(200, 700));
  EXPECT_FLOAT_EQ(700, view->getInnerContainerSize().height);
  view->setContentSize(Size(200, 300));
  EXPECT_FLOAT_EQ(400, view->getInnerContainerSize().height);
  EXPECT_FLOAT_EQ(300 - 400, view->getInnerContainerPosition().y);

  // A list filled at one height and laid out at a smaller one opens on its first item.
  ListView* list = add<ListView>(scene, "ListViewRows", Vec2(0, 0), Size(200, 300));
  for (int i = 0; i < 6; ++i) {
    Widget* row = Widget::create();
    row->setContentSize(Size(200, 100));
    list->pushBackCustomItem(row);
  }
  list->forceDoLayout();
  list->setContentSize(Size(200, 150));
  host.step();
  const eng::Rect first = list->getItem(0)->getBoundingBox();
  EXPECT_FLOAT_EQ(150, first.getMaxY() + list->getInnerContainerPosition().y);
}

TEST_F(ScrollTest, ListPlacesItemsInOrderByScaledSize) {
  ListView* list = makeCarousel(3);
  list->getItem(1)->setScale(2.0f);
  list->forceDoLayout();
  EXPECT_EQ(Size(100 + 200 + 100 + 20, 100), list->getInnerContainerSize());
  EXPECT_FLOAT_EQ(50, list->getItem(0)->getPositionX());   // centred anchor
  EXPECT_FLOAT_EQ(210, list->getItem(1)->getPositionX());  // 110 + 200 / 2
  EXPECT_FLOAT_EQ(370, list->getItem(2)->getPositionX());

  EXPECT_EQ(nullptr, list->getItem(3));
  EXPECT_EQ(nullptr, list->getItem(-1));
  EXPECT_EQ(-1, list->getIndex(Widget::create()));
  Widget* first = Widget::create();
  first->setContentSize(Size(100, 100));
  list->insertCustomItem(first, 0);
  EXPECT_EQ(0, list->getIndex(first));
  list->removeItem(0);
  list->removeItem(17);  // no-op
  EXPECT_EQ(3u, list->getItems().size());

  // A change is placed again at the next frame.
  list->getItem(1)->setScale(1.0f);
  host.step();
  EXPECT_FLOAT_EQ(160, list->getItem(1)->getPositionX());
}

TEST_F(ScrollTest, JumpAndScrollCentreAnItemWithinBounds) {
  ListView* list = makeCarousel(7);
  const Vec2 middle(0.5f, 0.5f);
  list->jumpToItem(3, middle, middle);
  EXPECT_FLOAT_EQ(150, centreX(list, 3));
  EXPECT_EQ((std::vector<std::string>{"moved"}), scrollEvents);

  list->jumpToItem(0, middle, middle);  // clamped: the first item cannot reach the centre
  EXPECT_FLOAT_EQ(50, centreX(list, 0));
  scrollEvents.clear();
  list->jumpToItem(99, middle, middle);  // a bad index does nothing
  EXPECT_TRUE(scrollEvents.empty());

  list->scrollToItem(4, middle, middle);  // over the default scroll duration of 1 s
  EXPECT_FLOAT_EQ(1.0f, list->getScrollDuration());
  host.runFor(0.5);
  EXPECT_TRUE(list->isAutoScrolling());
  EXPECT_GT(centreX(list, 4), 150);
  host.runFor(0.55);
  EXPECT_FLOAT_EQ(150, centreX(list, 4));
  EXPECT_FALSE(list->isAutoScrolling());
  EXPECT_EQ("ended", scrollEvents.back());
  EXPECT_EQ(1, std::count(scrollEvents.begin(), scrollEvents.end(), "ended"));
  EXPECT_EQ(list->getItem(4), list->getCenterItemInCurrentView());
}

TEST_F(ScrollTest, DragCancelsTheClaimingChildAndMagnetismCentresTheNearest) {
  ListView* list = makeCarousel(7);
  list->setMagneticType(ListView::MagneticType::CENTER);
  Button* button = add<Button>(list->getItem(1), "btnPlay", Vec2(0, 0), Size(100, 100));
  record(button);
  list->jumpToItem(1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));  // card 1 centred at x 150

  // A short move is still a tap.
  ASSERT_TRUE(ui.drag(Vec2(150, 50), Vec2(-5, 0), 2));
  EXPECT_EQ("btnPlay:click", events.back());

  // Past the threshold the list takes the touch over: the button is cancelled, no click.
  events.clear();
  ASSERT_TRUE(ui.drag(Vec2(150, 50), Vec2(-130, 0), 10));
  EXPECT_EQ((std::vector<std::string>{"btnPlay:began", "btnPlay:canceled"}),
            std::vector<std::string>(events.begin(), events.begin() + std::min<size_t>(2, events.size())));
  EXPECT_EQ(0, std::count(events.begin(), events.end(), "btnPlay:click"));
  EXPECT_TRUE(list->isAutoScrolling());  // snapping to the card nearest the centre
  host.runFor(1.1);
  EXPECT_EQ(list->getItem(2), list->getCenterItemInCurrentView());
  EXPECT_FLOAT_EQ(150, centreX(list, 2));
  EXPECT_EQ("ended", scrollEvents.back());

  // The container never leaves its bounds, however far the drag goes.
  list->setMagneticType(ListView::MagneticType::NONE);
  ASSERT_TRUE(ui.drag(Vec2(150, 50), Vec2(5000, 0), 5));
  EXPECT_FLOAT_EQ(0, list->getInnerContainerPosition().x);
}

TEST_F(ScrollTest, PageViewPagesFillTheViewAndTrackTheCurrentPage) {
  PageView* pages = add<PageView>(scene, "PageView", Vec2(0, 0), Size(320, 480));
  for (int i = 0; i < 3; ++i) pages->addPage(eng::ui::Panel::create());
  pages->forceDoLayout();
  for (Widget* page : pages->getItems()) EXPECT_EQ(Size(320, 480), page->getContentSize());
  EXPECT_EQ(0, pages->getCurrentPageIndex());

  pages->scrollToPage(1);
  host.runFor(1.1);
  EXPECT_EQ(1, pages->getCurrentPageIndex());
  EXPECT_FLOAT_EQ(-320, pages->getInnerContainerPosition().x);
  pages->scrollToPage(5);  // no such page
  host.runFor(1.1);
  EXPECT_EQ(1, pages->getCurrentPageIndex());

  // A swipe past half a page settles on the next one.
  ASSERT_TRUE(ui.drag(Vec2(300, 240), Vec2(-200, 0), 8));
  host.runFor(1.1);
  EXPECT_EQ(2, pages->getCurrentPageIndex());
  pages->setCurrentPageIndex(0);
  EXPECT_EQ(0, pages->getCurrentPageIndex());
  EXPECT_FLOAT_EQ(0, pages->getInnerContainerPosition().x);
}
