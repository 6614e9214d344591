#pragma once

#include <string>

namespace eng {
class Node;

namespace test {

// One stable line per node of the subtree, in child order, indented two spaces per level:
// kind, name, tag, z, position, size, anchor, scale, rotation, skew, visibility, displayed
// opacity and colour, the kind's own fields (Node::describe), running actions and timer keys.
std::string dump(const Node* node);
// The line of one node (no children, no indentation).
std::string dumpLine(const Node* node);

}  // namespace test
}  // namespace eng
