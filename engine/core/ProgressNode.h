/*
 * Declares a node that holds a sprite together with the settings for showing part of it. The
 * percentage is limited and a new sprite also changes the content size; the other setters store
 * their value as given.
 */
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace eng {

// Shows a part of a sprite: a radial sweep or a bar, by percentage (0..100).
class ProgressNode : public Node {
 public:
  enum class Type { RADIAL, BAR };

  // A null sprite is accepted and gives a node of zero size.
  static ProgressNode* create(Sprite* sprite);
  ProgressNode();
  ~ProgressNode() override;
  bool initWithSprite(Sprite* sprite);

  void setType(Type type) { _type = type; }
  Type getType() const { return _type; }
  // Clamped to 0..100.
  void setPercentage(float percent);
  float getPercentage() const { return _percentage; }
  void setReverseDirection(bool reverse) { _reverse = reverse; }
  bool isReverseDirection() const { return _reverse; }
  void setMidpoint(const Vec2& midpoint) { _midpoint = midpoint; }
  const Vec2& getMidpoint() const { return _midpoint; }
  void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
  const Vec2& getBarChangeRate() const { return _barChangeRate; }
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite; }

  std::string getDescriptionKind() const override { return "ProgressNode"; }
  void describe(std::string& out) const override;

 private:
  // Retaining handle: replacing the sprite or destroying this node drops the reference.
  Ptr<Sprite> _sprite;
  Type _type = Type::RADIAL;
  float _percentage = 0.0f;
  bool _reverse = false;
  Vec2 _midpoint = Vec2(0.5f, 0.5f);
  Vec2 _barChangeRate = Vec2(1.0f, 1.0f);
};

}  // namespace eng
