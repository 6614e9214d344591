/*
 * Implements a container panel whose layout can run at once or be put off to the next frame. Both
 * ways end in the virtual doLayoutSelf, so a subclass changes what a layout does without touching
 * the scheduling.
 */
#include "engine/ui/Panel.h"

#include "engine/core/Sprite.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {
const char* const kRequestedLayoutKey = "Panel.requestDoLayout";
}

Panel* Panel::create() { return createAutoreleased<Panel>(); }

bool Panel::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ZERO);
  return true;
}

void Panel::setBackGroundImage(const std::string& file) {
  _bgImage = loadImage(file, "background") ? file : "";
}

void Panel::forceDoLayout() {
  // The flag is cleared before the layout, so a request made while it runs can schedule another.
  // Unscheduling drops a pending request that this layout already satisfies.
  _layoutRequested = false;
  unschedule(kRequestedLayoutKey);
  doLayoutSelf();
}

void Panel::doLayoutSelf() { doLayout(this); }

void Panel::requestDoLayout() {
  // Repeated requests before the layout runs share one scheduled call.
  if (_layoutRequested) return;
  _layoutRequested = true;
  scheduleOnce([this](float) { forceDoLayout(); }, 0.0f, kRequestedLayoutKey);
}

Widget* Panel::createCloneInstance() { return Panel::create(); }

void Panel::copySpecialProperties(Widget* model) {
  auto* p = dynamic_cast<Panel*>(model);
  if (!p) return;
  _clipping = p->_clipping;
  _bgType = p->_bgType;
  _bgColor = p->_bgColor;
  _bgOpacity = p->_bgOpacity;
  _bgImage = p->_bgImage;
}

void Panel::describe(std::string& out) const {
  Widget::describe(out);
  if (_clipping) out += " clip=1";
  if (_bgType != BackGroundColorType::NONE) {
    out += " bg=" + colorText(_bgColor) + "/" + std::to_string(_bgOpacity);
  }
  if (!_bgImage.empty()) out += " bgImage=" + quoted(_bgImage);
}

}  // namespace ui
}  // namespace eng
