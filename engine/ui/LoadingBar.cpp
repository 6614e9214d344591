/*
 * Holds the state of a progress bar: a percent, a fill direction and an image with its nine-slice
 * settings. Creation from a file loads the image first, then sets the percent.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
  return createAutoreleased<LoadingBar>(file, percent);
}

bool LoadingBar::init() { return Widget::init(); }

bool LoadingBar::init(const std::string& file, float percent) {
  if (!init()) return false;
  loadTexture(file);
  setPercent(percent);
  return true;
}

void LoadingBar::setPercent(float percent) {
  // NaN is tested apart because clamp's comparisons would let it through; 130 becomes 100 and NaN
  // becomes 0.
  _percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::loadTexture(const std::string& file) {
  // Cleared first, so a failed load leaves an empty file name.
  _file.clear();
  Sprite* image = loadImage(file, "bar");
  if (!image) return;
  _file = file;
  // The image sets the size only while the bar has none, so a size chosen earlier survives a
  // texture change.
  if (getContentSize() == Size::ZERO) setContentSize(image->getContentSize());
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* model) {
  auto* b = dynamic_cast<LoadingBar*>(model);
  if (!b) return;
  _percent = b->_percent;
  _direction = b->_direction;
  _file = b->_file;
  _nineSlice = b->_nineSlice;
  _capInsets = b->_capInsets;
}

void LoadingBar::describe(std::string& out) const {
  Widget::describe(out);
  out += " percent=" + number(_percent);
  if (_direction == Direction::RIGHT) out += " direction=right";
}

}  // namespace ui
}  // namespace eng
