/*
 * Defines the shared constants and the heavier geometry and colour conversions. Transforms are
 * composed by matrix product, and rectangles are mapped through their corners, so the result stays
 * axis-aligned. Angles arrive in degrees and are turned into radians just before the trigonometry.
 */
#include "engine/core/Types.h"

#include <algorithm>

namespace eng {
namespace {
constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) { return degrees * kPi / 180.0f; }
}  // namespace

// These constants use constexpr constructors with constant arguments, so they are ready before any
// dynamic initializer in another file reads them.
const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::TRANSPARENT_BLACK(0, 0, 0, 0);

const Affine Affine::IDENTITY{};

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}

namespace {
uint8_t toByte(float channel) {
  // Clamping keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 becomes 128, and
  // 1.0 becomes 255.5, cut to 255.
  float v = std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f;
  return static_cast<uint8_t>(v);
}
}  // namespace

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

// An empty rectangle still counts through its origin: joining Rect(0, 0, 0, 0) with Rect(5, 5, 2,
// 2) gives Rect(0, 0, 7, 7).
Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

Affine Affine::rotation(float degreesClockwise) {
  float rad = radians(degreesClockwise);
  float c = std::cos(rad);
  float s = std::sin(rad);
  // Clockwise with y up: (1, 0) turns toward (cos, -sin).
  return {c, -s, s, c, 0.0f, 0.0f};
}

Affine Affine::skewing(float skewXDegrees, float skewYDegrees) {
  return {1.0f, std::tan(radians(skewYDegrees)), std::tan(radians(skewXDegrees)), 1.0f, 0.0f, 0.0f};
}

// Order matters: translation(10, 0) * scaling(2, 2) sends (1, 1) to (12, 2), while the reverse
// order sends it to (22, 2).
Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
          b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// All four corners are needed because a rotation can make any of them the extreme. Turning Rect(0,
// 0, 2, 1) by 90 degrees gives about Rect(0, -2, 1, 2).
Rect Affine::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
               apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  // Only an exact zero takes this path; a tiny determinant is still inverted and gives large
  // factors.
  if (det == 0.0f) {
    return IDENTITY;
  }
  float inv = 1.0f / det;
  Affine r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // The inverse translation is the inverted linear part applied to (-tx, -ty).
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

}  // namespace eng
