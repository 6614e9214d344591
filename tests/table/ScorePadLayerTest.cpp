/*
 * Drives the score sheet through its public calls and its buttons, and reads back what a player
 * would see: texts, rows, panel sizes and the calls sent to the Java side. A test puts hand scores
 * into the global round statistics, opens a sheet through the fixture, which fills it from the
 * shared game detail, and then looks up widgets by name. The statistics go in before the sheet
 * opens, because filling happens on opening. Tests that depend on a running table open one first,
 * and recorded calls are cleared just before the action under test so that older calls don't
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "TablePanelsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "table/ScorePadLayer.h"

namespace {

using eng::ui::Panel;
using eng::ui::ScrollView;
using eng::ui::Text;

// Turns two lists of won-hand points into one statistics record. The lists may differ in length,
// and each side's count is its own list's size: {30, 50, 24} against {35, 25} gives counts 3 and
// 2, so the third row has no opponent score.
RoundStatistics handsOf(const std::vector<int32_t>& player, const std::vector<int32_t>& opponent) {
  RoundStatistics stats;
  for (size_t i = 0; i < player.size(); ++i) stats.scores[kSidePlayer][i] = player[i];
  for (size_t i = 0; i < opponent.size(); ++i) stats.scores[kSideOpponent][i] = opponent[i];
  stats.counts[kSidePlayer] = static_cast<int32_t>(player.size());
  stats.counts[kSideOpponent] = static_cast<int32_t>(opponent.size());
  return stats;
}

// Holds the game detail a sheet is filled from and the helpers that open a sheet and read it.
// Lookups by name start at a given node, so they read the sheet passed in even when a table is
// open as well.
class ScorePadLayerTest : public TablePanelsFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so a mode written into the detail by one test
  // doesn't reach the next. Within a test the change stays, which the title test uses to step
  // through the modes.
  ScorePadLayerTest() { detail = GameDetail::create(GModeClassic); }

  // A sheet on `parent` (the scene when null) filled for the detail.
  ScorePadLayer* openPad(eng::Node* parent = nullptr) {
    ScorePadLayer* pad = ScorePadLayer::newInstance();
    EXPECT_NE(pad, nullptr);
    // ASSERT_ macros need a function returning void, so this helper records the failure with
    // EXPECT_NE and leaves by hand.
    if (!pad) return nullptr;
    (parent ? parent : scene)->addChild(pad, ScorePadLayer::kDepth);
    // The sheet gets a raw pointer; the fixture's shared pointer keeps the detail alive while the
    // test uses the sheet.
    pad->loadControl(detail.get());
    host.step();
    return pad;
  }
  // A text that isn't found comes back as "<missing>", so a renamed widget shows up as a readable
  // mismatch in the calling assertion instead of a null access.
  std::string textOf(eng::Node* root, const char* name) {
    Text* text = AppGlobal::getChildByNameRecursively<Text>(name, root);
    return text ? text->getString() : "<missing>";
  }
  // The copied rows of the sheet, in child order.
  std::vector<Panel*> rowsOf(ScorePadLayer* pad) {
    std::vector<Panel*> rows;
    auto* view = AppGlobal::getChildByNameRecursively<ScrollView>("MainScrollView", pad);
    for (eng::Node* child : view->getChildren()) {
      // Rows are told apart from the template and the totals panel, which lie in the same scroll
      // view, by their tag alone. A copy without the tag would drop out of the row checks.
      if (child->getTag() == ScorePadLayer::kRowTag) rows.push_back(dynamic_cast<Panel*>(child));
    }
    return rows;
  }
  // The two texts of a row, "" for a hidden one.
  static std::string rowText(Panel* row) {
    // An absent text reads the same as a hidden one, so a row "24|" says that no opponent score
    // shows, not why. The layout test covers the presence of both texts.
    auto cell = [row](const char* name) {
      auto* text = dynamic_cast<Text*>(row->getChildByName(name));
      return text && text->isVisible() ? text->getString() : std::string();
    };
    return cell("TextPlayerScore") + "|" + cell("TextPhoneScore");
  }
  std::vector<std::string> rowTexts(ScorePadLayer* pad) {
    std::vector<std::string> out;
    for (Panel* row : rowsOf(pad)) {
      // Rows can be copied while the template is already hidden, as when a second Hollywood sheet
      // is opened, so the copies' own visibility is checked here for each test that reads rows.
      EXPECT_TRUE(row->isVisible()) << "every copied row shows";
      out.push_back(rowText(row));
    }
    return out;
  }
  // False means either hidden or not found; only a true result proves that the node exists.
  bool shown(eng::Node* root, const char* name) {
    eng::Node* node = AppGlobal::getChildByNameRecursively<eng::Node>(name, root);
    return node && node->isVisible();
  }

  std::shared_ptr<GameDetail> detail;
};

TEST_F(ScorePadLayerTest, LayoutHoldsEveryNodeTheSheetBinds) {
  ASSERT_NE(ScorePadLayer::newInstance(), nullptr);  // registers the reader
  std::vector<std::pair<std::string, std::string>> nodes = {
      {"TextTitle", "Text"},
      {"TextTotalPlayerScore", "Text"},
      {"TextPlayerGameBonusScore", "Text"},
      {"TextPlayerBoxBonusScore", "Text"},
      {"TextPlayerFinalScore", "Text"},
      {"TextTotalPhoneScore", "Text"},
      {"TextPhoneGameBonusScore", "Text"},
      {"TextPhoneBoxBonusScore", "Text"},
      {"TextPhoneFinalScore", "Text"},
      {"MainScrollView", "ScrollView"},
      {"MainScrollView.PanelCell", "Panel"},
      {"MainScrollView.PanelBottom", "Panel"},
      {"MainScrollViewHollywood", "ScrollView"},
      {"PanelNewGame", "Panel"},
      {"btnBack", "Button"},
      {"btnClose", "Button"},
      {"btnMainMenu", "Button"},
      {"btnNewGame", "Button"},
      {"btnPlayAgain", "Button"},
      {"btnShare", "Button"},
      {"TextPlayerWinHollywood", "Text"},
      {"TextPhoneWinHollywood", "Text"},
  };
  // Game numbers in widget names run from 1 to 3, while the statistics arrays run from 0 to 2, so
  // btnDetailGame2 belongs to games[1].
  for (int g = 1; g <= 3; ++g) {
    nodes.push_back({"MainScrollViewHollywood.btnDetailGame" + std::to_string(g), "Button"});
    nodes.push_back({"TextPlayerScoreGame" + std::to_string(g), "Text"});
    nodes.push_back({"TextPhoneScoreGame" + std::to_string(g), "Text"});
  }
  // The check answers with an empty string when the listed names and types are all there;
  // otherwise its answer appears in the failure message.
  EXPECT_EQ("", eng::test::checkLayoutHas(ScorePadLayer::kLayoutFile, nodes));

  // The row texts are found by plain name in each copy: direct children of the template.
  ScorePadLayer* pad = ScorePadLayer::newInstance();
  auto* cell = AppGlobal::getChildByNameRecursively<Panel>("PanelCell", pad);
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(dynamic_cast<Text*>(cell->getChildByName("TextPlayerScore")), nullptr);
  EXPECT_NE(dynamic_cast<Text*>(cell->getChildByName("TextPhoneScore")), nullptr);
}

// Player hands 30 + 50 + 24 give 104, past the target of 100, so the player wins and gets a game
// bonus of 100. The box bonus is 25 for each won hand, 75 against 50. The finals are 104 + 100 +
// 75 = 279 and 60 + 0 + 50 = 110.
TEST_F(ScorePadLayerTest, DecidedClassicMatchShowsBonusesFinalsAndOneRowPerHand) {
  global()->roundStatistics = handsOf({30, 50, 24}, {35, 25});
  eng::jni::clearRecordedCalls();
  ScorePadLayer* pad = openPad();
  EXPECT_EQ(analytics(), std::vector<std::string>{"Show Score Pad Screen/Screen Tracked"});
  EXPECT_EQ(pad->getWinner(), 1);
  EXPECT_EQ(textOf(pad, "TextTitle"), "SCORE PAD - Classic ");
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"TextTotalPlayerScore", "104"},    {"TextTotalPhoneScore", "60"},
      {"TextPlayerGameBonusScore", "100"}, {"TextPhoneGameBonusScore", "0"},
      {"TextPlayerBoxBonusScore", "75"},  {"TextPhoneBoxBonusScore", "50"},
      {"TextPlayerFinalScore", "279"},    {"TextPhoneFinalScore", "110"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(textOf(pad, name), value) << name;

  EXPECT_EQ(rowTexts(pad), (std::vector<std::string>{"30|35", "50|25", "24|"}));
  auto* cell = AppGlobal::getChildByNameRecursively<Panel>("PanelCell", pad);
  EXPECT_FALSE(cell->isVisible()) << "the template hides behind its copies";
  const float h = cell->getContentSize().height;
  const std::vector<Panel*> rows = rowsOf(pad);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Positions grow upwards, so each later row lies one template height lower; row 0 takes the
    // template's own place.
    EXPECT_FLOAT_EQ(rows[i]->getPositionY(), cell->getPositionY() - static_cast<float>(i) * h);
    EXPECT_FLOAT_EQ(rows[i]->getPositionX(), cell->getPositionX());
  }
  // Two rows more than the one the sheet has room for: the totals move down by two rows.
  auto* bottom = AppGlobal::getChildByNameRecursively<Panel>("PanelBottom", pad);
  auto* layout = eng::ui::LayoutComponent::of(bottom);
  ASSERT_NE(layout, nullptr);
  EXPECT_FLOAT_EQ(layout->getTopMargin(), 66.0f + 2 * h);
  auto* view = AppGlobal::getChildByNameRecursively<ScrollView>("MainScrollView", pad);
  // The inner container must grow by the same two rows, or the totals pushed down above could not
  // be scrolled into view. Half a unit is allowed for rounding.
  EXPECT_GE(view->getInnerContainerSize().height, view->getContentSize().height + 2 * h - 0.5f);
}

TEST_F(ScorePadLayerTest, BeforeTheMatchIsDecidedNoBonusAndNoWonHandNoRow) {
  struct Case {
    std::string what;
    RoundStatistics stats;
    std::vector<std::string> rows;
    const char* playerFinal;
    const char* phoneFinal;
  };
  // With 99 points nobody has reached 100, so the box bonus is held back along with the game bonus
  // and the finals equal the plain sums, 99 and 12 + 30 = 42. The longer side sets the number of
  // rows, hence "|30" for the second.
  const std::vector<Case> cases = {
      {"no hand won yet", handsOf({}, {}), {}, "0", "0"},
      {"one short of the target", handsOf({99}, {12, 30}), {"99|12", "|30"}, "99", "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    global()->roundStatistics = c.stats;
    ScorePadLayer* pad = openPad();
    EXPECT_EQ(pad->getWinner(), 0);
    for (const char* name : {"TextPlayerGameBonusScore", "TextPhoneGameBonusScore",
                             "TextPlayerBoxBonusScore", "TextPhoneBoxBonusScore"}) {
      EXPECT_EQ(textOf(pad, name), "0") << name;
    }
    EXPECT_EQ(textOf(pad, "TextPlayerFinalScore"), c.playerFinal);
    EXPECT_EQ(textOf(pad, "TextPhoneFinalScore"), c.phoneFinal);
    EXPECT_EQ(rowTexts(pad), c.rows);
    EXPECT_EQ(shown(pad, "PanelCell"), c.rows.empty()) << "the template stays without rows";
    // The sheet is taken off before the next case so that two sheets don't stand in the scene
    // together.
    pad->removeFromParent();
  }
}

TEST_F(ScorePadLayerTest, TitleCarriesTheVariantName) {
  struct Case {
    GMode mode;
    const char* title;
  };
  // The Classic title ends in a space, and the one-player mode carries the Hollywood name; both
  // are part of the expected text.
  for (const Case& c : {Case{GModeClassic, "SCORE PAD - Classic "},
                        Case{GModeStraight, "SCORE PAD - Straight"},
                        Case{GModeOklahoma, "SCORE PAD - Oklahoma"},
                        Case{GModeHollywood, "SCORE PAD - Hollywood"},
                        Case{GModeOnePlayer, "SCORE PAD - Hollywood"}}) {
    SCOPED_TRACE(c.mode);
    detail->gameMode = c.mode;
    ScorePadLayer* pad = openPad();
    EXPECT_EQ(textOf(pad, "TextTitle"), c.title);
    pad->setTextTitle("YOU WON");
    // "SCORE PAD - " is 12 characters long, so title + 12 points at the variant name, which must
    // survive when the words before the dash are replaced.
    EXPECT_EQ(textOf(pad, "TextTitle"), std::string("YOU WON - ") + (c.title + 12));
    pad->removeFromParent();
  }
}

TEST_F(ScorePadLayerTest, NewGamePanelTakesRoomFromTheScrollViews) {
  ScorePadLayer* pad = openPad();
  auto* view = AppGlobal::getChildByNameRecursively<ScrollView>("MainScrollView", pad);
  auto* hollywood = AppGlobal::getChildByNameRecursively<ScrollView>("MainScrollViewHollywood", pad);
  const float parentHeight = view->getParent()->getContentSize().height;
  const float width = view->getContentSize().width;

  pad->setVisiblePanelNewGame(false);
  EXPECT_FALSE(shown(pad, "PanelNewGame"));
  // The lists get 84% of their parent's height with the panel hidden and 68% with it shown, so the
  // panel costs 16%. Both lists are checked because either may be the one on view, depending on
  // the mode.
  EXPECT_FLOAT_EQ(view->getContentSize().height, parentHeight * 0.84f);
  EXPECT_FLOAT_EQ(view->getContentSize().width, width);
  EXPECT_FLOAT_EQ(hollywood->getContentSize().height, parentHeight * 0.84f);

  pad->setTextTitle("YOU LOSE");  // shows the panel
  EXPECT_TRUE(shown(pad, "PanelNewGame"));
  pad->setVisiblePanelNewGame(true);
  EXPECT_FLOAT_EQ(view->getContentSize().height, parentHeight * 0.68f);
  EXPECT_FLOAT_EQ(hollywood->getContentSize().height, parentHeight * 0.68f);
}

// Hiding or showing the new-game panel gives the list a new height; its first row stays right
// under the header and the totals stay right under the last row, with room for the rows or
// with more rows than fit.
TEST_F(ScorePadLayerTest, TheFirstRowStaysAtTheTopOfAResizedList) {
  for (const std::vector<int32_t>& won : std::vector<std::vector<int32_t>>{
           {}, {10}, {10, 12}, {10, 12, 14}, {10, 12, 14, 16}}) {
    SCOPED_TRACE("won hands: " + std::to_string(won.size()));
    global()->roundStatistics = handsOf(won, {});
    ScorePadLayer* pad = openPad();
    auto* view = AppGlobal::getChildByNameRecursively<ScrollView>("MainScrollView", pad);
    auto* cell = AppGlobal::getChildByNameRecursively<Panel>("PanelCell", pad);
    auto* bottom = AppGlobal::getChildByNameRecursively<Panel>("PanelBottom", pad);
    const std::vector<Panel*> rows = rowsOf(pad);
    // Without won hands there are no copies, and the template itself stands in as the first row.
    eng::Node* first = rows.empty() ? cell : rows.front();
    // Tops are compared in world coordinates because the list and its rows have different parents,
    // so their local positions can't be compared.
    auto top = [](eng::Node* node) { return eng::test::Ui::worldRect(node).getMaxY(); };
    // The gap between first row and totals is measured before any resize; both panel states must
    // then keep it.
    const float totalsBelow = top(first) - top(bottom);
    for (bool panel : {false, true}) {
      SCOPED_TRACE(panel ? "the panel shown again" : "the panel hidden");
      pad->setVisiblePanelNewGame(panel);
      host.step();
      EXPECT_NEAR(top(view), top(first), 0.5f);
      EXPECT_NEAR(totalsBelow, top(first) - top(bottom), 0.5f);
    }
    pad->removeFromParent();
  }
}

TEST_F(ScorePadLayerTest, HollywoodOpensOnTheSummaryAndShowsEachGameSheet) {
  // Game totals are written by hand and shown as given on the summary, while a game's sheet works
  // its figures out from the hands. For game 2 the two agree: 35 + 60 + 100 + 2 * 25 = 245.
  detail->gameMode = GModeHollywood;
  HollywoodRoundStatistics& hollywood = global()->hollywoodRoundStatistics;
  hollywood.games[0] = handsOf({40, 30, 35}, {20});
  hollywood.games[1] = handsOf({30}, {35, 60});
  hollywood.games[2] = handsOf({}, {50});
  const int32_t playerTotals[3] = {280, 55, 0};
  const int32_t opponentTotals[3] = {45, 245, 150};
  for (int g = 0; g < 3; ++g) {
    hollywood.playerTotals[g] = playerTotals[g];
    hollywood.opponentTotals[g] = opponentTotals[g];
  }
  // The match winner follows from games won, 1 against 2, not from points: the opponent's 95 in
  // game 2 is below 100 and still earns the game bonus there.
  hollywood.playerGamesWon = 1;
  hollywood.opponentGamesWon = 2;
  openTable();
  ScorePadLayer* pad = openPad();

  EXPECT_FALSE(ui.isVisible("ScorePadLayer.MainScrollView"));
  EXPECT_TRUE(ui.isVisible("ScorePadLayer.MainScrollViewHollywood"));
  EXPECT_FALSE(ui.isVisible("ScorePadLayer.btnBack"));
  EXPECT_EQ(textOf(pad, "TextPlayerScoreGame1"), "280");
  EXPECT_EQ(textOf(pad, "TextPhoneScoreGame2"), "245");
  EXPECT_EQ(textOf(pad, "TextPhoneScoreGame3"), "150");
  EXPECT_EQ(textOf(pad, "TextPlayerWinHollywood"), "1");
  EXPECT_EQ(textOf(pad, "TextPhoneWinHollywood"), "2");
  EXPECT_TRUE(rowsOf(pad).empty());

  ASSERT_TRUE(ui.tap("ScorePadLayer.btnDetailGame2")) << ui.lastError();
  EXPECT_TRUE(ui.isVisible("ScorePadLayer.MainScrollView"));
  EXPECT_FALSE(ui.isVisible("ScorePadLayer.MainScrollViewHollywood"));
  EXPECT_TRUE(ui.isVisible("ScorePadLayer.btnBack"));
  EXPECT_EQ(rowTexts(pad), (std::vector<std::string>{"30|35", "|60"}));
  // The opponent won the match: game 2's sheet gives the opponent the game bonus.
  EXPECT_EQ(pad->getWinner(), 2);
  EXPECT_EQ(textOf(pad, "TextPhoneGameBonusScore"), "100");
  EXPECT_EQ(textOf(pad, "TextPhoneFinalScore"), "245");

  // The second sheet replaces the first one's rows, and its rows show too.
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnBack")) << ui.lastError();
  EXPECT_FALSE(ui.isVisible("ScorePadLayer.MainScrollView"));
  EXPECT_TRUE(ui.isVisible("ScorePadLayer.MainScrollViewHollywood"));
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnDetailGame1")) << ui.lastError();
  EXPECT_EQ(rowTexts(pad), (std::vector<std::string>{"40|20", "30|", "35|"}));
  for (Panel* row : rowsOf(pad)) EXPECT_EQ(row->getTag(), ScorePadLayer::kRowTag);

  // Game 3: the match loser scored nothing there, and the shut-out goes to the winner only.
  pad->loadGameDetailHollywood(3);
  EXPECT_EQ(rowTexts(pad), (std::vector<std::string>{"|50"}));
  EXPECT_EQ(textOf(pad, "TextPlayerGameBonusScore"), "0");
  EXPECT_EQ(textOf(pad, "TextPhoneGameBonusScore"), "200");

  // A refill that empties the sheet shows the template again.
  pad->reloadDataWithRoundStatistics(handsOf({}, {}));
  EXPECT_TRUE(rowsOf(pad).empty());
  EXPECT_TRUE(shown(pad, "PanelCell"));
}

TEST_F(ScorePadLayerTest, CloseAfterADecidedMatchGoesToTheMainMenu) {
  struct Case {
    std::string what;
    RoundStatistics stats;
    bool toMainMenu;
  };
  // 99 and 100 stand on either side of the target: reaching exactly 100 already decides the match.
  for (const Case& c : {Case{"still running", handsOf({99}, {}), false},
                        Case{"decided", handsOf({100}, {}), true}}) {
    SCOPED_TRACE(c.what);
    GamePlayScene* table = openTable();
    global()->roundStatistics = c.stats;
    store()->setBool(AppGlobal::kKeyGameSaved, true);
    ScorePadLayer* pad = openPad(table);
    // Closing removes the sheet from its parent, which may hold the last reference. This pointer
    // keeps the object alive for the getParent check after the tap.
    eng::Ptr<ScorePadLayer> held(pad);
    eng::jni::clearRecordedCalls();
    ASSERT_TRUE(ui.tap("ScorePadLayer.btnClose")) << ui.lastError();
    EXPECT_EQ(pad->getParent(), nullptr) << "the sheet closes";
    EXPECT_EQ(mainMenuAsked(), c.toMainMenu);
    // The saved-game mark survives closing in a running match, and is cleared when the match is
    // decided.
    EXPECT_EQ(store()->getBool(AppGlobal::kKeyGameSaved), !c.toMainMenu);
    // The next case opens a table of its own, so this one goes first.
    table->removeFromParent();
  }
}

TEST_F(ScorePadLayerTest, MenuButtonsReachTheServicesObject) {
  openTable();
  ScorePadLayer* pad = openPad(AppGlobal::getGamePlayScene());
  store()->setBool(AppGlobal::kKeyGameSaved, true);
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnMainMenu")) << ui.lastError();
  EXPECT_TRUE(mainMenuAsked());
  // Leaving through this button drops the saved-game mark, which was set beforehand so that the
  // change can be seen.
  EXPECT_FALSE(store()->getBool(AppGlobal::kKeyGameSaved));
  EXPECT_NE(pad->getParent(), nullptr) << "the sheet stays until the scene goes";
}

TEST_F(ScorePadLayerTest, ShareSendsTheWrittenScreenshot) {
  openTable();
  openPad(AppGlobal::getGamePlayScene());
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnShare")) << ui.lastError();
  host.step();
  const std::string file = host.writablePath() + "screenshot.png";
  // The recorded call joins its arguments with "|": the message key, then the full path of the
  // picture. The path must match the file checked below.
  EXPECT_EQ(javaCalls("shareMessageToFBWithImage"),
            std::vector<std::string>{"SHARE_MSG_IN_SCORE_PAD|" + file});
  EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(file));
}

TEST_F(ScorePadLayerTest, ShareDoesNothingWithoutATableOrWhenTheFileCannotBeWritten) {
  ScorePadLayer* pad = openPad();
  // This sheet hangs on the bare scene with no table open, so the tap must pass without a share
  // call.
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnShare")) << ui.lastError();
  host.step();
  EXPECT_TRUE(javaCalls("shareMessageToFBWithImage").empty()) << "no table runs";
  pad->removeFromParent();

  // Something already stands under the file's name but cannot be written over: sharing must
  // not take it for the new picture.
  const std::string file = host.writablePath() + "screenshot.png";
  // A directory takes the file's name because opening a directory for writing fails even for root,
  // whereas a read-only file would still be writable to root. The mkdir succeeds only if no
  // screenshot is there yet, so this also proves that the first tap wrote none.
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  openTable();
  openPad(AppGlobal::getGamePlayScene());
  eng::jni::clearRecordedCalls();
  ASSERT_TRUE(ui.tap("ScorePadLayer.btnShare")) << ui.lastError();
  host.step();
  EXPECT_TRUE(javaCalls("shareMessageToFBWithImage").empty());
}

}  // namespace
