/*
 * Sets up containers sized from the engine's visible size, plain or with a colour. That size is
 * read once during init, so a layer does not follow later changes to it.
 */
#include "engine/core/Layer.h"

#include "engine/core/Engine.h"

namespace eng {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  _anchorAffectsPosition = false;
  setContentSize(Engine::getInstance()->getVisibleSize());
  return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
  Size visible = Engine::getInstance()->getVisibleSize();
  return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  return createWith<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::init() {
  Size visible = Engine::getInstance()->getVisibleSize();
  return initWithColor(Color4B::TRANSPARENT_BLACK, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  setColor(Color3B(color));
  // Color3B holds no alpha, so the alpha travels separately as the node's opacity.
  setOpacity(color.a);
  // Must follow Layer::init, which has just set the visible size.
  setContentSize(Size(width, height));
  return true;
}

}  // namespace eng
