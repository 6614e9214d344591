/*
 * Drives widgets by path through the UI driver and checks what it finds, reads, taps and reports.
 * The tests build small node trees with add(), let record() append the callbacks to the shared
 * events list, then call the driver and compare its answer, its last error or that list. A path is
 * split at dots, and a piece may be a name, a tag or a counted name. Draw order matters to the
 * tapping tests, since the topmost widget at a point claims the touch.
 */
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/core/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::Panel;

// One tree serves a row of failing taps. A case makes the button unreachable, expects the reason
// in both the last error and the log, then undoes its change.
TEST_F(UiTest, TapFailsWithTheReason) {
  Panel* main = add<Panel>(scene, "PanelMain", Vec2(0, 0), Size(640, 1136));
  Panel* inner = add<Panel>(main, "PanelInner", Vec2(0, 0), Size(640, 600));
  Button* play = add<Button>(inner, "btnPlay", Vec2(100, 100), Size(100, 50));
  // Recording starts before the failing taps, so the empty events list afterwards proves that none
  // of them reached the button.
  record(play);

  struct Case {
    const char* what;
    const char* path;
    // The undo has to restore the tree in full, because the next case and the final successful tap
    // use the same nodes.
    std::function<void()> change, undo;
    const char* reason;
  } cases[] = {
      {"missing", "PanelMain.btnNone", [] {}, [] {}, "no such node"},
      {"hidden", "PanelMain.btnPlay", [&] { play->setVisible(false); }, [&] { play->setVisible(true); },
       "hidden (itself)"},
      {"hidden ancestor", "PanelMain.btnPlay", [&] { inner->setVisible(false); },
       [&] { inner->setVisible(true); }, "hidden (ancestor \"PanelInner\")"},
      {"disabled", "btnPlay", [&] { play->setEnabled(false); }, [&] { play->setEnabled(true); }, "disabled"},
      {"covered", "btnPlay",
       [&] { add<Button>(scene, "cover", Vec2(0, 0), Size(640, 1136), 5); },
       [&] { scene->removeChildByName("cover"); }, "claimed by Button \"cover\""},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_FALSE(ui.tap(c.path)) << c.what;
    EXPECT_NE(std::string::npos, ui.lastError().find(c.reason)) << c.what << ": " << ui.lastError();
    EXPECT_TRUE(log.contains(c.reason)) << c.what;
    c.undo();
  }
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(ui.tap("PanelMain.btnPlay")) << ui.lastError();
  EXPECT_EQ("btnPlay:click", events.back());
}

TEST_F(UiTest, PathPiecesAreSearchedInTheSubtreeOfThePreviousMatch) {
  // "btnOK" is first found inside the first panel, even though a later sibling is named so.
  Panel* first = add<Panel>(scene, "Panel", Vec2(0, 0), Size(10, 10));
  Panel* deep = add<Panel>(first, "Deep", Vec2(0, 0), Size(10, 10));
  Button* nested = add<Button>(deep, "btnOK", Vec2(0, 0), Size(10, 10));
  add<Button>(scene, "Other", Vec2(0, 0), Size(10, 10));
  // Added after Deep, so a plain depth-first walk would meet the nested button first. Finding this
  // one shows that direct children are tried before deeper nodes.
  Button* direct = add<Button>(first, "btnOK", Vec2(0, 0), Size(10, 10));
  EXPECT_EQ(direct, ui.find("Panel.btnOK"));  // a direct child wins over a deeper one
  EXPECT_EQ(nested, ui.find("Panel.Deep.btnOK"));
  EXPECT_EQ(nested, ui.find("Deep.btnOK"));
  // The search stays below Other, which has no children, and doesn't fall back to the rest of the
  // scene.
  EXPECT_EQ(nullptr, ui.find("Other.btnOK"));
  // An empty path stands for the scene itself.
  EXPECT_EQ(scene, ui.find(""));
}

TEST_F(UiTest, ReadsTextsVisibilityAndTypesIntoFields) {
  Panel* panel = add<Panel>(scene, "PanelMain", Vec2(0, 0), Size(640, 1136));
  auto* text = eng::ui::Text::create("Level 3", "", 20);
  text->setName("TextLevel");
  panel->addChild(text);
  Button* button = add<Button>(panel, "btnYes", Vec2(0, 0), Size(10, 10));
  button->setTitleText("Yes");
  auto* field = add<eng::ui::TextField>(panel, "TextFieldBet", Vec2(200, 200), Size(200, 40));
  field->setMaxLength(6);
  std::vector<int> fieldEvents;
  field->addEventListener([&](eng::Object*, int e) { fieldEvents.push_back(e); });

  EXPECT_EQ("Level 3", ui.text("PanelMain.TextLevel"));
  EXPECT_EQ("Yes", ui.text("btnYes"));
  // This button has no title of its own, so its text is read from the child named "Text".
  Button* no = add<Button>(panel, "btnNo", Vec2(0, 0), Size(10, 10));
  auto* caption = eng::ui::Text::create("Later", "", 20);
  caption->setName("Text");
  no->addChild(caption);
  EXPECT_EQ("Later", ui.text("btnNo"));
  // A missing node reads as an empty string, the same as a node with an empty text, so callers
  // can't tell the two apart by this result.
  EXPECT_EQ("", ui.text("NoSuchNode"));
  EXPECT_TRUE(ui.isVisible("TextLevel"));
  // Only the parent is hidden, yet the text counts as invisible: ancestors are taken into account.
  panel->setVisible(false);
  EXPECT_FALSE(ui.isVisible("TextLevel"));
  EXPECT_FALSE(ui.isVisible("NoSuchNode"));
  panel->setVisible(true);

  ASSERT_TRUE(ui.typeText("TextFieldBet", "1500000")) << ui.lastError();
  EXPECT_EQ("150000", ui.text("TextFieldBet"));  // cut at the maximum length
  field->deleteBackward();
  EXPECT_EQ("15000", field->getString());
  // Ends the editing, which adds the detach event and lets the tap below open the keyboard anew.
  field->didNotSelectSelf();
  using TF = eng::ui::TextField;
  // Typing seven characters reports a single insert, not one per character.
  EXPECT_EQ((std::vector<int>{TF::ATTACH_WITH_IME, TF::INSERT_TEXT, TF::DELETE_BACKWARD, TF::DETACH_WITH_IME}),
            fieldEvents);
  fieldEvents.clear();
  ASSERT_TRUE(ui.tap("TextFieldBet")) << ui.lastError();  // a tap opens the keyboard
  EXPECT_EQ((std::vector<int>{TF::ATTACH_WITH_IME}), fieldEvents);
  EXPECT_FALSE(ui.typeText("TextLevel", "x"));
}

TEST_F(UiTest, DumpShowsKindNameVisibilityWorldRectangleAndTexts) {
  Panel* panel = add<Panel>(scene, "PanelMain", Vec2(100, 50), Size(300, 200));
  panel->setScale(2.0f);
  auto* text = eng::ui::Text::create("Hello", "", 10);
  text->setName("TextHello");
  text->setAnchorPoint(Vec2::ZERO);
  text->setPosition(Vec2(10, 10));
  // Hidden nodes still appear in the dump and still have a world rectangle.
  text->setVisible(false);
  panel->addChild(text);
  const std::string dump = ui.dump();
  // The panel's world box is scaled about its bottom-left anchor.
  EXPECT_NE(std::string::npos, dump.find("world=(100,50,600,400)")) << dump;
  size_t line = dump.find("TextHello");
  ASSERT_NE(std::string::npos, line) << dump;
  // Cuts out the whole line around the name. With line breaks at 40 and 100 it takes 59 characters
  // from 41. A name on the first line works too, as npos + 1 wraps to 0.
  const std::string textLine = dump.substr(dump.rfind('\n', line) + 1, dump.find('\n', line) - dump.rfind('\n', line) - 1);
  EXPECT_EQ(0u, textLine.find("    Text"));  // two levels below the scene
  EXPECT_NE(std::string::npos, textLine.find("text=\"Hello\"")) << textLine;
  // Five characters at size 10 measure 25 x 10. The panel at (100, 50) doubles that to 50 x 20 and
  // the offset of 10 to 20, which gives (120, 70).
  EXPECT_NE(std::string::npos, textLine.find("world=(120,70,50,20)")) << textLine;
  EXPECT_EQ(eng::Rect(120, 70, 50, 20), ui.worldRect("TextHello"));
}

TEST_F(UiTest, TagPiecesReachNodesByTheirTags) {
  Panel* hand = add<Panel>(scene, "Hand", Vec2(0, 0), Size(10, 10));
  Button* card = add<Button>(hand, "Card", Vec2(0, 0), Size(10, 10));
  card->setTag(307);
  Button* other = add<Button>(scene, "Other", Vec2(0, 0), Size(10, 10));
  other->setTag(30);
  EXPECT_EQ(card, ui.find("#307"));
  EXPECT_EQ(card, ui.find("Hand.#307"));
  // The whole number has to match. The card with tag 307 comes earlier in the tree, so a match by
  // prefix would return it here.
  EXPECT_EQ(other, ui.find("#30"));
  // Not a tag piece: looked up as a name, and missing.
  EXPECT_EQ(nullptr, ui.find("#30x"));
  EXPECT_EQ(nullptr, ui.find("#"));
  EXPECT_EQ(nullptr, ui.find("Other.#307"));
}

// Counts start at 1 and run over the matches below the previous piece: the first card is 1, the
// one nested in it 2, its sibling 3.
TEST_F(UiTest, CountedPiecesReachOneOfSeveralCopies) {
  // Copies of one card in a list, the second holding its own button; a nested copy inside the
  // first counts before the next sibling (depth-first).
  Panel* list = add<Panel>(scene, "List", Vec2(0, 0), Size(10, 10));
  Panel* first = add<Panel>(list, "Card", Vec2(0, 0), Size(10, 10));
  Panel* nested = add<Panel>(first, "Card", Vec2(0, 0), Size(10, 10));
  Panel* second = add<Panel>(list, "Card", Vec2(0, 0), Size(10, 10));
  Button* play = add<Button>(second, "btnPlay", Vec2(0, 0), Size(10, 10));
  EXPECT_EQ(first, ui.find("List.Card[1]"));
  EXPECT_EQ(nested, ui.find("List.Card[2]"));
  EXPECT_EQ(second, ui.find("List.Card[3]"));
  EXPECT_EQ(play, ui.find("Card[3].btnPlay"));
  // The first card holds just the nested copy, so the search below it finds no button, although
  // the third card has one.
  EXPECT_EQ(nullptr, ui.find("Card[1].btnPlay"));
  EXPECT_EQ(nullptr, ui.find("List.Card[4]"));
  // Not a counted piece: looked up as a name, and missing.
  for (const char* path : {"Card[0]", "Card[]", "Card[x]", "[2]", "Card[-1]", "Card[1"}) {
    EXPECT_EQ(nullptr, ui.find(path)) << path;
  }
}

// Overlapping cards in a row, each a layer whose mask button takes its touches: the driver taps
// the part of a card that shows, and the mask's claim counts as the card's.
TEST_F(UiTest, TapReachesTheVisiblePartOfACoveredCompositeNode) {
  std::vector<eng::Layer*> cards;
  for (int i = 0; i < 3; ++i) {
    eng::Layer* card = eng::Layer::create();
    card->setContentSize(Size(100, 140));
    // The cards start at x 100, 140 and 180 and are 100 wide, so the first shows from 100 to 140.
    // Its centre at 150 lies under the second card, and a tap there would click the wrong mask.
    card->setPosition(Vec2(100 + 40 * i, 100));
    card->setTag(101 + i);
    scene->addChild(card, i);
    Button* mask = add<Button>(card, "ButtonMask", Vec2(0, 0), Size(100, 140));
    // Renamed before record(), which copies the name when it is called; otherwise the three masks
    // would report the same name.
    mask->setName("Mask" + std::to_string(i));
    record(mask);
    cards.push_back(card);
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ui.tap("#" + std::to_string(101 + i))) << ui.lastError();
    EXPECT_EQ("Mask" + std::to_string(i) + ":click", events.back()) << "card " << i;
  }
  // Fully covered: the tap fails and names what took it.
  add<Button>(scene, "cover", Vec2(0, 0), Size(640, 1136), 9);
  EXPECT_FALSE(ui.tap("#101"));
  EXPECT_NE(std::string::npos, ui.lastError().find("claimed by Button \"cover\"")) << ui.lastError();
}

// Unlike tap(), tapOn() succeeds when another widget takes the touch. The two buttons are siblings
// of the deck, not children, and share its centre at (150, 170).
TEST_F(UiTest, TapOnHitsWhateverLiesOnTopOfTheNode) {
  Panel* deck = add<Panel>(scene, "PanelDeck", Vec2(100, 100), Size(100, 140));
  Button* bottom = add<Button>(scene, "Bottom", Vec2(110, 110), Size(80, 120), 1);
  Button* top = add<Button>(scene, "Top", Vec2(110, 110), Size(80, 120), 2);
  record(bottom);
  record(top);
  ASSERT_TRUE(ui.tapOn("PanelDeck")) << ui.lastError();
  EXPECT_EQ("Top:click", events.back());
  top->setVisible(false);
  ASSERT_TRUE(ui.tapOn("PanelDeck")) << ui.lastError();
  EXPECT_EQ("Bottom:click", events.back());
  bottom->setVisible(false);
  // The panel is still visible here but doesn't claim touches itself, so the tap finds no taker.
  EXPECT_FALSE(ui.tapOn("PanelDeck"));
  EXPECT_NE(std::string::npos, ui.lastError().find("nothing claimed")) << ui.lastError();
  EXPECT_FALSE(ui.tapOn("PanelNone"));
  EXPECT_NE(std::string::npos, ui.lastError().find("no such node"));
  (void)deck;
}
