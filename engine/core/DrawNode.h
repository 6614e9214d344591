/*
 * Declares a node that records shapes as plain data, which callers read back through
 * getPrimitives.
 */
#pragma once

#include <vector>

#include "engine/core/Node.h"

namespace eng {

// Keeps the primitives drawn into it (headless: nothing is rasterised).
class DrawNode : public Node {
 public:
  enum class Shape { SOLID_CIRCLE, DOT, SEGMENT, RECT, SOLID_RECT, POLYGON };
  // An aggregate filled by position in the draw methods; reordering the fields means changing
  // those initialisers too.
  struct Primitive {
    Shape shape;
    // The count depends on the shape: one for a dot, two for a segment or rectangle, one or two
    // for a circle, and the caller's own list for a polygon.
    std::vector<Vec2> points;  // centre / corners / ends
    float radius = 0.0f;
    float angle = 0.0f;
    unsigned int segments = 0;
    Color4F color;
  };

  static DrawNode* create();

  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                       const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                       float scaleX, float scaleY, const Color4F& color);
  void drawDot(const Vec2& position, float radius, const Color4F& color);
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color);
  void clear() { _primitives.clear(); }

  // Refers to the live list, so a later draw or clear can invalidate iterators and element
  // references taken from it.
  const std::vector<Primitive>& getPrimitives() const { return _primitives; }

  std::string getDescriptionKind() const override { return "DrawNode"; }
  void describe(std::string& out) const override;

 private:
  std::vector<Primitive> _primitives;
};

}  // namespace eng
