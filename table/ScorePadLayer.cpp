/*
 * Shows the match's score sheet and handles its buttons. loadControl binds the widgets once and
 * records the list's unfilled measures; each reload then counts totals with ScorePadTally and
 * rebuilds the rows from the hidden template, measuring from those records. A Hollywood match
 * opens on a summary of its games, and the same row list serves as the detail view of one game.
 * Visibility steers the flow: a reload counts and fills rows only while the row list is showing.
 * The winner found by the last count decides what closing the sheet does.
 */
#include "table/ScorePadLayer.h"

#include <algorithm>
#include <cfloat>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/RenderTarget.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "platform/GeneralXBridge.h"
#include "table/GamePlayScene.h"

namespace {

// These two names are looked up inside each cloned row, not on the sheet.
constexpr const char* kTextPlayerScore = "TextPlayerScore";
constexpr const char* kTextPhoneScore = "TextPhoneScore";
// A button's place in this array gives its game: index 0 opens game 1.
constexpr const char* kDetailButtons[kHollywoodGames] = {"btnDetailGame1", "btnDetailGame2",
                                                         "btnDetailGame3"};

// A missing label is passed over, so a layout may leave out some of the numbers.
void setNumber(eng::ui::Text* text, int64_t value) {
  if (text) text->setString(AppGlobal::stringf("%lld", static_cast<long long>(value)));
}

void show(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

const char* variantName(GMode mode) {
  switch (mode) {
    case GModeClassic:
      return "Classic ";
    case GModeStraight:
      return "Straight";
    case GModeOklahoma:
      return "Oklahoma";
    // Hollywood shares this branch with values outside the three named above.
    default:
      return "Hollywood";
  }
}

}  // namespace

bool ScorePadLayer::isRegistReaderObject = false;

ScorePadLayer* ScorePadLayer::newInstance() {
  return newScreen<ScorePadLayer>(kReaderName, kLayoutFile, isRegistReaderObject);
}

bool ScorePadLayer::init() {
  if (!BaseLayer::init()) return false;
  // Logged only once the base set-up has succeeded, so a sheet that fails to build is not counted
  // as seen.
  GeneralXBridge::logEventWithContenType(kScreenEvent, kScreenTracked);
  return true;
}

GMode ScorePadLayer::variant() const { return gameDetail ? gameDetail->gameMode : GModeClassic; }

// ---- binding ------------------------------------------------------------------------------------

void ScorePadLayer::loadControl(GameDetail* detail) {
  // Stored first because variant() reads it, and the title and the choice of list below depend on
  // that.
  gameDetail = detail;
  if (!gameDetail) eng::log("KorvaneLog: score pad without a match; counted as Classic");
  textTitle = getChildByNameRecursively<eng::ui::Text>("TextTitle", this);
  addGameTyleString();

  auto text = [this](const char* name) { return getChildByNameRecursively<eng::ui::Text>(name, this); };
  textTotalPlayerScore = text("TextTotalPlayerScore");
  textPlayerGameBonusScore = text("TextPlayerGameBonusScore");
  textPlayerBoxBonusScore = text("TextPlayerBoxBonusScore");
  textPlayerFinalScore = text("TextPlayerFinalScore");
  textTotalPhoneScore = text("TextTotalPhoneScore");
  textPhoneGameBonusScore = text("TextPhoneGameBonusScore");
  textPhoneBoxBonusScore = text("TextPhoneBoxBonusScore");
  textPhoneFinalScore = text("TextPhoneFinalScore");
  panelCell = getChildByNameRecursively<eng::ui::Panel>("PanelCell", this);
  panelBottom = getChildByNameRecursively<eng::ui::Panel>("PanelBottom", this);
  panelNewGame = getChildByNameRecursively<eng::ui::Panel>("PanelNewGame", this);
  mainScrollView = getChildByNameRecursively<eng::ui::ScrollView>("MainScrollView", this);
  mainScrollViewHollywood =
      getChildByNameRecursively<eng::ui::ScrollView>("MainScrollViewHollywood", this);
  btnBack = getChildByNameRecursively<eng::ui::Button>("btnBack", this);
  for (int g = 0; g < kHollywoodGames; ++g) {
    // Widget names count from 1 while the arrays count from 0: g = 0 binds "TextPlayerScoreGame1".
    textPlayerScoreGame[g] = text(AppGlobal::stringf("TextPlayerScoreGame%d", g + 1).c_str());
    textPhoneScoreGame[g] = text(AppGlobal::stringf("TextPhoneScoreGame%d", g + 1).c_str());
  }
  textPlayerWinHollywood = text("TextPlayerWinHollywood");
  textPhoneWinHollywood = text("TextPhoneWinHollywood");

  show(btnBack, false);
  // Just one of the two lists shows at a time; Hollywood starts with the row list hidden, so the
  // reload at the end fills the summary alone.
  const bool hollywood = variant() == GModeHollywood;
  if (mainScrollView) {
    // The bar stays, so the player sees there are more rows to scroll to.
    mainScrollView->setScrollBarAutoHideTime(FLT_MAX);
    mainScrollView->setVisible(!hollywood);
    // The size before any row is added. fillRows adds to this value and not to the current size,
    // so repeated refills do not make the list grow.
    baseInnerSize = mainScrollView->getInnerContainerSize();
  } else {
    eng::log("KorvaneLog: %s has no MainScrollView; the sheet shows no rows", kLayoutFile);
  }
  show(mainScrollViewHollywood, hollywood);
  if (eng::ui::LayoutComponent* layout = eng::ui::LayoutComponent::of(panelBottom)) {
    // Kept for the same reason: the panel below the rows is pushed down from this margin at each
    // refill.
    baseBottomMargin = layout->getTopMargin();
  }
  // Comes last, since it fills the widgets bound above and uses both recorded measures.
  reloadDataWithRoundStatistics(AppGlobal::getInstance()->getRoundStatistics());
}

void ScorePadLayer::addGameTyleString() {
  if (!textTitle) return;
  // The variant is appended to whatever the title holds, so "Scores" becomes "Scores - Oklahoma".
  // A second call on the same text would append it again, which is why setTextTitle writes a fresh
  // title first.
  textTitle->setString(
      AppGlobal::stringf("%s - %s", textTitle->getString().c_str(), variantName(variant())));
}

void ScorePadLayer::setTextTitle(const std::string& title) {
  if (textTitle) textTitle->setString(title);
  addGameTyleString();
  show(panelNewGame, true);
}

void ScorePadLayer::setVisiblePanelNewGame(bool visible) {
  show(panelNewGame, visible);
  if (!mainScrollView || !mainScrollView->getParent()) return;
  const float share = visible ? kScrollShareWithNewGame : kScrollShareWithoutNewGame;
  // Both lists get the same size, taken from the row list's width and its parent's height, so
  // switching between summary and detail does not change the area.
  const eng::Size size(mainScrollView->getContentSize().width,
                       mainScrollView->getParent()->getContentSize().height * share);
  // The rows and the totals hang from the top of their list: laid out again for the new
  // height, so that the first row stays under the header.
  for (eng::ui::ScrollView* view : {mainScrollView, mainScrollViewHollywood}) {
    if (!view) continue;
    view->setContentSize(size);
    eng::ui::doLayout(view);
  }
}

// ---- filling ------------------------------------------------------------------------------------

void ScorePadLayer::reloadDataWithRoundStatistics(const RoundStatistics& stats) {
  const HollywoodRoundStatistics hollywood = AppGlobal::getInstance()->getHollywoodRoundStatistics();
  // The summary is refreshed even while a single game's detail is showing, so it is up to date
  // when the player goes back.
  if (variant() == GModeHollywood) fillHollywoodSummary();
  // With the row list hidden the refill ends here, and totals and winner keep the values of the
  // last count.
  if (!mainScrollView || !mainScrollView->isVisible()) return;

  const int target = gameDetail ? gameDetail->getWinGamePoint() : GameDetail::kDefaultWinPoint;
  // For a Hollywood detail, stats holds one game's hands while hollywood carries the whole match;
  // the tally gets both.
  totals = ScorePadTally::count(variant(), target, stats, hollywood);
  winner = totals.winner;
  fillTotals();
  fillRows(stats);
}

void ScorePadLayer::fillHollywoodSummary() {
  const HollywoodRoundStatistics hollywood = AppGlobal::getInstance()->getHollywoodRoundStatistics();
  for (int g = 0; g < kHollywoodGames; ++g) {
    setNumber(textPlayerScoreGame[g], hollywood.playerTotals[g]);
    setNumber(textPhoneScoreGame[g], hollywood.opponentTotals[g]);
  }
  setNumber(textPlayerWinHollywood, hollywood.playerGamesWon);
  setNumber(textPhoneWinHollywood, hollywood.opponentGamesWon);
}

void ScorePadLayer::fillTotals() {
  setNumber(textTotalPlayerScore, totals.handPoints[kSidePlayer]);
  setNumber(textTotalPhoneScore, totals.handPoints[kSideOpponent]);
  setNumber(textPlayerGameBonusScore, totals.gameBonus[kSidePlayer]);
  setNumber(textPhoneGameBonusScore, totals.gameBonus[kSideOpponent]);
  setNumber(textPlayerBoxBonusScore, totals.boxBonus[kSidePlayer]);
  setNumber(textPhoneBoxBonusScore, totals.boxBonus[kSideOpponent]);
  setNumber(textPlayerFinalScore, totals.finalScore[kSidePlayer]);
  setNumber(textPhoneFinalScore, totals.finalScore[kSideOpponent]);
}

void ScorePadLayer::fillRows(const RoundStatistics& stats) {
  // This is a copy of the child list, because removeChild changes the live one during the loop.
  const eng::RefVector<eng::Node> children = mainScrollView->getChildren();
  // Runs from the last child to the first and does nothing on an empty list: three children are
  // visited as 2, 1, 0. The tag spares the template and whatever else the list holds.
  for (size_t i = children.size(); i-- > 0;) {
    if (children.at(i)->getTag() == kRowTag) mainScrollView->removeChild(children.at(i), true);
  }
  if (!panelCell) {
    eng::log("KorvaneLog: %s has no PanelCell; the sheet shows no rows", kLayoutFile);
    return;
  }
  const float rowHeight = panelCell->getContentSize().height;
  // The template's own place already has room for one row, so only the others add height: 5 rows
  // of 40 add 160. With no rows the product is -40, and the clamp makes it 0.
  const float extra = std::max(0.0f, rowHeight * static_cast<float>(totals.rows - 1));
  mainScrollView->setInnerContainerSize(
      eng::Size(baseInnerSize.width, baseInnerSize.height + extra));
  // Rows are placed relative to panelCell, so the list is laid out at its new size before that
  // position is read.
  eng::ui::doLayout(mainScrollView);

  const int counts[2] = {totals.handsWon[kSidePlayer], totals.handsWon[kSideOpponent]};
  const char* columns[2] = {kTextPlayerScore, kTextPhoneScore};
  for (int i = 0; i < totals.rows; ++i) {
    eng::ui::Widget* row = panelCell->clone();
    if (!row) continue;
    row->setTag(kRowTag);
    // The template is hidden once rows exist; a copy made from it must still show.
    row->setVisible(true);
    mainScrollView->addChild(row);
    // Row 0 lies exactly on the template's place and each further row one height lower: with a
    // height of 40, row 2 sits 80 below it.
    row->setPosition(eng::Vec2(panelCell->getPositionX(),
                               panelCell->getPositionY() - static_cast<float>(i) * rowHeight));
    for (int side : {kSidePlayer, kSideOpponent}) {
      auto* cell = dynamic_cast<eng::ui::Text*>(row->getChildByName(columns[side]));
      if (!cell) continue;
      // The columns can differ in length. With 3 hands won by the player and 1 by the opponent,
      // the second row shows only the player's score. The same test keeps the index within the
      // hands that side has won.
      cell->setVisible(i < counts[side]);
      if (i < counts[side]) setNumber(cell, stats.scores[side][i]);
    }
  }
  // The template shows only on a sheet without rows, also when a refill empties the sheet.
  panelCell->setVisible(totals.rows == 0);

  if (eng::ui::LayoutComponent* layout = eng::ui::LayoutComponent::of(panelBottom)) {
    // The panel moves down by just as much as the list grew, so it stays below the last row.
    layout->setTopMargin(baseBottomMargin + extra);
    layout->refreshLayout();
  }
}

// Games are numbered from 1, so game 2 reads games[1]. A number outside the range is refused
// before anything is shown or hidden.
void ScorePadLayer::loadGameDetailHollywood(int game) {
  if (game < 1 || game > kHollywoodGames) {
    eng::log("KorvaneLog: no Hollywood game %d; the sheet stays as it is", game);
    return;
  }
  // The list must be visible before the reload, which otherwise would stop without filling any
  // row.
  show(mainScrollView, true);
  show(mainScrollViewHollywood, false);
  show(btnBack, true);
  reloadDataWithRoundStatistics(
      AppGlobal::getInstance()->getHollywoodRoundStatistics().games[game - 1]);
}

// Only switches what is visible. The rows of the last opened game stay in the hidden list until
// the next refill removes them.
void ScorePadLayer::showSummary() {
  show(mainScrollView, false);
  show(mainScrollViewHollywood, true);
  show(btnBack, false);
}

// ---- buttons ------------------------------------------------------------------------------------

void ScorePadLayer::onClick(eng::Object* sender) {
  BaseLayer::onClick(sender);
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btnClose") {
    onClickClose(sender);
  } else if (name == "btnMainMenu") {
    AppGlobal::getInstance()->setSaveGame(false);
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
  } else if (name == "btnNewGame") {
    // Without a table there is nothing to restart, and the tap has no further effect.
    if (GamePlayScene* table = AppGlobal::getGamePlayScene()) table->newGame();
  } else if (name == "btnPlayAgain") {
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuPlayAgain);
  } else if (name == "btnShare") {
    shareScreenshot();
  } else if (name == "btnBack") {
    showSummary();
  } else {
    for (int g = 0; g < kHollywoodGames; ++g) {
      if (name == kDetailButtons[g]) loadGameDetailHollywood(g + 1);
    }
  }
}

// Once the last count has found a winner, closing the sheet also leads to the main menu; before
// that it only removes the sheet and the match goes on.
void ScorePadLayer::onClickClose(eng::Object*) {
  if (winner > 0) {
    AppGlobal::getInstance()->setSaveGame(false);
    GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
  }
  removeFromParent();  // may release this sheet: nothing follows
}

// ---- sharing ------------------------------------------------------------------------------------

void ScorePadLayer::shareScreenshot() {
  if (!AppGlobal::getGamePlayScene()) return;
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (!scene) return;
  // The picture is as large as the visible area, with fractions cut off: a width of 750.5 gives
  // 750.
  const int width = static_cast<int>(visibleSize.width);
  const int height = static_cast<int>(visibleSize.height);
  eng::RenderTarget* picture =
      eng::RenderTarget::create(width, height, eng::RenderTarget::PixelFormat::RGBA8888, true);
  if (!picture) {
    eng::log("KorvaneLog: no %dx%d picture of the score pad; nothing shared", width, height);
    return;
  }
  picture->begin();
  // Draws the whole running scene once more into the picture, so the table behind the sheet is
  // part of it. The visit must stay between begin and end, or it would not go into the picture.
  scene->visit();
  picture->end();
  // Shared only from the written file's own report: a file left by an earlier share is never
  // taken for this one. The callback holds nothing of the sheet, which may be gone by then.
  picture->saveToFile(kScreenshotFile, eng::RenderTarget::ImageFormat::PNG, false,
                      [](eng::RenderTarget*, const std::string& fullPath) {
                        afterCaptured(!fullPath.empty(), fullPath);
                      });
}

// Runs when the file has been written, perhaps after the sheet is gone, so it works from its
// arguments alone. An empty path counts as failure and shares nothing.
void ScorePadLayer::afterCaptured(bool succeeded, const std::string& file) {
  if (!succeeded || file.empty()) return;
  GeneralXBridge::shareMessageToFBWithImage(kShareMessageKey, file);
}
