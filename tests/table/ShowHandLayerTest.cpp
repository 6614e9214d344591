/*
 * Plays hands to their end and checks the reveal that follows: its layout, where its seats stand,
 * and what it does to the match. Two tests create the reveal without a match. The other three
 * start one, let the fixture play until the hand is declared or scored, then call methods of the
 * table or the reveal directly, some of them twice. In those repeat checks the status, coins or
 * hands played are read just before the repeated or forced call, so a difference can come from
 * nothing earlier.
 */
#include "../app/ScreenRegions.h"
#include "GamePlaySceneFixture.h"

#include "app/UserController.h"
#include "table/ScorePadLayer.h"

namespace {

using ShowHandLayerTest = GamePlaySceneTest;

// The reveal is created first, so a layer that cannot be built stops the test before the layout is
// looked at. A name with a dot gives a parent and its child. checkLayoutHas answers with text, and
// the empty string means that nothing is amiss.
TEST_F(ShowHandLayerTest, LayoutHoldsEveryNodeTheRevealBinds) {
  ASSERT_NE(ShowHandLayer::newInstance(), nullptr);
  std::vector<std::pair<std::string, std::string>> nodes = {
      {"PanelAvatarProfile1.ImageAvatar", "ImageView"},
      {"PanelAvatarProfile2.ImageAvatar", "ImageView"},
      {"Player1DeadwoodPanel", "Panel"}, {"Player2DeadwoodPanel", "Panel"},
      {"Player1MeldPanel", "Panel"}, {"Player2MeldPanel", "Panel"}, {"LayoffPanel", "Panel"},
      {"PanelTable", "Panel"}, {"TableImage", "ImageView"},
      {"Player1PointBall.BG", "ImageView"}, {"Player2PointBall.BG", "ImageView"},
      {"Player1PointBallText", "Text"}, {"Player2PointBallText", "Text"},
      {"Player1PointText", "Text"}, {"Player2PointText", "Text"}, {"TextWinCoins", "Text"},
      {"LayoffPos", "Panel"}, {"point1CurvePos1", "Panel"}, {"point1CurvePos2", "Panel"},
      {"point2CurvePos1", "Panel"}, {"point2CurvePos2", "Panel"},
      {"MsgGinPanel.SunLightImage", "ImageView"}, {"MsgBigGinPanel.SunLightImage", "ImageView"},
      {"MsgUndercutPanel.SunLightImage", "ImageView"}, {"btnLeaveTableNow", "Button"},
      {"TextGroupCountDown.TextCountDownNewRound", "Text"}, {"btnContinue", "Button"},
      {"ImageViewBG", "ImageView"}, {"ImageViewBG2", "ImageView"}};
  // The win and the loss panel carry the same seven child names, so btnCloseMsgWin is expected
  // under MsgYouLoss too. The loop adds 14 entries.
  for (const char* panel : {"MsgYouWin", "MsgYouLoss"}) {
    const std::string p = panel;
    for (const auto& child : std::vector<std::pair<std::string, std::string>>{
             {"ImageAvatarWin", "ImageView"}, {"Particle", "ParticleSystem"},
             {"btnBackToTable", "Button"}, {"btnLeaveTable", "Button"},
             {"ImageCoinReward", "ImageView"}, {"TextBackToTable", "Text"},
             {"btnCloseMsgWin", "Button"}}) {
      nodes.push_back({p + "." + child.first, child.second});
    }
  }
  EXPECT_EQ("", eng::test::checkLayoutHas(ShowHandLayer::kLayoutFile, nodes));
}

// Upright the player's seat stands in the top left corner and the opponent's in the top right;
// on its side both stand at the right edge, each beside its own melds. Opened either way up,
// and turned after opening.
TEST_F(ShowHandLayerTest, TheSeatsStandAtTheirEdgesEitherWayUp) {
  struct Case {
    bool openLandscape, landscape;
  } cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.openLandscape ? "opened on its side" : "opened upright") +
                 (c.landscape ? ", on its side" : ", upright"));
    // The frame is set before the reveal is created, so it is built for this way up. The cases
    // that turn change the frame afterwards.
    setFrame(c.openLandscape ? 1136 : 640, c.openLandscape ? 640 : 1136);
    ShowHandLayer* reveal = ShowHandLayer::newInstance();
    ASSERT_NE(reveal, nullptr);
    scene->addChild(reveal);
    if (c.landscape != c.openLandscape) {
      setFrame(c.landscape ? 1136 : 640, c.landscape ? 640 : 1136);
      // The test reports the turn itself, after the new frame is in place, so that the reveal lays
      // itself out for the new size.
      reveal->orientationDidChange(nullptr);
    }
    const eng::Size frame = engine()->getVisibleSize();
    // The margin grows with the layout scale: at a scale of 0.5 the seats stand 10 units from the
    // edge.
    const float margin = reveal->getLayoutScale() * 20;
    const eng::Rect seat1 = screen_regions::worldBox(ui.find("PanelAvatarProfile1"));
    const eng::Rect seat2 = screen_regions::worldBox(ui.find("PanelAvatarProfile2"));
    if (c.landscape) {
      for (const auto& [seat, meld] : {std::pair{seat1, "Player1MeldPanel"},
                                       std::pair{seat2, "Player2MeldPanel"}}) {
        SCOPED_TRACE(meld);
        EXPECT_NEAR(frame.width - margin, seat.getMaxX(), 0.5f);
        EXPECT_NEAR(screen_regions::worldBox(ui.find(meld)).getMidY(), seat.getMidY(), 0.5f);
      }
    } else {
      EXPECT_NEAR(margin, seat1.getMinX(), 0.5f);
      EXPECT_NEAR(frame.width - margin, seat2.getMaxX(), 0.5f);
      EXPECT_NEAR(frame.height - margin, seat1.getMaxY(), 0.5f);
      EXPECT_NEAR(frame.height - margin, seat2.getMaxY(), 0.5f);
    }
    // The lookups go by name, so this pass's reveal has to leave before the next one is added.
    reveal->removeFromParent();
  }
  setFrame(640, 1136);
}

TEST_F(ShowHandLayerTest, ADoubleDeclarationScoresAndRevealsOnce) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  // Play until the computer has declared; then every further declaration is refused.
  ASSERT_TRUE(playUntil([&] { return table->getHandModel().isDeclared(); }));
  const int status = table->getGameStatus();
  table->doKnockOrGin(STATUS_OPPONENT_KNOCK);
  table->doKnockOrGin(STATUS_OPPONENT_GIN);
  table->doKnockOrGin(STATUS_PLAYER_BIG_GIN);
  EXPECT_EQ(status, table->getGameStatus());
  ASSERT_TRUE(runUntil([&] { return table->getHandsScored() == 1; }));
  // Read once the hand is scored, so that it already holds this hand and the two calls below must
  // leave it alone.
  const int handsPlayed = global()->getCurrentLeveStats().handsPlayed;
  table->doWinOrLose(false);
  table->doWinOrLose(false);
  EXPECT_EQ(1, table->getHandsScored());
  EXPECT_EQ(handsPlayed, global()->getCurrentLeveStats().handsPlayed);
  EXPECT_EQ(1u, childrenOf<ShowHandLayer>(table).size());
  // Looks again once the button shows, to catch a second reveal that a delayed step might add.
  ASSERT_TRUE(runUntil([&] { return ui.isVisible("ShowHandLayer.btnContinue"); }));
  EXPECT_EQ(1u, childrenOf<ShowHandLayer>(table).size());
}

TEST_F(ShowHandLayerTest, TheResultPanelPaysAWonMatchOnceAndOpensOneScorePad) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(playUntil([&] { return table->getHandsScored() == 1; }));
  ASSERT_NE(table->showHandLayer, nullptr);
  // Let the player win the match with this hand, whatever its points.
  ShowHandLayer* reveal = table->showHandLayer;
  host.runFor(0.1);
  // Taken after the hand is scored and before the forced win, so the difference is the match
  // payment alone.
  const int coins = UserController::getMainUserCoins();
  reveal->matchResult = 1;
  reveal->doRoundOrGameOver(true, 0, false);
  ASSERT_TRUE(runUntil([&] { return ui.isVisible("MsgYouWin.btnCloseMsgWin"); }));
  ui.tap("MsgYouWin.btnCloseMsgWin");
  // The second tap comes with no time in between, and one score pad must still be the outcome.
  ui.tap("MsgYouWin.btnCloseMsgWin");
  host.runFor(5.0);
  EXPECT_EQ(1u, childrenOf<ScorePadLayer>(table).size());
  const int wager = table->getMatchDetail()->minimumBet;
  // A won match pays twice the wager: with 5000 coins and a wager of 100 the player ends at 5200.
  // The direct payMatchWin call below must add nothing more.
  EXPECT_EQ(coins + 2 * wager, UserController::getMainUserCoins());
  table->payMatchWin();
  EXPECT_EQ(coins + 2 * wager, UserController::getMainUserCoins());
}

TEST_F(ShowHandLayerTest, ALeftRevealRemovesItsPiecesAndItsChainsStop) {
  global()->setAnimationOn(true);
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(playUntil([&] { return table->getHandsScored() == 1; }, 3000));
  // Waits until the ball hangs on the table itself. From then on, removing the reveal would not
  // take the ball along as its child, so leaving has to remove it separately.
  ASSERT_TRUE(runUntil([&] { return ui.find("Player1PointBall") && ui.find("Player1PointBall")->getParent() == table; }));
  table->showHandLayer->onClickClose(nullptr);
  EXPECT_EQ(nullptr, ui.find("Player1PointBall"));
  EXPECT_EQ(nullptr, ui.find("Player2PointBall"));
  // Gives steps still pending from the closed reveal time to run; none of them may open a score
  // pad.
  host.runFor(10);
  EXPECT_TRUE(childrenOf<ScorePadLayer>(table).empty());
}

}  // namespace
