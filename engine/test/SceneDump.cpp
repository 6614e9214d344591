/*
 * Renders a node tree as text that tests can compare or log. dump() walks the subtree depth first
 * and lets dumpLine() write each node, which reads the node itself and then asks the running
 * engine's action manager and scheduler what is attached to it.
 */
#include "engine/test/SceneDump.h"

#include <cstdio>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace test {
namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.5f gives "0.5", 100.0f gives
// "100" and the float error in 0.1f does not show.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string pair(float a, float b) { return "(" + number(a) + "," + number(b) + ")"; }

void dumpInto(const Node* node, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += dumpLine(node);
  out += '\n';
  for (const Node* child : node->getChildren()) {
    dumpInto(child, depth + 1, out);
  }
}

}  // namespace

std::string dumpLine(const Node* node) {
  if (!node) return "(null)";
  std::string line = node->getDescriptionKind();
  line += " \"" + node->getName() + "\"";
  line += " tag=" + std::to_string(node->getTag());
  line += " z=" + std::to_string(node->getLocalZOrder());
  line += " pos=" + pair(node->getPositionX(), node->getPositionY());
  line += " size=" + pair(node->getContentSize().width, node->getContentSize().height);
  line += " anchor=" + pair(node->getAnchorPoint().x, node->getAnchorPoint().y);
  line += " scale=" + pair(node->getScaleX(), node->getScaleY());
  // Rotation, skew, actions and timers are written only when present, which keeps ordinary lines
  // short.
  if (node->getRotation() != 0.0f) line += " rot=" + number(node->getRotation());
  if (node->getSkewX() != 0.0f || node->getSkewY() != 0.0f) {
    line += " skew=" + pair(node->getSkewX(), node->getSkewY());
  }
  line += node->isVisible() ? " visible" : " hidden";
  line += " opacity=" + std::to_string(node->getDisplayedOpacity());
  line += " color=" + ui::colorText(node->getDisplayedColor());
  // Appends the fields of the node's own kind to the same line, between the common fields and the
  // engine's.
  node->describe(line);
  Engine* engine = Engine::getInstance();
  size_t actions = engine->getActionManager()->getNumberOfRunningActionsInTarget(node);
  if (actions > 0) line += " actions=" + std::to_string(actions);
  std::vector<std::string> keys = engine->getScheduler()->getKeysOfTarget(node);
  if (!keys.empty()) {
    line += " timers=[";
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i) line += ",";
      line += keys[i];
    }
    line += "]";
  }
  return line;
}

std::string dump(const Node* node) {
  std::string out;
  // Ends with a newline like any dumped line, unlike the result of dumpLine().
  if (!node) return "(null)\n";
  dumpInto(node, 0, out);
  return out;
}

}  // namespace test
}  // namespace eng
