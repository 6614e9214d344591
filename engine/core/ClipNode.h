#pragma once

#include "engine/core/Node.h"

namespace eng {

// Clips its children to a stencil node's shape (kept, not applied: headless, and it does not
// clip hit tests).
class ClipNode : public Node {
 public:
  static ClipNode* create();
  static ClipNode* create(Node* stencil);
  ClipNode();
  ~ClipNode() override;
  bool init() override;
  bool init(Node* stencil);

  void setStencil(Node* stencil);
  Node* getStencil() const { return _stencil; }
  void setInverted(bool inverted) { _inverted = inverted; }
  bool isInverted() const { return _inverted; }
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  float getAlphaThreshold() const { return _alphaThreshold; }

  // The stencil enters and leaves the stage with the clip node.
  void onEnter() override;
  void onExit() override;
  void cleanup() override;

  std::string getDescriptionKind() const override { return "ClipNode"; }
  void describe(std::string& out) const override;

 private:
  Ptr<Node> _stencil;
  bool _inverted = false;
  float _alphaThreshold = 1.0f;
};

}  // namespace eng
