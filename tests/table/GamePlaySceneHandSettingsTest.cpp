// The player's hand on a running table when a display setting changes: the sort buttons and
// the in-game menu's double-tap switch.
#include <algorithm>

#include "GamePlaySceneFixture.h"
#include "engine/services/AudioEngine.h"
#include "rules/HandCalculator.h"
#include "table/MenuPopupLayer.h"

namespace {

class GamePlaySceneHandSettingsTest : public GamePlaySceneSettingsTest {
 protected:
  // A dealt offline hand in play, the player's hand arranged.
  PlayerNode* dealtHand() {
    if (!startMatch(GModeClassic, true) || !dealt()) return nullptr;
    PlayerNode* hand = table->getPlayerNode();
    EXPECT_TRUE(hand->isInPlay());
    return hand;
  }
  // The order the settings give the hand now.
  static std::vector<int> arrangedBySettings(const PlayerNode* hand) {
    auto calc = HandCalculator::createWithHand(hand->getVecCards());
    return calc->getArrangedHandWithSetting();
  }
  static bool atHome(const CardComponent* card) {
    return card->getPosition().distance(card->getHomePosition()) < 0.01f;
  }
  static int cardsAwayFromHome(PlayerNode* hand) {
    int away = 0;
    for (CardComponent* card : hand->getCardComponents()) away += atHome(card) ? 0 : 1;
    return away;
  }
  static int arrangeSounds() {
    const std::vector<std::string> effects = eng::AudioEngine::getInstance()->getPlayedEffects();
    return static_cast<int>(std::count(effects.begin(), effects.end(), "res/Sounds/cardsArrange.wav"));
  }
};

// A sort button stores the sort and slides the hand into it at once: animated, and forced (so
// without the arranging sound that a player's own re-arrangement makes).
TEST_F(GamePlaySceneHandSettingsTest, SortButtonsSlideTheHandIntoTheNewOrder) {
  global()->setMeldsMode(1);  // the whole hand sorted, so the two sorts differ
  global()->setSortByMode(0);
  PlayerNode* hand = dealtHand();
  ASSERT_NE(hand, nullptr);
  global()->setSoundOn(true);
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  struct Case {
    const char* button;
    int sortMode;
  };
  for (const Case& c : {Case{"btnSortBySuite", 1}, Case{"btnSortByRange", 0}}) {
    SCOPED_TRACE(c.button);
    const std::vector<int> before = hand->getVecCards();
    const int soundsBefore = arrangeSounds();
    ASSERT_TRUE(ui.tap(c.button)) << ui.lastError();
    EXPECT_EQ(c.sortMode, store()->getInt(AppGlobal::kKeySortByMode));
    EXPECT_NE(cards(before), cards(hand->getVecCards())) << "the other sort reorders the hand";
    EXPECT_EQ(cards(arrangedBySettings(hand)), cards(hand->getVecCards()));
    EXPECT_EQ(cards(hand->getVecCards()), cards([&] {
                std::vector<int> shown;
                for (CardComponent* card : hand->getCardComponents()) shown.push_back(card->getCardNumber());
                return shown;
              }()));
    EXPECT_GT(cardsAwayFromHome(hand), 0) << "the cards are still sliding one frame on";
    host.runFor(1.0);
    EXPECT_EQ(0, cardsAwayFromHome(hand)) << "every card ends on its new slot";
    EXPECT_EQ(soundsBefore, arrangeSounds()) << "a forced arrangement makes no sound";
  }
}

// The menu's switch reaches the real table: turning double tap off drops the card a first tap
// lifted and re-lays the hand by the current settings; turning it on re-lays it too.
TEST_F(GamePlaySceneHandSettingsTest, DoubleTapSwitchDropsTheLiftAndRelaysTheHand) {
  global()->setPlayDoubleTap(true);
  global()->setMeldsMode(1);
  global()->setSortByMode(0);
  PlayerNode* hand = dealtHand();
  ASSERT_NE(hand, nullptr);
  CardComponent* lifted = hand->getCardComponents().at(3);
  ASSERT_TRUE(hand->selectNewCardComponent(lifted));
  ASSERT_FALSE(atHome(lifted));

  struct Case {
    const char* what;
    bool startsOn;
    int newSort;  // changed without telling the hand; the switch must re-lay it
  };
  for (const Case& c : {Case{"turned off", true, 1}, Case{"turned on", false, 0}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.startsOn, global()->getPlayDoubleTap(true));
    global()->setSortByMode(c.newSort);
    const std::vector<int> before = hand->getVecCards();
    ASSERT_TRUE(ui.tap("btnMenu")) << ui.lastError();
    host.runFor(0.5);  // the menu pops in
    ASSERT_NE(table->menuPopupLayer, nullptr);
    ASSERT_TRUE(ui.tap("MenuPopupLayer.SwitchPlayDoubleTap")) << ui.lastError();
    EXPECT_EQ(!c.startsOn, global()->getPlayDoubleTap(true));
    EXPECT_EQ(nullptr, hand->getSelectedCardComponent());
    EXPECT_NE(cards(before), cards(hand->getVecCards()));
    EXPECT_EQ(cards(arrangedBySettings(hand)), cards(hand->getVecCards()));
    EXPECT_EQ(0, cardsAwayFromHome(hand)) << "laid out at once, the lifted card back in its slot";
    table->menuPopupLayer->onClickClose(nullptr);
    host.runFor(0.3);
    EXPECT_EQ(nullptr, table->menuPopupLayer);
  }
}

}  // namespace
