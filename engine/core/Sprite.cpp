/*
 * Builds image nodes and the texture-plus-rectangle frames they show. An image file or bare
 * texture is first wrapped in a frame, which then goes through setSpriteFrame, the step that
 * brings the frame, file name, texture rectangle and content size into line. Base node setup runs
 * before that step, because applying a frame already sets the node's content size. Load failures
 * are logged and come back as null or false.
 */
#include "engine/core/Sprite.h"

#include "engine/base/Log.h"
#include "engine/services/Texture.h"
#include "engine/services/TextureCache.h"

namespace eng {
namespace {

// The texture must not be null; both callers test it first.
Rect wholeTexture(const Texture* texture) {
  Size size = texture->getContentSize();
  return Rect(0, 0, size.width, size.height);
}

}  // namespace

// ---- SpriteFrame ----------------------------------------------------------------------------

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
  Texture* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("SpriteFrame: image %s could not be loaded", file.c_str());
    return nullptr;
  }
  SpriteFrame* frame = createWithTexture(texture, rect);
  // createWithTexture knows of no file, so the name is added afterwards; a frame made straight
  // from a texture keeps it empty.
  if (frame) frame->_file = file;
  return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
  return createWith<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect);
}

bool SpriteFrame::initWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) {
    log("SpriteFrame: null texture refused");
    return false;
  }
  _texture = texture;
  _rect = rect;
  return true;
}

// The copy shows the same texture but has its own rectangle and file name, so renaming it leaves
// this frame alone.
SpriteFrame* SpriteFrame::clone() const {
  SpriteFrame* copy = createWithTexture(_texture, _rect);
  if (copy) copy->_file = _file;
  return copy;
}

// ---- Sprite ---------------------------------------------------------------------------------

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }
Sprite::~Sprite() = default;

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
  return createWith<Sprite>(&Sprite::initWithFile, file);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  // The cast picks the one-argument overload, since the bare name would be ambiguous here.
  return createWith<Sprite>(static_cast<bool (Sprite::*)(Texture*)>(&Sprite::initWithTexture),
                            texture);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return createWith<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& file) {
  if (!Node::init()) return false;
  return setTexture(file);
}

bool Sprite::initWithTexture(Texture* texture) {
  // Tested here because wholeTexture reads the texture before the other overload could refuse a
  // null.
  if (!texture) {
    log("Sprite: null texture refused");
    return false;
  }
  return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
  if (!Node::init()) return false;
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect);
  if (!frame) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    log("Sprite: null sprite frame refused");
    return false;
  }
  if (!Node::init()) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::setTexture(const std::string& file) {
  Texture* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("Sprite: image %s could not be loaded", file.c_str());
    return false;
  }
  setTexture(texture);
  // Has to follow setTexture(texture), whose new frame is still unnamed and therefore empties
  // _file.
  _file = file;
  if (_frame) _frame->setFileName(file);
  return true;
}

// Null takes the image away: frame, name and rectangle are cleared, while the content size stays
// as it was.
void Sprite::setTexture(Texture* texture) {
  if (!texture) {
    _frame.reset();
    _file.clear();
    _textureRect = Rect::ZERO;
    return;
  }
  setSpriteFrame(SpriteFrame::createWithTexture(texture, wholeTexture(texture)));
}

Texture* Sprite::getTexture() const { return _frame ? _frame->getTexture() : nullptr; }

// A null here keeps the current image, whereas setTexture clears it. The frame is held rather than
// cloned, but its name and rectangle are copied now, so renaming the frame later does not reach
// the sprite.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    log("Sprite: null sprite frame ignored on \"%s\"", _name.c_str());
    return;
  }
  _frame = frame;
  _file = frame->getFileName();
  _textureRect = frame->getRect();
  setContentSize(frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const { return _frame; }

// Changes only the sprite's own rectangle; the frame keeps its own, and the next setSpriteFrame
// overwrites this one.
void Sprite::setTextureRect(const Rect& rect) {
  _textureRect = rect;
  setContentSize(rect.size);
}

void Sprite::describe(std::string& out) const {
  out += " image=" + (_file.empty() ? std::string(_frame ? "(texture)" : "(none)") : _file);
}

}  // namespace eng
