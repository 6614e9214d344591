/*
 * Fits a world rectangle into a picture and converts points between the two. Both factories end in
 * fit, which sets scale and offset; toPixel and toWorld both go through toPixelTransform, so a
 * change to the mapping made there reaches both directions.
 */
#include "engine/render/ScreenMapping.h"

#include <algorithm>

#include "engine/core/View.h"

namespace eng {

ScreenMapping ScreenMapping::fit(const Rect& world, int width, int height) {
  ScreenMapping m;
  m.world = world;
  m.width = width;
  m.height = height;
  if (world.size.width > 0 && world.size.height > 0) {
    // The smaller ratio wins so that neither axis overflows: a 100 × 50 world in 300 × 200 pixels
    // gets min(3, 4) = 3, and the offset below becomes (0, 25).
    m.scale = std::min(static_cast<float>(width) / world.size.width,
                       static_cast<float>(height) / world.size.height);
  }
  m.offset = Vec2((static_cast<float>(width) - world.size.width * m.scale) * 0.5f,
                  (static_cast<float>(height) - world.size.height * m.scale) * 0.5f);
  return m;
}

ScreenMapping ScreenMapping::forView(const View* view, int width, int height) {
  if (view) {
    const Size visible = view->getVisibleSize();
    if (visible.width > 0 && visible.height > 0) {
      return fit(Rect(view->getVisibleOrigin(), visible), width, height);
    }
  }
  return fit(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), width, height);
}

Vec2 ScreenMapping::toPixel(const Vec2& p) const { return toPixelTransform().apply(p); }

Vec2 ScreenMapping::toWorld(const Vec2& pixel) const {
  return toPixelTransform().inverse().apply(pixel);
}

Affine ScreenMapping::toPixelTransform() const {
  // x' = offset.x + (x − origin.x)·s;  y' = height − (offset.y + (y − origin.y)·s)
  Affine t;
  t.a = scale;
  t.b = 0;
  t.c = 0;
  t.d = -scale;
  t.tx = offset.x - world.origin.x * scale;
  t.ty = static_cast<float>(height) - offset.y + world.origin.y * scale;
  return t;
}

}  // namespace eng
