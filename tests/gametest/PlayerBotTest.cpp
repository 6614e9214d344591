#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "CardsFromText.h"
#include "engine/core/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "gametest/BotChoices.h"
#include "gametest/PlayerBot.h"
#include "rules/CardText.h"
#include "table/CardComponent.h"

// The bot's stand-in for the card table: the named buttons, arrows, panels and card widgets the
// bot looks at, each tap recorded. Outside any namespace, so that its class name is its own.
class BotTestTable : public eng::Layer, public CardComponentDelegate {
 public:
  // Only the end of a touch is recorded, so a press and its release make one entry, such as "hand
  // KD" or "stock QS". The button listeners add their names to the same list, which keeps the
  // order across both kinds of tap.
  void onTouchCardComponent(CardComponent* card, eng::ui::Widget::TouchEventType type) override {
    if (type == eng::ui::Widget::TouchEventType::ENDED) {
      taps.push_back(ownerWord(card->getCardOwner()) + " " + cardText(card->getCardNumber()));
    }
  }
  static std::string ownerWord(CardOwner owner) {
    switch (owner) {
      case OWNER_PLAYER: return "hand";
      case OWNER_DECK: return "stock";
      case OWNER_DISCARDED: return "pile";
      default: return "other";
    }
  }
  std::vector<std::string> taps;
};

namespace {

using gametest::PlayerBot;

CardNumber card(const std::string& text) { return gametest::cardFromText(text); }
std::vector<CardNumber> cards(const std::string& text) { return gametest::cardsFromText(text); }

// ---- the choices --------------------------------------------------------------------------

struct DiscardCase {
  const char* name;
  const char* hand;
  const char* keep;  // "" for none
  const char* expected;
};

// The first hand melds 7H 8H 9H and 2S 3S 4S 5S, leaving 4C 4D KD AC, so throwing KD leaves 4+4+1
// = 9. With KD kept, throwing a four leaves 4+10+1 = 15; throwing 5S to save the set of fours
// would leave 2+3+10+1 = 16. In the third hand either ten leaves 10, and the tie must go to 10D.
TEST(BotChoicesTest, TheDiscardLeavesTheLeastDeadwoodAndNeverTheKeptCard) {
  const DiscardCase cases[] = {
      {"the lone king goes", "7H 8H 9H 4C 4D 4S 2S 3S 5S KD AC", "", "KD"},
      {"the king is the taken card: a four off the set, the run keeps its own",
       "7H 8H 9H 4C 4D 4S 2S 3S 5S KD AC", "KD", "4D"},
      {"equal deadwood left: the higher rank, then the lower card", "7H 8H 9H 4C 4D 4S 2S 3S 4H 10C 10D",
       "", "10D"},
      {"gin: the one unmelded card goes", "7H 8H 9H 10H 4C 4D 4S 2S 3S AS KD", "", "KD"},
  };
  for (const DiscardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty string has the terminator as its first character, so it becomes kNoCard and is
    // never parsed as a card.
    const CardNumber keep = *c.keep ? card(c.keep) : kNoCard;
    EXPECT_EQ(cardText(gametest::chooseDiscard(cards(c.hand), keep)), c.expected);
  }
}

struct TakeCase {
  const char* name;
  const char* hand;
  const char* top;
  bool take;
};

// Deadwood is compared after the exchange. Taking 9H completes the heart run and lets KD go:
// 7+8+10+10 = 35 falls to 10. Taking 2D for KD brings 10 down to 2, but KC for KD stays at 10, and
// an equal count is not enough to take.
TEST(BotChoicesTest, ThePileIsTakenOnlyWhenItLowersTheDeadwood) {
  const TakeCase cases[] = {
      {"completes a run", "7H 8H 4C 4D 4S 2S 3S AS KD QC", "9H", true},
      {"lower than the worst card", "7H 8H 9H 4C 4D 4S 2S 3S AS KD", "2D", true},
      {"no better than what it replaces (a king for a king)", "7H 8H 9H 4C 4D 4S 2S 3S AS KD",
       "KC", false},
      {"worse than every card", "7H 8H 9H 4C 4D 4S 2S 3S AS 5D", "QC", false},
      {"no top card", "7H 8H 9H 4C 4D 4S 2S 3S AS 5D", "", false},
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CardNumber top = *c.top ? card(c.top) : kNoCard;
    EXPECT_EQ(gametest::shouldTakePileCard(cards(c.hand), top), c.take);
  }
}

// ---- the bot on a stand-in table -------------------------------------------------------------

class PlayerBotTest : public ScreenFixture {
 protected:
  PlayerBotTest() {
    table = eng::createAutoreleased<BotTestTable>();
    table->setContentSize(eng::Size(640, 1136));
    scene->addChild(table);
    for (const char* name : {"btnPass", "btnKnock", "btnGoGin", "btnDraw"}) {
      // The button count sets the place, giving left edges at 20, 170, 320 and 470. At 100 wide
      // the buttons stay clear of each other and inside the table's 640.
      auto* button = add<eng::ui::Button>(name, eng::Vec2(20 + 150 * buttons.size(), 500));
      // The captured name points at a string literal, so it outlives the loop and can be read at
      // any later click.
      button->addClickEventListener([this, name](eng::Object*) { table->taps.push_back(name); });
      button->setVisible(false);
      buttons.push_back(button);
    }
    for (const char* name : {"ImageArrowPick1", "ImageArrowPick2", "ImageArrowDiscard"}) {
      add<eng::ui::ImageView>(name, eng::Vec2(20, 20))->setVisible(false);
    }
    // With the size add() gives, the two panels are centred at (200, 720) and (450, 720). The
    // stock card and the pile cards are placed over them.
    add<eng::ui::Panel>("PanelDeck", eng::Vec2(150, 650));
    add<eng::ui::Panel>("PanelDiscard", eng::Vec2(400, 650));
    auto* label = add<eng::ui::Text>("labelPlayerScore", eng::Vec2(20, 1000));
    label->setString("0");
    label = add<eng::ui::Text>("labelPhoneScore", eng::Vec2(300, 1000));
    label->setString("0");
    addCard(card("QS"), OWNER_DECK, eng::Vec2(200, 700), false);
    host.step();
  }

  // The position is the bottom left corner because the anchor is set to zero, unlike addCard,
  // which is given a centre.
  template <typename T>
  T* add(const std::string& name, const eng::Vec2& bottomLeft) {
    T* w = T::create();
    w->setName(name);
    w->setAnchorPoint(eng::Vec2::ZERO);
    w->setContentSize(eng::Size(100, 140));
    w->setPosition(bottomLeft);
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(w)) widget->setTouchEnabled(true);
    table->addChild(w);
    return w;
  }

  // Without a parent the card goes straight onto the table. The delegate is the table in either
  // case, so a touch on a card inside a panel would be recorded too.
  CardComponent* addCard(CardNumber number, CardOwner owner, eng::Vec2 centre, bool faceUp,
                         eng::Node* parent = nullptr) {
    CardComponent* widget = CardComponent::newInstance();
    widget->setContentSize(eng::Size(90, 130));
    widget->setPosition(centre);
    widget->setDelegate(table);
    widget->setupCard(number, faceUp);
    widget->setCardOwner(owner);
    (parent ? parent : table)->addChild(widget, 50);
    eng::ui::doLayout(widget);
    return widget;
  }

  // Cards are added in the order written, so the last card of the pile text is its top: "5C 2D"
  // offers 2D. Hand centres are 52 apart, and eleven cards run from 60 to 580, within the table's
  // width.
  void deal(const std::string& hand, const std::string& pile) {
    float x = 60;
    for (CardNumber number : cards(hand)) {
      addCard(number, OWNER_PLAYER, eng::Vec2(x, 200), true);
      x += 52;
    }
    for (CardNumber number : cards(pile)) addCard(number, OWNER_DISCARDED, eng::Vec2(450, 720), true);
    host.step();
  }

  // The name must belong to a widget already in the scene, since the result is used at once.
  void show(const char* name) { ui.find(name)->setVisible(true); }

  PlayerBot::Options options() const {
    PlayerBot::Options o;
    o.tableClass = "BotTestTable";
    return o;
  }

  BotTestTable* table = nullptr;
  std::vector<eng::ui::Button*> buttons;
};

// One look of the bot at a table, and the one tap it makes.
struct TapCase {
  const char* name;
  const char* hand;
  const char* pile;
  std::vector<const char*> shown;
  const char* disabled;  // a hand card the player may not throw, "" for none
  const char* expectedTap;
};

// Each case gets a single step from a new bot, so no wait for an earlier tap carries over. The ten
// cards have only KD unmelded, a deadwood of 10: 2D or 9C lowers it, KC does not. With QC added,
// throwing either KD or QC leaves 10, so the higher rank goes, and QC follows only when KD is
// disabled.
TEST_F(PlayerBotTest, EachLookOfTheTableGivesTheTapAPlayerMakes) {
  const char* ten = "7H 8H 9H 4C 4D 4S 2S 3S AS KD";
  const char* eleven = "7H 8H 9H 4C 4D 4S 2S 3S AS KD QC";
  const TapCase cases[] = {
      {"draw: the pile's top lowers the deadwood", ten, "5C 2D", {"ImageArrowPick1", "ImageArrowPick2"},
       "", "pile 2D"},
      {"draw: the pile's top does not", ten, "2D KC", {"ImageArrowPick1", "ImageArrowPick2"}, "",
       "stock QS"},
      {"draw with the stock empty: the draw button ends the hand", ten, "KC",
       {"ImageArrowPick2", "btnDraw"}, "", "btnDraw"},
      {"discard: the worst card", eleven, "5C", {"ImageArrowDiscard"}, "", "hand KD"},
      {"discard: the worst card was just taken from the pile", eleven, "5C", {"ImageArrowDiscard"},
       "KD", "hand QC"},
      {"knock shown", eleven, "5C", {"ImageArrowDiscard", "btnKnock"}, "", "btnKnock"},
      {"gin before knock", eleven, "5C", {"ImageArrowDiscard", "btnKnock", "btnGoGin"}, "",
       "btnGoGin"},
      {"up-card offered and useless", ten, "KC", {"ImageArrowPick2", "btnPass"}, "", "btnPass"},
      {"up-card offered and useful", ten, "9C", {"ImageArrowPick2", "btnPass"}, "", "pile 9C"},
      {"the computer's turn: nothing to do", ten, "KC", {}, "", ""},
      {"discard arrow but ten cards (the throw is flying): nothing", ten, "KC",
       {"ImageArrowDiscard"}, "", ""},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh table per case: the hand and pile widgets of the last one go.
    for (eng::Node* child : std::vector<eng::Node*>(table->getChildren().begin(),
                                                    table->getChildren().end())) {
      // The loop runs over a copy of the child list, because removing a widget changes the list
      // itself.
      auto* widget = dynamic_cast<CardComponent*>(child);
      // The stock card from the constructor stays for all the cases, which is why QS is the stock
      // tap expected.
      if (widget && widget->getCardOwner() != OWNER_DECK) widget->removeFromParent();
      // Buttons and arrows are hidden again here, so a case shows only what it lists. The rfind at
      // position 0 is a prefix test that spares the score labels.
      if (!widget && child->getName() != "PanelDeck" && child->getName() != "PanelDiscard" &&
          child->getName().rfind("label", 0) != 0) {
        child->setVisible(false);
      }
    }
    deal(c.hand, c.pile);
    for (const char* name : c.shown) show(name);
    if (*c.disabled) {
      for (eng::Node* child : table->getChildren()) {
        auto* widget = dynamic_cast<CardComponent*>(child);
        if (widget && widget->getCardNumber() == card(c.disabled)) widget->setEnableCard(false);
      }
    }
    table->taps.clear();
    PlayerBot bot(nullptr, options());
    EXPECT_EQ(bot.step(), PlayerBot::State::kPlaying) << bot.getError();
    // Comparing the whole list also catches a second tap, and an empty expectation means that
    // nothing may be touched.
    const std::vector<std::string> expected =
        *c.expectedTap ? std::vector<std::string>{c.expectedTap} : std::vector<std::string>{};
    EXPECT_EQ(table->taps, expected);
  }
}

// The card table's own layout has the turn circle: while it is hidden (a declaration stops it) no
// arrow the layout leaves showing is the player's draw, and the Oklahoma up-card shown beside the
// pile is no stock card. Here the stock is empty and the computer has just declared: the bot
// waits; once the circle points at its piles it ends the hand with the draw button.
TEST_F(PlayerBotTest, AStoppedTurnCircleAndTheShownUpCardAreNoDrawFromTheStock) {
  for (eng::Node* child : std::vector<eng::Node*>(table->getChildren().begin(), table->getChildren().end())) {
    if (dynamic_cast<CardComponent*>(child)) child->removeFromParent();
  }
  auto* progress = add<eng::ui::Panel>("PanelProgress", eng::Vec2(500, 300));
  progress->setVisible(false);
  // The pick arrow is the circle's pointer, aiming at the player's piles.
  eng::Ptr<eng::Node> pointer(ui.find("ImageArrowPick1"));
  // The Ptr holds the arrow while it has no parent, between leaving the table and joining the
  // panel.
  pointer->removeFromParent();
  progress->addChild(pointer.get());
  // The arrow's own flag is on while its parent is hidden, so the bot has to take the parent's
  // visibility into account.
  pointer->setVisible(true);
  pointer->setRotation(-60.0f);
  auto* spadePanel = add<eng::ui::Panel>("PanelSpadeCard", eng::Vec2(500, 800));
  // The up-card widget keeps the owner every card widget starts with, the stock's.
  addCard(card("5S"), OWNER_DECK, eng::Vec2(50, 70), true, spadePanel);
  deal("7H 8H 9H 4C 4D 4S 2S 3S AS KD", "KC");
  show("ImageArrowPick2");
  PlayerBot bot(nullptr, options());
  // The up-card has the stock's owner but sits inside PanelSpadeCard, so the owner alone must not
  // make it count as stock.
  EXPECT_EQ(bot.look().stockCardCount, 0);
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_EQ(bot.step(), PlayerBot::State::kPlaying) << bot.getError();
    if (!bot.lastStepTapped()) bot.runFrame();
  }
  EXPECT_TRUE(table->taps.empty());
  // KC would only replace KD at the same 10 points and there is no stock card, which leaves the
  // draw button as the one move.
  progress->setVisible(true);
  show("btnDraw");
  ASSERT_EQ(bot.step(), PlayerBot::State::kPlaying) << bot.getError();
  EXPECT_EQ(table->taps, std::vector<std::string>{"btnDraw"});
}

TEST_F(PlayerBotTest, AnUnansweredTapIsRepeatedAfterAWhileAndAFrozenScreenIsAStall) {
  deal("7H 8H 9H 4C 4D 4S 2S 3S AS KD", "KC");
  show("ImageArrowPick1");
  PlayerBot::Options o = options();
  o.retrySeconds = 1.0;
  o.stallSeconds = 3.0;
  PlayerBot bot(nullptr, o);
  // The stand-in never answers a draw: the bot waits, then taps the stock again.
  for (int frame = 0; frame < 50; ++frame) {
    bot.step();
    if (!bot.lastStepTapped()) bot.runFrame();
  }
  EXPECT_EQ(table->taps, std::vector<std::string>{"stock QS"});
  for (int frame = 0; frame < 20; ++frame) {
    bot.step();
    if (!bot.lastStepTapped()) bot.runFrame();
  }
  EXPECT_EQ(table->taps, (std::vector<std::string>{"stock QS", "stock QS"}));
  // The limit of 60 is far off, so the stall of 3 seconds must be what ends the match. The error
  // text and the elapsed time below 4 seconds both confirm it.
  EXPECT_EQ(bot.playMatch(60.0), PlayerBot::State::kFailed);
  EXPECT_NE(bot.getError().find("did not change for"), std::string::npos) << bot.getError();
  EXPECT_LT(bot.getElapsedSeconds(), 4.0);
}

TEST_F(PlayerBotTest, TheDrawnHandIsRecordedWithTheScoresShown) {
  ui.findAs<eng::ui::Text>("labelPlayerScore")->setString("52");
  ui.findAs<eng::ui::Text>("labelPhoneScore")->setString("19");
  deal("7H 8H 9H 4C 4D 4S 2S 3S AS KD", "KC");
  show("ImageArrowPick2");
  show("btnDraw");
  PlayerBot bot(nullptr, options());
  std::vector<std::string> lines;
  // The callback is set before the step because the result is expected within that same step, with
  // no frame run in between.
  bot.onHandOver = [&](const gametest::BotHandResult& r) { lines.push_back(handResultText(r)); };
  bot.step();
  EXPECT_EQ(lines, std::vector<std::string>{"hand 1: drawn, score 52 : 19"});
}

TEST_F(PlayerBotTest, WithoutATableTheBotWaitsAndThenReportsAStall) {
  PlayerBot::Options o;  // looks for the real table, which this scene does not hold
  o.stallSeconds = 2.0;
  PlayerBot bot(nullptr, o);
  EXPECT_EQ(bot.playMatch(10.0), PlayerBot::State::kFailed);
  EXPECT_TRUE(table->taps.empty());
}

}  // namespace
