#include <gtest/gtest.h>

#include "../app/BaseLayerTestFixture.h"
#include "app/AppGlobal.h"
#include "app/UserController.h"
#include "gametest/MatchStart.h"
#include "gametest/PlayerBot.h"
#include "screens/LevelUpLayer.h"
#include "screens/MainMenu.h"

namespace {

class MenuRoadTest : public ScreenFixture {};

// A run that ended before its level-up reward was seen leaves the reward to show over the main
// menu at the next start: the road closes it as a user does and reaches the table.
TEST_F(MenuRoadTest, ALevelUpRewardShownOverTheMenuIsClosedOnTheWayToTheTable) {
  global()->setUserLevel(1.5f);
  global()->addUserLevel(2.0f);  // two levels the player has not seen rewarded yet
  UserController::addMainUserCoins(5000);
  engine()->replaceScene(MainMenu::createScene());
  host.runFor(0.5);
  ASSERT_TRUE(LevelUpLayer::isShowing()) << "the menu shows the reward";
  gametest::MenuRoad road(nullptr, gametest::PlayerBot::Options().frameSeconds);
  ASSERT_TRUE(road.startNew(gametest::MatchSettings())) << road.error();
  EXPECT_FALSE(LevelUpLayer::isShowing());
  EXPECT_NE(AppGlobal::getGamePlayScene(), nullptr);
}

}  // namespace
