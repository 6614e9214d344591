#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefVector.h"

// Typed search of a node's subtree by name, shared by BaseLayer and AppGlobal. At every level
// the direct child with the name is tried first (when it is of the wanted type), then the
// children are searched depth-first in child order; the first match wins. The root itself is
// never returned. Meant for binding nodes when a screen is built, not for per-frame use.
class ChildLookup {
 public:
  template <typename T>
  static T* byNameRecursively(const std::string& name, eng::Node* root) {
    if (!root) return nullptr;
    if (T* direct = dynamic_cast<T*>(root->getChildByName(name))) return direct;
    // A copy of the child list holds every child while the search runs.
    const eng::RefVector<eng::Node> children = root->getChildren();
    for (eng::Node* child : children) {
      if (T* found = byNameRecursively<T>(name, child)) return found;
    }
    return nullptr;
  }

  // A dotted path ("PanelMain.btnChangeAvatar"): each piece is searched in the whole subtree
  // of the previous match; empty pieces are dropped. An empty path gives the root itself.
  template <typename T>
  static T* byPathName(const std::string& path, eng::Node* root) {
    if (!root) return nullptr;
    eng::Node* current = root;
    for (const std::string& piece : splitPath(path)) {
      current = byNameRecursively<eng::Node>(piece, current);
      if (!current) return nullptr;
    }
    return dynamic_cast<T*>(current);
  }

  static std::vector<std::string> splitPath(const std::string& path);
};
