// The main-menu scene: what it holds and forwards, and the application starting on it.
#include <memory>

#include "MainMenuTestFixture.h"
#include "app/GameApplication.h"
#include "engine/core/Application.h"

// Checks the main-menu scene from three sides: its structure when created, the requests it passes
// on or answers with a popup, and a full application start that ends on a table. The first and
// last tests do not call openMenu(), so the fixture's menu and layer stay null there and the scene
// is reached by other means.
class MainMenuTest : public MenuFixture {};

TEST_F(MainMenuTest, TheSceneHoldsTheMenuLayerAndPumpsTheServerEvents) {
  eng::Scene* menuScene = MainMenu::createScene();
  // Stops the test on a wrong count, because the next line takes the child at index 1.
  ASSERT_EQ(menuScene->getChildrenCount(), 2u);  // the camera and the menu
  auto* root = dynamic_cast<MainMenu*>(menuScene->getChildren().at(1));
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->getMainMenuLayer(), nullptr);
  EXPECT_EQ(root->getMainMenuLayer()->getParent(), root);
  EXPECT_TRUE(root->isScheduled(BaseScene::kUpdateEventKey));
}

TEST_F(MainMenuTest, RematchRequestsGoToTheLayer) {
  setCoins(5000);
  openMenu();
  menu->joinTableWithDetail({GModeClassic, 500, 100, 0, true, false});
  const std::vector<JoinTableLayer*> opened = onMenu<JoinTableLayer>();
  ASSERT_EQ(opened.size(), 1u);
  // The rematch must be counted on the join layer that was opened.
  EXPECT_EQ(opened[0]->getPlayAgainCount(), 1);
}

TEST_F(MainMenuTest, PlayOpensTheVariantPopupOverTheWholeScene) {
  openMenu();
  menu->onClickPlay(nullptr);
  const std::vector<GameModeLayer*> popups = childrenOf<GameModeLayer>(menu);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getLocalZOrder(), MainMenu::kGameModeDepth);
  const eng::Size shown = BaseLayer::getSizeInRealWorld(popups[0]);
  EXPECT_FLOAT_EQ(shown.width, 640.0f);
  EXPECT_FLOAT_EQ(shown.height, 1136.0f);
}

TEST_F(MainMenuTest, TheApplicationStartsOnTheMainMenuWithItsCarousel) {
  // Drops the view set up for the fixture, so the launch below creates its own.
  eng::Engine::getInstance()->setView(nullptr);
  auto app = std::make_unique<GameApplication>();
  ASSERT_TRUE(eng::launch(*app, eng::Size(640, 1136)));
  host.runFor(1.5);
  MainMenu* shown = AppGlobal::getMainMenuScene();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->getMainMenuLayer(), nullptr);
  EXPECT_TRUE(ui.isVisible("ListViewMenu"));
  // 7 runs of 7 cards.
  EXPECT_EQ(shown->getMainMenuLayer()->getListViewMenu()->getItems().size(), 49u);
  EXPECT_TRUE(ui.isVisible("PanelAvatarProfile.TextCoin"));
  EXPECT_EQ(ui.text("PanelAvatarProfile.TextCoin"), AppGlobal::FormatWithCommas(coins()));
  EXPECT_TRUE(ui.isVisible("PanelFooter.btnSetting"));
  // A player's road: the quick match from the menu ends on a table.
  tap("btnPlayGInRummy");
  host.runFor(1.0);
  EXPECT_NE(table(), nullptr);
  // The application is destroyed first; the server is a singleton that outlives it, so its
  // connection is closed separately to keep it from reaching later tests.
  app.reset();
  BaseGameServer::getInstance()->disconnectToServer();
}
