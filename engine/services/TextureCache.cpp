/*
 * Loads an image file on first request and returns the same texture afterwards. The cache owns it;
 * callers get a plain pointer that needs its own reference to outlast removeAllTextures().
 */
#include "engine/services/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/services/Image.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
  // Never destroyed: code that runs while the process ends still finds it.
  static TextureCache* instance = new TextureCache();
  return instance;
}

Texture* TextureCache::addImage(const std::string& path) {
  std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) {
    return nullptr;
  }
  // Keyed by the resolved path, so different names for one file share a texture.
  auto found = _textures.find(fullPath);
  if (found != _textures.end()) {
    return found->second.get();
  }
  Image image;
  Ptr<Texture> texture = makePtr<Texture>();
  if (!image.initWithImageFile(fullPath) || !texture->initByTakingImage(image)) {
    return nullptr;
  }
  _textures[fullPath] = texture;
  return texture.get();
}

void TextureCache::removeAllTextures() {
  _textures.clear();
}

}  // namespace eng
