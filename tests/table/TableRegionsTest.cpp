#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../app/ScreenRegions.h"
#include "ArrangedHandFixture.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Widget.h"
#include "table/CardComponent.h"
#include "table/ScorePadLayer.h"

// What a player must see or tap on the table, at every screen size the game meets and in every
// phase of a hand: each region lies inside the frame and nothing drawn after it overlaps it.
namespace {

using screen_regions::Frame;
using screen_regions::RegionList;
using screen_regions::worldBox;

// Eleven cards without a meld; the player throws JH, which the computer takes to knock.
constexpr const char* kPlayerWithoutMelds = "KH QS JD 9D 6D 3C 2D KC 8S 6H JH";

// A card's corner index (rank over suit) in fractions of the card, x from its left, y from its
// top: where the card pictures draw it, the part of a card in a fan that must show.
constexpr float kIndexLeft = 0.04f, kIndexRight = 0.26f, kIndexTop = 0.14f, kIndexBottom = 0.37f;

eng::Rect cardIndex(const eng::Node* card) {
  const eng::Size s = card->getContentSize();
  return worldBox(card, kIndexLeft * s.width, (1 - kIndexBottom) * s.height,
                  kIndexRight * s.width, (1 - kIndexTop) * s.height);
}

class TableRegionsTest : public ArrangedHandTest {
 protected:
  // The regions of the table a player needs now; a region's node is looked up below `root`.
  void addShown(eng::Node* root, const std::string& name) { regions.addShown(root, name); }
  void addHand(BasePlayerNode* hand, const std::string& name, int group) {
    if (!hand) return;
    for (CardComponent* card : hand->getCardComponents()) {
      // A dimmed card in the reveal is one laid off or replaced: meant to sit under another.
      if (!screen_regions::showsOnScreen(card) || card->getOpacity() < 255) continue;
      regions.add(name + " " + cardText(card->getCardNumber()), card, cardIndex(card), group);
    }
  }
  void addTableRegions() {
    addHand(table->getPlayerNode(), "hand card", 0);
    if (table->getDeckNode() && table->getDeckNode()->remainCards() > 0) addShown(table, "PanelDeck");
    addShown(table, "PanelDiscard");
    // The piles lie on the felt.
    if (eng::Node* felt = eng::ui::findChildByName(table, "TableImage")) {
      feltBox = worldBox(felt);
      for (const screen_regions::Region& r : regions.all()) {
        if (r.name == "PanelDeck" || r.name == "PanelDiscard") onFelt.push_back(r);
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
    coveredIndices = revealedIndicesCovered();
    for (const char* name : {"PanelAvatarProfile1", "PanelAvatarProfile2", "Player1PointText",
                             "Player2PointText", "btnContinue", "TextGroupCountDown"}) {
      addShown(table->showHandLayer, name);
    }
  }
  // The laid-open cards overlap in their rows, as a fan does: each card's corner index must
  // still show beside the cards of both hands drawn over it. "" when so.
  std::string revealedIndicesCovered() {
    std::vector<const CardComponent*> cards;
    for (BasePlayerNode* hand : {static_cast<BasePlayerNode*>(table->getPlayerNode()),
                                 static_cast<BasePlayerNode*>(table->getOpponentNode())}) {
      if (!hand) continue;
      for (const CardComponent* card : hand->getCardComponents()) {
        if (screen_regions::showsOnScreen(card) && card->getOpacity() == 255) cards.push_back(card);
      }
    }
    std::map<const eng::Node*, long> order;
    long next = 0;
    screen_regions::drawOrder(scene, order, next);
    std::string out;
    for (const CardComponent* card : cards) {
      const eng::Rect index = cardIndex(card);
      for (const CardComponent* above : cards) {
        if (order[above] <= order[card] || !screen_regions::overlap(index, worldBox(above))) continue;
        out += "  the index of " + cardText(card->getCardNumber()) + " " +
               screen_regions::boxText(index) + " is covered by " +
               cardText(above->getCardNumber()) + " " + screen_regions::boxText(worldBox(above)) +
               "\n";
        break;
      }
    }
    return out;
  }
  // The score pad as a decided match opens it: the sheet and every button on it.
  void addScorePadRegions(eng::Node* pad) {
    for (const char* name : {"TextTitle", "btnClose", "PanelHeader", "MainScrollView",
                             "btnNewGame", "btnPlayAgain", "btnMainMenu", "btnShare"}) {
      addShown(pad, name);
    }
  }
  // Every region inside the frame and uncovered by the regions drawn after it, the piles on
  // the felt; "" when so.
  std::string faults(const Frame& frame) {
    std::string out;
    for (const screen_regions::Region& r : onFelt) {
      if (!screen_regions::inside(r.box, feltBox)) {
        out += "  " + r.name + " " + screen_regions::boxText(r.box) + " leaves the felt " +
               screen_regions::boxText(feltBox) + "\n";
      }
    }
    onFelt.clear();
    out += coveredIndices;
    coveredIndices.clear();
    return regions.faults(scene, frame) + out;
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

  RegionList regions;
  // Regions that must lie on the felt, and the felt's world box.
  std::vector<screen_regions::Region> onFelt;
  eng::Rect feltBox;
  // The revealed cards whose corner index another card covers.
  std::string coveredIndices;
};

TEST_F(TableRegionsTest, WhatAPlayerNeedsShowsUncoveredInEveryPhaseAtEveryScreenSize) {
  for (const Frame& frame : screen_regions::everyFrame()) {
    const std::string size = frame.text();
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
    // On a phone on its side the middle cards of the fan stand whole above the bottom bar. (The
    // fan's outer cards dip lower, to the screen's lower edge, wherever the bar is.)
    eng::Node* bar = eng::ui::findChildByName(table, "BottomBarImageView");
    if (bar && frame.width > frame.height) {
      const auto& hand = table->getPlayerNode()->getCardComponents();
      const float barTop = worldBox(bar).getMaxY();
      for (size_t i = hand.size() / 2 - 1; i <= hand.size() / 2; ++i) {
        const eng::Rect card = worldBox(hand.at(i));
        if (card.getMinY() < barTop - screen_regions::kSlack) {
          out += size + ", draw:\n  middle card " + cardText(hand.at(i)->getCardNumber()) + " " +
                 screen_regions::boxText(card) + " reaches under the bottom bar " +
                 screen_regions::boxText(worldBox(bar)) + "\n";
        }
      }
    }
    // The opponent's info bubble under its seat, as the table opens it while the cards are dealt.
    table->showOpponentInfo(nullptr);
    host.runFor(0.5);
    addTableRegions();
    check("draw, with the opponent's info");
    host.runFor(6.0);
    // A notice over the table while the player draws: a strip across the top of the screen,
    // which must leave the opponent's seat below it in view, on a phone on its side too.
    table->showNotify("The opponent missed a turn");
    host.runFor(1.0);
    addTableRegions();
    check("draw, with a notice");
    table->closeNotify(false);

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
    pads.front()->removeFromParent();

    // A Hollywood match's sheet: the summary of its three games, then one game's sheet.
    const std::shared_ptr<GameDetail> hollywood = GameDetail::create(GModeHollywood);
    ScorePadLayer* pad = ScorePadLayer::newInstance();
    ASSERT_NE(pad, nullptr);
    table->addChild(pad, ScorePadLayer::kDepth);
    pad->loadControl(hollywood.get());
    host.step();
    addScorePadRegions(pad);
    for (const char* name : {"btnDetailGame1", "btnDetailGame2", "btnDetailGame3"}) {
      addShown(pad, name);
    }
    check("Hollywood score pad");
    pad->loadGameDetailHollywood(1);
    host.step();
    addScorePadRegions(pad);
    addShown(pad, "btnBack");
    check("Hollywood game sheet");

    // The stock used up while the player may declare: the draw button shows with the knock or
    // the gin the hand offers.
    for (const auto& [offer, cards, button] :
         {std::tuple{"knock", arranged::kPlayerKnock, "btnKnock"},
          std::tuple{"gin", arranged::kPlayerGin, "btnGoGin"}}) {
      ArrangedHand hand;
      hand.player = cards;
      hand.computer = arranged::kNoMelds;
      hand.pileTop = "4D";
      ASSERT_NE(resumeArranged(hand), nullptr) << size;
      host.runFor(1.0);
      ASSERT_TRUE(visible("btnDraw") && visible(button)) << size << ", " << offer;
      addTableRegions();
      check(std::string("empty stock, ") + offer + " offered");
    }
    // A reveal whose loser holds ten cards of deadwood and no meld, on either side of the
    // table: every card of that row shows its corner.
    for (const auto& [loser, cards, computer, button, card] :
         {std::tuple{"the player", kPlayerWithoutMelds, arranged::kComputerKnocksWith4, "", "JH"},
          std::tuple{"the opponent", arranged::kPlayerKnock, arranged::kNoMelds, "btnKnock", ""}}) {
      ArrangedHand hand;
      hand.player = cards;
      hand.computer = computer;
      hand.pileTop = "4D";
      ASSERT_NE(resumeArranged(hand), nullptr) << size;
      ASSERT_TRUE(*button ? ui.tap(button) : tapCardText(card)) << size << ", " << loser;
      ASSERT_TRUE(runUntil([&] { return ui.isVisible("ShowHandLayer.btnContinue"); }))
          << size << ", " << loser;
      addRevealRegions();
      check(std::string("reveal, ten deadwood cards of ") + loser);
    }
    EXPECT_EQ("", out);
    freshScene();
  }
}

}  // namespace
