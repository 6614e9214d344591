#pragma once

#include "engine/core/Types.h"

namespace eng {

class View;

// How a rectangle of the world (points, y up) lands in a picture of width × height pixels
// (y down): scaled by the same factor on both axes so that all of it shows, centred, the
// rest of the picture left as borders.
struct ScreenMapping {
  Rect world;
  int width = 0;
  int height = 0;
  float scale = 1.0f;  // pixels per point
  Vec2 offset;         // pixels from the picture's bottom-left corner to the world's

  static ScreenMapping fit(const Rect& world, int width, int height);
  // The view's visible rectangle; without a view (or a visible size of zero) one point per
  // pixel from the origin.
  static ScreenMapping forView(const View* view, int width, int height);

  Vec2 toPixel(const Vec2& worldPoint) const;
  Vec2 toWorld(const Vec2& pixel) const;
  // world → pixel as an affine transform.
  Affine toPixelTransform() const;
};

}  // namespace eng
