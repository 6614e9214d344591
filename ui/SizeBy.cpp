/*
 * Resizes a node by recomputing its content size at each update from a start size, a total change
 * and the progress t. startWithTarget has to run first, since update measures outside changes
 * against the sizes recorded there.
 */
#include "ui/SizeBy.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutComponent.h"

SizeBy* SizeBy::create(float duration, const eng::Size& deltaSize) {
  return create(duration, eng::Vec3(deltaSize.width, deltaSize.height, 0.0f));
}

SizeBy* SizeBy::create(float duration, const eng::Vec2& deltaSize) {
  return create(duration, eng::Vec3(deltaSize.x, deltaSize.y, 0.0f));
}

SizeBy* SizeBy::create(float duration, const eng::Vec3& deltaSize) {
  return eng::createWith<SizeBy>(&SizeBy::initWithDuration, duration, deltaSize);
}

bool SizeBy::initWithDuration(float duration, const eng::Vec3& deltaSize) {
  if (!IntervalAction::initWithDuration(duration)) return false;
  sizeDelta = deltaSize;
  return true;
}

SizeBy* SizeBy::clone() const { return create(_duration, sizeDelta); }

SizeBy* SizeBy::reverse() const { return create(_duration, -sizeDelta); }

eng::Vec3 SizeBy::sizeOf(const eng::Node* node) {
  const eng::Size& size = node->getContentSize();
  return eng::Vec3(size.width, size.height, 0.0f);
}

void SizeBy::startWithTarget(eng::Node* target) {
  IntervalAction::startWithTarget(target);
  // Both begin equal, so the first update finds no outside change unless the node was resized in
  // between.
  startSize = previousSize = sizeOf(target);
}

void SizeBy::update(float t) {
  if (!_target) return;
  // Whatever resized the node since our last step is kept.
  startSize += sizeOf(_target) - previousSize;
  // From width 100 with change 50, t = 0.5 gives 125; if something then adds 10, startSize becomes
  // 110 and t = 1 gives 160.
  const eng::Vec3 size = startSize + sizeDelta * t;
  _target->setContentSize(eng::Size(size.x, size.y));
  previousSize = size;
  eng::ui::doLayout(_target);
}
