// A registered player's collected daily bonus reaches the account on the game server.
#include "OnlineTestSupport.h"

#include "app/UserController.h"
#include "screens/DailyBonusLayer.h"

namespace {

using DailyBonusUploadTest = OnlineFixture;

TEST_F(DailyBonusUploadTest, ARegisteredPlayersCollectedBonusIsUploadedWithTheNewCoins) {
  connectAndLogin();
  becomeRegistered(false);
  global()->setRegisteredUserCoins(1000);
  // The first day of a streak pays 200 coins.
  DailyBonusLayer* popup = DailyBonusLayer::checkAndShowDailyBonus(1700000000L);
  ASSERT_NE(popup, nullptr);
  server->clearRequests();
  ASSERT_TRUE(ui.tap("DailyBonusLayer.btnCollectBonus")) << ui.lastError();
  pump();
  EXPECT_EQ(UserController::getMainUserCoins(), 1200);
  ASSERT_EQ(sent("sustats_req").size(), 1u);
  EXPECT_EQ(lastSent("sustats_req")->GetInt("chip"), 1200);
}

}  // namespace
