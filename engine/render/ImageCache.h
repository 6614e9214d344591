#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/services/Texture.h"

typedef struct _cairo_surface cairo_surface_t;

namespace eng {

// Cairo images of the engine's textures, made once per texture (and per tint) and kept
// while someone else still holds the texture.
class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The image of a texture, tinted by a colour other than white; null for none or empty.
  cairo_surface_t* image(Texture* texture, const Color3B& tint = Color3B::WHITE);
  // The texture of an image file (widgets keep file names); null when it cannot be loaded,
  // logged once per file.
  Texture* textureOfFile(const std::string& file);
  // Drops the tinted copies and the images of textures nobody else holds any more.
  void prune();

 private:
  struct Entry {
    Ptr<Texture> texture;
    cairo_surface_t* surface = nullptr;
  };
  static uint64_t tintKey(const Texture* texture, const Color3B& tint);
  static cairo_surface_t* makeSurface(const Texture& texture, const Color3B& tint);
  void clearTinted();

  std::unordered_map<const Texture*, Entry> _plain;
  std::unordered_map<uint64_t, Entry> _tinted;  // by texture and colour; emptied when full
  std::unordered_map<std::string, Ptr<Texture>> _files;
  std::unordered_set<std::string> _missingFiles;
};

}  // namespace eng
