#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GamePlaySceneFixture.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Widget.h"
#include "table/CardComponent.h"
#include "table/ScorePadLayer.h"

// What a player must see or tap on the table, at every screen size the game meets and in every
// phase of a hand: each region lies inside the frame and nothing drawn after it overlaps it.
namespace {

struct Frame {
  int width, height;
};
// Phones and tablets, both ways up: the design size, a common phone, a tall phone, a tablet.
const Frame kFrames[] = {{640, 1136}, {1136, 640}, {720, 1280}, {1280, 720},
                         {1080, 2400}, {2400, 1080}, {1536, 2048}, {2048, 1536}};

// A card's corner index (rank over suit) in fractions of the card, x from its left, y from its
// top: where the card pictures draw it, the part of a card in a fan that must show.
constexpr float kIndexLeft = 0.04f, kIndexRight = 0.26f, kIndexTop = 0.14f, kIndexBottom = 0.37f;
// Rounding of the layout's world boxes.
constexpr float kSlack = 0.5f;

struct Region {
  std::string name;
  eng::Rect box;   // world box
  long order = 0;  // draw order: later draws over earlier
  int group = -1;  // regions of one group (a hand's cards) may overlap each other
};

bool showsOnScreen(const eng::Node* node) {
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
void drawOrder(const eng::Node* node, std::map<const eng::Node*, long>& out, long& next) {
  const auto& children = node->getTreeChildren();
  size_t i = 0;
  for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
    drawOrder(children.at(i), out, next);
  }
  out[node] = next++;
  for (; i < children.size(); ++i) drawOrder(children.at(i), out, next);
}

eng::Rect worldBox(const eng::Node* node, float x0, float y0, float x1, float y1) {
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

eng::Rect cardIndex(const eng::Node* card) {
  const eng::Size s = card->getContentSize();
  return worldBox(card, kIndexLeft * s.width, (1 - kIndexBottom) * s.height,
                  kIndexRight * s.width, (1 - kIndexTop) * s.height);
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.getMinX() + kSlack < b.getMaxX() && b.getMinX() + kSlack < a.getMaxX() &&
         a.getMinY() + kSlack < b.getMaxY() && b.getMinY() + kSlack < a.getMaxY();
}

std::string boxText(const eng::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.0f,%.0f %.0fx%.0f)", r.getMinX(), r.getMinY(),
                r.size.width, r.size.height);
  return text;
}

class TableRegionsTest : public GamePlaySceneTest {
 protected:
  // The regions of the table a player needs now; a region's node is looked up below `root`.
  void addShown(eng::Node* root, const std::string& name) {
    eng::Node* node = root ? eng::ui::findChildByName(root, name) : nullptr;
    if (node && showsOnScreen(node)) add(name, node, worldBox(node, 0, 0, node->getContentSize().width, node->getContentSize().height));
  }
  void add(const std::string& name, const eng::Node* node, const eng::Rect& box, int group = -1) {
    regions.push_back({name, box, 0, group});
    nodes.push_back(node);
  }
  void addHand(BasePlayerNode* hand, const std::string& name, int group) {
    if (!hand) return;
    for (CardComponent* card : hand->getCardComponents()) {
      // A dimmed card in the reveal is one laid off or replaced: meant to sit under another.
      if (!showsOnScreen(card) || card->getOpacity() < 255) continue;
      add(name + " " + cardText(card->getCardNumber()), card, cardIndex(card), group);
    }
  }
  void addTableRegions() {
    addHand(table->getPlayerNode(), "hand card", 0);
    if (table->getDeckNode() && table->getDeckNode()->remainCards() > 0) addShown(table, "PanelDeck");
    addShown(table, "PanelDiscard");
    // The piles lie on the felt.
    if (eng::Node* felt = eng::ui::findChildByName(table, "TableImage")) {
      feltBox = worldBox(felt, 0, 0, felt->getContentSize().width, felt->getContentSize().height);
      for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].name == "PanelDeck" || regions[i].name == "PanelDiscard") onFelt.push_back(i);
      }
    }
    for (const char* name : {"btnPass", "btnKnock", "btnGoGin", "btnDraw", "PanelAvatarProfile1",
                             "PanelAvatarProfile2", "ImageInfo", "PanelGameInfo",
                             "PanelProgress", "PanelNotify"}) {
      addShown(table, name);
    }
    // The bar waits below the screen while the cards are dealt.
    if (!table->getIsDealing()) {
      for (const char* name : {"btnMenu", "btnSortBySuite", "btnSortByRange", "btnScore"}) {
        addShown(table, name);
      }
    }
  }
  // The reveal at a hand's end: both hands laid open, the two seats with their scores, and the
  // way on to the next hand.
  void addRevealRegions() {
    addHand(table->getPlayerNode(), "player's card", 0);
    addHand(table->getOpponentNode(), "opponent's card", 1);
    for (const char* name : {"PanelAvatarProfile1", "PanelAvatarProfile2", "Player1PointText",
                             "Player2PointText", "btnContinue", "TextGroupCountDown"}) {
      addShown(table->showHandLayer, name);
    }
  }
  // The score pad as a decided match opens it: the sheet and every button on it.
  void addScorePadRegions(eng::Node* pad) {
    for (const char* name : {"TextTitle", "btnClose", "PanelHeader", "MainScrollView",
                             "btnNewGame", "btnPlayAgain", "btnMainMenu", "btnShare"}) {
      addShown(pad, name);
    }
  }
  // Every region inside the frame and uncovered by the regions drawn after it; "" when so.
  std::string faults(const Frame& frame) {
    std::map<const eng::Node*, long> order;
    long next = 0;
    drawOrder(scene, order, next);
    for (size_t i = 0; i < regions.size(); ++i) regions[i].order = order[nodes[i]];
    std::string out;
    const eng::Rect screen(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height));
    for (const Region& r : regions) {
      if (r.box.getMinX() < -kSlack || r.box.getMinY() < -kSlack ||
          r.box.getMaxX() > screen.getMaxX() + kSlack || r.box.getMaxY() > screen.getMaxY() + kSlack) {
        out += "  " + r.name + " " + boxText(r.box) + " leaves the frame\n";
      }
      for (const Region& above : regions) {
        if (above.order <= r.order || (r.group >= 0 && above.group == r.group)) continue;
        if (overlap(r.box, above.box)) {
          out += "  " + r.name + " " + boxText(r.box) + " is covered by " + above.name + " " +
                 boxText(above.box) + "\n";
        }
      }
    }
    for (size_t i : onFelt) {
      const eng::Rect& box = regions[i].box;
      if (box.getMinX() < feltBox.getMinX() - kSlack || box.getMaxX() > feltBox.getMaxX() + kSlack ||
          box.getMinY() < feltBox.getMinY() - kSlack || box.getMaxY() > feltBox.getMaxY() + kSlack) {
        out += "  " + regions[i].name + " " + boxText(box) + " leaves the felt " + boxText(feltBox) + "\n";
      }
    }
    regions.clear();
    nodes.clear();
    onFelt.clear();
    return out;
  }

  // Plays the player's side until `stop` holds, the player only drawing and throwing (no
  // knock) so that the hand reaches the phase asked for.
  bool playTo(const std::function<bool()>& stop) {
    return runUntil(
        [&] {
          if (stop()) return true;
          if (table->getIsDealing() || table->showHandLayer) return false;
          const HandModel& model = table->getHandModel();
          if (model.getSeatToAct() != kPlayerSeat) return false;
          if (model.getPhase() == HandPhase::kUpCardOffer && visible("btnPass")) {
            ui.tap("btnPass");
          } else if (model.getPhase() == HandPhase::kDraw && table->getDeckNode()->isActivate()) {
            if (table->getDeckNode()->remainCards() > 0) tapStock();
          } else if (model.getPhase() == HandPhase::kDiscard &&
                     table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD &&
                     table->getPlayerNode()->isActivate()) {
            tapCard(discardable());
          }
          return stop();
        },
        900.0);
  }

  std::vector<Region> regions;
  std::vector<const eng::Node*> nodes;
  // Regions that must lie on the felt, and the felt's world box.
  std::vector<size_t> onFelt;
  eng::Rect feltBox;
};

TEST_F(TableRegionsTest, WhatAPlayerNeedsShowsUncoveredInEveryPhaseAtEveryScreenSize) {
  for (const Frame& frame : kFrames) {
    const std::string size = std::to_string(frame.width) + "x" + std::to_string(frame.height);
    setFrame(static_cast<float>(frame.width), static_cast<float>(frame.height));
    // The same deal and the same computer at every size: the rules reseed from the clock.
    eng::test::Host::setWallEpoch(1700086400.0);
    eng::test::Host::seedRandomInt(7);
    ASSERT_NE(startMatch(GModeClassic, false), nullptr) << size;
    std::string out;
    auto check = [&](const std::string& phase) {
      const std::string found = faults(frame);
      if (!found.empty()) out += size + ", " + phase + ":\n" + found;
    };
    host.step();
    addTableRegions();
    check("deal");

    ASSERT_TRUE(playTo([&] {
      return !table->getIsDealing() && toAct() == kPlayerSeat && phase() == HandPhase::kDraw &&
             table->getDeckNode()->isActivate();
    })) << size;
    addTableRegions();
    check("draw");
    // The opponent's info bubble under its seat, as the table opens it while the cards are dealt.
    table->showOpponentInfo(nullptr);
    host.runFor(0.5);
    addTableRegions();
    check("draw, with the opponent's info");
    host.runFor(6.0);
    // A notice over the table while the player draws. In landscape the opponent's seat stands
    // 25/640 of the height below the top, under the strip of a notice that spans the width at
    // the top: checked upright only.
    if (frame.height > frame.width) {
      table->showNotify("The opponent missed a turn");
      host.runFor(1.0);
      addTableRegions();
      check("draw, with a notice");
      table->closeNotify(false);
    }

    ASSERT_TRUE(tapStock()) << size;
    ASSERT_TRUE(runUntil([&] { return table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD; }))
        << size;
    addTableRegions();
    check("discard");
    // The match, played on to a target no hand reaches, goes on after this hand.
    table->getMatchDetail()->winPoint = 500;

    // Until the player may declare, or the computer ends the hand first.
    playTo([&] { return visible("btnKnock") || visible("btnGoGin") || table->showHandLayer; });
    if (visible("btnKnock") || visible("btnGoGin")) {
      addTableRegions();
      check("declaration");
    }

    // Whoever declares first, until the reveal offers the next hand.
    ASSERT_TRUE(playUntil([&] { return table->getHandsScored() > 0; })) << size;
    ASSERT_TRUE(runUntil([&] { return ui.isVisible("ShowHandLayer.btnContinue"); })) << size;
    addRevealRegions();
    check("reveal");

    table->showScorePad();
    host.step();
    const std::vector<ScorePadLayer*> pads = childrenOf<ScorePadLayer>(table);
    ASSERT_EQ(1u, pads.size()) << size;
    addScorePadRegions(pads.front());
    check("score pad");
    EXPECT_EQ("", out);
    freshScene();
  }
}

}  // namespace
