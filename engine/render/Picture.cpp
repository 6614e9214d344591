/*
 * Owns one Cairo image surface, which prepare hands out for drawing and which is then read back as
 * RGBA or saved as PNG. Cairo stores colours premultiplied, so getPixel divides by alpha again,
 * and toRGBA and savePNG build on it. Pointers from prepare and getData last until prepare
 * replaces the surface or the picture is destroyed.
 */
#include "engine/render/Picture.h"

#include <cairo.h>

#include <cstring>

#include "engine/services/Image.h"

namespace eng {
namespace {

uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
  // Rounds to nearest; alpha must not be 0, which getPixel checks. A stored 50 with alpha 128
  // gives 12814 / 128 = 100.
  return static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

}  // namespace

Picture::Picture() = default;

Picture::~Picture() {
  if (_surface) cairo_surface_destroy(_surface);
}

int Picture::getStride() const { return _surface ? cairo_image_surface_get_stride(_surface) : 0; }

const uint8_t* Picture::getData() const {
  if (!_surface) return nullptr;
  // Drawing still pending in Cairo must reach memory before the pixels are read directly.
  cairo_surface_flush(_surface);
  return cairo_image_surface_get_data(_surface);
}

cairo_surface_t* Picture::prepare(int width, int height) {
  if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
    if (_surface) cairo_surface_destroy(_surface);
    _surface = nullptr;
    _width = _height = 0;
    return nullptr;
  }
  // A surface of the same size is reused with its old pixels; a new one starts fully transparent.
  if (_surface && width == _width && height == _height) return _surface;
  if (_surface) cairo_surface_destroy(_surface);
  _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    _width = _height = 0;
    return nullptr;
  }
  _width = width;
  _height = height;
  return _surface;
}

Color4B Picture::getPixel(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT_BLACK;
  uint32_t word;
  std::memcpy(&word, getData() + static_cast<size_t>(y) * getStride() + static_cast<size_t>(x) * 4, 4);
  const uint32_t a = word >> 24;
  if (a == 0) return Color4B::TRANSPARENT_BLACK;
  return Color4B(unpremultiply((word >> 16) & 0xff, a), unpremultiply((word >> 8) & 0xff, a),
                 unpremultiply(word & 0xff, a), static_cast<uint8_t>(a));
}

std::vector<uint8_t> Picture::toRGBA() const {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(_width) * _height * 4);
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      const Color4B c = getPixel(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return rgba;
}

bool Picture::savePNG(const std::string& path) const {
  if (isEmpty()) return false;
  return Image::savePNG(path, _width, _height, toRGBA());
}

}  // namespace eng
