#pragma once

#include <string>

namespace eng {
class Node;
namespace ui {

// The first node named `name` below root: its direct child of that name first, then each
// child's subtree depth-first in child order. Never root itself.
Node* findChildByName(Node* root, const std::string& name);
// The first node tagged `tag` below root, in the same order as findChildByName.
Node* findChildByTag(Node* root, int tag);
// A dotted path ("PanelMain.btnPlay"): each piece is searched with findChildByName in the
// subtree of the previous match; a piece "#N" (a decimal tag) with findChildByTag instead, so
// nodes told apart by their tags ("#307") can be reached; a piece "Name[N]" (N from 1) is the
// N-th node of that name below the previous match in depth-first order (a node before its
// children, children in order), so one of several copies ("CardClassic[5]") can be reached.
// Empty pieces are skipped; an empty path is root itself.
Node* findChildByPath(Node* root, const std::string& path);

}  // namespace ui
}  // namespace eng
