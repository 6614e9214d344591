/*
 * Plays a user against the running scene: it finds nodes by path, sends touches through the event
 * dispatcher, types text and reads back what is shown. An action checks its preconditions,
 * dispatches its events, then steps a frame so that their effects can settle. A failed action
 * returns false through fail(), which keeps the reason and logs it with a dump of the scene.
 * Queries change nothing and give an empty or false result for a missing node.
 */
#include "engine/test/Ui.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/test/SceneDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiDescribe.h"
#include "engine/ui/WebView.h"

namespace eng {
namespace test {

namespace {

Node* runningScene() { return Engine::getInstance()->getRunningScene(); }

template <typename T>
bool is(const Node* n) {
  return dynamic_cast<const T*>(n) != nullptr;
}

// Engine kinds by name; a kind matches its subclasses.
const std::unordered_map<std::string, bool (*)(const Node*)>& engineKinds() {
  // Built once, on first use. Each entry is a dynamic_cast test, which is why subclasses match.
  static const std::unordered_map<std::string, bool (*)(const Node*)> table = {
      {"Node", is<Node>},
      {"Layer", is<Layer>},
      {"Scene", is<Scene>},
      {"Sprite", is<Sprite>},
      {"Label", is<Label>},
      {"Widget", is<ui::Widget>},
      {"Panel", is<ui::Panel>},
      {"Button", is<ui::Button>},
      {"CheckBox", is<ui::CheckBox>},
      {"Text", is<ui::Text>},
      {"TextField", is<ui::TextField>},
      {"ImageView", is<ui::ImageView>},
      {"LoadingBar", is<ui::LoadingBar>},
      {"ScrollView", is<ui::ScrollView>},
      {"ListView", is<ui::ListView>},
      {"PageView", is<ui::PageView>},
      {"WebView", is<ui::WebView>},
  };
  return table;
}

// The first hidden node from the node up to the root, null when all are visible.
const Node* firstHidden(const Node* node) {
  for (const Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return n;
  }
  return nullptr;
}

// Every node of the tree in draw order: children below z 0, the node, the others.
void collectInDrawOrder(const Node* node, std::vector<const Node*>& out) {
  const RefVector<Node>& children = node->getChildren();
  size_t i = 0;
  // Relies on the children being sorted by z: the loop stops at the first child that is not
  // negative, and the rest count as drawn after the node.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    collectInDrawOrder(children[i], out);
  }
  out.push_back(node);
  for (; i < children.size(); ++i) collectInDrawOrder(children[i], out);
}

// A node counts as inside itself, and a null node is inside nothing.
bool isInside(const Node* node, const Node* ancestor) {
  for (const Node* n = node; n; n = n->getParent()) {
    if (n == ancestor) return true;
  }
  return false;
}

std::string pointText(const Vec2& p) { return "(" + ui::number(p.x) + "," + ui::number(p.y) + ")"; }

void dumpInto(const Node* node, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += dumpLine(node);
  // Screens are subclasses of engine kinds: name the class too.
  const std::string kind = Ui::kindOf(node);
  // Added only when the class differs from the engine kind, so plain engine nodes get no extra
  // field.
  if (kind != node->getDescriptionKind()) out += " class=" + kind;
  out += " world=" + ui::rectText(Ui::worldRect(node));
  out += '\n';
  for (const Node* child : node->getChildren()) dumpInto(child, depth + 1, out);
}

}  // namespace

Ui::Ui() : Ui(FrameStepper()) {}

Ui::Ui(FrameStepper stepper) : _stepper(std::move(stepper)) {}

// Without a stepper the engine is stepped directly. A test that reads Host::elapsed() or frames()
// should pass one that calls Host::step(), since the host counts only its own steps.
void Ui::stepFrame() {
  if (_stepper) {
    _stepper();
  } else {
    Engine* engine = Engine::getInstance();
    engine->step(engine->getFrameInterval());
  }
}

// Returns false so that callers can report and return in one statement. The reason stays in
// _lastError until the next action clears it.
bool Ui::fail(const std::string& reason) {
  _lastError = reason;
  eng::log("ui: %s\n%s", reason.c_str(), dump().c_str());
  return false;
}

Node* Ui::find(const std::string& path) const {
  Node* scene = runningScene();
  return scene ? ui::findChildByPath(scene, path) : nullptr;
}

Vec2 Ui::worldCenter(const Node* node) {
  const Size s = node->getContentSize();
  return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

Rect Ui::worldRect(const Node* node) {
  return node->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, node->getContentSize()));
}

// Looks for a point of the node that no touchable widget drawn later would receive. If the node is
// not in the scene, nothing counts as above it and the centre is returned.
Vec2 Ui::tapPointFor(const Node* node) {
  const Node* scene = runningScene();
  const Size size = node->getContentSize();
  const Vec2 centre = worldCenter(node);
  if (!scene) return centre;
  std::vector<const Node*> order;
  collectInDrawOrder(scene, order);
  std::vector<const ui::Widget*> above;
  bool passed = false;
  for (const Node* n : order) {
    if (n == node) {
      passed = true;
      continue;
    }
    // The node's own descendants are no obstacle: tap() accepts a touch claimed by one of them.
    if (!passed || isInside(n, node)) continue;
    auto* widget = dynamic_cast<const ui::Widget*>(n);
    if (widget && widget->isTouchEnabled()) above.push_back(widget);
  }
  // Shares of the width and height, giving a 7 x 7 grid of candidates with the centre first. For a
  // 200 x 100 node the local points begin (100,50), (60,50), (140,50), (30,50).
  static const float kShares[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f, 0.05f, 0.95f};
  for (float sy : kShares) {
    for (float sx : kShares) {
      // Candidates are laid out in the node's own space and then converted, so they follow its
      // scale and rotation.
      const Vec2 point = node->convertToWorldSpace(Vec2(size.width * sx, size.height * sy));
      bool covered = false;
      for (const ui::Widget* widget : above) {
        if (widget->canReceiveTouchAt(point)) {
          covered = true;
          break;
        }
      }
      if (!covered) return point;
    }
  }
  // Fully covered: the centre is still tried, and tap() then reports who claimed the touch.
  return centre;
}

Rect Ui::worldRect(const std::string& path) const {
  Node* node = find(path);
  return node ? worldRect(node) : Rect::ZERO;
}

bool Ui::tap(const std::string& path) {
  _lastError.clear();
  if (!runningScene()) return fail("tap \"" + path + "\": no running scene");
  Node* node = find(path);
  if (!node) return fail("tap \"" + path + "\": no such node");
  return tap(node, path);
}

// Stricter than tapOn() and tapAt(): the node must be visible, usable if it is a widget, and must
// receive the touch itself or through a descendant.
bool Ui::tap(Node* node, const std::string& path) {
  _lastError.clear();
  if (!node || !runningScene()) return fail("tap \"" + path + "\": no node or no running scene");
  // Touch handlers may remove the node from the scene; the reference keeps it valid for the checks
  // that follow.
  Ptr<Node> hold(node);
  // A visible node below a hidden ancestor is not on screen either, so the whole parent chain is
  // checked.
  if (const Node* hidden = firstHidden(node)) {
    return fail("tap \"" + path + "\": hidden (" +
                (hidden == node ? std::string("itself") : "ancestor \"" + hidden->getName() + "\"") + ")");
  }
  if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
    if (!widget->isEnabled()) return fail("tap \"" + path + "\": disabled");
    if (!widget->isTouchEnabled()) return fail("tap \"" + path + "\": not touch-enabled");
  }
  EventDispatcher* dispatcher = Engine::getInstance()->getEventDispatcher();
  const Vec2 point = tapPointFor(node);
  const int id = nextTouchId();
  EventDispatcher::TouchReport report = dispatcher->dispatchTouch(TouchPhase::BEGAN, id, point);
  // report.node is null for a fixed-priority listener; isInside() is then false, so such a claim
  // is a failure as well.
  if (!report.claimed || !isInside(report.node, node)) {
    const std::string claimer =
        !report.claimed ? "nothing claimed the touch"
                        : report.node ? "claimed by " + dumpLine(report.node)
                                      : "claimed by a fixed-priority listener";
    // Ends the touch for the wrong claimer without completing a tap on it. An unclaimed touch has
    // nobody to tell.
    if (report.claimed) dispatcher->dispatchTouch(TouchPhase::CANCELLED, id, point);
    return fail("tap \"" + path + "\" at " + pointText(point) + ": " + claimer);
  }
  dispatcher->dispatchTouch(TouchPhase::ENDED, id, point);
  stepFrame();
  return true;
}

// Taps the middle of the node and accepts any claimer, so it suits nodes that do not take touches
// themselves. Visibility is not checked.
bool Ui::tapOn(const std::string& path) {
  _lastError.clear();
  Node* node = find(path);
  if (!node) return fail("tap on \"" + path + "\": no such node");
  // The message is put together before fail() overwrites _lastError, so the reason from tapAt() is
  // kept inside the new one.
  if (!tapAt(worldCenter(node))) return fail("tap on \"" + path + "\": " + _lastError);
  return true;
}

bool Ui::tapAt(const Vec2& point) {
  _lastError.clear();
  EventDispatcher* dispatcher = Engine::getInstance()->getEventDispatcher();
  const int id = nextTouchId();
  EventDispatcher::TouchReport report = dispatcher->dispatchTouch(TouchPhase::BEGAN, id, point);
  if (!report.claimed) {
    return fail("tap at " + pointText(point) + ": nothing claimed the touch");
  }
  dispatcher->dispatchTouch(TouchPhase::ENDED, id, point);
  stepFrame();
  return true;
}

bool Ui::drag(const Vec2& from, const Vec2& delta, int steps) {
  _lastError.clear();
  // Also keeps the division below from having a zero divisor.
  if (steps < 1) steps = 1;
  EventDispatcher* dispatcher = Engine::getInstance()->getEventDispatcher();
  const int id = nextTouchId();
  EventDispatcher::TouchReport report = dispatcher->dispatchTouch(TouchPhase::BEGAN, id, from);
  if (!report.claimed) {
    return fail("drag from " + pointText(from) + ": nothing claimed the touch");
  }
  for (int i = 1; i <= steps; ++i) {
    // Points are computed from the start, not added up, so rounding does not build up. A delta of
    // (0,100) in 4 steps moves to 25, 50, 75 and 100; the cast avoids integer division. Each move
    // gets its own frame, so code that runs per frame sees the motion.
    dispatcher->dispatchTouch(TouchPhase::MOVED, id, from + delta * (static_cast<float>(i) / steps));
    stepFrame();
  }
  dispatcher->dispatchTouch(TouchPhase::ENDED, id, from + delta);
  stepFrame();
  return true;
}

bool Ui::typeText(const std::string& path, const std::string& typed) {
  _lastError.clear();
  auto* field = findAs<ui::TextField>(path);
  if (!field) return fail("type into \"" + path + "\": no text field there");
  if (!field->isEnabled()) return fail("type into \"" + path + "\": disabled");
  // Handlers run by the input may drop the field, so it is held until the frame is over.
  Ptr<ui::TextField> hold(field);
  field->attachWithIME();
  field->insertText(typed);
  stepFrame();
  return true;
}

bool Ui::isVisible(const std::string& path) const {
  Node* node = find(path);
  return node && !firstHidden(node);
}

std::string Ui::text(const std::string& path) const { return textOf(find(path)); }

// A null node passes through each cast as null and ends as "". The same result can mean an empty
// text or a kind that carries none.
std::string Ui::textOf(const Node* node) {
  if (auto* t = dynamic_cast<const ui::Text*>(node)) return t->getString();
  if (auto* f = dynamic_cast<const ui::TextField*>(node)) return f->getString();
  if (auto* b = dynamic_cast<const ui::Button*>(node)) {
    // The button's own title wins; otherwise the first direct child that is a Text supplies the
    // caption.
    if (!b->getTitleText().empty()) return b->getTitleText();
    // Buttons often carry their caption as a child text.
    for (Node* child : b->getChildren()) {
      if (auto* caption = dynamic_cast<const ui::Text*>(child)) return caption->getString();
    }
    return "";
  }
  if (auto* l = dynamic_cast<const Label*>(node)) return l->getString();
  return "";
}

std::string Ui::dump() const {
  Node* scene = runningScene();
  return scene ? dump(scene) : "(no running scene)\n";
}

std::string Ui::dump(const Node* node) {
  std::string out;
  if (node) dumpInto(node, 0, out);
  return out;
}

// Gives the class of the actual object without its namespaces: "eng::ui::Button" becomes "Button".
std::string Ui::kindOf(const Node* node) {
  if (!node) return "";
  int status = 0;
  const char* mangled = typeid(*node).name();
  // The demangler allocates with malloc, so the pointer is released with std::free. If demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool Ui::isKind(const Node* node, const std::string& kind) {
  if (!node) return false;
  // An engine name also accepts subclasses, while another name must be the exact class. A screen
  // derived from Layer matches "Layer" and its own name, but a class derived from that screen does
  // not match the screen's name.
  auto it = engineKinds().find(kind);
  if (it != engineKinds().end()) return it->second(node);
  return kindOf(node) == kind;
}

// Builds the layout on its own, outside the running scene, and checks each path for the wanted
// kind. An empty result means that all were found; otherwise there is one line per problem, so a
// single run shows every mismatch.
std::string checkLayoutHas(const std::string& file,
                           const std::vector<std::pair<std::string, std::string>>& pathsAndKinds) {
  Ptr<Node> root = ui::LayoutLoader::getInstance()->createNode(file);
  if (!root) return file + ": not built (see the log)";
  std::string problems;
  for (const auto& [path, kind] : pathsAndKinds) {
    Node* node = ui::findChildByPath(root, path);
    if (!node) {
      problems += file + ": \"" + path + "\" missing (wanted " + kind + ")\n";
    } else if (!Ui::isKind(node, kind)) {
      problems += file + ": \"" + path + "\" is a " + Ui::kindOf(node) + ", not " + kind + "\n";
    }
  }
  return problems;
}

}  // namespace test
}  // namespace eng
