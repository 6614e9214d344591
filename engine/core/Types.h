/*
 * Plain value types for 2D geometry, colours and affine transforms. Points and sizes combine into
 * rectangles, and an Affine maps points or the bounds of rectangles. Colours convert between byte
 * and float channels through explicit constructors, so a loss of alpha or precision shows at the
 * call. The types own no resources and can be copied freely, and their operators return new values
 * except for the compound assignments.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// A point or a vector in 2D (points, not pixels).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;

  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison per part; use fuzzyEquals for computed positions, where rounding may leave
  // tiny differences.
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  // The tolerance applies to each axis separately and includes its limit, so it describes a
  // square, not a circle: with tolerance 1, (0, 0) and (1, 1) match although they are about 1.41
  // apart.
  bool fuzzyEquals(const Vec2& o, float tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
  }
};

// A point or a vector in 3D; the third part is carried along by 2D code.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vec3& o) const { return !(*this == o); }
};

// Width and height are not clamped, so a subtraction can leave them negative.
struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit, so a point is not taken for a size by accident.
  explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

  static const Size ZERO;

  Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  Size operator*(float s) const { return {width * s, height * s}; }
  Size operator/(float s) const { return {width / s, height / s}; }
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  bool equals(const Size& o) const { return *this == o; }
};

// Stored as origin plus size, with the far edges computed on demand; moving the origin therefore
// moves the whole rectangle. With a negative width or height the maximum lies below the minimum,
// and containsPoint is then false for every point.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  static const Rect ZERO;

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }
  // Inclusive on every edge.
  bool containsPoint(const Vec2& p) const {
    // A point on an edge shared by two neighbours belongs to both: (10, 5) is in Rect(0, 0, 10,
    // 10) and in Rect(10, 0, 10, 10).
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  bool intersectsRect(const Rect& r) const {
    // Two rectangles are apart only if one ends strictly before the other begins on some axis.
    // Touching counts as intersecting: Rect(0, 0, 10, 10) meets Rect(10, 0, 5, 5) because 10 < 10
    // is false.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& r) const;
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  bool equals(const Rect& o) const { return *this == o; }
};

// Declared ahead because the colour types name each other in their converting constructors.
struct Color4B;
struct Color4F;

// An RGB colour, one byte per channel.
struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
  // Drops the alpha channel, so converting back needs an alpha supplied by the caller.
  explicit Color3B(const Color4B& c);

  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B GRAY;

  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
};

// An RGBA colour, one byte per channel.
struct Color4B {
  // A default colour is opaque white, matching the defaults of the other two colour types.
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
  Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
  // Channels outside 0..1 are clamped and the rest rounded to the nearest byte.
  explicit Color4B(const Color4F& c);

  static const Color4B WHITE;
  static const Color4B BLACK;
  static const Color4B TRANSPARENT_BLACK;

  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// An RGBA colour, channels 0..1 (draw primitives).
struct Color4F {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color4F() = default;
  constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
  // Dividing by 255.0f forces float arithmetic and maps 51 to 0.2 and 255 to 1. Converting the
  // result back to Color4B restores the same bytes.
  explicit Color4F(const Color4B& c)
      : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  // There is no alpha to carry over, so the result is fully opaque.
  explicit Color4F(const Color3B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(1.0f) {}

  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4F& o) const { return !(*this == o); }
};

using Color3 = Color3B;
using Color4 = Color4B;

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
  // The defaults form the identity. The order is column by column, (a, b) being the image of the x
  // axis and (c, d) that of the y axis; the brace initializers rely on it, so reordering the
  // fields would silently change every transform built that way.
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;

  static const Affine IDENTITY;

  static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise by the given degrees (y points up).
  static Affine rotation(float degreesClockwise);
  // x += tan(skewX)·y, y += tan(skewY)·x (degrees).
  static Affine skewing(float skewXDegrees, float skewYDegrees);

  // this·other: other applies first, then this.
  Affine operator*(const Affine& other) const;
  // Treats the argument as a position, so the translation is included. For a direction, subtract
  // the transformed origin from the result.
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Bounds of the transformed rectangle (its four corners).
  Rect apply(const Rect& r) const;
  // The inverse; a singular transform (a zero scale) inverts to the identity.
  Affine inverse() const;
  // Makes the same determinant test as inverse(), so it tells a real inverse from the identity
  // returned for a singular transform.
  bool isInvertible() const { return a * d - b * c != 0.0f; }
};

// Lets the scalar stand on the left; the member operator covers only vector * scalar.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

}  // namespace eng
