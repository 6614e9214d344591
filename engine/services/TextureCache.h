#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/services/Texture.h"

namespace eng {

// Textures of image files, one per full path, kept for the process. A file that is missing
// or cannot be decoded gives null and is not remembered, so a later call tries again.
class TextureCache {
 public:
  static TextureCache* getInstance();

  // The texture of a file found through FileUtils' search paths; null on failure.
  Texture* addImage(const std::string& path);
  // Test support: forgets every texture.
  void removeAllTextures();
  size_t size() const { return _textures.size(); }

 private:
  std::unordered_map<std::string, Ptr<Texture>> _textures;  // by full path
};

}  // namespace eng
