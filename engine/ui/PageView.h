#pragma once

#include "engine/ui/ListView.h"

namespace eng {
namespace ui {

// A horizontal list of pages, each as large as the view. A drag ends by scrolling to the
// page nearest the centre; the current page is the one shown once a scroll has ended.
class PageView : public ListView {
 public:
  static PageView* create();
  bool init() override;

  void addPage(Widget* page) { pushBackCustomItem(page); }
  void removePageAtIndex(long index) { removeItem(index); }
  long getCurrentPageIndex() const { return _currentPage; }
  // Shows the page at once.
  void setCurrentPageIndex(long index);
  // Scrolls to the page over the scroll duration; a bad index does nothing.
  void scrollToPage(long index);
  void scrollToItem(long index) { scrollToPage(index); }
  using ListView::scrollToItem;

  void setIndicatorEnabled(bool enabled) { _indicator = enabled; }
  bool isIndicatorEnabled() const { return _indicator; }
  void setIndicatorIndexNodesColor(const Color3B& color) { _indicatorColor = color; }
  const Color3B& getIndicatorIndexNodesColor() const { return _indicatorColor; }
  void setIndicatorSelectedIndexColor(const Color3B& color) { _indicatorSelectedColor = color; }
  const Color3B& getIndicatorSelectedIndexColor() const { return _indicatorSelectedColor; }
  void setIndicatorIndexNodesScale(float scale) { _indicatorScale = scale; }
  float getIndicatorIndexNodesScale() const { return _indicatorScale; }
  void setIndicatorSpaceBetweenIndexNodes(float space) { _indicatorSpace = space; }
  float getIndicatorSpaceBetweenIndexNodes() const { return _indicatorSpace; }

  std::string getDescriptionKind() const override { return "PageView"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void placeItems() override;
  void onAutoScrollEnded() override;

 private:
  long _currentPage = 0;
  bool _indicator = false;
  Color3B _indicatorColor = Color3B::WHITE;
  Color3B _indicatorSelectedColor = Color3B(100, 100, 255);
  float _indicatorScale = 1.0f;
  float _indicatorSpace = 23.0f;
};

}  // namespace ui
}  // namespace eng
