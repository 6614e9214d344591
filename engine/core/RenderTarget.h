#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {

// An off-screen surface that nodes are drawn into between begin() and end(). Headless: it
// keeps its size and clear colour; saving writes a real PNG of that size.
class RenderTarget : public Node {
 public:
  enum class PixelFormat { RGBA8888, RGB888 };
  enum class ImageFormat { PNG, JPEG };
  using SaveCallback = std::function<void(RenderTarget*, const std::string& fullPath)>;

  static RenderTarget* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                              bool depthStencil = false);
  bool initWithSize(int width, int height, PixelFormat format, bool depthStencil);

  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void end();
  void clear(float r, float g, float b, float a);
  bool isDrawing() const { return _drawing; }
  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }

  // Writes a width × height PNG to the writable path (name as given when absolute). The
  // callback runs on the main thread in the next frame with the full path ("" on failure).
  // False when the name is empty, the format is not PNG or the file cannot be written.
  bool saveToFile(const std::string& name, ImageFormat format = ImageFormat::PNG,
                  bool isRGBA = true, SaveCallback callback = nullptr);

  std::string getDescriptionKind() const override { return "RenderTarget"; }
  void describe(std::string& out) const override;

 private:
  int _width = 0;
  int _height = 0;
  PixelFormat _format = PixelFormat::RGBA8888;
  bool _drawing = false;
  Color4B _clearColor = Color4B::TRANSPARENT_BLACK;
};

}  // namespace eng
