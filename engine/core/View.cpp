/*
 * Turns a frame size in pixels and a design resolution in points into a scale, a visible size and
 * a visible origin. The default frame size and the context attributes are shared by all views; a
 * new view copies the default unless it is created with a usable rectangle. Nothing derived is
 * cached: the getters compute from the current frame size, design size and policy, so the two size
 * setters may run in either order.
 */
#include "engine/core/View.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {
Size gDefaultFrameSize(640.0f, 1136.0f);
ContextAttributes gContextAttributes;

// Both sides must be finite and above zero, because the scales divide by the design size and the
// visible sizes divide by a scale.
bool validSize(float w, float h) {
  return std::isfinite(w) && std::isfinite(h) && w > 0.0f && h > 0.0f;
}
}  // namespace

void View::setDefaultFrameSize(const Size& size) {
  if (!validSize(size.width, size.height)) {
    log("View: frame size %gx%g refused", static_cast<double>(size.width),
        static_cast<double>(size.height));
    return;
  }
  gDefaultFrameSize = size;
}

Size View::getDefaultFrameSize() { return gDefaultFrameSize; }

View* View::create(const std::string& name) {
  return createWith<View>(&View::init, name, gDefaultFrameSize);
}

View* View::createWithRect(const std::string& name, const Rect& rect) {
  // An unusable rectangle size falls back to the default frame; the rectangle's origin is not
  // used.
  const Size size = validSize(rect.size.width, rect.size.height) ? rect.size : gDefaultFrameSize;
  return createWith<View>(&View::init, name, size);
}

bool View::init(const std::string& name, const Size& frameSize) {
  _name = name;
  _frameSize = frameSize;
  return true;
}

void View::setFrameSize(float width, float height) {
  if (!validSize(width, height)) {
    log("View: frame size %gx%g refused", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  _frameSize = Size(width, height);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (policy == ResolutionPolicy::UNKNOWN) {
    _designSize = Size::ZERO;
    _policy = policy;
    return;
  }
  // The range check is needed because the int overload casts an arbitrary number to the enum.
  if (!validSize(width, height) || static_cast<int>(policy) < 0 ||
      static_cast<int>(policy) > static_cast<int>(ResolutionPolicy::UNKNOWN)) {
    log("View: design resolution %gx%g with policy %d refused", static_cast<double>(width),
        static_cast<double>(height), static_cast<int>(policy));
    return;
  }
  _designSize = Size(width, height);
  _policy = policy;
}

float View::getScaleX() const {
  if (_policy == ResolutionPolicy::UNKNOWN) return 1.0f;
  float sx = _frameSize.width / _designSize.width;
  float sy = _frameSize.height / _designSize.height;
  switch (_policy) {
    case ResolutionPolicy::EXACT_FIT: return sx;
    // For a 600x600 frame and a 300x200 design, sx is 2 and sy is 3: NO_BORDER takes 3 and crops
    // the width, SHOW_ALL takes 2 and leaves bars above and below.
    case ResolutionPolicy::NO_BORDER: return std::max(sx, sy);
    case ResolutionPolicy::SHOW_ALL: return std::min(sx, sy);
    case ResolutionPolicy::FIXED_HEIGHT: return sy;
    case ResolutionPolicy::FIXED_WIDTH: return sx;
    default: return 1.0f;
  }
}

float View::getScaleY() const {
  if (_policy == ResolutionPolicy::EXACT_FIT) return _frameSize.height / _designSize.height;
  return getScaleX();
}

Size View::getVisibleSize() const {
  switch (_policy) {
    case ResolutionPolicy::UNKNOWN:
      return _frameSize;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::SHOW_ALL:
      return _designSize;
    case ResolutionPolicy::NO_BORDER: {
      float s = getScaleX();
      return Size(_frameSize.width / s, _frameSize.height / s);
    }
    case ResolutionPolicy::FIXED_HEIGHT:
      return Size(_frameSize.width / getScaleX(), _designSize.height);
    case ResolutionPolicy::FIXED_WIDTH:
      return Size(_designSize.width, _frameSize.height / getScaleX());
  }
  return _frameSize;
}

Vec2 View::getVisibleOrigin() const {
  if (_policy == ResolutionPolicy::NO_BORDER) {
    Size visible = getVisibleSize();
    // In the same example the visible size is 200x200 and the origin (50, 0), so the crop is split
    // evenly.
    return Vec2((_designSize.width - visible.width) / 2.0f, (_designSize.height - visible.height) / 2.0f);
  }
  return Vec2::ZERO;
}

void View::setContextAttributes(const ContextAttributes& attributes) {
  gContextAttributes = attributes;
}

ContextAttributes View::getContextAttributes() { return gContextAttributes; }

}  // namespace eng
