#pragma once

#include "engine/ui/NodeReader.h"

// Builds the card widgets of layout files: the card's plain factory, then the entry's
// properties. Registered with the layout loader as "CardComponentReader".
class CardComponentReader : public eng::ui::NodeReader {
 public:
  // The one reader, made on first use.
  static eng::ui::NodeReader* getInstance();
  eng::Node* createNodeWithData(const eng::ui::NodeData& data) override;
};
