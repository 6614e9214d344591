#pragma once

#include "engine/core/Types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace eng {

// Composites the part of an image under the context's transform (image pixels → device)
// straight into the pixels of the context's target: smoothed between the four nearest pixels,
// with soft edges (the image fades into transparency over its border pixel, as Cairo's
// bilinear filter without extend does), scaled by alpha, over what lies beneath and within the
// context's clip. It is meant for turned images, which Cairo's pixel library samples through
// its slow general path at several times the cost.
//
// The part's bounds are taken to whole pixels (outwards). False, with nothing drawn, when it
// cannot: the target is not a 32-bit image without device scale, the image is not a 24- or
// 32-bit image, the operator is not OVER, the transform cannot be inverted or the clip is not
// a set of whole-pixel rectangles. The caller then draws through Cairo.
bool compositeTurnedImage(cairo_t* cr, cairo_surface_t* image, const Rect& part, float alpha);

}  // namespace eng
