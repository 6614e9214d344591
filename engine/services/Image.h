#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

// A decoded picture: width × height pixels, 4 bytes each (R, G, B, A), rows top to bottom.
// PNG and JPEG are decoded for real; anything else fails cleanly and leaves the image empty.
class Image : public Object {
 public:
  // Largest side and pixel count accepted: a small file can claim a huge picture, and a
  // downloaded avatar must not make us allocate gigabytes.
  static constexpr int kMaxSide = 8192;
  static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

  bool initWithImageFile(const std::string& fullPath);
  bool initWithImageData(const uint8_t* data, size_t len);

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  const std::vector<uint8_t>& getRGBA() const { return _rgba; }
  bool isEmpty() const { return _rgba.empty(); }
  // Hands the pixels over and leaves the image empty.
  std::vector<uint8_t> releaseRGBA();

  // Writes a w × h RGBA picture as a PNG file (through a temporary file, so that a failed
  // write never leaves half a picture under the name). False on bad sizes or write errors.
  static bool savePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

 private:
  bool decodePNG(const uint8_t* data, size_t len);
  bool decodeJPEG(const uint8_t* data, size_t len);
  void clear();

  int _width = 0;
  int _height = 0;
  std::vector<uint8_t> _rgba;
};

}  // namespace eng
