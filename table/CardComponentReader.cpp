/*
 * One shared reader hands the layout loader unbound cards: properties are applied here, while
 * loadControl is left to others.
 */
#include "table/CardComponentReader.h"

#include "table/CardComponent.h"

eng::ui::NodeReader* CardComponentReader::getInstance() {
  static CardComponentReader reader;
  return &reader;
}

eng::Node* CardComponentReader::createNodeWithData(const eng::ui::NodeData& data) {
  CardComponent* card = CardComponent::create();
  if (!card) return nullptr;
  applyProperties(card, data);
  return card;
}
