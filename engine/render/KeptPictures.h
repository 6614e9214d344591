#pragma once

#include <cairo.h>

#include <cstdint>

namespace eng {

// The pixels of an image surface.
inline int64_t pixelsOf(cairo_surface_t* picture) {
  return static_cast<int64_t>(cairo_image_surface_get_width(picture)) *
         cairo_image_surface_get_height(picture);
}

// Ends a frame of pictures kept from frame to frame: `kept` maps keys to entries with a
// `picture` (an image surface or null) and a `used` flag set by each draw; `pixels` counts the
// pixels of their pictures. An entry not drawn in the frame goes, released, and so does any the
// walk reaches while the count is past maxPixels; the others start the next frame unused.
template <typename Map, typename Release>
void endKeptFrame(Map& kept, int64_t& pixels, int64_t maxPixels, Release release) {
  for (auto it = kept.begin(); it != kept.end();) {
    const bool keep = it->second.used && pixels <= maxPixels;
    if (!keep) {
      if (cairo_surface_t* picture = it->second.picture) pixels -= pixelsOf(picture);
      release(it->second);
      it = kept.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace eng
