#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TablePanelsFixture.h"
#include "app/AppRulesSettings.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Random.h"
#include "engine/ui/Button.h"
#include "online/BaseGameServer.h"
#include "rules/CardDistributor.h"
#include "rules/CardText.h"
#include "rules/DecisionMaker.h"
#include "rules/GameDetail.h"
#include "rules/RulesSettings.h"
#include "table/DeckNode.h"
#include "table/DiscardedNode.h"
#include "table/OpponentNode.h"
#include "table/PlayerNode.h"
#include "table/ShowHandLayer.h"

// A whole table on the running scene, playing an offline match on the virtual clock with the
// animations off (every move still runs through its zero-length actions).
class GamePlaySceneTest : public TablePanelsFixture {
 protected:
  GamePlaySceneTest() {
    eng::test::Host::setWallEpoch(1700000000.0);
    global()->setAnimationOn(false);
    global()->setPlayDoubleTap(false);
  }
  ~GamePlaySceneTest() override { BaseGameServer::getInstance()->currentGameDetail.reset(); }

  // A new table as the running scene's screen, not yet started.
  GamePlayScene* newTable() {
    GamePlayScene* made = GamePlayScene::newInstance();
    EXPECT_NE(made, nullptr);
    if (!made) return nullptr;
    table = made;
    return openTable(made);
  }
  // A new match of the variant on a new table; playerDeals gives the player the dealer flag.
  GamePlayScene* startMatch(GMode variant, bool playerDeals) {
    GamePlayScene* made = newTable();
    if (!made) return nullptr;
    std::shared_ptr<GameDetail> detail = GameDetail::create(variant);
    if (playerDeals) {
      detail->setPlayerDealer();
    } else {
      detail->setOpponentDealer();
    }
    made->initWithGameDetail(detail);
    return made;
  }
  // Lets the table go with its scene and starts again on a new empty one (freshScene), as the
  // next case of a loop over tables does.
  void leaveTable() {
    freshScene();
    table = nullptr;
  }
  // Runs the clock until the predicate holds (at most `seconds`).
  bool runUntil(const std::function<bool()>& predicate, double seconds = 30.0) {
    return host.runUntil(predicate, seconds);
  }
  // The deal is over and the hand waits for a seat's move.
  bool dealt() { return runUntil([this] { return !table->getIsDealing(); }); }
  HandPhase phase() const { return table->getHandModel().getPhase(); }
  Seat toAct() const { return table->getHandModel().getSeatToAct(); }
  bool visible(const char* name) { return ui.isVisible(name); }

  // Taps what the player may do now: the top of the pile or the stock, or the first card it
  // may discard; false when there is nothing to tap.
  bool tapStock() { return ui.tapOn("PanelDeck"); }
  bool tapPile() { return ui.tapOn("PanelDiscard"); }
  bool tapCard(int number) { return ui.tap("#" + std::to_string(number)); }
  // The player's first card that the rules let go (never the card just taken from the pile).
  int discardable() const {
    const HandModel& model = table->getHandModel();
    for (int card : table->getPlayerNode()->getVecCards()) {
      if (model.findMoveFault(HandMove::handToPile(kPlayerSeat, card)).empty()) return card;
    }
    return kNoCard;
  }
  // Plays the player's side by the rules until `done` holds: draws from the stock (the pile
  // when the stock is empty), declares what it may, and throws its first legal card.
  bool playUntil(const std::function<bool()>& done, double seconds = 600.0) {
    return runUntil(
        [&] {
          if (done()) return true;
          playerMove();
          return done();
        },
        seconds);
  }
  void playerMove() {
    if (table->getIsDealing() || table->showHandLayer) return;
    const HandModel& model = table->getHandModel();
    if (model.getSeatToAct() != kPlayerSeat) return;
    if (model.getPhase() == HandPhase::kUpCardOffer && visible("btnPass")) {
      ui.tap("btnPass");
    } else if (model.getPhase() == HandPhase::kDraw && table->getDeckNode()->isActivate()) {
      if (table->getDeckNode()->remainCards() > 0) {
        tapStock();
      } else if (visible("btnDraw")) {
        ui.tap("btnDraw");
      }
    } else if (model.getPhase() == HandPhase::kDraw && table->getDiscardedNode()->isActivate()) {
      tapPile();
    } else if (model.getPhase() == HandPhase::kDiscard &&
               table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD &&
               table->getPlayerNode()->isActivate()) {
      if (visible("btnGoGin")) {
        ui.tap("btnGoGin");
      } else if (visible("btnKnock")) {
        ui.tap("btnKnock");
      } else if (visible("btnDraw")) {
        ui.tap("btnDraw");
      } else {
        tapCard(discardable());
      }
    }
  }

  static std::string cards(const std::vector<int>& numbers) { return handText(numbers); }

  GamePlayScene* table = nullptr;
};

// The same table with the hands arranged by the player's settings, as in the application.
class GamePlaySceneSettingsTest : public GamePlaySceneTest {
 protected:
  GamePlaySceneSettingsTest() { RulesSettings::setInstance(AppRulesSettings::getInstance()); }
  ~GamePlaySceneSettingsTest() override { RulesSettings::setInstance(nullptr); }
};
