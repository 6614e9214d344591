#pragma once

#include <string>

namespace eng {
class Node;
namespace ui {

struct LayoutBuild;

// One node's entry in a layout file, handed to the reader that builds it.
class NodeData {
 public:
  // The custom class named by the entry ("" for engine kinds).
  const std::string& getClassName() const { return _className; }
  const std::string& getName() const { return _name; }
  // The layout file being read ("X.csb").
  const std::string& getFileName() const;

 private:
  friend struct LayoutBuild;
  NodeData(const void* json, LayoutBuild* build, std::string className, std::string name)
      : _json(json), _build(build), _className(std::move(className)), _name(std::move(name)) {}

  const void* _json;     // the entry's JSON object, owned by the document being read
  LayoutBuild* _build;   // the build in progress
  std::string _className;
  std::string _name;
};

// Builds the nodes of one custom class: the layout loader finds it under the class name
// followed by "Reader". A reader is a single instance that the loader does not own.
class NodeReader {
 public:
  virtual ~NodeReader() = default;

  // Builds the node: new X, init() (null when it fails), autorelease(), then
  // applyProperties(node, data). Null makes the whole layout fail.
  virtual Node* createNodeWithData(const NodeData& data) = 0;

  // Sets the properties the entry stores for the node (geometry, appearance, widget and kind
  // properties, the callback); the loader adds the children and the layout component.
  static void applyProperties(Node* node, const NodeData& data);
};

// The reader of a class built the usual way: new T, init() (null when it fails),
// autorelease(), then the entry's properties. Register it as
// registerReader("TReader", &NodeReaderOf<T>::getInstance).
template <typename T>
class NodeReaderOf : public NodeReader {
 public:
  static NodeReader* getInstance() {
    // Never destroyed: code that runs while the process ends still finds it.
    static NodeReaderOf* instance = new NodeReaderOf();
    return instance;
  }

  Node* createNodeWithData(const NodeData& data) override {
    T* node = new T();
    if (!node->init()) {
      delete node;
      return nullptr;
    }
    node->autorelease();
    applyProperties(node, data);
    return node;
  }
};

}  // namespace ui
}  // namespace eng
