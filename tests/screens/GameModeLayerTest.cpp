// The variant and wager popup: layout contract, loading a variant, the wager buttons and their
// steps, storing with its clamps, the level and points boxes, and every play button.
#include <limits>

#include "MainMenuTestFixture.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "screens/InstructionLayer.h"

// Starts each test with a popup that has no variant loaded yet; load gives it one. Tests then type
// into the field or press buttons, and read the outcome from the widgets, the popup's getters or
// the stored defaults.
class GameModeLayerTest : public MenuFixture {
 protected:
  GameModeLayerTest() {
    // Enough coins that a test meets the limits of the range first, unless it lowers the coins
    // itself.
    setCoins(100000);
    popup = GameModeLayer::newInstance();
    scene->addChild(popup, 370);
    host.runFor(0.1);
  }
  // The stored values must be written before the refresh, since the popup shows those and not the
  // 500 and 100 in the detail passed to it: with 2500 stored for Straight the field reads 2500.
  void load(GMode mode, int storedWager, int storedPoints) {
    defaults(mode).gameBet = storedWager;
    defaults(mode).gamePoints = storedPoints;
    popup->refreshUIWithGameDetail({mode, 500, 100, 0, false, false});
    host.runFor(0.05);  // the radio boxes select 0.01 s later
  }
  std::string field() const { return ui.text("TextFieldBet"); }
  void type(const std::string& text) {
    // Sets the text directly, so nothing is checked or clamped until a button or saveSetting reads
    // the field.
    BaseLayer::getChildByNameRecursively<eng::ui::TextField>("TextFieldBet", popup)->setString(text);
  }
  void press(const std::string& name) {
    auto* widget = BaseLayer::getChildByNameRecursively<eng::ui::Widget>(name, popup);
    ASSERT_NE(widget, nullptr) << name;
    // Calls the handler without a touch, so a press works even where another popup lies on top.
    // The run afterwards outlasts the 0.01 s the radio boxes need to select.
    popup->onClick(widget);
    host.runFor(0.05);
  }
  // Returns the index of the selected box, or -1 when none is selected, and fails the test if two
  // are.
  int selectedIn(const std::string& group) const {
    int selected = -1;
    for (int i = 0; i < 3; ++i) {
      auto* box = BaseLayer::getChildByNameRecursively<eng::ui::CheckBox>(group + std::to_string(i), popup);
      if (box && box->isSelected()) {
        EXPECT_EQ(selected, -1) << group << ": two boxes selected";
        selected = i;
      }
    }
    return selected;
  }

  GameModeLayer* popup = nullptr;
};

TEST_F(GameModeLayerTest, LayoutHoldsEveryNodeThePopupBinds) {
  std::vector<std::pair<std::string, std::string>> nodes = {
      {"TextFieldBet", "TextField"}, {"TextBetRange", "Text"},  {"ImageTitleText", "ImageView"},
      {"btnMinus", "Button"},        {"btnPlus", "Button"},      {"btnPlayCPU", "Button"},
      {"btnPlayOnline", "Button"},   {"btnCreate", "Button"},    {"btnHelp", "Button"},
      {"btnClose", "Button"}};
  for (int i = 0; i < 3; ++i) {
    nodes.push_back({"SwitchDifficulty" + std::to_string(i), "CheckBox"});
    nodes.push_back({"SwitchGamePoints" + std::to_string(i), "CheckBox"});
  }
  for (int i = 1; i <= 4; ++i) nodes.push_back({"btnMode" + std::to_string(i), "Button"});
  EXPECT_EQ("", eng::test::checkLayoutHas("GameModeLayer.csb", nodes));
  // The tags the boxes stand for.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(BaseLayer::getChildByNameRecursively<eng::ui::CheckBox>("SwitchDifficulty" + std::to_string(i), popup)->getTag(), i);
    EXPECT_EQ(BaseLayer::getChildByNameRecursively<eng::ui::CheckBox>("SwitchGamePoints" + std::to_string(i), popup)->getTag(), i);
  }
}

TEST_F(GameModeLayerTest, BuiltWithoutAVariantItShowsTheStoredLevel) {
  EXPECT_EQ(popup->getGameDetailOnline().gameMode, GModeClassic);
  EXPECT_EQ(popup->getGameDetailOnline().gameBet, 500);
  // Both limits stay 0 until a variant is loaded, as does the choice of points, while the level is
  // shown at once because it belongs to no variant.
  EXPECT_EQ(popup->getMinBet(), 0);
  EXPECT_EQ(popup->getMaxBet(), 0);
  EXPECT_EQ(popup->getSelectedPoints(), 0);
  EXPECT_EQ(selectedIn("SwitchDifficulty"), AppGlobal::getInstance()->getDifficulty(true));
}

TEST_F(GameModeLayerTest, LoadingStraightShowsItsRangeWagerAndPoints) {
  load(GModeStraight, 2500, 50);
  EXPECT_EQ(ui.text("TextBetRange"), "Bet Range: 2,000 - 40,000");
  EXPECT_EQ(field(), "2500");
  EXPECT_EQ(selectedIn("SwitchGamePoints"), 1);
  EXPECT_EQ(BaseLayer::getChildByNameRecursively<eng::ui::ImageView>("ImageTitleText", popup)->getFileName(),
            "UI/MainMenu/straightModeTitle.png");
  // The step for a minimum of 2,000 is 200, so 2500 goes up to 2700, which the coins just cover.
  // Going down, 2100 - 200 = 1900 is raised to the minimum of 2000, and a further press changes
  // nothing.
  setCoins(2700);
  press("btnPlus");
  EXPECT_EQ(field(), "2700");
  type("2100");
  press("btnMinus");
  EXPECT_EQ(field(), "2000");
  press("btnMinus");
  EXPECT_EQ(field(), "2000");
  // Points other than 10 or 50 select the third box.
  load(GModeStraight, 2500, 75);
  EXPECT_EQ(selectedIn("SwitchGamePoints"), 2);
  load(GModeStraight, 2500, 10);
  EXPECT_EQ(selectedIn("SwitchGamePoints"), 0);
}

TEST_F(GameModeLayerTest, WagerStepsFollowTheVariantsMinimum) {
  // The step is a tenth of the minimum, rounded down, and at least 100: 1010 gives 101, while 500
  // gives 100 and not 50.
  struct Case {
    int minimum;
    int step;
  } steps[] = {{500, 100}, {1000, 100}, {1001, 100}, {1010, 101}, {2000, 200}, {5000, 500}};
  for (const auto& c : steps) EXPECT_EQ(GameModeLayer::wagerStep(c.minimum), c.step) << c.minimum;

  struct Variant {
    GMode mode;
    int from;
    const char* up;
    const char* range;
  } variants[] = {{GModeClassic, 500, "600", "Bet Range: 500 - 10,000"},
                  {GModeOklahoma, 1000, "1100", "Bet Range: 1,000 - 25,000"},
                  {GModeHollywood, 5000, "5500", "Bet Range: 5,000 - 250,000"}};
  for (const Variant& v : variants) {
    load(v.mode, v.from, 100);
    EXPECT_EQ(ui.text("TextBetRange"), v.range);
    press("btnPlus");
    EXPECT_EQ(field(), v.up) << v.mode;
  }
  // Plus stops at the range's top.
  load(GModeClassic, 9950, 100);
  press("btnPlus");
  EXPECT_EQ(field(), "10000");
}

TEST_F(GameModeLayerTest, TypedWagersAreParsedWithSaturation) {
  // Leading spaces and one sign are accepted, and reading stops at the first character that is not
  // a digit. Text without a leading number gives 0, and values beyond 32 bits stop at the nearest
  // limit instead of wrapping round.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"12abc", 12},
               {"  42", 42},
               {"-5", -5},
               {"+7", 7},
               {"2147483647", std::numeric_limits<int32_t>::max()},
               {"2147483648", std::numeric_limits<int32_t>::max()},
               {"99999999999999999999", std::numeric_limits<int32_t>::max()},
               {"-2147483648", std::numeric_limits<int32_t>::min()},
               {"-99999999999999999999", std::numeric_limits<int32_t>::min()}};
  for (const Case& c : cases) EXPECT_EQ(GameModeLayer::parseDecimal(c.text), c.value) << c.text;
}

TEST_F(GameModeLayerTest, StoringClampsToTheRangeThenTheCoinsThenOneCoin) {
  // The order of the clamps decides the result. 800 lies within the range, then drops to the 300
  // coins the player has; were the minimum applied last, it would come out as 500, more than the
  // player owns. With no coins the wager would be 0, so the last step lifts it to 1.
  struct Case {
    const char* typed;
    int coins;
    int stored;
  } cases[] = {{"999999", 3000, 3000},   // range cap 10,000 first, then the coins
               {"99999999999", 20000, 10000},
               {"abc", 3000, 500},
               {"499", 3000, 500},
               {"500", 3000, 500},
               {"10001", 50000, 10000},
               {"10000", 50000, 10000},
               {"800", 300, 300},        // fewer coins than the minimum: all of them
               {"800", 0, 1}};           // never a wager of nothing
  for (const Case& c : cases) {
    // Each case sets coins, stored wager and field anew, because the popup and the stored defaults
    // carry over from the case before.
    setCoins(c.coins);
    load(GModeClassic, 1000, 50);
    type(c.typed);
    popup->saveSetting();
    EXPECT_EQ(popup->getSelectedBet(), c.stored) << c.typed << " with " << c.coins;
    EXPECT_EQ(defaults(GModeClassic).gameBet, c.stored) << c.typed;
    EXPECT_EQ(defaults(GModeClassic).gamePoints, 50);
    // The second look, after the restart, shows that the wager was saved and not just changed in
    // memory.
    restart();
    EXPECT_EQ(defaults(GModeClassic).gameBet, c.stored) << c.typed << " after a restart";
  }
}

TEST_F(GameModeLayerTest, MinusIgnoresTheCoinsAndStoringLowersToThem) {
  setCoins(300);
  load(GModeClassic, 600, 100);
  // Minus looks only at the range: 600 - 100 = 500 stays, although the player has 300 coins. Plus
  // is capped by the coins, so pressing it lowers the field to 300.
  press("btnMinus");
  EXPECT_EQ(field(), "500");
  press("btnPlus");
  EXPECT_EQ(field(), "300");
  // Closing removes the popup from the scene; the reference keeps it alive so that its parent can
  // still be read.
  eng::Ptr<GameModeLayer> held(popup);
  press("btnClose");
  EXPECT_EQ(defaults(GModeClassic).gameBet, 300);
  EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(GameModeLayerTest, LevelAndPointsBoxes) {
  // The result is dropped on purpose: records from building the popup must not mix with the one
  // line expected from the tap below.
  analytics();
  press("SwitchDifficulty1");
  // The level takes effect on the press itself, without saveSetting.
  EXPECT_EQ(AppGlobal::getInstance()->getDifficulty(false), 1);
  EXPECT_EQ(analytics(), std::vector<std::string>{"Tap Difficulty: 1"});
  EXPECT_EQ(selectedIn("SwitchDifficulty"), 1);
  load(GModeClassic, 500, 100);
  for (int tag : {0, 1, 2}) {
    press("SwitchGamePoints" + std::to_string(tag));
    EXPECT_EQ(popup->getSelectedPoints(), tag == 0 ? 10 : tag == 1 ? 50 : 100);
    EXPECT_EQ(selectedIn("SwitchGamePoints"), tag);
  }
  // A points choice stays in the popup until saveSetting writes it to the variant's defaults.
  press("SwitchGamePoints0");
  popup->saveSetting();
  EXPECT_EQ(defaults(GModeClassic).gamePoints, 10);
}

TEST_F(GameModeLayerTest, PlayComputerStartsTheMatchWithTheStoredWager) {
  setCoins(300);
  load(GModeClassic, 1000, 50);
  // The wager is stored before the match starts. That lowers it from 1000 to the 300 coins at
  // hand, so the start can be paid and is not refused.
  press("btnPlayCPU");
  EXPECT_EQ(defaults(GModeClassic).gameBet, 300);
  EXPECT_EQ(field(), "300");
  EXPECT_EQ(loadingBoxes(), 1);
  host.runFor(0.8);
  EXPECT_NE(table(), nullptr);
}

TEST_F(GameModeLayerTest, PlayComputerWithoutCoinsShowsTheCoinBox) {
  setCoins(0);
  load(GModeClassic, 1000, 50);
  press("btnPlayCPU");
  // The stored wager is 1 and not 0, and a player with no coins cannot pay it. That is what leads
  // to the coin box instead of a free match.
  EXPECT_EQ(defaults(GModeClassic).gameBet, 1);
  EXPECT_EQ(loadingBoxes(), 0);
  EXPECT_TRUE(noCoinsBoxShown());
}

TEST_F(GameModeLayerTest, OnlineButtonsSendACustomQuickJoinOnTopOfThePopup) {
  // Both buttons lead to the same request, so one body checks them in turn.
  for (const char* button : {"btnPlayOnline", "btnCreate"}) {
    SCOPED_TRACE(button);
    load(GModeOklahoma, 1500, 50);
    press(button);
    press(button);  // one matchmaking popup at a time
    const std::vector<JoinTableLayer*> opened = childrenOf<JoinTableLayer>(popup);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->getLocalZOrder(), 370);
    // The second press must neither open another popup nor send the request again through the
    // first.
    EXPECT_EQ(opened[0]->getQuickJoinCount(), 1);
    const GameDetailOnline& sent = opened[0]->getGameDetail();
    EXPECT_EQ(sent.gameMode, GModeOklahoma);
    EXPECT_EQ(sent.gameBet, 1500);
    EXPECT_EQ(sent.gamePoints, 50);
    // The flag has to be set both in the detail sent and in the popup's own copy.
    EXPECT_TRUE(sent.isGameCustom);
    EXPECT_TRUE(popup->getGameDetailOnline().isGameCustom);
    // Removed so that the next button starts without a matchmaking popup and the count of one
    // holds again.
    opened[0]->removeFromParent();
  }
}

TEST_F(GameModeLayerTest, VariantButtonsStartAtOnceWithTheStoredSettingsAndThePopupStays) {
  const struct {
    const char* button;
    GMode mode;
  } buttons[] = {{"btnMode1", GModeClassic}, {"btnMode2", GModeStraight},
                 {"btnMode3", GModeOklahoma}, {"btnMode4", GModeHollywood}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    // The round before ended with a table on the running scene, so each button gets a fresh state,
    // scene and popup.
    restart();
    setCoins(100000);
    engine()->runWithScene(scene = eng::Scene::create());
    host.step();
    popup = GameModeLayer::newInstance();
    scene->addChild(popup, 370);
    // A copy taken before the press, to show that these buttons start with the stored wager and
    // write nothing back.
    const GameDetailOnline before = defaults(b.mode);
    press(b.button);
    // The second press comes while the first start is still pending and must not add another
    // loading box.
    press(b.button);
    EXPECT_EQ(loadingBoxes(), 1);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(defaults(b.mode).gameBet, before.gameBet);
    host.runFor(0.8);
    EXPECT_NE(table(), nullptr);
  }
}

TEST_F(GameModeLayerTest, WithoutAVariantNothingStoresAZeroWagerOrTarget) {
  const GameDetailOnline classic = defaults(GModeClassic);
  // Needed because btnClose below takes the popup off the scene while the test still holds its
  // pointer.
  eng::Ptr<GameModeLayer> held(popup);
  press("btnMinus");
  // Minus works on the stored Classic wager even though no variant was loaded, and stops at that
  // variant's minimum of 500: 1000 would become 900.
  EXPECT_EQ(field(), std::to_string(classic.gameBet - 100 < 500 ? 500 : classic.gameBet - 100));
  press("btnClose");
  EXPECT_EQ(defaults(GModeClassic).gameBet, classic.gameBet > 500 ? classic.gameBet - 100 : 500);
  // The popup's own points are still 0 here, so storing has to keep the target already saved.
  EXPECT_EQ(defaults(GModeClassic).gamePoints, classic.gamePoints);
  EXPECT_GT(defaults(GModeClassic).gamePoints, 0);
}

TEST_F(GameModeLayerTest, HelpOpensTheRulesOnThePopup) {
  press("btnHelp");
  const std::vector<InstructionLayer*> rules = childrenOf<InstructionLayer>(popup);
  ASSERT_EQ(rules.size(), 1u);
  // The order counts among the popup's own children, so 300 does not compete with the 370 the
  // popup has on the scene.
  EXPECT_EQ(rules[0]->getLocalZOrder(), 300);
}
