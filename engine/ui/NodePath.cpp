#include "engine/ui/NodePath.h"

#include <stdexcept>

#include "engine/core/Node.h"

namespace eng {
namespace ui {

Node* findChildByName(Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (Node* direct = root->getChildByName(name)) return direct;
  const RefVector<Node> children = root->getChildren();  // held while searching
  for (Node* child : children) {
    if (Node* found = findChildByName(child, name)) return found;
  }
  return nullptr;
}

Node* findChildByTag(Node* root, int tag) {
  if (!root) return nullptr;
  if (Node* direct = root->getChildByTag(tag)) return direct;
  const RefVector<Node> children = root->getChildren();  // held while searching
  for (Node* child : children) {
    if (Node* found = findChildByTag(child, tag)) return found;
  }
  return nullptr;
}

namespace {

// "#N" with a decimal N: the tag it names.
bool tagPiece(const std::string& piece, int& tag) {
  if (piece.size() < 2 || piece[0] != '#') return false;
  size_t used = 0;
  try {
    tag = std::stoi(piece.substr(1), &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == piece.size() - 1;
}

Node* findPiece(Node* root, const std::string& piece) {
  int tag = 0;
  return tagPiece(piece, tag) ? findChildByTag(root, tag) : findChildByName(root, piece);
}

}  // namespace

Node* findChildByPath(Node* root, const std::string& path) {
  Node* current = root;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string::npos) dot = path.size();
    if (dot > start) current = findPiece(current, path.substr(start, dot - start));
    start = dot + 1;
  }
  return current;
}

}  // namespace ui
}  // namespace eng
