#pragma once

// Internal to the layout loader: the state of one build and typed reading of layout JSON.

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/NodeReader.h"

namespace eng {
class Node;
namespace ui {

class LayoutLoader;
class WidgetCallbackProvider;

struct LayoutBuild {
  using Value = rapidjson::Value;

  // Nested files below the outer one, and levels of nodes within one file, beyond which a
  // layout is refused.
  static constexpr int kMaxNesting = 16;
  static constexpr int kMaxDepth = 256;

  LayoutBuild(LayoutLoader* loader, std::string file) : loader(loader) { files.push_back(std::move(file)); }

  // The node of an entry, its subtree and children included; null when the build must fail.
  Node* buildNode(const Value& entry, Node* parent);
  // A custom class's node made by its reader (which applies the properties); null, logged.
  Node* buildByReader(NodeReader* reader, const std::string& className, const std::string& name,
                      const Value& entry);
  // The root of a nested layout file; null when it cannot be built.
  Node* buildNestedFile(const std::string& file);
  void applyProperties(Node* node, const Value& entry);
  // A fresh node of an engine kind, null for an unknown kind.
  Node* createKind(const std::string& kind, const Value& entry);
  void applyLayoutComponent(Node* node, const Value& entry);
  void bindCallback(Node* node, const Value& callback);

  NodeData dataFor(const Value& entry, const std::string& className, const std::string& name) {
    return NodeData(&entry, this, className, name);
  }
  static const Value& jsonOf(const NodeData& data) { return *static_cast<const Value*>(data._json); }
  static LayoutBuild* buildOf(const NodeData& data) { return data._build; }

  // One log line: the file, the node's path and what is wrong.
  void warn(const char* what) const;
  void warn(const std::string& what) const { warn(what.c_str()); }
  std::string nodePath() const;
  const std::string& file() const { return files.back(); }

  // Typed readers: true with the value when the key is present with the right type; a
  // present key of the wrong type is logged and reads as absent.
  bool readString(const Value& obj, const char* key, std::string& out) const;
  bool readBool(const Value& obj, const char* key, bool& out) const;
  bool readInt(const Value& obj, const char* key, int& out) const;
  bool readFloat(const Value& obj, const char* key, float& out) const;
  bool readVec2(const Value& obj, const char* key, Vec2& out) const;
  bool readSize(const Value& obj, const char* key, Size& out) const;
  bool readColor3(const Value& obj, const char* key, Color3B& out) const;
  bool readColor4(const Value& obj, const char* key, Color4B& out) const;
  // A number (both axes) or [x, y].
  bool readScale(const Value& obj, const char* key, Vec2& out) const;
  // One of the names (index into them); an unknown name is logged.
  bool readChoice(const Value& obj, const char* key, const std::vector<const char*>& names,
                  int& out) const;
  const Value* readObject(const Value& obj, const char* key) const;
  const Value* readArray(const Value& obj, const char* key) const;

  LayoutLoader* loader;
  std::vector<std::string> files;          // the file being read, nested ones on top
  std::vector<std::string> names;          // the names of the entries being built
  std::vector<WidgetCallbackProvider*> providers;  // non-owning: nodes of this build
};

}  // namespace ui
}  // namespace eng
