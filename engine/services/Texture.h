#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class Image;

// Pixels ready to draw, made from a decoded image. Headless: it keeps the pixels and size.
class Texture : public Object {
 public:
  // False (and the texture unchanged) for a null or empty image.
  bool initWithImage(Image* image);
  // The same, taking the image's pixels instead of copying them; the image is left empty.
  bool initByTakingImage(Image& image);

  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }
  // The size in points (one point per pixel here).
  Size getContentSize() const {
    return Size(static_cast<float>(_width), static_cast<float>(_height));
  }
  const std::vector<uint8_t>& getRGBA() const { return _rgba; }

 private:
  int _width = 0;
  int _height = 0;
  std::vector<uint8_t> _rgba;
};

}  // namespace eng
