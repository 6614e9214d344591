// The deal and the first up-card offline: who is dealt the first card, the second offer and
// the end of the offer after two passes, the Oklahoma up-card beside the pile, and how long the
// computer thinks before it draws and before it discards.
#include "GamePlaySceneFixture.h"

#include <cmath>

#include "engine/base/Random.h"

namespace {

class GamePlaySceneOfferTest : public GamePlaySceneTest {
 protected:
  // A new match whose computer passes the up-card when it is offered it first (the deal is
  // drawn again with the next seed until it does); false when no seed gives one.
  bool startWhereTheComputerPassesFirst() {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      eng::Random::srand(seed);
      eng::Random::seedRandomInt(seed);
      if (!startMatch(GModeClassic, false) || !dealt()) return false;
      if (runUntil([&] { return toAct() == kPlayerSeat || phase() != HandPhase::kUpCardOffer; },
                   5) &&
          phase() == HandPhase::kUpCardOffer && toAct() == kPlayerSeat) {
        return true;
      }
      freshScene();
    }
    return false;
  }
  bool arrowShown(const char* name) {
    eng::Node* arrow = ui.find(name);
    return arrow && arrow->isVisible();
  }
};

TEST_F(GamePlaySceneOfferTest, TheDealersHandIsDealtTheFirstCard) {
  global()->setAnimationOn(true);
  for (bool playerDeals : {true, false}) {
    SCOPED_TRACE(playerDeals ? "player deals" : "opponent deals");
    ASSERT_NE(startMatch(GModeClassic, playerDeals), nullptr);
    // The first card flies (0.45 s at the animation speed) while the others wait in the stock.
    ASSERT_TRUE(runUntil([&] {
      for (BasePlayerNode* hand : {static_cast<BasePlayerNode*>(table->getPlayerNode()),
                                   static_cast<BasePlayerNode*>(table->getOpponentNode())}) {
        for (CardComponent* card : hand->getCardComponents()) {
          if (card->getNumberOfRunningActions() > 0) return true;
        }
      }
      return false;
    }));
    auto flying = [](BasePlayerNode* hand) {
      int n = 0;
      for (CardComponent* card : hand->getCardComponents()) {
        if (card->getNumberOfRunningActions() > 0) ++n;
      }
      return n;
    };
    EXPECT_EQ(flying(table->getPlayerNode()), playerDeals ? 1 : 0);
    EXPECT_EQ(flying(table->getOpponentNode()), playerDeals ? 0 : 1);
    freshScene();
  }
}

// The computer is offered the up-card first and passes: the player is offered it; when the
// player passes too, the computer draws from the stock, the up-card staying on the pile.
TEST_F(GamePlaySceneOfferTest, AfterTheComputersPassThePlayersPassMakesTheComputerDraw) {
  ASSERT_TRUE(startWhereTheComputerPassesFirst()) << "no deal where the computer passes";
  ASSERT_TRUE(runUntil([&] { return visible("btnPass"); }));
  EXPECT_TRUE(table->getDiscardedNode()->isActivate());
  EXPECT_FALSE(table->getDeckNode()->isActivate());
  EXPECT_TRUE(table->getAskedPlayer());
  EXPECT_TRUE(table->getAskedOpponent());
  const CardNumber upCard = table->getDiscardedNode()->getLastDiscardedCardNum();
  ASSERT_TRUE(ui.tap("btnPass")) << ui.lastError();
  EXPECT_FALSE(visible("btnPass"));
  EXPECT_FALSE(table->getDiscardedNode()->isActivate());
  ASSERT_TRUE(runUntil([&] { return table->getOpponentNode()->getVecCards().size() == 11u; }));
  EXPECT_EQ(table->getDeckNode()->remainCards(), 30);
  EXPECT_EQ(table->getDiscardedNode()->getLastDiscardedCardNum(), upCard);
  EXPECT_EQ(table->getDiscardedNode()->getVecCards().size(), 1u);
}

// The player is offered the up-card first and passes, then the computer: after its pass
// message the player must draw from the stock (direction 1).
TEST_F(GamePlaySceneOfferTest, AfterThePlayersPassTheComputersPassLeavesThePlayerTheStock) {
  bool seen = false;
  for (unsigned seed = 1; seed <= 40 && !seen; ++seed) {
    SCOPED_TRACE(seed);
    eng::Random::srand(seed);
    eng::Random::seedRandomInt(seed);
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    ASSERT_TRUE(dealt());
    ASSERT_TRUE(visible("btnPass"));
    ASSERT_TRUE(ui.tap("btnPass")) << ui.lastError();
    ASSERT_TRUE(runUntil(
        [&] { return toAct() == kPlayerSeat || phase() != HandPhase::kUpCardOffer; }, 5));
    if (phase() == HandPhase::kDraw && toAct() == kPlayerSeat &&
        table->getOpponentNode()->getVecCards().size() == 10u) {
      seen = true;
      // The pass message flies first; the stock opens for the player when it has gone.
      ASSERT_TRUE(runUntil([&] { return table->getDeckNode()->isActivate(); }, 3));
      EXPECT_FALSE(table->getDiscardedNode()->isActivate());
      EXPECT_TRUE(arrowShown("ImageArrowPick1"));
      EXPECT_FALSE(arrowShown("ImageArrowPick2"));
      EXPECT_FALSE(visible("btnPass"));
      EXPECT_FALSE(tapPile() && table->getPlayerNode()->getVecCards().size() == 11u)
          << "the passed up-card is no longer the player's to take";
      ASSERT_TRUE(tapStock());
      EXPECT_TRUE(runUntil([&] { return table->getPlayerNode()->getVecCards().size() == 11u; }));
      EXPECT_EQ(table->getDeckNode()->remainCards(), 30);
    }
    freshScene();
  }
  EXPECT_TRUE(seen) << "no deal where the computer passes second";
}

TEST_F(GamePlaySceneOfferTest, TheOklahomaUpCardFliesBesideThePileAndStaysThere) {
  for (GMode variant : {GModeOklahoma, GModeClassic}) {
    SCOPED_TRACE(variant);
    global()->setAnimationOn(true);
    ASSERT_NE(startMatch(variant, true), nullptr);
    ASSERT_TRUE(dealt());
    const CardNumber upCard = table->getMatchDetail()->firstDiscard;
    auto* spade = ui.findAs<CardComponent>("PanelSpadeCard.SpadeCardComponent");
    ASSERT_NE(spade, nullptr);
    EXPECT_EQ(ui.isVisible("PanelSpadeCard"), variant == GModeOklahoma);
    if (variant == GModeOklahoma) {
      EXPECT_EQ(spade->getCardNumber(), upCard);
      EXPECT_TRUE(spade->isFaceUp());
      EXPECT_EQ(table->getDiscardedNode()->getLastDiscardedCardNum(), upCard)
          << "the up-card itself stays on the pile";
      // The flying copy is hidden once it has arrived.
      int copies = 0;
      for (eng::Node* child : table->getChildren()) {
        auto* card = dynamic_cast<CardComponent*>(child);
        if (!card || card->getCardOwner() != OWNER_SPADE_CARD) continue;
        ++copies;
        EXPECT_FALSE(card->isVisible());
        EXPECT_EQ(card->getCardNumber(), upCard);
      }
      EXPECT_EQ(copies, 1);
    }
    freshScene();
  }
}

// Offline the computer thinks 5/9, 6/9, 7/9, 8/9 or 9/9 s before it draws and again before it
// discards, counted from the moment its turn starts and from the moment its drawn card has
// landed (the clock runs in frames of 1/60 s; a move shows in the frame after its time).
TEST_F(GamePlaySceneOfferTest, TheComputerThinksFiveToNineNinthsOfASecondBeforeEachMove) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(dealt());
  std::vector<double> beforeDraw, beforeDiscard;
  double turnStart = -1, drawAt = -1, landedAt = -1;
  ASSERT_TRUE(playUntil(
      [&] {
        const double now = host.elapsed();
        if (turnStart < 0 && table->getGameStatus() == STATUS_OPPONENT_TURN &&
            toAct() == kOpponentSeat && phase() == HandPhase::kDraw) {
          turnStart = now;
        }
        if (turnStart >= 0 && drawAt < 0 && toAct() == kOpponentSeat &&
            phase() == HandPhase::kDiscard) {
          drawAt = now;
          beforeDraw.push_back(drawAt - turnStart);
        }
        // The drawn card has landed when the hand's own pause after the slide is over.
        if (drawAt >= 0 && landedAt < 0 &&
            table->getOpponentNode()->getNumberOfRunningActions() == 0) {
          landedAt = now;
        }
        if (drawAt >= 0 && (toAct() == kPlayerSeat || table->getHandModel().isDeclared())) {
          if (!table->getHandModel().isDeclared() && landedAt >= 0) {
            beforeDiscard.push_back(now - landedAt);
          }
          turnStart = -1;
          drawAt = -1;
          landedAt = -1;
        }
        return beforeDiscard.size() >= 8 || table->getHandsScored() > 0;
      },
      300));
  ASSERT_GE(beforeDraw.size(), 3u);
  ASSERT_GE(beforeDiscard.size(), 3u);
  for (const auto* delays : {&beforeDraw, &beforeDiscard}) {
    for (double delay : *delays) {
      const double ninths = delay * 9.0;
      const double nearest = std::round(ninths);
      EXPECT_GE(nearest, 5.0) << delay;
      EXPECT_LE(nearest, 9.0) << delay;
      EXPECT_GE(delay - nearest / 9.0, -0.02) << delay;
      EXPECT_LE(delay - nearest / 9.0, 1.0 / 60.0 + 0.005) << delay;
    }
  }
}

}  // namespace
