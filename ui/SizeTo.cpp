/*
 * Turns a wanted end size into the change that the inherited update applies, worked out from the
 * target's size at the start.
 */
#include "ui/SizeTo.h"

#include "engine/core/Node.h"

SizeTo* SizeTo::create(float duration, const eng::Size& endSize) {
  return create(duration, eng::Vec3(endSize.width, endSize.height, 0.0f));
}

SizeTo* SizeTo::create(float duration, const eng::Vec2& endSize) {
  return create(duration, eng::Vec3(endSize.x, endSize.y, 0.0f));
}

SizeTo* SizeTo::create(float duration, const eng::Vec3& endSize) {
  return eng::createWith<SizeTo>(&SizeTo::initWithDuration, duration, endSize);
}

bool SizeTo::initWithDuration(float duration, const eng::Vec3& size) {
  // The change stays zero until startWithTarget has a node to measure.
  if (!SizeBy::initWithDuration(duration, eng::Vec3())) return false;
  endSize = size;
  return true;
}

SizeTo* SizeTo::clone() const { return create(_duration, endSize); }

SizeTo* SizeTo::reverse() const { return nullptr; }

void SizeTo::startWithTarget(eng::Node* target) {
  SizeBy::startWithTarget(target);
  // A node 100 wide with an end width of 160 gets a change of 60.
  sizeDelta = endSize - sizeOf(target);
}
