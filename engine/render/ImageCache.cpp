/*
 * Converts textures to Cairo surfaces and keeps them, so that drawing the same texture again needs
 * no new conversion. image looks in one of two maps, chosen by whether the tint is white, and
 * calls makeSurface on a miss. Each entry holds a reference to its texture and owns its surface;
 * callers only borrow the surface, until its entry is dropped or replaced.
 */
#include "engine/render/ImageCache.h"

#include <cairo.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/TextureCache.h"

namespace eng {
namespace {

// Tinted copies kept at most (a tint animation makes a new one per frame).
constexpr size_t kMaxTinted = 128;

// Multiplies two 0..255 values as fractions, rounding to nearest: 200 by 128 gives 25727 / 255 =
// 100, and a factor of 255 changes nothing.
uint32_t scaleChannel(uint32_t value, uint32_t factor) { return (value * factor + 127) / 255; }

}  // namespace

ImageCache::~ImageCache() {
  for (auto& [key, entry] : _plain) cairo_surface_destroy(entry.surface);
  clearTinted();
}

void ImageCache::clearTinted() {
  for (auto& [key, entry] : _tinted) cairo_surface_destroy(entry.surface);
  _tinted.clear();
}

uint64_t ImageCache::tintKey(const Texture* texture, const Color3B& tint) {
  const uint64_t colour = (uint64_t{tint.r} << 16) | (uint64_t{tint.g} << 8) | tint.b;
  // The shift pushes the top bits of a 64-bit address out, so a key alone does not prove the
  // texture; image also compares the stored pointer.
  return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(texture)) << 24) ^ colour;
}

cairo_surface_t* ImageCache::makeSurface(const Texture& texture, const Color3B& tint) {
  const int w = texture.getPixelsWide();
  const int h = texture.getPixelsHigh();
  const std::vector<uint8_t>& rgba = texture.getRGBA();
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return nullptr;
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  // An opaque picture as RGB24 lets Cairo copy it instead of blending it.
  cairo_surface_t* surface =
      cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = rgba.data() + static_cast<size_t>(y) * w * 4;
    uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x, in += 4) {
      // Cairo wants colours premultiplied by alpha in a native 32-bit word, alpha on top. Red 200
      // with tint 128 and alpha 128 becomes 100, then 50.
      const uint32_t a = in[3];
      const uint32_t r = scaleChannel(scaleChannel(in[0], tint.r), a);
      const uint32_t g = scaleChannel(scaleChannel(in[1], tint.g), a);
      const uint32_t b = scaleChannel(scaleChannel(in[2], tint.b), a);
      const uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
      std::memcpy(row + static_cast<size_t>(x) * 4, &word, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_surface_t* ImageCache::image(Texture* texture, const Color3B& tint) {
  if (!texture) return nullptr;
  const bool plain = tint == Color3B::WHITE;
  if (plain) {
    auto found = _plain.find(texture);
    if (found != _plain.end()) return found->second.surface;
  } else {
    auto found = _tinted.find(tintKey(texture, tint));
    if (found != _tinted.end() && found->second.texture.get() == texture) {
      return found->second.surface;
    }
  }
  cairo_surface_t* surface = makeSurface(*texture, tint);
  if (!surface) return nullptr;
  if (plain) {
    _plain[texture] = Entry{Ptr<Texture>(texture), surface};
  } else {
    // Emptying comes before the slot is taken, since clearing afterwards would leave the slot
    // reference dangling.
    if (_tinted.size() >= kMaxTinted) clearTinted();
    Entry& slot = _tinted[tintKey(texture, tint)];
    if (slot.surface) cairo_surface_destroy(slot.surface);
    slot = Entry{Ptr<Texture>(texture), surface};
  }
  return surface;
}

Texture* ImageCache::textureOfFile(const std::string& file) {
  if (file.empty()) return nullptr;
  auto found = _files.find(file);
  if (found != _files.end()) return found->second.get();
  if (_missingFiles.count(file)) return nullptr;
  Texture* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("Renderer: image \"%s\" not found or not decodable; drawn as nothing", file.c_str());
    // A failed file is not tried again while this cache lives.
    _missingFiles.insert(file);
    return nullptr;
  }
  _files[file] = Ptr<Texture>(texture);
  return texture;
}

void ImageCache::prune() {
  // Tinted entries hold texture references too, so they go first; otherwise the count below would
  // stay above 1. A count of 1 means only the _plain entry still holds the texture.
  clearTinted();
  for (auto it = _plain.begin(); it != _plain.end();) {
    if (it->second.texture->getReferenceCount() == 1) {
      cairo_surface_destroy(it->second.surface);
      it = _plain.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng
