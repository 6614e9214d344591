/*
 * Lets a node own a stencil node that is not one of its children and passes stage events on to it.
 * Because the child walk does not reach the stencil, the enter, exit and cleanup overrides forward
 * those calls by hand. The default init goes through init(Node*) with null, so both create paths
 * end in setStencil.
 */
#include "engine/core/ClipNode.h"

namespace eng {

ClipNode* ClipNode::create() { return createAutoreleased<ClipNode>(); }

ClipNode* ClipNode::create(Node* stencil) {
  return createWith<ClipNode>(static_cast<bool (ClipNode::*)(Node*)>(&ClipNode::init), stencil);
}

ClipNode::ClipNode() = default;
ClipNode::~ClipNode() = default;

bool ClipNode::init() { return init(nullptr); }

bool ClipNode::init(Node* stencil) {
  if (!Node::init()) return false;
  setStencil(stencil);
  return true;
}

void ClipNode::setStencil(Node* stencil) {
  // Setting the same stencil again must not send it through another exit and enter.
  if (_stencil == stencil) return;
  if (_stencil && _running) {
    _stencil->onExitTransitionStart();
    _stencil->onExit();
  }
  _stencil = stencil;
  if (_stencil && _running) {
    _stencil->onEnter();
    _stencil->onEnterTransitionDone();
  }
}

void ClipNode::onEnter() {
  Node::onEnter();
  if (_stencil) _stencil->onEnter();
}

void ClipNode::onExit() {
  if (_stencil) _stencil->onExit();
  Node::onExit();
}

void ClipNode::cleanup() {
  if (_stencil) _stencil->cleanup();
  Node::cleanup();
}

void ClipNode::describe(std::string& out) const {
  if (_stencil) out += " stencil=" + _stencil->getDescriptionKind();
  if (_inverted) out += " inverted";
}

}  // namespace eng
