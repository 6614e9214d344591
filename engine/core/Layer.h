#pragma once

#include "engine/core/Node.h"

namespace eng {

class Touch;
class Event;

// A full-screen container: its content size is the visible size, its position is its
// bottom-left corner. The touch handlers below are hooks for a touch listener that a subclass
// binds itself; nothing calls them until then.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;

  virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
  virtual void onTouchMoved(Touch* touch, Event* event) {}
  virtual void onTouchEnded(Touch* touch, Event* event) {}
  virtual void onTouchCancelled(Touch* touch, Event* event) {}

  std::string getDescriptionKind() const override { return "Layer"; }
};

// A layer filled with one colour.
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color, float width, float height);
  std::string getDescriptionKind() const override { return "LayerColor"; }
};

}  // namespace eng
