/*
 * Tests the start of a hand on a whole table: the layout holds the nodes the table binds, and the
 * deal leaves the right number of cards in each place and the first move with the right seat.
 * startMatch builds a table and an offline match, dealt() runs the virtual clock until dealing is
 * over, and the results are then read from the table's nodes, its hand model and the visible
 * buttons. Nothing about the hand may be checked before dealt() has returned true.
 */
#include "GamePlaySceneFixture.h"

namespace {

using GamePlaySceneDealTest = GamePlaySceneTest;

TEST_F(GamePlaySceneDealTest, LayoutHoldsEveryNodeTheTableBinds) {
  ASSERT_NE(newTable(), nullptr);
  // A dotted name is a path, so PanelProgressContent has to lie inside PanelProgress. Renaming or
  // moving a node in the layout, or changing its type, must be matched here and in the code that
  // binds it.
  EXPECT_EQ("", eng::test::checkLayoutHas(
                    GamePlayScene::kLayoutFile,
                    {{"btnPass", "Button"}, {"btnKnock", "Button"}, {"btnGoGin", "Button"},
                     {"btnContinue", "Button"}, {"btnDraw", "Button"},
                     {"PanelPlayerCards", "Panel"}, {"PanelDeck", "Panel"},
                     {"PanelDiscard", "Panel"}, {"labelPlayerScore", "Text"},
                     {"labelPhoneScore", "Text"}, {"PanelPhoneName", "Panel"},
                     {"PanelPlayerName", "Panel"}, {"PanelMidle", "Panel"},
                     {"PanelMidelButton", "Panel"}, {"TableImage", "ImageView"},
                     {"PanelProgress", "Panel"}, {"PanelProgress.PanelProgressContent", "Panel"},
                     {"PanelGameInfo", "Panel"}, {"PanelGameInfo.labelBet", "Text"},
                     {"PanelGameInfo.labelWinPoint1", "Text"},
                     {"PanelGameInfo.labelWinPoint2", "Text"}, {"labelResult", "Text"},
                     {"labelPlayerLog", "Text"}, {"labelPhoneLog", "Text"},
                     {"labelCardsRemain", "Text"}, {"labelPhoneDeadwood", "Text"},
                     {"labelPlayerDeadwood", "Text"},
                     {"Player2SeatComponent", "PlayerSeatComponent"},
                     {"BottomBarImageView", "ImageView"}, {"btnMenu", "Button"},
                     {"btnScore", "Button"}, {"PanelPlayerDeadwood", "Panel"},
                     {"PanelPhoneDeadwood", "Panel"}, {"ImageArrowPick1", "ImageView"},
                     {"ImageArrowPick2", "ImageView"}, {"ImageArrowDiscard", "ImageView"},
                     {"PanelSpadeCard", "Panel"},
                     {"PanelSpadeCard.SpadeCardComponent", "CardComponent"},
                     {"PanelAvatarProfile1.ImageAvatar", "ImageView"},
                     {"PanelAvatarProfile1.ProgessBarLevel", "LoadingBar"},
                     {"PanelAvatarProfile1.TextLevel", "Text"},
                     {"PanelAvatarProfile1.TextCoin", "Text"},
                     {"PanelAvatarProfile2.ImageAvatar", "ImageView"},
                     {"PanelAvatarProfile2.ProgessBarLevel", "LoadingBar"},
                     {"PanelAvatarProfile2.ImageInfo", "ImageView"},
                     {"PanelAvatarProfile2.ImageFlag", "ImageView"},
                     {"labelOpponentName", "Text"}, {"WifiSignalImageView", "ImageView"},
                     {"PanelDrawInfo", "Panel"}, {"PanelDrawInfo.TextCountDownNewRound", "Text"},
                     {"PanelNotify", "Panel"}, {"PanelNotify.TextMessage", "Text"},
                     {"PanelNotify.btnCloseNotify", "Button"}, {"ImageViewBG", "ImageView"},
                     {"ImageViewBG2", "ImageView"}}));
}

TEST_F(GamePlaySceneDealTest, TheDealerFlagHolderGetsTheFirstCardAndTheFirstOffer) {
  // Runs the same deal with the flag on either side; expectations that depend on the seat are
  // written in terms of playerDeals, so one body covers both.
  for (bool playerDeals : {true, false}) {
    SCOPED_TRACE(playerDeals ? "player deals" : "opponent deals");
    ASSERT_NE(startMatch(GModeClassic, playerDeals), nullptr);
    // Stops when the deal does not end within the time limit, as the counts below would then
    // describe a half-dealt table.
    ASSERT_TRUE(dealt());
    EXPECT_EQ(10u, table->getPlayerNode()->getVecCards().size());
    EXPECT_EQ(10u, table->getOpponentNode()->getVecCards().size());
    // The four places add up to one full pack: 10 + 10 + 31 + 1 = 52.
    EXPECT_EQ(31, table->getDeckNode()->remainCards());
    EXPECT_EQ(1u, table->getDiscardedNode()->getVecCards().size());
    EXPECT_EQ(HandPhase::kUpCardOffer, phase());
    EXPECT_EQ(playerDeals ? kPlayerSeat : kOpponentSeat, toAct());
    // The pass button and the pile serve the player's own answer to the offer, so both stay off
    // when the opponent is asked first.
    EXPECT_EQ(playerDeals, visible("btnPass"));
    EXPECT_EQ(playerDeals, table->getDiscardedNode()->isActivate());
    // The stock stays locked for both seats during the offer; the open card has to be answered
    // first.
    EXPECT_FALSE(table->getDeckNode()->isActivate());
    // Exactly one side counts as asked at this point: the one holding the flag.
    EXPECT_EQ(playerDeals, table->getAskedPlayer());
    EXPECT_EQ(!playerDeals, table->getAskedOpponent());
    // Clears this match away before the next round of the loop builds another table.
    freshScene();
  }
}
}  // namespace
