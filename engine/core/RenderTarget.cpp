/*
 * Keeps the size, drawing flag and clear colour of an off-screen surface and can save it as a PNG.
 * begin and end only switch the flag, and clear records a colour. saveToFile fills a buffer with
 * that colour, writes it before returning, and queues the callback for the main thread.
 */
#include "engine/core/RenderTarget.h"

#include <cstdio>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/services/Image.h"

namespace eng {
namespace {
// Largest side accepted: the picture is kept in memory while it is saved.
constexpr int kMaxSide = 8192;
}  // namespace

RenderTarget* RenderTarget::create(int width, int height, PixelFormat format, bool depthStencil) {
  return createWith<RenderTarget>(&RenderTarget::initWithSize, width, height, format, depthStencil);
}

bool RenderTarget::initWithSize(int width, int height, PixelFormat format, bool depthStencil) {
  // The limit bounds the buffer in saveToFile: 8192 x 8192 pixels at 4 bytes each is 256 MiB.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log("RenderTarget: size %dx%d refused", width, height);
    return false;
  }
  if (!Node::init()) return false;
  _width = width;
  _height = height;
  _format = format;
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  return true;
}

void RenderTarget::begin() {
  if (_drawing) {
    log("RenderTarget: begin() while drawing; ignored");
    return;
  }
  _drawing = true;
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
  begin();
  // The colour is set even when begin() was ignored because drawing had already started.
  clear(r, g, b, a);
}

void RenderTarget::end() {
  if (!_drawing) {
    log("RenderTarget: end() without begin(); ignored");
    return;
  }
  _drawing = false;
}

void RenderTarget::clear(float r, float g, float b, float a) {
  _clearColor = Color4B(Color4F(r, g, b, a));
}

bool RenderTarget::saveToFile(const std::string& name, ImageFormat format, bool isRGBA,
                              SaveCallback callback) {
  // The refusals here return without using the callback; once a write is attempted, the callback
  // is queued whether it succeeds or not.
  if (name.empty()) {
    log("RenderTarget: saveToFile without a file name refused");
    return false;
  }
  if (format != ImageFormat::PNG) {
    log("RenderTarget: only PNG files can be written; %s not saved", name.c_str());
    return false;
  }
  std::string path = FileUtils::isAbsolutePath(name)
                         ? name
                         : FileUtils::getInstance()->getWritablePath() + name;
  // Headless: the picture is the clear colour (opaque when RGBA is not asked for).
  std::vector<uint8_t> rgba(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = _clearColor.r;
    rgba[i + 1] = _clearColor.g;
    rgba[i + 2] = _clearColor.b;
    rgba[i + 3] = isRGBA ? _clearColor.a : 255;
  }
  bool saved = Image::savePNG(path, _width, _height, rgba);
  if (!saved) log("RenderTarget: could not write %s", path.c_str());
  if (callback) {
    // The queued function holds this reference, so the target stays alive until the callback has
    // run, even if its other owners let go in the meantime.
    Ptr<RenderTarget> self(this);
    std::string reported = saved ? path : std::string();
    Engine::getInstance()->runOnMainThread(
        [self, callback, reported]() { callback(self.get(), reported); });
  }
  return saved;
}

void RenderTarget::describe(std::string& out) const {
  char buf[48];
  std::snprintf(buf, sizeof buf, " pixels=%dx%d", _width, _height);
  out += buf;
}

}  // namespace eng
