/*
 * Builds the opponent's seat from its layout and registers the reader that the layout needs, which
 * must happen before any layout holding a seat is loaded.
 */
#include "table/PlayerSeatComponent.h"

#include "engine/base/Log.h"
#include "engine/ui/LayoutLoader.h"

bool PlayerSeatComponent::isRegistReaderObject = false;

void PlayerSeatComponent::doRegistReaderObject() {
  eng::ui::LayoutLoader* loader = eng::ui::LayoutLoader::getInstance();
  // The flag alone would miss a loader whose readers were cleared.
  if (isRegistReaderObject && loader->isReaderRegistered(kReaderName)) return;
  loader->registerReader(kReaderName, &PlayerSeatComponentReader::getInstance);
  isRegistReaderObject = true;
}

PlayerSeatComponent* PlayerSeatComponent::newInstance() {
  doRegistReaderObject();
  eng::Node* root = eng::ui::LayoutLoader::getInstance()->createNode(kLayoutFile);
  // A missing layout and one whose root is another type both end up null here.
  auto* seat = dynamic_cast<PlayerSeatComponent*>(root);
  if (!seat) {
    eng::log("KorvaneLog: %s holds no seat; nothing shown", kLayoutFile);
    return nullptr;
  }
  seat->setAnchorAffectsPosition(true);
  seat->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  seat->loadControl();
  return seat;
}

// Must run once the seat hangs in its panel. In newInstance the fresh seat has no parent yet, so
// the panel is null there.
void PlayerSeatComponent::loadControl() { parentPanel = getParent(); }

void PlayerSeatComponent::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (node && node->getName() == "btnClose") onClickClose(sender);
}

void PlayerSeatComponent::onClickClose(eng::Object*) { removeFromParent(); }
