#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace eng {

// A drawn frame: width × height pixels, rows top to bottom, kept as premultiplied 32-bit
// ARGB words in the machine's byte order (what Cairo draws into and SDL's ARGB8888 takes).
class Picture {
 public:
  Picture();
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  bool isEmpty() const { return _width == 0 || _height == 0; }
  // Bytes per row of getData().
  int getStride() const;
  const uint8_t* getData() const;

  // The pixel at (x, y) from the top-left, alpha not premultiplied; transparent black
  // outside the picture.
  Color4B getPixel(int x, int y) const;
  // R, G, B, A bytes per pixel, rows top to bottom.
  std::vector<uint8_t> toRGBA() const;
  // Writes the picture as a PNG (through a temporary file); false when empty or unwritable.
  bool savePNG(const std::string& path) const;

  // The surface drawn into, made anew when the size changes; null (and the picture empty)
  // for a bad size.
  cairo_surface_t* prepare(int width, int height);

 private:
  cairo_surface_t* _surface = nullptr;
  int _width = 0;
  int _height = 0;
};

}  // namespace eng
