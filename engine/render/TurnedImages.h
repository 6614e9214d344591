#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "engine/core/Types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace eng {

// Turned (rotated or skewed) images, smoothed once and kept while they are drawn frame after
// frame. Smoothing a turned image is the costliest step of a frame; a card fan that does not
// turn is then copied instead. An image is kept from its second frame in the same turn (the
// first is drawn directly: animations rarely repeat a turn), placed on whole pixels (half a
// pixel off at most); one that was not drawn in the last frame is let go.
class TurnedImages {
 public:
  TurnedImages() = default;
  ~TurnedImages();
  TurnedImages(const TurnedImages&) = delete;
  TurnedImages& operator=(const TurnedImages&) = delete;

  // Draws the part of the image under the context's transform (image pixels → device), with
  // the given alpha, smoothed with soft edges. False when the transform is not turned (the
  // caller draws directly) or the picture could not be made.
  bool draw(cairo_t* cr, cairo_surface_t* image, const Rect& part, float alpha);
  // Ends a frame: images not drawn in it go.
  void endFrame();
  size_t size() const { return _kept.size(); }

 private:
  struct Key {
    const cairo_surface_t* image;
    float x, y, w, h;  // the part
    double xx, yx, xy, yy;  // the transform's linear part
    bool operator<(const Key& o) const {
      return std::tie(image, x, y, w, h, xx, yx, xy, yy) <
             std::tie(o.image, o.x, o.y, o.w, o.h, o.xx, o.yx, o.xy, o.yy);
    }
  };
  struct Kept {
    cairo_surface_t* image = nullptr;    // a reference, so that its address stays unique
    cairo_surface_t* picture = nullptr;  // the smoothed image; null while seen only once
    int left = 0, top = 0;               // its place relative to the transform's origin
    bool used = true;                    // drawn in the current frame
  };
  static void release(Kept& kept);
  // Smooths the part under the transform's linear part into kept's picture.
  bool smoothInto(Kept& kept, cairo_surface_t* image, const Rect& part, const cairo_matrix_t& m);

  std::map<Key, Kept> _kept;
  int64_t _pixels = 0;
};

}  // namespace eng
