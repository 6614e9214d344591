/*
 * Steps through a page view of pictures and closes on the close buttons or on Next when no further
 * page is left. loadControl binds the page view and background by name, styles the page dots and
 * then calls orientationDidChange, which scales each page's picture to the visible width. A layout
 * without the page view still works: Next then simply closes the screen.
 */
#include "screens/IntroLayer.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/PageView.h"

namespace {

constexpr float kLandscapePictureShare = 0.9f;
constexpr float kDotScale = 0.25f;
constexpr float kDotSpace = 1.0f;

}  // namespace

bool IntroLayer::isRegistReaderObject = false;

IntroLayer* IntroLayer::newInstance() {
  return newScreen<IntroLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool IntroLayer::init() {
  if (!BaseLayer::init()) return false;
  clickCallbacks["onClickClose"] = [this](eng::Object* sender) { onClickClose(sender); };
  return true;
}

void IntroLayer::loadControl() {
  imageBG = getChildByNameRecursively<eng::ui::ImageView>("ImageBG", this);
  pageView = getChildByNameRecursively<eng::ui::PageView>("PageView", this);
  if (pageView) {
    pageView->setBounceEnabled(true);
    pageView->setIndicatorEnabled(true);
    pageView->setIndicatorIndexNodesColor(eng::Color3B::WHITE);
    pageView->setIndicatorSelectedIndexColor(eng::Color3B::BLUE);
    pageView->setIndicatorIndexNodesScale(kDotScale);
    pageView->setIndicatorSpaceBetweenIndexNodes(kDotSpace);
  }
  orientationDidChange(nullptr);
}

void IntroLayer::onClickClose(eng::Object*) { removeFromParentAndCleanup(true); }

void IntroLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btnClose" || name == "btnDone") {
    removeFromParentAndCleanup(true);
  } else if (name == "btnNext") {
    // The count is made signed so that an empty page view gives a last index of -1 and Next closes
    // the screen; an unsigned 0 - 1 would wrap to a huge number. With three pages, Next scrolls
    // from index 0 and 1 and closes at 2.
    const long pages = pageView ? static_cast<long>(pageView->getItems().size()) : 0;
    if (pageView && pageView->getCurrentPageIndex() < pages - 1) {
      pageView->scrollToPage(pageView->getCurrentPageIndex() + 1);
    } else {
      removeFromParentAndCleanup(true);
    }
  }
}

void IntroLayer::orientationDidChange(eng::Object* sender) {
  BaseLayer::orientationDidChange(sender);
  coverVisibleArea(imageBG);
  const float share = isLandscape() ? kLandscapePictureShare : 1.0f;
  if (!pageView) return;
  for (eng::ui::Widget* page : pageView->getItems()) {
    auto* picture = getChildByNameRecursively<eng::ui::ImageView>("Image", page);
    if (!picture) continue;  // a page without a picture keeps its layout size
    // Back to scale 1 before measuring, or the scale of the previous call would distort the
    // result. A picture 500 wide on a landscape width of 1000 gets 1000 / 500 * 0.9 = 1.8;
    // measured at that scale it would be 900 wide, and the next call would shrink it to 1.0.
    picture->setScale(1.0f);
    const float width = getSizeInRealWorld(picture).width;
    // A picture without a width stays at scale 1 instead of dividing by zero.
    if (width > 0.0f) picture->setScale(visibleSize.width / width * share);
  }
}

void IntroLayer::orientationWillChange(eng::Object* sender) {
  BaseLayer::orientationWillChange(sender);
}
