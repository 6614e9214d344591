#pragma once

#include "ui/SizeBy.h"

// A timed change of a node's content size to a fixed size. The change is computed once, when it
// starts, so it lands on the end size only if nothing else resizes the node meanwhile.
class SizeTo : public SizeBy {
 public:
  static SizeTo* create(float duration, const eng::Size& endSize);
  static SizeTo* create(float duration, const eng::Vec2& endSize);
  static SizeTo* create(float duration, const eng::Vec3& endSize);

  bool initWithDuration(float duration, const eng::Vec3& endSize);

  SizeTo* clone() const override;
  // A SizeTo has no reverse: null.
  SizeTo* reverse() const override;
  void startWithTarget(eng::Node* target) override;

  const eng::Vec3& getEndSize() const { return endSize; }

 protected:
  eng::Vec3 endSize;  // the size to reach
};
