/*
 * Turns each draw call into one Primitive record appended to a list, so the list order is the call
 * order. Parameters a shape lacks are stored as zero, and points carries whatever geometry the
 * shape needs.
 */
#include "engine/core/DrawNode.h"

namespace eng {

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
  // The braces fill Primitive by position, so their order must match the order of its fields.
  _primitives.push_back({Shape::SOLID_CIRCLE, {center}, radius, angle, segments, color});
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color) {
  // The scale travels as a second point: centre (5, 5) with scales 2 and 1 gives points {(5, 5),
  // (2, 1)}. The overload without scales stores one point, so the point count tells them apart.
  _primitives.push_back({Shape::SOLID_CIRCLE, {center, Vec2(scaleX, scaleY)}, radius, angle,
                         segments, color});
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
  _primitives.push_back({Shape::DOT, {position}, radius, 0.0f, 0, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  _primitives.push_back({Shape::SEGMENT, {from, to}, radius, 0.0f, 0, color});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  _primitives.push_back({Shape::RECT, {origin, destination}, 0.0f, 0.0f, 0, color});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  _primitives.push_back({Shape::SOLID_RECT, {origin, destination}, 0.0f, 0.0f, 0, color});
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color) {
  _primitives.push_back({Shape::POLYGON, points, 0.0f, 0.0f, 0, color});
}

void DrawNode::describe(std::string& out) const {
  out += " primitives=" + std::to_string(_primitives.size());
}

}  // namespace eng
