/*
 * Caches smoothed pictures of turned images, keyed by image, part and the linear part of the
 * transform. The first draw with a key only leaves an empty entry and returns false; the next one
 * has smoothInto make the picture, which is then copied to the screen. _pixels grows with each
 * picture made and is handed to endKeptFrame with the limit.
 */
#include "engine/render/TurnedImages.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "engine/render/KeptPictures.h"

namespace eng {
namespace {

// Pixels kept at most (16 MiB); past that the oldest frame's images are not kept.
constexpr int64_t kMaxPixels = 4 * 1024 * 1024;

}  // namespace

TurnedImages::~TurnedImages() {
  for (auto& [key, kept] : _kept) release(kept);
}

// Entries seen only once hold neither surface, hence the null checks.
void TurnedImages::release(Kept& kept) {
  if (kept.picture) cairo_surface_destroy(kept.picture);
  if (kept.image) cairo_surface_destroy(kept.image);
}

bool TurnedImages::smoothInto(Kept& kept, cairo_surface_t* image, const Rect& part,
                              const cairo_matrix_t& m) {
  // The part's corners under the linear transform give the picture's extent.
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (int corner = 0; corner < 4; ++corner) {
    const double x = part.origin.x + ((corner & 1) ? part.size.width : 0);
    const double y = part.origin.y + ((corner & 2) ? part.size.height : 0);
    const double dx = m.xx * x + m.xy * y;
    const double dy = m.yx * x + m.yy * y;
    minX = std::min(minX, dx);
    maxX = std::max(maxX, dx);
    minY = std::min(minY, dy);
    maxY = std::max(maxY, dy);
  }
  // One spare pixel on each side leaves room for the soft edge: minX −3.2 and maxX 10.4 give left
  // −5 and width 12 + 5 = 17.
  const int left = static_cast<int>(std::floor(minX)) - 1;
  const int top = static_cast<int>(std::floor(minY)) - 1;
  const int width = static_cast<int>(std::ceil(maxX)) + 1 - left;
  const int height = static_cast<int>(std::ceil(maxY)) + 1 - top;
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return false;
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    return false;
  }
  cairo_t* painter = cairo_create(picture);
  cairo_matrix_t linear = m;
  // The transform's own translation is replaced, so the part lands inside the picture and the
  // result can be reused wherever the image moves.
  linear.x0 = -left;
  linear.y0 = -top;
  cairo_set_matrix(painter, &linear);
  // Sampling from a surface cut to the part keeps neighbouring pixels of the image from bleeding
  // into its edges.
  cairo_surface_t* piece = cairo_surface_create_for_rectangle(
      image, part.origin.x, part.origin.y, part.size.width, part.size.height);
  cairo_set_source_surface(painter, piece, part.origin.x, part.origin.y);
  cairo_pattern_set_filter(cairo_get_source(painter), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(painter), CAIRO_EXTEND_NONE);
  cairo_paint(painter);
  cairo_destroy(painter);
  cairo_surface_destroy(piece);
  cairo_surface_flush(picture);
  _pixels += static_cast<int64_t>(width) * height;
  kept.image = cairo_surface_reference(image);
  kept.picture = picture;
  kept.left = left;
  kept.top = top;
  return true;
}

bool TurnedImages::draw(cairo_t* cr, cairo_surface_t* image, const Rect& part, float alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy == 0 && m.yx == 0) return false;
  // The translation is left out, so a moved image still matches; the other values are compared
  // exactly, so the slightest change of turn makes a new entry.
  const Key key{image, part.origin.x, part.origin.y, part.size.width, part.size.height,
                m.xx, m.yx, m.xy, m.yy};
  auto found = _kept.find(key);
  if (found == _kept.end()) {
    // First seen: drawn directly (a turning animation never comes back to the same turn);
    // kept if the next frame draws it the same.
    _kept.emplace(key, Kept{});
    return false;
  }
  Kept& kept = found->second;
  kept.used = true;
  // On failure the entry stays without a picture, and a later draw with this key tries again.
  if (!kept.picture && !smoothInto(kept, image, part, m)) return false;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // The picture is already in device pixels, so a whole-pixel place copies it without smoothing it
  // again: x0 10.6 with left −5 gives 11 − 5 = 6.
  cairo_set_source_surface(cr, kept.picture, std::round(m.x0) + kept.left, std::round(m.y0) + kept.top);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  return true;
}

void TurnedImages::endFrame() { endKeptFrame(_kept, _pixels, kMaxPixels, release); }

}  // namespace eng
