#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/NodePath.h"

// What a player must see or tap on a screen: named regions in world space, each of which must
// lie inside the frame and under nothing drawn after it.
namespace screen_regions {

struct Frame {
  int width, height;
  std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};
// Phones and tablets, both ways up: the design size, a common phone, a tall phone, a tablet.
inline const std::vector<Frame>& everyFrame() {
  static const std::vector<Frame> frames = {{640, 1136},   {1136, 640},  {720, 1280},
                                            {1280, 720},   {1080, 2400}, {2400, 1080},
                                            {1536, 2048},  {2048, 1536}};
  return frames;
}

// Rounding of the layout's world boxes.
constexpr float kSlack = 0.5f;

struct Region {
  std::string name;
  eng::Rect box;   // world box
  long order = 0;  // draw order: later draws over earlier
  int group = -1;  // regions of one group (a hand's cards) may overlap each other
};

inline bool showsOnScreen(const eng::Node* node) {
  for (const eng::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    // Turned about its horizontal axis past a quarter turn, a panel faces away.
    const float turn = std::fabs(std::fmod(n->getRotation3D().x, 360.0f));
    if (turn > 90 && turn < 270) return false;
  }
  return node->getDisplayedOpacity() > 0;
}

// Every node in the order the renderer draws it: children below zero first, then the node,
// then its other children.
inline void drawOrder(const eng::Node* node, std::map<const eng::Node*, long>& out, long& next) {
  const auto& children = node->getTreeChildren();
  size_t i = 0;
  for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
    drawOrder(children.at(i), out, next);
  }
  out[node] = next++;
  for (; i < children.size(); ++i) drawOrder(children.at(i), out, next);
}

// The world box of a rectangle in the node's own space.
inline eng::Rect worldBox(const eng::Node* node, float x0, float y0, float x1, float y1) {
  const eng::Vec2 corners[] = {node->convertToWorldSpace(eng::Vec2(x0, y0)),
                               node->convertToWorldSpace(eng::Vec2(x1, y0)),
                               node->convertToWorldSpace(eng::Vec2(x0, y1)),
                               node->convertToWorldSpace(eng::Vec2(x1, y1))};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const eng::Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}
inline eng::Rect worldBox(const eng::Node* node) {
  return worldBox(node, 0, 0, node->getContentSize().width, node->getContentSize().height);
}

inline bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.getMinX() + kSlack < b.getMaxX() && b.getMinX() + kSlack < a.getMaxX() &&
         a.getMinY() + kSlack < b.getMaxY() && b.getMinY() + kSlack < a.getMaxY();
}
inline bool inside(const eng::Rect& inner, const eng::Rect& outer) {
  return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMinY() >= outer.getMinY() - kSlack &&
         inner.getMaxX() <= outer.getMaxX() + kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

inline std::string boxText(const eng::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.0f,%.0f %.0fx%.0f)", r.getMinX(), r.getMinY(),
                r.size.width, r.size.height);
  return text;
}

// "" when the node is drawn with the proportions of its own box (a round button stays round),
// within `tolerance` of the width-to-height ratio; otherwise a line saying how far off it is.
inline std::string proportionFault(const std::string& name, const eng::Node* node,
                                   float tolerance = 0.01f) {
  const eng::Size own = node->getContentSize();
  const eng::Rect drawn = worldBox(node);
  if (!(own.width > 0 && own.height > 0 && drawn.size.width > 0 && drawn.size.height > 0)) {
    return "  " + name + " has no size\n";
  }
  const float stretch = (drawn.size.width / drawn.size.height) / (own.width / own.height);
  if (std::fabs(stretch - 1.0f) <= tolerance) return "";
  char text[160];
  std::snprintf(text, sizeof(text), "  %s %s drawn %.3f times as wide as its own proportions\n",
                name.c_str(), boxText(drawn).c_str(), stretch);
  return text;
}

// The regions gathered for one look at the screen.
class RegionList {
 public:
  void add(const std::string& name, const eng::Node* node, const eng::Rect& box, int group = -1) {
    regions.push_back({name, box, 0, group});
    nodes.push_back(node);
  }
  // The node of that name below root, when it shows.
  void addShown(eng::Node* root, const std::string& name) {
    eng::Node* node = root ? eng::ui::findChildByName(root, name) : nullptr;
    if (node && showsOnScreen(node)) add(name, node, worldBox(node));
  }
  std::vector<Region>& all() { return regions; }

  // Every region inside the frame and uncovered by the regions drawn after it, judged by the
  // draw order below `scene`; "" when so. The list is emptied.
  std::string faults(const eng::Node* scene, const Frame& frame) {
    std::map<const eng::Node*, long> order;
    long next = 0;
    drawOrder(scene, order, next);
    for (size_t i = 0; i < regions.size(); ++i) regions[i].order = order[nodes[i]];
    std::string out;
    const eng::Rect screen(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height));
    for (const Region& r : regions) {
      if (!inside(r.box, screen)) out += "  " + r.name + " " + boxText(r.box) + " leaves the frame\n";
      for (const Region& above : regions) {
        if (above.order <= r.order || (r.group >= 0 && above.group == r.group)) continue;
        if (overlap(r.box, above.box)) {
          out += "  " + r.name + " " + boxText(r.box) + " is covered by " + above.name + " " +
                 boxText(above.box) + "\n";
        }
      }
    }
    regions.clear();
    nodes.clear();
    return out;
  }

 private:
  std::vector<Region> regions;
  std::vector<const eng::Node*> nodes;
};

}  // namespace screen_regions
