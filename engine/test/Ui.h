#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Types.h"

namespace eng {
class Node;

namespace test {

// Drives the running scene the way a player does, for screen tests and scripted host runs.
// Paths are dotted names ("PanelMain.btnPlay"): each piece is searched in the subtree of the
// previous match, direct child first, then depth-first. Touches go through the real event
// dispatcher and hit tests, so modal layers and swallowing apply. Each operation that fails
// returns false, keeps the reason in lastError() and logs it with a dump of the scene.
class Ui {
 public:
  // Runs one frame after each tap (default: the engine's step at its frame interval).
  using FrameStepper = std::function<void()>;

  Ui();
  explicit Ui(FrameStepper stepper);

  // The node at the path below the running scene, null when missing (or no scene runs).
  Node* find(const std::string& path) const;
  template <typename T>
  T* findAs(const std::string& path) const {
    return dynamic_cast<T*>(find(path));
  }

  // Began and ended on the node, then one frame: at its world centre, or where the node shows
  // when widgets drawn above it cover the centre (a card in a fan). A claim by the node or by
  // a node inside it (a card's touch mask) counts. Fails when the node is missing, hidden
  // (itself or an ancestor), disabled, or another node claimed the touch (the touch is then
  // cancelled, so nothing beneath reacts).
  bool tap(const std::string& path);
  // The same for a node the caller found itself (a widget that no path tells apart from an
  // earlier one of the same name or tag); `what` names it in the failure.
  bool tap(Node* node, const std::string& what);
  // Began and ended at the world centre of the node at the path, whatever lies on top there
  // (the top card of a stack on its panel), then one frame; fails when the node is missing or
  // nothing claimed the touch.
  bool tapOn(const std::string& path);
  // Began and ended at a world point, then one frame; fails when nothing claimed it.
  bool tapAt(const Vec2& worldPoint);
  // Began at `from`, `steps` moves to from + delta (a frame after each), ended there.
  bool drag(const Vec2& from, const Vec2& delta, int steps = 10);
  // Attaches the text field at the path and types the text into it, then one frame.
  bool typeText(const std::string& path, const std::string& text);

  // Found, and it and every ancestor visible.
  bool isVisible(const std::string& path) const;
  // The text of a Text, TextField or Label; of a Button its title, else its first child
  // text (its caption); "" when missing.
  std::string text(const std::string& path) const;
  static std::string textOf(const Node* node);
  // The world rectangle of the node's (0, 0, content size); zero when missing.
  Rect worldRect(const std::string& path) const;

  // The running scene as text (one line per node, with its world rectangle).
  std::string dump() const;
  static std::string dump(const Node* node);

  const std::string& lastError() const { return _lastError; }

  static Vec2 worldCenter(const Node* node);
  static Rect worldRect(const Node* node);
  // The kind shown for a node: its class without namespaces ("Button", "StatsLayer").
  static std::string kindOf(const Node* node);
  // Whether the node is of the kind: an engine kind matches its subclasses; another name
  // must be the node's own class.
  static bool isKind(const Node* node, const std::string& kind);

 private:
  bool fail(const std::string& reason);
  // Where a tap reaches the node: its centre unless touchable widgets drawn above it cover it
  // there, else the first uncovered point of a grid over it (the centre when all are covered).
  static Vec2 tapPointFor(const Node* node);
  void stepFrame();
  int nextTouchId() { return ++_touchId; }

  FrameStepper _stepper;
  std::string _lastError;
  int _touchId = 1000;
};

// Checks a layout file against the names and kinds a screen binds: builds it (its readers
// must be registered) and reports each entry that is missing or of another kind; "" when the
// layout holds them all. Use: EXPECT_EQ("", eng::test::checkLayoutHas("X.csb", {...})).
std::string checkLayoutHas(const std::string& file,
                           const std::vector<std::pair<std::string, std::string>>& pathsAndKinds);

}  // namespace test
}  // namespace eng
