/*
 * Checks the script language of Script in two stages: what parse accepts or refuses, and what the
 * steps do to a small live scene. The fixture builds a button and a hidden title on a test host; a
 * script's steps move that host forward frame by frame through the callback given to Script::run.
 * Tapping the button changes the title, which is how most run tests see that a step took effect.
 * Failures are compared by the beginning of the message, which names the script's line, so the
 * text after it, such as the dump, can vary.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "host/Script.h"

using eng::Size;
using eng::Vec2;

// Blank and comment lines count towards the line number, so the unknown step after two line breaks
// is reported at script:3. The wait-until rows hold both ends of its range, 86400 accepted and
// 86401 refused, and show that a bad inner step reports its own error.
TEST(ScriptParseTest, RefusesBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;  // "" when it parses
  } cases[] = {
      {"# only a comment\n\n", ""},
      {"tap PanelMain.btnPlay\nwait 0.5\nexpect-visible TextTitle\nexpect-text TextTitle Gin Rummy\ndump\n", ""},
      {"tap\n", "script:1: tap needs one PATH"},
      {"tap-on PanelDeck\ntap #307\n", ""},
      {"tap-on\n", "script:1: tap-on needs one PATH"},
      {"wait 1\ntap a b\n", "script:2: tap needs one PATH"},
      {"wait soon\n", "script:1: wait needs SECONDS"},
      {"wait -1\n", "script:1: wait needs SECONDS"},
      {"expect-text\n", "script:1: expect-text needs PATH TEXT"},
      {"dump now\n", "script:1: dump takes nothing"},
      {"\n\nclick btnPlay\n", "script:3: unknown step \"click\""},
      {"screenshot shots/menu.png\n", ""},
      {"screenshot\n", "script:1: screenshot needs one FILE"},
      {"screenshot a.png b.png\n", "script:1: screenshot needs one FILE"},
      {"expect-hidden TextTitle\nexpect-gone Popup\n", ""},
      {"expect-gone\n", "script:1: expect-gone needs one PATH"},
      {"type TextFieldName \"Ann Lee\"\ntype TextFieldName \"\"\n", ""},
      {"type\n", "script:1: type needs PATH TEXT"},
      {"drag ListViewMenu -300 0\ndrag List 0 12.5\n", ""},
      {"drag ListViewMenu -300\n", "script:1: drag needs PATH DX DY"},
      {"drag ListViewMenu left 0\n", "script:1: drag needs PATH DX DY"},
      {"drag ListViewMenu 1 2 3\n", "script:1: drag needs PATH DX DY"},
      {"add-experience 1\n", "script:1: unknown step \"add-experience\""},
      {"wait-until 20 expect-visible TextTitle\nwait-until 0 expect-gone Popup\n", ""},
      {"wait-until 2.5 expect-text TextTitle \"Gin Rummy\"\n", ""},
      {"wait-until 86400 expect-hidden TextTitle\n", ""},
      {"wait-until 86401 expect-hidden TextTitle\n", "script:1: wait-until needs SECONDS"},
      {"wait-until expect-visible TextTitle\n", "script:1: wait-until needs SECONDS"},
      {"wait-until 5 tap btnPlay\n", "script:1: wait-until needs SECONDS (0 to 86400) and an expect- step"},
      {"wait-until 5\n", "script:1: wait-until needs SECONDS"},
      {"wait-until 5 expect-visible\n", "script:1: expect-visible needs one PATH"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_EQ(std::string(c.error).empty(), script.parse(c.text, error)) << c.text;
    // An expected error only has to be the beginning of the real one. For a row with "" find gives
    // 0 whatever the error holds, so there the result of parse is the real check.
    EXPECT_EQ(0u, error.find(c.error)) << c.text << " gave " << error;
  }
  Script script;
  std::string error;
  ASSERT_TRUE(script.parse("expect-text TextName \"  two  spaces \"\n", error));
  // Quotes keep the spaces at both ends and the double one in the middle.
  EXPECT_EQ("  two  spaces ", script.steps()[0].text);
  // A step the host adds parses, with the rest of its line.
  script.addStep("add-experience", [](const std::string&, std::string&) { return true; });
  // The same Script parses again and the new step is at index 0, so a parse replaces the earlier
  // steps. Without quotes the outer spaces go: "  1.5 levels " arrives as "1.5 levels". The step
  // has to be added before the parse; the table above shows the same name refused without it.
  ASSERT_TRUE(script.parse("add-experience  1.5 levels \n", error)) << error;
  EXPECT_EQ("1.5 levels", script.steps()[0].text);
  EXPECT_FALSE(script.load("/no/such/script.txt", error));
  EXPECT_NE(std::string::npos, error.find("cannot be read"));
}

class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Scene* scene = eng::Scene::create();
    auto* button = eng::ui::Button::create();
    button->setName("btnPlay");
    button->setContentSize(Size(100, 50));
    button->setPosition(Vec2(200, 200));
    // The text changes at the tap itself and only the visibility comes later, so a test can check
    // for Welcome without waiting. The title is created further down, which works because the
    // listener reads the member when it runs.
    button->addClickEventListener([this](eng::Object*) {
      // The tap shows the greeting one second later.
      title->scheduleOnce([this](float) { title->setVisible(true); }, 1.0f, "show");
      title->setString("Welcome");
    });
    scene->addChild(button);
    title = eng::ui::Text::create("Hello", "", 20);
    title->setName("TextTitle");
    title->setVisible(false);
    scene->addChild(title);
    eng::Engine::getInstance()->runWithScene(scene);
    host.step();
  }

  // Each call has a Script of its own, with no host steps and no screenshot taker; tests that need
  // those build their Script themselves. A parse error marks the test as failed but does not stop
  // the run.
  bool run(const std::string& text, std::string& out) {
    Script script;
    std::string error;
    EXPECT_TRUE(script.parse(text, error)) << error;
    return script.run([this] { host.step(); }, out);
  }

  eng::test::Host host;
  eng::test::LogCapture log;
  eng::ui::Text* title = nullptr;
};

TEST_F(ScriptRunTest, StepsRunAgainstTheRunningScene) {
  std::string out;
  // The wait of 1.1 s outlasts the title's 1 s timer by a little; straight after the tap the title
  // would still be hidden.
  EXPECT_TRUE(run("tap btnPlay\nwait 1.1\nexpect-visible TextTitle\nexpect-text TextTitle Welcome\ndump\n", out))
      << out;
  EXPECT_NE(std::string::npos, out.find("Text \"TextTitle\"")) << out;
  EXPECT_GE(host.elapsed(), 1.1);
}

// The title shows half a second after the start: a wait-until stops as soon as it holds, fails
// with what it saw and how long it waited when its time ends first.
TEST_F(ScriptRunTest, WaitUntilChecksFrameByFrameUpToItsTime) {
  // With the title due at 0.5 s, a limit of 5 passes, while 0.45 and 0.1 run out first. A limit of
  // 0 still checks once, which is enough after a tap because the text changes at once. That tap's
  // own one-second timer is not cancelled below, so rows after it should not rely on the title
  // staying hidden.
  struct Case {
    const char* text;
    const char* reason;  // "" when it passes
  } cases[] = {
      {"wait-until 5 expect-visible TextTitle\n", ""},
      {"wait-until 0.45 expect-visible TextTitle\n",
       "script:1: FAILED: expect-visible TextTitle: hidden (still after 0.45 s)"},
      {"wait-until 0.1 expect-text TextTitle Welcome\n",
       "script:1: FAILED: expect-text TextTitle: \"Hello\", not \"Welcome\" (still after 0.1 s)"},
      {"tap btnPlay\nwait-until 0 expect-text TextTitle Welcome\n", ""},
      {"wait-until 0.5 expect-gone btnPlay\n", "script:1: FAILED: expect-gone btnPlay: still there"},
      {"wait-until 0.5 expect-hidden Nothing\n", "script:1: FAILED: expect-hidden Nothing: no such node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    title->setVisible(false);
    title->setString("Hello");
    title->scheduleOnce([this](float) { title->setVisible(true); }, 0.5f, "later");
    // The host's clock runs on from row to row, so the time is measured from here.
    const double start = host.elapsed();
    std::string out;
    EXPECT_EQ(std::string(c.reason).empty(), run(c.text, out)) << out;
    EXPECT_EQ(0u, out.find(c.reason)) << out;
    // A passing row must end near the 0.5 s mark: 0.6 leaves room for a few frames, far below the
    // limit of 5.
    if (!*c.reason) {
      EXPECT_LT(host.elapsed() - start, 0.6) << "waited past the moment it held";
    }
    // A row that fails early leaves the timer pending, with 0.4 s to go after the 0.1 s limit; it
    // would show the title in the next row.
    title->unschedule("later");
  }
}

TEST_F(ScriptRunTest, TapOnTapsWhatLiesOverTheNode) {
  std::string out;
  // The title (hidden) lies under the button: tapping on it reaches the button.
  title->setContentSize(Size(100, 50));
  // The middle of the title is now at 200, 200, the button's position, and both have the same
  // size.
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setPosition(Vec2(200, 200));
  title->setVisible(true);
  // Only the button's listener writes Welcome, so this text proves that the button got the tap.
  EXPECT_TRUE(run("tap-on TextTitle\nexpect-text TextTitle Welcome\n", out)) << out;
}

TEST_F(ScriptRunTest, TypeHiddenGoneDragAndHostSteps) {
  auto* field = eng::ui::TextField::create("Your name", "", 20);
  field->setName("TextFieldName");
  field->setString("Guest");
  eng::Engine::getInstance()->getRunningScene()->addChild(field);
  std::string out;
  // The field's text is replaced, not added to; quotes allow the empty text.
  EXPECT_TRUE(run("type TextFieldName \"Ann Lee\"\nexpect-text TextFieldName \"Ann Lee\"\n"
                  "type TextFieldName \"\"\nexpect-text TextFieldName \"\"\n"
                  "expect-hidden TextTitle\nexpect-gone Nothing\n",
                  out))
      << out;
  // Disabled only now, since the typing above needs the field enabled.
  field->setEnabled(false);
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"expect-hidden btnPlay\n", "script:1: FAILED: expect-hidden btnPlay: visible"},
      {"expect-hidden Nothing\n", "script:1: FAILED: expect-hidden Nothing: no such node"},
      {"expect-gone btnPlay\n", "script:1: FAILED: expect-gone btnPlay: still there"},
      {"type TextFieldName Bob\n", "script:1: FAILED: type into \"TextFieldName\": disabled"},
      {"type btnPlay Bob\n", "script:1: FAILED: type into \"btnPlay\": no text field there"},
      {"drag Nothing 10 0\n", "script:1: FAILED: drag Nothing: no such node"},
  };
  // expect-hidden needs a node that exists, expect-gone one that does not: a missing node fails
  // the first and, as shown above, passes the second.
  for (const Case& c : cases) {
    out.clear();
    EXPECT_FALSE(run(c.text, out)) << c.text;
    EXPECT_EQ(0u, out.find(c.reason)) << out;
  }
  // Still empty from the script above, so the refused step wrote no Bob.
  EXPECT_EQ("", field->getString());

  // Host steps run with their argument; their failure stops the run with its reason.
  std::vector<std::string> arguments;
  Script script;
  // The return value decides, not the error text: the first call sets "no more" too, but returns
  // true with one argument stored. The second returns false, so "grant 3" is never reached.
  script.addStep("grant", [&](const std::string& argument, std::string& error) {
    arguments.push_back(argument);
    error = "no more";
    return arguments.size() < 2;
  });
  std::string error;
  ASSERT_TRUE(script.parse("grant 1\ngrant 2\ngrant 3\n", error)) << error;
  out.clear();
  EXPECT_FALSE(script.run([this] { host.step(); }, out));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), arguments);
  EXPECT_EQ(0u, out.find("script:2: FAILED: grant 2: no more")) << out;
}

TEST_F(ScriptRunTest, FailedExpectationStopsWithTheReasonAndADump) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"expect-visible TextTitle\n", "script:1: FAILED: expect-visible TextTitle: hidden"},
      {"expect-visible Nothing\n", "script:1: FAILED: expect-visible Nothing: no such node"},
      {"wait 0\nexpect-text TextTitle Bye\n", "script:2: FAILED: expect-text TextTitle: \"Hello\", not \"Bye\""},
      {"tap TextTitle\n", "script:1: FAILED: tap \"TextTitle\": hidden"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_FALSE(run(c.text, out)) << c.text;
    EXPECT_EQ(0u, out.find(c.reason)) << out;
    EXPECT_NE(std::string::npos, out.find("Button \"btnPlay\"")) << "no dump in: " << out;
  }
  // The steps after a failure do not run.
  std::string out;
  EXPECT_FALSE(run("expect-visible TextTitle\ntap btnPlay\n", out));
  // The tap would have changed the text at once, so Hello shows that it did not run.
  EXPECT_EQ("Hello", title->getString());
}

TEST_F(ScriptRunTest, ScreenshotStepsGoToTheTaker) {
  std::vector<std::string> taken;
  // Like run, but the taker has to be set on the Script between the parse and the run.
  auto runWith = [&](const std::string& text, Script::ScreenshotTaker taker, std::string& out) {
    Script script;
    std::string error;
    EXPECT_TRUE(script.parse(text, error)) << error;
    script.setScreenshotTaker(std::move(taker));
    return script.run([this] { host.step(); }, out);
  };
  auto taker = [&](const std::string& file, std::string& error) {
    if (file == "full.png") {
      error = "the disk is full";
      return false;
    }
    taken.push_back(file);
    return true;
  };
  std::string out;
  EXPECT_TRUE(runWith("screenshot first.png\ntap btnPlay\nscreenshot second.png\n", taker, out)) << out;
  EXPECT_EQ((std::vector<std::string>{"first.png", "second.png"}), taken);

  out.clear();
  EXPECT_FALSE(runWith("screenshot full.png\n", taker, out));
  EXPECT_EQ(0u, out.find("script:1: FAILED: screenshot full.png: the disk is full")) << out;
  out.clear();
  // Without a taker the step still parses; it fails when its turn comes.
  EXPECT_FALSE(runWith("screenshot any.png\n", nullptr, out));
  EXPECT_EQ(0u, out.find("script:1: FAILED: screenshot any.png: this run takes no pictures")) << out;
}
