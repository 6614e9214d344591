#include "engine/ui/NodePath.h"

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

Node* findChildByPath(Node* root, const std::string& path) {
  Node* current = root;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string::npos) dot = path.size();
    if (dot > start) current = findChildByName(current, path.substr(start, dot - start));
    start = dot + 1;
  }
  return current;
}

}  // namespace ui
}  // namespace eng
