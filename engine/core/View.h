#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

// How the design resolution maps to the frame.
enum class ResolutionPolicy {
  EXACT_FIT = 0,     // the design fills the frame, stretched
  NO_BORDER = 1,     // the design covers the frame, cropped
  SHOW_ALL = 2,      // the whole design is shown, letter-boxed
  FIXED_HEIGHT = 3,  // the design height fills the frame, the width follows
  FIXED_WIDTH = 4,   // the design width fills the frame, the height follows
  UNKNOWN = 5,
};

struct ContextAttributes {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
  int multisamplingCount = 0;
};

// The surface the engine draws on: its frame size in pixels comes from the host; the design
// resolution and policy give the visible size and origin in points.
class View : public Object {
 public:
  // The frame size a newly created view gets (set by the host before the application starts).
  static void setDefaultFrameSize(const Size& size);
  static Size getDefaultFrameSize();

  static View* create(const std::string& name);
  static View* createWithRect(const std::string& name, const Rect& rect);
  bool init(const std::string& name, const Size& frameSize);

  const std::string& getName() const { return _name; }
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return _frameSize; }
  // A policy of UNKNOWN (or a zero size) leaves the design unset: visible = frame.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  void setDesignResolutionSize(float width, float height, int policy) {
    setDesignResolutionSize(width, height, static_cast<ResolutionPolicy>(policy));
  }
  const Size& getDesignResolutionSize() const { return _designSize; }
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Frame pixels per design point.
  float getScaleX() const;
  float getScaleY() const;

  static void setContextAttributes(const ContextAttributes& attributes);
  static ContextAttributes getContextAttributes();

  // The frame is gone (application end); the view stays usable.
  void end() { _ended = true; }
  bool isEnded() const { return _ended; }

 private:
  std::string _name;
  Size _frameSize;
  Size _designSize;
  ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
  bool _ended = false;
};

}  // namespace eng
