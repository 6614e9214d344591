#pragma once

#include "engine/core/Action.h"
#include "engine/core/Types.h"

// A timed change of a node's content size by a fixed amount. Changes that something else makes
// to the size while it runs are kept (two resizes running together add up). After every step
// the UI layout pass runs on the node, so that children placed by layout components follow.
// The third part of the sizes is carried along but never applied.
class SizeBy : public eng::IntervalAction {
 public:
  static SizeBy* create(float duration, const eng::Size& deltaSize);
  static SizeBy* create(float duration, const eng::Vec2& deltaSize);
  static SizeBy* create(float duration, const eng::Vec3& deltaSize);

  bool initWithDuration(float duration, const eng::Vec3& deltaSize);

  SizeBy* clone() const override;
  // The same duration with the opposite change.
  SizeBy* reverse() const override;
  void startWithTarget(eng::Node* target) override;
  void update(float t) override;

  const eng::Vec3& getSizeDelta() const { return sizeDelta; }

 protected:
  // The node's current size as a 3-vector (depth 0).
  static eng::Vec3 sizeOf(const eng::Node* node);

  eng::Vec3 sizeDelta;     // the total change of size
  eng::Vec3 startSize;     // the size at the start, moved along by outside changes
  eng::Vec3 previousSize;  // the size this action set last
};
