#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/ui/NodeReader.h"
#include "engine/ui/Timeline.h"

namespace eng {
class Node;
namespace ui {

// Builds node trees from layout files. The system asks for "X.csb"; the loader reads the
// project's layout data "layouts/X.json" through the resource search paths (the format is
// described in res/layouts/README.md). Bad data is logged and never crashes: a missing or
// malformed file, or a custom class whose reader is not registered, gives null.
class LayoutLoader {
 public:
  // Gives the reader's single instance (its static getInstance).
  using ReaderFactory = std::function<NodeReader*()>;

  static LayoutLoader* getInstance();

  // Registers the reader of custom class X under "XReader"; a second registration of a name
  // replaces the first.
  void registerReader(const std::string& readerName, ReaderFactory factory);
  bool isReaderRegistered(const std::string& readerName) const;
  void unregisterReader(const std::string& readerName);

  // The root of the layout (auto-released), null when the file cannot be built.
  Node* createNode(const std::string& file);
  // The layout's timeline (auto-released), null when the file has none or cannot be read.
  Timeline* createTimeline(const std::string& file);

  // "X.csb" → "layouts/X.json".
  static std::string dataFileFor(const std::string& file);

  // Test support: forgets every registered reader.
  void reset();

 private:
  friend struct LayoutBuild;
  NodeReader* findReader(const std::string& readerName);

  struct Registration {
    ReaderFactory factory;
    NodeReader* instance = nullptr;  // non-owning: the reader's own single instance
  };
  std::unordered_map<std::string, Registration> _readers;
};

}  // namespace ui
}  // namespace eng
