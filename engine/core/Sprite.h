#pragma once

#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture;

// A texture and the rectangle of it that a sprite shows.
class SpriteFrame : public Object {
 public:
  static SpriteFrame* create(const std::string& file, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
  SpriteFrame();
  ~SpriteFrame() override;
  bool initWithTexture(Texture* texture, const Rect& rect);

  Texture* getTexture() const { return _texture; }
  const Rect& getRect() const { return _rect; }
  const Size& getOriginalSize() const { return _rect.size; }
  // The file the texture came from ("" when made from a texture without a file).
  const std::string& getFileName() const { return _file; }
  void setFileName(const std::string& file) { _file = file; }
  SpriteFrame* clone() const;

 private:
  Ptr<Texture> _texture;
  Rect _rect;
  std::string _file;
};

// An image node; its content size is its image's size (or the frame's rectangle).
class Sprite : public Node {
 public:
  static Sprite* create();
  // Null when the file is missing or not a decodable image.
  static Sprite* create(const std::string& file);
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  Sprite();
  ~Sprite() override;

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithTexture(Texture* texture);
  bool initWithTexture(Texture* texture, const Rect& rect);
  bool initWithSpriteFrame(SpriteFrame* frame);

  // Shows another image (its size becomes the content size); false and unchanged when the
  // file cannot be loaded.
  bool setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* getTexture() const;
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* getSpriteFrame() const;
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return _textureRect; }
  // The file shown ("" when none or made from a texture).
  const std::string& getFileName() const { return _file; }

  void setFlippedX(bool flipped) { _flippedX = flipped; }
  void setFlippedY(bool flipped) { _flippedY = flipped; }
  bool isFlippedX() const { return _flippedX; }
  bool isFlippedY() const { return _flippedY; }

  std::string getDescriptionKind() const override { return "Sprite"; }
  void describe(std::string& out) const override;

 protected:
  Ptr<SpriteFrame> _frame;
  Rect _textureRect;
  std::string _file;
  bool _flippedX = false;
  bool _flippedY = false;
};

}  // namespace eng
