/*
 * Fills a texture from a decoded image, by copying its pixels or by taking them.
 */
#include "engine/services/Texture.h"

#include "engine/services/Image.h"

namespace eng {

bool Texture::initWithImage(Image* image) {
  if (!image || image->isEmpty()) {
    return false;
  }
  _width = image->getWidth();
  _height = image->getHeight();
  _rgba = image->getRGBA();
  return true;
}

bool Texture::initByTakingImage(Image& image) {
  if (image.isEmpty()) {
    return false;
  }
  // The size is read first, because releaseRGBA() also zeroes it.
  _width = image.getWidth();
  _height = image.getHeight();
  _rgba = image.releaseRGBA();
  return true;
}

}  // namespace eng
