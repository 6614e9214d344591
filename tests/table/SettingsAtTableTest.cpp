// Settings opened from a running table: Done lays the player's hand out again under the new
// sort setting and drops a card lifted by a first tap once double tap is off.
#include <algorithm>

#include "GamePlaySceneFixture.h"
#include "app/GeneralFunction.h"
#include "engine/ui/CheckBox.h"
#include "screens/SettingsLayer.h"

namespace {

class SettingsAtTableTest : public GamePlaySceneSettingsTest {
 protected:
  // The player holds eleven cards and has lifted the first card it may discard with one tap.
  CardComponent* liftACard() {
    EXPECT_TRUE(playUntil([this] {
      return table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD &&
             table->getPlayerNode()->isActivate() && !table->getIsDealing();
    }));
    const int card = discardable();
    EXPECT_TRUE(tapCard(card));
    host.runFor(0.5);
    return table->getPlayerNode()->getCardComponent(card);
  }
  SettingsLayer* openSettings() {
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuSettings);
    host.step();
    std::vector<SettingsLayer*> open = childrenOf<SettingsLayer>(table);
    return open.size() == 1 ? open[0] : nullptr;
  }
  static eng::ui::CheckBox* box(SettingsLayer* screen, const char* name) {
    return BaseLayer::getChildByNameRecursively<eng::ui::CheckBox>(name, screen);
  }
  // The player's card numbers from left to right as their widgets lie on the table.
  std::vector<int> shownOrder() const {
    std::vector<CardComponent*> widgets;
    for (int card : table->getPlayerNode()->getVecCards()) {
      widgets.push_back(table->getPlayerNode()->getCardComponent(card));
    }
    std::sort(widgets.begin(), widgets.end(), [](CardComponent* a, CardComponent* b) {
      return a->getHomePosition().x < b->getHomePosition().x;
    });
    std::vector<int> numbers;
    for (CardComponent* widget : widgets) numbers.push_back(widget->getCardNumber());
    return numbers;
  }
};

TEST_F(SettingsAtTableTest, DoneLaysTheHandOutAgainAndDropsTheLiftWhenDoubleTapIsOff) {
  struct Case {
    const char* what;
    bool doubleTapLeftOn;
  } cases[] = {{"double tap switched off", false}, {"double tap left on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    global()->setPlayDoubleTap(true);
    global()->setSortByMode(0);
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    CardComponent* lifted = liftACard();
    ASSERT_NE(lifted, nullptr);
    ASSERT_EQ(table->getPlayerNode()->getSelectedCardComponent(), lifted);
    const std::vector<int> before = table->getPlayerNode()->getVecCards();
    ASSERT_EQ(shownOrder(), before);

    SettingsLayer* screen = openSettings();
    ASSERT_NE(screen, nullptr);
    box(screen, "SwitchSortBy")->setSelected(true);
    box(screen, "SwitchPlayDoubleTap")->setSelected(c.doubleTapLeftOn);
    screen->onClick(BaseLayer::getChildByNameRecursively<eng::Node>("btnDone", screen));
    host.runFor(0.5);

    EXPECT_TRUE(childrenOf<SettingsLayer>(table).empty());
    const std::vector<int> after = table->getPlayerNode()->getVecCards();
    EXPECT_NE(cards(after), cards(before)) << "sorted by suit now";
    EXPECT_EQ(cards(shownOrder()), cards(after)) << "the widgets lie in the new order";
    EXPECT_EQ(table->getPlayerNode()->getSelectedCardComponent(),
              c.doubleTapLeftOn ? lifted : nullptr);
    freshScene();
  }
}

}  // namespace
