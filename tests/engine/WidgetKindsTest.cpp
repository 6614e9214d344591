/*
 * Checks how concrete widget kinds are cloned, how text settles its size and font, and how images,
 * a loading bar and a web view react to ordinary and out-of-range input. The tests run on the
 * UiTest fixture, which has a scene running before a test body starts. Many widgets here are never
 * added to that scene, because their setters settle size, text and percent at once. Text sizes
 * rest on one fixed metric, half the font size per code point, so they can be worked out by hand.
 * Failed image loads are seen through the fixture's log capture.
 */
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/core/Actions.h"
#include "engine/services/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

using eng::Size;
using eng::Vec2;
using eng::ui::Text;
using eng::ui::Widget;

TEST_F(UiTest, CloneCopiesWidgetChildrenStateAndCallbacksButNoActions) {
  auto* card = add<eng::ui::Panel>(scene, "Card", Vec2(10, 20), Size(100, 150));
  card->setTag(4);
  card->setColor(eng::Color3B(148, 148, 148));
  // The percentage replaces the 100 x 150 passed to add(). The card already has the scene as its
  // parent, which gives the percentage something to resolve against.
  card->setSizePercent(Vec2(0.25f, 0.25f));  // 160 x 284 in the 640 x 1136 scene
  auto* button = add<eng::ui::Button>(card, "btnResume", Vec2(5, 5), Size(50, 20));
  button->setTitleText("Resume");
  button->setEnabled(false);
  auto* box = add<eng::ui::CheckBox>(card, "SwitchOn", Vec2(5, 40), Size(20, 20));
  box->setSelected(true);
  card->addChild(eng::Node::create());  // not a widget: left out
  int clicks = 0;
  // Captures the counter by reference, so a callback copied into the clone raises this same
  // counter.
  button->addClickEventListener([&](eng::Object*) { ++clicks; });
  card->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 60)));
  card->schedule([](float) {}, "tick");

  Widget* copy = card->clone();
  ASSERT_NE(nullptr, copy);
  EXPECT_TRUE(eng::test::Ui::isKind(copy, "Panel"));
  EXPECT_EQ("Card", copy->getName());
  EXPECT_EQ(4, copy->getTag());
  EXPECT_EQ(Vec2(10, 20), copy->getPosition());
  EXPECT_EQ(Size(160, 284), copy->getContentSize());
  EXPECT_EQ(eng::Color3B(148, 148, 148), copy->getColor());
  ASSERT_NE(nullptr, copy->getLayoutComponent());
  EXPECT_TRUE(copy->getLayoutComponent()->isPercentWidthEnabled());
  // An ASSERT, since the lookups below dereference what they find among these children.
  ASSERT_EQ(2u, copy->getChildrenCount());  // the plain node stayed behind
  auto* buttonCopy = copy->getChildByName<eng::ui::Button*>("btnResume");
  ASSERT_NE(nullptr, buttonCopy);
  EXPECT_NE(button, buttonCopy);
  EXPECT_EQ("Resume", buttonCopy->getTitleText());
  EXPECT_FALSE(buttonCopy->isEnabled());
  EXPECT_TRUE(copy->getChildByName<eng::ui::CheckBox*>("SwitchOn")->isSelected());
  EXPECT_EQ(0u, copy->getNumberOfRunningActions());
  EXPECT_FALSE(copy->isScheduled("tick"));

  // The copy's button fires the model's callback; the copy lives on its own.
  copy->setName("CardCopy");
  // Moves the copy clear of the original, which spans x 10 to 170, so that neither covers the
  // other's button. The new name likewise keeps the tap path from matching the original card.
  copy->setPosition(Vec2(300, 300));
  scene->addChild(copy);
  // The copy inherited the disabled state and must be enabled before a tap can reach it. The
  // original has to stay disabled, which shows that the two share no state.
  buttonCopy->setEnabled(true);
  ASSERT_TRUE(ui.tap("CardCopy.btnResume")) << ui.lastError();
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(button->isEnabled());

  // Lists clone their items, in order.
  auto* list = add<eng::ui::ListView>(scene, "List", Vec2(0, 0), Size(100, 100));
  // The tags stand for the insertion order, so tag 2 at index 2 of the copy shows that the order
  // was kept.
  for (int i = 0; i < 3; ++i) {
    Widget* item = Widget::create();
    item->setTag(i);
    list->pushBackCustomItem(item);
  }
  auto* listCopy = dynamic_cast<eng::ui::ListView*>(list->clone());
  ASSERT_NE(nullptr, listCopy);
  ASSERT_EQ(3u, listCopy->getItems().size());
  EXPECT_EQ(2, listCopy->getItem(2)->getTag());
  // The items must hang under the copy's own inner container, not under that of the source list.
  EXPECT_EQ(listCopy->getInnerContainer(), listCopy->getItem(0)->getParent());
}

TEST_F(UiTest, TextSizeFollowsTheStringUnlessAnAreaIsSet) {
  struct Case {
    const char* text;
    float fontSize, spacing;
    Size area;
    Size size;
    int lines;
  } cases[] = {
      {"Gin", 20, 0, {}, {30, 20}, 1},
      {"Knock\nGin", 20, 4, {}, {50, 48}, 2},  // lines of fontSize + spacing
      {"é€", 10, 0, {}, {10, 10}, 1},  // code points, not bytes
      {"", 20, 0, {}, {0, 0}, 0},
      {"one two three", 10, 0, {40, 100}, {40, 100}, 2},  // "one two" fits 40, then wraps
  };
  // Worked sizes: "Knock" is 5 code points x 10 = 50 wide, and two lines of 20 + 4 make 48. At
  // font size 10, "one two" takes 7 x 5 = 35 of the 40, while the full string would need 65.
  for (const Case& c : cases) {
    Text* t = Text::create("", "", c.fontSize);
    t->setLineSpacing(c.spacing);
    // A zero area means none was given, so those cases keep sizing themselves from the string.
    if (c.area != Size::ZERO) t->setTextAreaSize(c.area);
    t->setString(c.text);
    EXPECT_EQ(c.size, t->getContentSize()) << c.text;
    EXPECT_EQ(c.lines, t->getStringNumLines()) << c.text;
  }
  // A size set by code turns auto-size off; the string no longer changes it.
  Text* fixed = Text::create("abc", "", 20);
  fixed->setContentSize(Size(200, 40));
  fixed->setString("a much longer text");
  EXPECT_EQ(Size(200, 40), fixed->getContentSize());
  // Turning auto-size back on measures the current string at once: 18 code points x 10 = 180.
  fixed->setAutoSize(true);
  EXPECT_EQ(Size(180, 20), fixed->getContentSize());
}

// Shrink-to-fit: the largest whole font size at which the wrapped lines fit the text area.
// Each code point advances half the font size and a line is font size + spacing high.
TEST_F(UiTest, ShrinkingTextTakesTheLargestFontSizeThatFitsItsArea) {
  // A zero width or height in area means no limit on that side. For 99 wide, size 20 needs 100 and
  // size 19 needs 95, so 19 is used. With five words in 100 x 40, size 15 puts two words on a line
  // (three need 105) and its three lines are 45 high; at 14 three words take 98, leaving two lines
  // of 28. Size 1 is the floor, used even where the text still overflows.
  struct Case {
    const char* what;
    const char* text;
    float spacing;
    Size area;
    float used;
    int lines;
  } cases[] = {
      {"exactly as wide as the area", "0123456789", 0, {100, 20}, 20, 1},
      {"one point wider", "0123456789", 0, {99, 20}, 19, 1},
      {"no height limit", "0123456789", 0, {60, 0}, 12, 1},
      {"two lines exactly as high", "aaaa bbbb cccc", 0, {100, 40}, 20, 2},
      {"two lines one point too high", "aaaa bbbb cccc", 0, {100, 39}, 19, 2},
      {"fits only once a line takes three words", "aaaa bbbb cccc dddd eeee", 0, {100, 40}, 14, 2},
      {"negative spacing lowers the lines", "aaaa bbbb cccc", -5, {100, 30}, 20, 2},
      {"no width limit", "a\nb\nc", 0, {0, 30}, 10, 3},
      {"stops at one point", "0123456789", 0, {1, 1}, 1, 1},
      {"fits: unchanged", "Gin", 0, {200, 100}, 20, 1},
      {"empty", "", 0, {10, 10}, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::TextStyle style(20);
    style.lineSpacing = c.spacing;
    // No case expects 0, so a call that failed to write the result would be caught.
    float used = 0;
    const eng::TextLayout layout = style.measureToFit(c.text, c.area, &used);
    EXPECT_EQ(c.used, used);
    EXPECT_EQ(c.lines, static_cast<int>(layout.lines.size()));

    // The text widget measures and draws at that size and keeps its area.
    Text* t = Text::create("", "", 20);
    t->setLineSpacing(c.spacing);
    t->setTextAreaSize(c.area);
    t->setOverflow(Text::Overflow::SHRINK);
    t->setString(c.text);
    EXPECT_EQ(c.used, t->getRenderingFontSize());
    EXPECT_EQ(c.lines, t->getStringNumLines());
    EXPECT_EQ(20, t->getFontSize()) << "the font size itself stays";
    // With an unlimited side the area is not a full size to compare against, so those cases skip
    // this check.
    if (c.area.width > 0 && c.area.height > 0) {
      EXPECT_EQ(c.area, t->getContentSize());
    }
  }
  // Without shrinking, or without an area, the font size is kept.
  Text* plain = Text::create("0123456789", "", 20);
  plain->setTextAreaSize(Size(99, 20));
  EXPECT_EQ(20, plain->getRenderingFontSize());
  Text* free = Text::create("0123456789", "", 20);
  free->setOverflow(Text::Overflow::SHRINK);
  EXPECT_EQ(20, free->getRenderingFontSize());
  EXPECT_EQ(Size(100, 20), free->getContentSize());
  // A larger area lets the text grow back to its font size.
  free->setTextAreaSize(Size(50, 20));
  // Ten code points in 50 leave 5 for each, hence size 10. The shrink does not overwrite the font
  // size, which is why the wider area below brings back 20.
  EXPECT_EQ(10, free->getRenderingFontSize());
  free->setTextAreaSize(Size(100, 20));
  EXPECT_EQ(20, free->getRenderingFontSize());
}

TEST_F(UiTest, TextColourColoursOnlyTheGlyphs) {
  Text* box = Text::create("sizing text", "", 20);
  box->setTextColor(eng::Color4B(255, 255, 255, 0));  // invisible glyphs
  auto* child = add<eng::ui::Button>(box, "btnOK", Vec2(0, 0), Size(10, 10));
  scene->addChild(box);
  // The alpha of the text colour stays apart from the node's opacity. If the two were mixed, a
  // button placed on an invisible sizing text would vanish with it.
  EXPECT_EQ(255, box->getDisplayedOpacity());
  EXPECT_EQ(255, child->getDisplayedOpacity());
  box->setOpacity(128);  // the widget's own opacity does cascade
  EXPECT_EQ(128, child->getDisplayedOpacity());
}

TEST_F(UiTest, ImagesSizeTheirWidgetsAndMissingOnesLeaveThemEmpty) {
  const std::string file = host.writablePath() + "card.png";
  ASSERT_TRUE(eng::Image::savePNG(file, 4, 6, std::vector<uint8_t>(4 * 6 * 4, 255)));

  auto* image = eng::ui::ImageView::create(file);
  EXPECT_TRUE(image->hasTexture());
  EXPECT_EQ(Size(4, 6), image->getContentSize());
  // Auto-size goes off first, so that the size set next is not tied to the 4 x 6 texture.
  image->setAutoSize(false);
  image->setContentSize(Size(40, 60));
  EXPECT_EQ(Size(40, 60), image->getContentSize());
  // A failed load also drops the texture that was showing; the old image does not linger.
  EXPECT_FALSE(image->loadTexture("UI/none.png"));
  EXPECT_FALSE(image->hasTexture());
  EXPECT_TRUE(log.contains("UI/none.png"));

  // Only the pressed image is missing: the button still takes its size from the normal one, and
  // the pressed path stays empty instead of naming a file that did not load.
  auto* button = eng::ui::Button::create(file, "UI/missing_pressed.png");
  EXPECT_EQ(Size(4, 6), button->getContentSize());
  EXPECT_EQ(file, button->getShownFile());
  EXPECT_EQ("", button->getPressedFile());
  EXPECT_TRUE(log.contains("UI/missing_pressed.png"));
}

TEST_F(UiTest, LoadingBarClampsItsPercent) {
  auto* bar = eng::ui::LoadingBar::create();
  // Pairs of input and expected percent. One bar serves them all, so a value clamped earlier must
  // not affect the next.
  const float cases[][2] = {{25, 25}, {-5, 0}, {250, 100}, {100, 100}, {0, 0}};
  for (const auto& c : cases) {
    bar->setPercent(c[0]);
    EXPECT_FLOAT_EQ(c[1], bar->getPercent()) << c[0];
  }
}

TEST_F(UiTest, WebViewRecordsWhatItLoads) {
  auto* web = eng::ui::WebView::create();
  web->loadFile("res/layouts/README.md");
  web->loadFile("res/UI/Instruction/nothing.html");
  // The history counts requests, so both paths are kept and the last one is reported as asked for.
  EXPECT_EQ("res/UI/Instruction/nothing.html", web->getLastLoaded());
  EXPECT_EQ(2u, web->getLoadHistory().size());
  EXPECT_TRUE(log.contains("nothing.html"));
  std::string message;
  web->setOnJSCallback([&](eng::ui::WebView*, const std::string& m) { message = m; });
  // The callback runs inside this call; no frame is stepped before the message is checked.
  web->sendJSMessage("close");
  EXPECT_EQ("close", message);
}
