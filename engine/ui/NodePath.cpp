/*
 * Finds nodes in a tree by name, by tag or by a dotted path. The path search splits at dots and
 * hands each piece to findPiece, which picks the tag, counted or plain name search; each match
 * becomes the root for the next piece.
 */
#include "engine/ui/NodePath.h"

#include <stdexcept>

#include "engine/core/Node.h"

namespace eng {
namespace ui {

Node* findChildByName(Node* root, const std::string& name) {
  if (!root) return nullptr;
  // Direct children are checked before any subtree, so a shallow match beats a deeper one under an
  // earlier sibling.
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
  // The whole rest must be the number: "#12a" uses 2 of 3 characters, so it is rejected and later
  // searched as a plain name.
  return used == piece.size() - 1;
}

// "Name[N]" with a decimal N of 1 or more: the name and N.
bool countedPiece(const std::string& piece, std::string& name, int& count) {
  const size_t open = piece.find('[');
  if (open == std::string::npos || open == 0 || piece.back() != ']') return false;
  const std::string digits = piece.substr(open + 1, piece.size() - open - 2);
  // Nine digits at most keep the value within a 32-bit int, so stoi cannot overflow.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  count = std::stoi(digits);
  name = piece.substr(0, open);
  return count >= 1;
}

// The `count`-th node named `name` below root in depth-first order; counts down as it goes.
Node* findCounted(Node* root, const std::string& name, int& count) {
  const RefVector<Node> children = root->getChildren();  // held while searching
  for (Node* child : children) {
    // The count is shared by reference across the recursion, so matches in one subtree count
    // towards the next. It drops only on a name match, and a match that is not yet the last is
    // still searched below.
    if (child->getName() == name && --count == 0) return child;
    if (Node* found = findCounted(child, name, count)) return found;
  }
  return nullptr;
}

Node* findPiece(Node* root, const std::string& piece) {
  int tag = 0;
  if (tagPiece(piece, tag)) return findChildByTag(root, tag);
  std::string name;
  int count = 0;
  if (countedPiece(piece, name, count)) return root ? findCounted(root, name, count) : nullptr;
  return findChildByName(root, piece);
}

}  // namespace

Node* findChildByPath(Node* root, const std::string& path) {
  Node* current = root;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string::npos) dot = path.size();
    // For "A.B" this takes "A", then "B" from start 2; start then becomes 4, past the size of 3,
    // and the loop ends. A failed piece makes current null and ends it early.
    if (dot > start) current = findPiece(current, path.substr(start, dot - start));
    start = dot + 1;
  }
  return current;
}

}  // namespace ui
}  // namespace eng
