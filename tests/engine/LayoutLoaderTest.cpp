/*
 * Drives the layout loader from a .csb name, through the JSON file it reads, to a live node tree,
 * and judges the tree, its callbacks, its timelines and the log. Sample screens registered as
 * readers serve as roots: the loader asks them for handlers by name, and they record what was
 * asked and what fired later. The loader is a singleton, so the fixture resets it around each test
 * and registers the readers afresh. Bad input comes in two grades: a broken file gives null, while
 * a bad entry is logged and the rest still builds. Some tests write their own layouts into a
 * folder added to the search path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestFixture.h"
#include "tests/engine/FileTestTempDir.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/WidgetCallbackProvider.h"

using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::ui::LayoutLoader;
using eng::ui::Widget;

namespace {

// A screen root that answers its widgets' callbacks and records how it was asked.
class SampleScreen : public eng::Layer, public eng::ui::WidgetCallbackProvider {
 public:
  // The flag goes up only after the base layer is ready. The click locator below reads it, so a
  // loader that asks for handlers too early shows up as a "before init:" prefix in located.
  bool init() override {
    if (!Layer::init()) return false;
    initialised = true;
    return true;
  }
  // Every request is recorded, even one answered with nullptr, which leaves the widget with an
  // empty callback. The lambdas hold a raw this, so the screen has to be alive whenever a widget
  // fires.
  Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
    located.push_back(std::string(initialised ? "" : "before init:") + "click:" + name);
    if (name == "onClick") return [this](eng::Object* sender) { heard.push_back("click:" + nameOf(sender)); };
    if (name == "onClickClose") return [this](eng::Object*) { heard.push_back("close"); };
    return nullptr;
  }
  Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
    located.push_back("touch:" + name);
    // Records only the end of a touch, so that one tap leaves one entry instead of one for each
    // phase.
    return [this](eng::Object* sender, Widget::TouchEventType t) {
      if (t == Widget::TouchEventType::ENDED) heard.push_back("touch:" + nameOf(sender));
    };
  }
  Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& name) override {
    located.push_back("event:" + name);
    return [this](eng::Object* sender, int e) { heard.push_back("event:" + nameOf(sender) + ":" + std::to_string(e)); };
  }
  // The cast is unchecked; it holds because the senders are widgets, which are nodes.
  static std::string nameOf(eng::Object* o) { return static_cast<Node*>(o)->getName(); }

  bool initialised = false;
  std::vector<std::string> located;
  std::vector<std::string> heard;
};

// Adds nothing but a distinct type, so a nested root can be told from the outer one by its kind,
// and keeps its own located and heard lists.
class SampleSeat : public SampleScreen {};

class LayoutLoaderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The reset comes before the registrations so that it cannot undo them. The reader names have
    // to match those the layout files ask for, or the build fails as a whole.
    LayoutLoader::getInstance()->reset();
    LayoutLoader::getInstance()->registerReader("SampleScreenReader", eng::ui::NodeReaderOf<SampleScreen>::getInstance);
    LayoutLoader::getInstance()->registerReader("SampleSeatReader", eng::ui::NodeReaderOf<SampleSeat>::getInstance);
  }
  void TearDown() override { LayoutLoader::getInstance()->reset(); }

  // Builds the sample screen and puts it on the running scene.
  SampleScreen* loadSample() {
    // The cast gives null both when the build failed and when the root is of another type; the
    // scene is then left as it was, and callers have to check before use.
    auto* root = dynamic_cast<SampleScreen*>(LayoutLoader::getInstance()->createNode("SampleScreen.csb"));
    if (root) scene->addChild(root);
    return root;
  }
};

}  // namespace

TEST_F(LayoutLoaderTest, SampleRoundTripsNamesKindsAndGeometry) {
  SampleScreen* root = loadSample();
  ASSERT_NE(nullptr, root) << eng::test::Ui::dump(scene);
  EXPECT_EQ("SampleScreen", root->getName());
  EXPECT_EQ(Size(640, 1136), root->getContentSize());
  EXPECT_NE(std::string::npos, ui.dump().find("Layer \"SampleScreen\"")) << ui.dump();
  EXPECT_NE(std::string::npos, ui.dump().find("class=SampleScreen")) << ui.dump();

  // A path need not start at a direct child of the root: SwitchSound and TextTitle lie under
  // PanelMain, as the lookups through panel further down show, yet are found by their bare names.
  struct Expect {
    const char* path;
    const char* kind;
  } kinds[] = {
      {"PanelMain", "Panel"},          {"PanelMain.btnPlay", "Button"},
      {"SwitchSound", "CheckBox"},     {"TextTitle", "Text"},
      {"ImageFlare", "ImageView"},     {"ListViewMenu", "ListView"},
      {"ListViewMenu.Card", "Panel"},  {"Seat", "SampleSeat"},
      {"Seat.TextName", "Text"},       {"Seat.btnInfo", "Button"},
      {"Decor", "Sprite"},             {"SeatByClass", "SampleSeat"},
  };
  for (const Expect& e : kinds) {
    Node* n = eng::ui::findChildByPath(root, e.path);
    ASSERT_NE(nullptr, n) << e.path;
    EXPECT_TRUE(eng::test::Ui::isKind(n, e.kind)) << e.path << " is " << eng::test::Ui::kindOf(n);
  }
  // The contract helper agrees, and names what is wrong.
  EXPECT_EQ("", eng::test::checkLayoutHas("SampleScreen.csb", {{"PanelMain.btnPlay", "Button"},
                                                               {"Seat", "SampleSeat"}}));
  // Each entry that does not fit adds one line, in the order asked, and entries that fit add
  // nothing, which is why the call above gives an empty text.
  EXPECT_EQ("SampleScreen.csb: \"btnPlay\" is a Button, not Text\n"
            "SampleScreen.csb: \"btnGone\" missing (wanted Button)\n",
            eng::test::checkLayoutHas("SampleScreen.csb", {{"btnPlay", "Text"}, {"btnGone", "Button"}}));

  auto* panel = root->getChildByName<eng::ui::Panel*>("PanelMain");
  EXPECT_EQ(Vec2(320, 568), panel->getPosition());
  EXPECT_EQ(Vec2(0.5f, 0.5f), panel->getAnchorPoint());
  EXPECT_EQ(eng::Color3B(10, 20, 30), panel->getBackGroundColor());
  EXPECT_EQ(128, panel->getBackGroundColorOpacity());
  auto* play = panel->getChildByName<eng::ui::Button*>("btnPlay");
  EXPECT_EQ(7, play->getTag());
  EXPECT_EQ("Play", play->getTitleText());
  EXPECT_EQ(Size(200, 80), play->getContentSize());
  EXPECT_TRUE(panel->getChildByName<eng::ui::CheckBox*>("SwitchSound")->isSelected());
  auto* title = panel->getChildByName<eng::ui::Text*>("TextTitle");
  EXPECT_EQ("Gin Rummy", title->getString());
  EXPECT_EQ("fonts/title.ttf", title->getFontName());
  EXPECT_EQ(eng::Color4B(255, 200, 0, 255), title->getTextColor());
  EXPECT_EQ(2, title->getOutlineSize());
  // "Gin Rummy" has nine characters, the space included, so the width comes to 9 * 20 = 180.
  EXPECT_EQ(Size(9 * 20, 40), title->getContentSize());  // follows the text
  EXPECT_EQ(3, panel->getChildByName("ImageFlare")->getLocalZOrder());
  auto* list = panel->getChildByName<eng::ui::ListView*>("ListViewMenu");
  ASSERT_EQ(2u, list->getItems().size());
  EXPECT_EQ(2, list->getItem(1)->getTag());

  // The nested file's root takes the outer entry's keys over its own.
  Node* seat = root->getChildByName("Seat");
  EXPECT_EQ(Vec2(320, 100), seat->getPosition());
  EXPECT_EQ(Size(200, 120), seat->getContentSize());

  // Loader-built widgets carry a layout component that the file or the geometry set.
  auto* component = panel->getLayoutComponent();
  ASSERT_NE(nullptr, component);
  EXPECT_EQ(eng::ui::LayoutComponent::HorizontalEdge::CENTER, component->getHorizontalEdge());
  ASSERT_NE(nullptr, play->getLayoutComponent());
  // The margin comes to 860; the 40 is half the button's height of 80, which is checked above.
  EXPECT_FLOAT_EQ(1000 - 100 - 40, play->getLayoutComponent()->getTopMargin());
}

TEST_F(LayoutLoaderTest, CallbacksAreLocatedOnTheEnclosingRootAfterItsInit) {
  SampleScreen* root = loadSample();
  ASSERT_NE(nullptr, root);
  // The lists are compared whole, so this fixes the order of the requests, that none is made
  // twice, and that no click handler was asked for before init.
  EXPECT_EQ((std::vector<std::string>{"click:onClick", "event:onEvent", "touch:onTouch",
                                      "click:onClickClose", "click:noSuchHandler"}),
            root->located);
  auto* seat = dynamic_cast<SampleSeat*>(root->getChildByName("Seat"));
  ASSERT_NE(nullptr, seat);
  // The nested root answers for the widgets of its own file: onInfo is asked of the seat and is
  // absent from the outer screen's list.
  EXPECT_EQ((std::vector<std::string>{"click:onInfo"}), seat->located);

  host.step();
  ASSERT_TRUE(ui.tap("btnPlay")) << ui.lastError();
  ASSERT_TRUE(ui.tap("SwitchSound")) << ui.lastError();
  ASSERT_TRUE(ui.tap("PanelWrap")) << ui.lastError();
  ASSERT_TRUE(ui.tap("btnClose")) << ui.lastError();
  ASSERT_TRUE(ui.tap("btnUnbound")) << ui.lastError();  // empty callback: nothing happens
  // The box was loaded selected, so the tap clears it, and 1 is the event number sent for that.
  // The handler of btnClose ignores its sender and leaves the bare word, and btnUnbound adds
  // nothing.
  EXPECT_EQ((std::vector<std::string>{"click:btnPlay", "event:SwitchSound:1", "touch:PanelWrap", "close"}),
            root->heard);
  ASSERT_TRUE(ui.tap("Seat.btnInfo")) << ui.lastError();
  EXPECT_TRUE(seat->heard.empty());  // the seat answered "onInfo" with nothing

  // Clones keep the bound callbacks.
  auto* play = dynamic_cast<Widget*>(ui.find("btnPlay"));
  Widget* copy = play->clone();
  copy->setName("btnPlayCopy");
  copy->setPosition(Vec2(100, 100));
  // The z-order of 100 puts the copy above the sample screen, which was added without one, so the
  // tap reaches the copy.
  scene->addChild(copy, 100);
  ASSERT_TRUE(ui.tap("btnPlayCopy")) << ui.lastError();
  // The entry carries the copy's name because the handler takes it from the sender, and it lands
  // in root's list because the copied callback still points at that screen.
  EXPECT_EQ("click:btnPlayCopy", root->heard.back());
}

TEST_F(LayoutLoaderTest, TimelinePlaysNamedAnimations) {
  SampleScreen* root = loadSample();
  ASSERT_NE(nullptr, root);
  // The timeline is made apart from the node tree and moves it only once it runs on the root, so
  // both have to come from the same file.
  eng::ui::Timeline* timeline = LayoutLoader::getInstance()->createTimeline("SampleScreen.csb");
  ASSERT_NE(nullptr, timeline);
  EXPECT_TRUE(timeline->hasAnimation("SpinAnim"));
  EXPECT_TRUE(timeline->hasAnimation("Flash"));

  // Asked before it runs, it starts when it runs.
  timeline->play("SpinAnim", true);
  root->runAction(timeline);
  Node* flare = ui.find("ImageFlare");
  host.step();  // first step: frame 0
  host.runFor(0.5);
  // A full turn takes 60 frames at 60 frames a second, so 0.5 s is frame 30 and 180 degrees, and
  // frame 15 below gives 15 / 60 * 360 = 90. One frame turns the node by 6 degrees, so the
  // tolerance of 0.5 still catches a slip of a single frame.
  EXPECT_NEAR(180, flare->getRotation(), 0.5);
  host.runFor(0.75);  // 1.25 s: looped past frame 60 to frame 15
  EXPECT_NEAR(90, flare->getRotation(), 0.5);
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_EQ("SpinAnim", timeline->getCurrentAnimationName());

  // An unknown name is logged and leaves the current animation in place.
  timeline->play("NoSuchAnim", false);
  EXPECT_TRUE(log.contains("NoSuchAnim"));
  EXPECT_EQ("SpinAnim", timeline->getCurrentAnimationName());

  // A plain animation stops on its end frame; the action stays, idle.
  timeline->play("Flash", false);
  // No step has run since play, so play itself has to apply the start frame; otherwise the text
  // would still show its earlier state here.
  EXPECT_FALSE(ui.isVisible("TextTitle"));  // frame 60 holds the first key
  host.step();
  host.runFor(0.3);  // frame 78
  EXPECT_TRUE(ui.isVisible("TextTitle"));
  host.runFor(1.0);
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_EQ(1u, root->getNumberOfRunningActions());
}

TEST_F(LayoutLoaderTest, BrokenFilesGiveNullWithALineNamingTheFile) {
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"NoSuchLayout.csb", "not found"},
      {"BadJson.csb", "malformed JSON"},
      {"NotAnObject.csb", "not a JSON object"},
      {"WrongFormat.csb", "\"format\""},
      {"WrongVersion.csb", "\"version\""},
      {"RootNotObject.csb", "\"root\" must be an object"},
      {"UnknownReader.csb", "no registered reader \"NoSuchScreenReader\""},
      {"NestedMissing.csb", "NoSuchFile"},
      {"SelfNested.csb", "includes itself"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that a line left by an earlier file cannot satisfy this one.
    log.clear();
    EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createNode(c.file)) << c.file;
    bool named = false;
    for (const std::string& line : log.lines()) {
      // File and reason have to stand in the same line, or a failure could not be traced to its
      // file. For NestedMissing.csb this means that the line names the outer file as well as the
      // missing one.
      if (line.find(c.file) != std::string::npos && line.find(c.reason) != std::string::npos) named = true;
    }
    EXPECT_TRUE(named) << c.file << ": no line with \"" << c.reason << "\"";
  }
  // Without its reader even the sample fails as a whole.
  LayoutLoader::getInstance()->unregisterReader("SampleSeatReader");
  // The outer screen's reader is still registered and only the nested seat's is gone, yet the
  // failure carries up and no partial tree comes back.
  EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createNode("SampleScreen.csb"));
  EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createTimeline("NoSuchLayout.csb"));
  EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createTimeline("SampleSeat.csb"));  // none there
}

TEST_F(LayoutLoaderTest, AFileBuiltAgainAfterItsTextChangedBuildsTheNewText) {
  FileTestTempDir dir;
  std::filesystem::create_directories(dir.file("layouts"));
  eng::FileUtils::getInstance()->addSearchPath(dir.path());
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before the next build reads it.
  auto write = [&dir](const std::string& text) { std::ofstream(dir.file("layouts/Changing.json")) << text; };
  auto layout = [](const char* name) {
    return std::string(R"({"format": "eng-layout", "version": 1, "root": {"name": ")") + name + "\"}}";
  };
  // A failed build becomes a text that no layout here uses as a name, so success and failure are
  // compared the same way and null is never dereferenced.
  auto builtName = [] {
    Node* node = LayoutLoader::getInstance()->createNode("Changing.csb");
    return node ? node->getName() : std::string("(null)");
  };
  write(layout("first"));
  EXPECT_EQ(builtName(), "first");
  EXPECT_EQ(builtName(), "first");
  // "first" and "other" both have five letters, so the file size stays the same, and a cache that
  // compared sizes alone would hand back the old tree.
  write(layout("other"));  // the same length
  EXPECT_EQ(builtName(), "other");
  write("{broken");
  // A broken text must not fall back to the good one built before it, nor may its failure stick
  // once the file is mended, which the last write checks.
  EXPECT_EQ(builtName(), "(null)");
  write(layout("again"));
  EXPECT_EQ(builtName(), "again");
}

TEST_F(LayoutLoaderTest, BadEntriesAreLoggedAndSkippedWhileTheRestBuilds) {
  Node* root = LayoutLoader::getInstance()->createNode("Lenient.csb");
  ASSERT_NE(nullptr, root);
  Node* mystery = root->getChildByName("Mystery");
  ASSERT_NE(nullptr, mystery);
  EXPECT_EQ("Node", eng::test::Ui::kindOf(mystery));
  EXPECT_EQ(Vec2(5, 6), mystery->getPosition());
  EXPECT_TRUE(log.contains("unknown class \"Gadget\"; a plain Node"));
  // The substitute for an unknown class can also be a Panel, and it still takes the clipping
  // setting.
  auto* fallback = root->getChildByName<eng::ui::Panel*>("PanelFallback");
  ASSERT_NE(nullptr, fallback);
  EXPECT_TRUE(fallback->isClippingEnabled());
  EXPECT_TRUE(log.contains("unknown class \"Gizmo\"; a plain Panel"));

  // Bad keys are dropped one at a time: position and title are taken while size and tag are
  // refused, and the tag stays at -1. The log names the node by its dotted path from the root.
  auto* odd = root->getChildByName<eng::ui::Button*>("btnOdd");
  ASSERT_NE(nullptr, odd);
  EXPECT_EQ(Vec2(10, 20), odd->getPosition());
  EXPECT_EQ("OK", odd->getTitleText());
  EXPECT_EQ(-1, odd->getTag());
  EXPECT_TRUE(log.contains("node \"root.btnOdd\": \"size\""));
  EXPECT_TRUE(log.contains("node \"root.btnOdd\": \"tag\""));

  auto* image = root->getChildByName<eng::ui::ImageView*>("ImageMissing");
  ASSERT_NE(nullptr, image);
  // A missing picture costs only the texture; the image keeps its name and its size of 30 x 40.
  EXPECT_FALSE(image->hasTexture());
  EXPECT_EQ(Size(30, 40), image->getContentSize());
  EXPECT_TRUE(log.contains("UI/no/such/picture.png"));
  EXPECT_TRUE(log.contains("not an object"));  // the stray 42
  auto* tiny = root->getChildByName<eng::ui::Text*>("TextTiny");
  ASSERT_NE(nullptr, tiny);
  EXPECT_EQ(Size(30, 20), tiny->getContentSize());  // the default size 20 kept
  EXPECT_TRUE(log.contains("\"fontSize\" must be above 0"));
  // The five are Mystery, PanelFallback, btnOdd, ImageMissing and TextTiny; the stray 42 leaves no
  // child behind.
  EXPECT_EQ(5u, root->getChildrenCount());

  eng::ui::Timeline* timeline = LayoutLoader::getInstance()->createTimeline("Lenient.csb");
  ASSERT_NE(nullptr, timeline);
  EXPECT_FALSE(timeline->hasAnimation("Backwards"));
  EXPECT_TRUE(timeline->hasAnimation("Ok"));
  ASSERT_EQ(1u, timeline->getTracks().size());  // the bad prop and the falling keys are dropped
  EXPECT_EQ(eng::ui::Timeline::Property::OPACITY, timeline->getTracks()[0].property);
}

TEST_F(LayoutLoaderTest, SixteenNestedFilesBuildAndASeventeenthIsRefused) {
  // The path is joined to the folder name below without a separator, so it has to end in a slash.
  eng::FileUtils::getInstance()->addSearchPath(host.writablePath());
  ASSERT_EQ(0, system(("mkdir -p " + host.writablePath() + "layouts").c_str()));
  auto write = [&](const std::string& name, const std::string& root) {
    FILE* f = fopen((host.writablePath() + "layouts/" + name + ".json").c_str(), "w");
    fputs(("{\"format\":\"eng-layout\",\"version\":1,\"root\":" + root + "}").c_str(), f);
    fclose(f);
  };
  // Link0 is a plain node; LinkK nests Link(K-1): LinkK holds K nested files.
  write("Link0", "{\"class\":\"Node\",\"name\":\"Leaf\"}");
  // Every link down to Link0 exists on disk, so a refusal of Link17 can only come from the depth
  // and not from a missing file.
  for (int k = 1; k <= 17; ++k) {
    write("Link" + std::to_string(k), "{\"class\":\"Node\",\"name\":\"Link" + std::to_string(k) +
                                          "\",\"children\":[{\"file\":\"Link" +
                                          std::to_string(k - 1) + ".csb\"}]}");
  }
  Node* node = LayoutLoader::getInstance()->createNode("Link16.csb");
  ASSERT_NE(nullptr, node);
  // Follows the single child from Link16 down to Link1 and stands on the leaf after 16 steps. A
  // level without exactly one child gives null, which ends the loop and fails the check after it.
  for (int k = 16; k > 0 && node != nullptr; --k) {
    EXPECT_EQ("Link" + std::to_string(k), node->getName());
    node = node->getChildrenCount() == 1 ? node->getChildren().at(0) : nullptr;
  }
  ASSERT_NE(nullptr, node);
  EXPECT_EQ("Leaf", node->getName()) << "all 16 nested files are built";
  // Has to come before the next build: the log is not cleared in between, and Link17 adds this
  // very line.
  EXPECT_FALSE(log.contains("nests too deep"));

  EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createNode("Link17.csb"));
  EXPECT_TRUE(log.contains("nests too deep"));
}

TEST_F(LayoutLoaderTest, TooDeepATreeIsRefusedWithoutExhaustingTheStack) {
  // Layouts written at run time into the writable folder, found through it as a search path.
  eng::FileUtils::getInstance()->addSearchPath(host.writablePath());
  ASSERT_EQ(0, system(("mkdir -p " + host.writablePath() + "layouts").c_str()));
  // Each level opens an object and its children array, and an empty object ends the chain, so a
  // depth of 100 gives 101 nodes. The text is put together in loops, so the test needs no deep
  // stack of its own.
  auto writeNested = [&](const std::string& name, int depth) {
    std::string json = "{\"format\":\"eng-layout\",\"version\":1,\"root\":";
    for (int i = 0; i < depth; ++i) json += "{\"class\":\"Node\",\"children\":[";
    json += "{}";
    for (int i = 0; i < depth; ++i) json += "]}";
    json += "}";
    FILE* f = fopen((host.writablePath() + "layouts/" + name + ".json").c_str(), "w");
    fputs(json.c_str(), f);
    fclose(f);
  };
  writeNested("Deep", 100);
  // At this depth a parser or builder that recursed without a limit would run out of stack and
  // take the process down, so reaching the checks is part of the result. The limit lies somewhere
  // between the two depths and is not pinned here.
  writeNested("TooDeep", 100000);
  EXPECT_NE(nullptr, LayoutLoader::getInstance()->createNode("Deep.csb"));
  EXPECT_EQ(nullptr, LayoutLoader::getInstance()->createNode("TooDeep.csb"));
  EXPECT_TRUE(log.contains("levels; not built"));
}

TEST_F(LayoutLoaderTest, DataFileKeepsFoldersAndDropsTheExtension) {
  EXPECT_EQ("layouts/X.json", LayoutLoader::dataFileFor("X.csb"));
  EXPECT_EQ("layouts/UI/Card.json", LayoutLoader::dataFileFor("UI/Card.csb"));
  // The dot in v1.2 belongs to a folder: only a dot after the last slash starts an extension, and
  // Card has none to drop.
  EXPECT_EQ("layouts/v1.2/Card.json", LayoutLoader::dataFileFor("v1.2/Card"));
}
