/*
 * Keeps a sprite and a percentage in a node whose content size is copied from the sprite when it
 * is set; a null sprite gives size zero.
 */
#include "engine/core/ProgressNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

ProgressNode* ProgressNode::create(Sprite* sprite) {
  return createWith<ProgressNode>(&ProgressNode::initWithSprite, sprite);
}

ProgressNode::ProgressNode() { _anchorPoint = Vec2(0.5f, 0.5f); }
ProgressNode::~ProgressNode() = default;

bool ProgressNode::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setSprite(sprite);
  return true;
}

void ProgressNode::setSprite(Sprite* sprite) {
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressNode::setPercentage(float percent) {
  // NaN needs its own test: it compares false with both limits, so std::clamp would return it
  // unchanged.
  _percentage = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressNode::describe(std::string& out) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, " percent=%g type=%s", static_cast<double>(_percentage),
                _type == Type::RADIAL ? "radial" : "bar");
  out += buf;
}

}  // namespace eng
