// What the table shows around the cards: the panels per orientation and after a turn of the
// screen, the background, the turn arrows, the notice panel, the opponent's info bubble and the
// play-time report.
#include <cstdlib>

#include "GamePlaySceneFixture.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

using eng::ui::LayoutComponent;

class GamePlaySceneLayoutTest : public GamePlaySceneTest {
 protected:
  ~GamePlaySceneLayoutTest() override { setFrame(640, 1136); }

  eng::Node* node(const std::string& path) const { return ui.find(path); }
  LayoutComponent* layoutOf(const std::string& path) const {
    LayoutComponent* layout = LayoutComponent::of(node(path));
    EXPECT_NE(layout, nullptr) << path;
    return layout;
  }
  // The panel that holds the opponent's seat (and its cards).
  LayoutComponent* opponentCardsLayout() const {
    return LayoutComponent::of(node("Player2SeatComponent")->getParent());
  }
  static void turnScreen(bool landscape) {
    GeneralFunction::orientationDidChange(landscape ? "landscape" : "portrait");
  }
  bool laidOutFor(bool landscape) const {
    LayoutComponent* cards = LayoutComponent::of(node("PanelPlayerCards"));
    return cards && std::abs(cards->getPercentWidth() - (landscape ? 0.70f : 0.90f)) < 1e-4f;
  }
  eng::Node* notify() const { return node("PanelNotify"); }
  float notifyAngle() const { return notify()->getRotation3D().x; }
  eng::ui::Text* message() const { return ui.findAs<eng::ui::Text>("PanelNotify.LabelMessage"); }
  // Analytics values of one event text, in order.
  static std::vector<float> values(const std::string& event) {
    std::vector<float> out;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
      if (call.method == "logEventWithValue" && call.args.size() == 3 && call.args[0] == event) {
        EXPECT_EQ("Minutue", call.args[1]) << event;
        out.push_back(std::strtof(call.args[2].c_str(), nullptr));
      }
    }
    return out;
  }
};

// Percentages, margins and scales of the panels in each orientation, from the start and after
// turning the screen both ways.
TEST_F(GamePlaySceneLayoutTest, PanelsTakeTheirPlacesForEachOrientation) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(dealt());
  for (bool landscape : {false, true, false}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    if (landscape != (engine()->getVisibleSize().width > engine()->getVisibleSize().height)) {
      turnScreen(landscape);
      host.step();
    }
    const float scale = table->getLayoutScale();
    const eng::Size visible = engine()->getVisibleSize();
    const float top = landscape ? visible.height * 25 / 640 : 180.0f;

    LayoutComponent* cards = layoutOf("PanelPlayerCards");
    EXPECT_FLOAT_EQ(landscape ? 0.70f : 0.90f, cards->getPercentWidth());
    EXPECT_FLOAT_EQ(landscape ? 0.27f : 0.20f, cards->getPercentHeight());
    LayoutComponent* middle = layoutOf("PanelMidle");
    EXPECT_FLOAT_EQ(0.50f, middle->getPositionPercentX());
    EXPECT_FLOAT_EQ(landscape ? 0.53f : 0.60f, middle->getPositionPercentY());
    EXPECT_NEAR(visible.width, node("PanelMidle")->getContentSize().width *
                                   node("PanelMidle")->getScaleX(), 0.01);
    LayoutComponent* opponent = opponentCardsLayout();
    ASSERT_NE(opponent, nullptr);
    EXPECT_FLOAT_EQ(0.01f, opponent->getPercentWidth());
    EXPECT_FLOAT_EQ(0.01f, opponent->getPercentHeight());
    EXPECT_NEAR(top * scale, opponent->getTopMargin(), 1e-3);
    EXPECT_NEAR(top * scale, layoutOf("PanelAvatarProfile2")->getTopMargin(), 1e-3);
    LayoutComponent* tableImage = layoutOf("TableImage");
    EXPECT_NEAR((top + 77) * scale, tableImage->getTopMargin(), 1e-3);
    EXPECT_FLOAT_EQ(landscape ? scale : scale * 1.1f, node("TableImage")->getScaleY());
    EXPECT_NEAR(landscape ? tableImage->getTopMargin() : tableImage->getTopMargin() * 1.1f,
                middle->getTopMargin(), 1e-3);
    struct Spot {
      const char* panel;
      float x, y;
    };
    for (const Spot& s : {Spot{"PanelGameInfo", 0.25f, 0.48f}, Spot{"PanelProgress", 0.74f, 0.48f},
                          Spot{"PanelMidelButton", 0.25f, 0.48f}}) {
      EXPECT_FLOAT_EQ(s.x, layoutOf(s.panel)->getPositionPercentX()) << s.panel;
      EXPECT_FLOAT_EQ(s.y, layoutOf(s.panel)->getPositionPercentY()) << s.panel;
    }
    EXPECT_FLOAT_EQ(0.0f, node("BottomBarImageView")->getPositionY());
    // The hands follow their panels: every card of the player's hand is on its slot.
    for (CardComponent* card : table->getPlayerNode()->getCardComponents()) {
      EXPECT_LT(card->getPosition().distance(card->getHomePosition()), 0.01f);
    }
  }
}

// A turn of the screen during the deal waits: the table tries again every 0.5 s and lays out
// at the first try after the deal has ended. Two moments of the turn, chosen so that the first
// try after the deal falls elsewhere for any other period near half a second.
TEST_F(GamePlaySceneLayoutTest, ATurnDuringTheDealIsLaidOutAtTheFirstRetryAfterIt) {
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  for (double turnAfter : {1.0, 2.2}) {
    SCOPED_TRACE(turnAfter);
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    host.runFor(turnAfter);
    ASSERT_TRUE(table->getIsDealing());
    eng::Node* deckPanel = node("PanelDeck");
    const eng::Vec2 deckBefore = BaseLayer::getCenterPosInRealWorld(deckPanel);
    turnScreen(true);
    const double turnedAt = host.elapsed();
    // The stock is re-placed on its panel at once, wherever the turn moved the panel.
    const eng::Vec2 deckAfter = BaseLayer::getCenterPosInRealWorld(deckPanel);
    const float near = BaseLayer::getSizeInRealWorld(deckPanel).width / 4;
    ASSERT_GT(deckAfter.distance(deckBefore), near) << "the turn moves the stock's panel";
    CardComponent* bottom = table->getDeckNode()->getCardComponents().front();
    EXPECT_LT(bottom->getPosition().distance(deckAfter), near) << "the stock follows at once";
    double dealEnded = 0;
    while (host.elapsed() - turnedAt < 30 && !laidOutFor(true)) {
      if (table->getIsDealing()) {
        EXPECT_TRUE(laidOutFor(false)) << "still dealing at " << host.elapsed() - turnedAt;
      } else if (dealEnded == 0) {
        dealEnded = host.elapsed();
      }
      host.step();
    }
    ASSERT_TRUE(laidOutFor(true));
    ASSERT_GT(dealEnded, 0.0) << "the deal ended before the layout";
    const double firstRetryAfterDeal =
        turnedAt + 0.5 * std::ceil((dealEnded - turnedAt) / 0.5 - 1e-9);
    EXPECT_NEAR(firstRetryAfterDeal, host.elapsed(), 1.5 / 60)
        << "the deal ended " << dealEnded - turnedAt << " s after the turn";
    turnScreen(false);
    freshScene();
  }
}

// Once a hand is declared, a turn of the screen re-places the panels but leaves every card
// where the declaration and the reveal put it (a spread would pull the reveal's cards back into
// the fans); once the reveal shows, the stock's count stays where it was too.
TEST_F(GamePlaySceneLayoutTest, AfterADeclarationATurnMovesThePanelsButNoCard) {
  auto cardPositions = [this] {
    std::vector<eng::Vec2> positions;
    for (BasePlayerNode* hand : {static_cast<BasePlayerNode*>(table->getPlayerNode()),
                                 static_cast<BasePlayerNode*>(table->getOpponentNode())}) {
      for (CardComponent* card : hand->getCardComponents()) positions.push_back(card->getPosition());
    }
    return positions;
  };
  struct Moment {
    const char* what;
    bool roundOver;
  };
  for (const Moment& m : {Moment{"declared, before the reveal", false},
                          Moment{"the reveal shown", true}}) {
    SCOPED_TRACE(m.what);
    ASSERT_NE(startMatch(GModeClassic, true), nullptr);
    ASSERT_TRUE(playUntil([this, &m] {
      return m.roundOver ? table->isRoundOver
                         : table->getHandModel().isDeclared() && !table->getPlayerNode()->isInPlay();
    }));
    if (m.roundOver) host.runFor(3.0);  // the reveal has laid the hands out
    ASSERT_EQ(m.roundOver, table->isRoundOver);
    ASSERT_TRUE(table->getHandModel().isDeclared());
    const std::vector<eng::Vec2> before = cardPositions();
    const eng::Vec2 countBefore = node("labelCardsRemain")->getPosition();
    turnScreen(true);
    host.step();
    EXPECT_TRUE(laidOutFor(true)) << "the panels follow the turn";
    EXPECT_EQ(before, cardPositions()) << "no card is pulled back into a fan";
    if (m.roundOver) {
      EXPECT_EQ(countBefore, node("labelCardsRemain")->getPosition());
    }
    turnScreen(false);
    freshScene();
  }
}

// The background follows the setting; the second background shows the same picture from
// background 2 on. The deadwood panel follows its setting and the arrows show fully.
TEST_F(GamePlaySceneLayoutTest, ChangeSkinLoadsTheBackgroundAndShowsTheSecondOneFromTwoOn) {
  ASSERT_NE(newTable(), nullptr);
  struct Case {
    int background;
    bool secondShown;
    bool hideDeadwood;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false},
                        Case{3, true, true}}) {
    SCOPED_TRACE(c.background);
    ui.findAs<eng::Node>("ImageArrowPick1")->setOpacity(10);
    global()->setHideDeadwood(c.hideDeadwood);
    global()->setCurrentBackGround(c.background);  // raises "ChangeSkin"
    const std::string picture = "UI/Theme/Backgrounds/" + std::to_string(c.background) + ".png";
    EXPECT_EQ(picture, ui.findAs<eng::ui::ImageView>("ImageViewBG")->getFileName());
    EXPECT_EQ(picture, ui.findAs<eng::ui::ImageView>("ImageViewBG2")->getFileName());
    EXPECT_EQ(c.secondShown, node("ImageViewBG2")->isVisible());
    EXPECT_EQ(!c.hideDeadwood, node("PanelPlayerDeadwood")->isVisible());
    EXPECT_EQ(255, node("ImageArrowPick1")->getOpacity());
  }
}

// A layout without the progress circle shows three arrows. Direction 3 points at the stock
// only while it has a card; the up-card arrow shows either way.
TEST_F(GamePlaySceneLayoutTest, WithoutTheProgressCircleThreeArrowsShowTheTurn) {
  ASSERT_NE(GamePlayScene::newInstance(), nullptr);  // registers the readers
  auto* bare = dynamic_cast<GamePlayScene*>(
      eng::ui::LayoutLoader::getInstance()->createNode(GamePlayScene::kLayoutFile));
  ASSERT_NE(bare, nullptr);
  eng::Node* progress = BaseLayer::getChildByNameRecursively<eng::Node>("PanelProgress", bare);
  ASSERT_NE(progress, nullptr);
  // The stock's arrow stays, beside the other two.
  eng::Ptr<eng::Node> pick1(BaseLayer::getChildByNameRecursively<eng::Node>("ImageArrowPick1", progress));
  ASSERT_NE(pick1.get(), nullptr);
  pick1->removeFromParent();
  progress->getParent()->addChild(pick1.get());
  progress->removeFromParent();
  bare->doScaleChildren();
  bare->loadControl();
  table = openTable(bare);
  std::shared_ptr<GameDetail> detail = GameDetail::create(GModeClassic);
  detail->setPlayerDealer();
  table->initWithGameDetail(detail);
  ASSERT_TRUE(dealt());
  std::vector<int>& stock = table->getDeckNode()->getVecCards();
  struct Case {
    int direction;
    size_t stockCards;
    bool pick1, pick2, discard;
  };
  const Case cases[] = {
      {1, 31, true, false, false}, {2, 31, false, true, false}, {3, 1, true, true, false},
      {3, 0, false, true, false},  {4, 0, false, false, true},  {0, 0, false, false, false},
      {-1, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction) + ", stock " +
                 std::to_string(c.stockCards));
    stock.resize(std::min(stock.size(), c.stockCards));
    ASSERT_EQ(c.stockCards, static_cast<size_t>(table->getDeckNode()->remainCards()));
    table->refreshArrowDirection(c.direction);
    EXPECT_EQ(c.pick1, node("ImageArrowPick1")->isVisible());
    EXPECT_EQ(c.pick2, node("ImageArrowPick2")->isVisible());
    EXPECT_EQ(c.discard, node("ImageArrowDiscard")->isVisible());
  }
}

// The notice turns in 7 degrees a frame from where the panel stands, holds 5 s, then turns out
// 8 degrees a frame back to 180; the text changes at once and a long one shrinks to fit.
TEST_F(GamePlaySceneLayoutTest, ANoticeTurnsInHoldsFiveSecondsAndTurnsOut) {
  ASSERT_NE(newTable(), nullptr);
  // A panel tall enough for two lines at the label's full size, whatever height the layout's
  // strip has: the sizing of the label is what is checked here.
  notify()->setContentSize(eng::Size(notify()->getContentSize().width, 100));
  eng::ui::Text* label = message();
  ASSERT_NE(label, nullptr);
  auto* model = ui.findAs<eng::ui::Text>("PanelNotify.TextMessage");
  EXPECT_FALSE(model->isVisible());
  EXPECT_TRUE(label->isOutlineEnabled());
  EXPECT_EQ(model->getEffectColor(), label->getOutlineColor());
  EXPECT_EQ(model->getOutlineSize(), label->getOutlineSize());
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(0, label->getShadowBlurRadius());
  EXPECT_EQ(30, label->getFontSize());
  EXPECT_EQ(180, notifyAngle()) << "hidden at the start";

  table->showNotify("You missed your turn.");
  EXPECT_EQ("You missed your turn.", label->getString());
  EXPECT_EQ(30, label->getRenderingFontSize()) << "a short notice keeps its size";
  std::vector<float> angles;
  for (int frame = 0; frame < 30; ++frame) {
    host.step();
    angles.push_back(notifyAngle());
  }
  // 180, 173, ..., 5 (25 frames), then below 1: 0.
  const auto first = std::find(angles.begin(), angles.end(), 173.0f);
  ASSERT_NE(first, angles.end()) << "turns 7 degrees a frame";
  const size_t start = static_cast<size_t>(first - angles.begin());
  for (size_t k = 0; k < 25; ++k) EXPECT_EQ(173.0f - 7 * k, angles[start + k]) << "frame " << k;
  EXPECT_EQ(5.0f, angles[start + 24]);
  EXPECT_EQ(0.0f, angles[start + 25]);

  // The hold: still readable just before 5 s after it arrived, turning out just after.
  const double arrived = 30 - (start + 25);  // frames since it reached 0
  host.runFor(5.0 - (arrived + 2) / 60.0);
  EXPECT_EQ(0.0f, notifyAngle()) << "held";
  host.runFor(4 / 60.0);
  EXPECT_GT(notifyAngle(), 0.0f) << "turning out after 5 s";
  const float out = notifyAngle();
  host.step();
  EXPECT_EQ(out + 8, notifyAngle()) << "8 degrees a frame";

  // A new notice while it turns out turns in again from where it stands, with its text at once.
  const float standing = notifyAngle();
  table->showNotify("The opponent has left the table. You win!");
  EXPECT_EQ("The opponent has left the table. You win!", label->getString());
  host.step();
  host.step();
  EXPECT_LT(notifyAngle(), standing) << "turning in again";
  EXPECT_GT(notifyAngle(), standing - 2 * 7 - 1);
  host.runFor(1.0);
  EXPECT_EQ(0.0f, notifyAngle());

  // The close button turns it out; closing without animation turns it away at once.
  ASSERT_TRUE(ui.tap("PanelNotify.btnCloseNotify")) << ui.lastError();
  host.runFor(1.0);
  EXPECT_EQ(180.0f, notifyAngle());
  table->showNotify("x");
  host.runFor(1.0);
  table->closeNotify(false);
  EXPECT_EQ(180.0f, notifyAngle());
  host.runFor(6.0);
  EXPECT_EQ(180.0f, notifyAngle()) << "no turn left pending";

  // Up to two lines keep a margin in the panel's height; three take all of it.
  const float h = notify()->getContentSize().height;
  struct Lines {
    std::string text;
    int lines;
    float areaHeight;
  };
  const std::string words = "Your opponent is taking a long time to move, please wait";
  for (const Lines& c : {Lines{"Short", 1, 0.85f * h}, Lines{words, 2, 0.85f * h},
                         Lines{words + " and a little longer", 3, h}}) {
    SCOPED_TRACE(c.text);
    table->showNotify(c.text);
    EXPECT_EQ(c.lines, label->getStringNumLines());
    EXPECT_FLOAT_EQ(c.areaHeight, label->getTextAreaSize().height);
    EXPECT_EQ(30, label->getRenderingFontSize());
  }

  // An overlong notice shrinks into the panel's width.
  const std::string longText(200, 'w');
  table->showNotify(longText);
  EXPECT_LT(label->getRenderingFontSize(), 30.0f);
  EXPECT_LE(label->getTextSize().width, label->getTextAreaSize().width);
  EXPECT_LE(label->getTextSize().height, label->getTextAreaSize().height);
  EXPECT_NEAR(notify()->getContentSize().width - 100, label->getTextAreaSize().width, 1e-3);
}

// The opponent's info bubble opens in 0.25 s, runs the follow-up, stays 5 s and folds away in
// 0.35 s.
TEST_F(GamePlaySceneLayoutTest, TheOpponentsInfoOpensRunsTheFollowUpAndFolds) {
  ASSERT_NE(newTable(), nullptr);
  host.runFor(6.0);  // the bubble of the table's own start has folded
  eng::Node* info = node("PanelAvatarProfile2.ImageInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(0.0f, info->getScaleX());
  int followUps = 0;
  table->showOpponentInfo(eng::CallbackAction::create([&] { ++followUps; }));
  host.runFor(0.2);
  EXPECT_EQ(0, followUps);
  EXPECT_LT(info->getScaleX(), 1.0f);
  host.runFor(0.1);
  EXPECT_EQ(1, followUps);
  EXPECT_FLOAT_EQ(1.0f, info->getScaleX());
  host.runFor(4.9);
  EXPECT_FLOAT_EQ(1.0f, info->getScaleX()) << "open for 5 s";
  host.runFor(0.5);
  EXPECT_FLOAT_EQ(0.0f, info->getScaleX());
  EXPECT_FLOAT_EQ(0.9f, info->getScaleY());
  EXPECT_EQ(1, followUps);
}

// The play time goes to analytics whenever more than 15 s have gathered, in minutes, under the
// variant and level words.
TEST_F(GamePlaySceneLayoutTest, PlayTimeIsReportedEveryFifteenSeconds) {
  struct Case {
    GMode variant;
    int difficulty;
    const char* event;
  };
  const Case cases[] = {{GModeClassic, 0, "Time Played Classic Easy"},
                        {GModeStraight, 1, "Time Played Straight Medium"},
                        {GModeOklahoma, 2, "Time Played Oklahoma Hard"},
                        {GModeHollywood, 1, "Time Played Hollywood Medium"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    global()->setDifficulty(c.difficulty);
    ASSERT_NE(startMatch(c.variant, true), nullptr);
    eng::jni::clearRecordedCalls();
    host.runFor(14.9);
    EXPECT_TRUE(values(c.event).empty()) << "not before 15 s";
    host.runFor(0.2);
    ASSERT_EQ(1u, values(c.event).size());
    ASSERT_EQ(1u, values("Total Time Played").size());
    EXPECT_GT(values(c.event)[0], 0.25f);
    EXPECT_LT(values(c.event)[0], 0.25f + 1.0f / 60 / 60 + 1e-4f) << "one frame past 15 s";
    EXPECT_EQ(values(c.event), values("Total Time Played"));
    host.runFor(14.8);
    EXPECT_EQ(1u, values(c.event).size()) << "the count starts again from 0";
    host.runFor(0.2);
    EXPECT_EQ(2u, values(c.event).size());
    freshScene();
  }
}

}  // namespace
