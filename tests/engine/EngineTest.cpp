/*
 * Drives the engine one frame at a time on a virtual clock and checks what has changed after each
 * step. It covers scene replacement, frame order, view sizing, particles, render targets, label
 * layout, scene dumps, sprites, clip nodes and the run loop. Scene changes, posted functions and
 * save callbacks wait for a frame, so the tests act, often check that nothing has happened yet,
 * then step the host and check again. Scenes log their lifecycle into a list owned by the fixture,
 * which makes the order of enter, exit and deletion comparable.
 */
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/services/Image.h"
#include "engine/test/SceneDump.h"
#include "tests/engine/CoreTestSupport.h"

using namespace eng;

namespace {

// Records its lifecycle in a shared list.
class TracedScene : public Scene {
 public:
  // The log is set only after construction, and onEnter and onExit use it without a null check.
  // Make these scenes through this function, before they are handed to the engine.
  static TracedScene* create(std::vector<std::string>* log, const std::string& name) {
    auto* s = createAutoreleased<TracedScene>();
    s->_log = log;
    s->setName(name);
    return s;
  }
  ~TracedScene() override {
    if (_log) _log->push_back(getName() + ".deleted");
  }
  void onEnter() override {
    _log->push_back(getName() + ".enter");
    Scene::onEnter();
  }
  void onExit() override {
    _log->push_back(getName() + ".exit");
    Scene::onExit();
  }

 private:
  std::vector<std::string>* _log = nullptr;
};

class EngineTest : public ::testing::Test {
 protected:
  Engine* engine() { return Engine::getInstance(); }
  std::vector<std::string> log;  // outlives the host, whose reset may still write to it
  // Members are destroyed in reverse order, so the host must stay declared after the log. Swapped,
  // a scene dying with the host would write to a vector that is already gone.
  test::Host host;
};

TEST_F(EngineTest, ReplacementTakesEffectAtTheNextFrameAndTheOldSceneIsCleanedUpAndFreed) {
  engine()->runWithScene(TracedScene::create(&log, "menu"));
  EXPECT_EQ(engine()->getRunningScene(), nullptr) << "null before the first frame";
  host.step();
  ASSERT_NE(engine()->getRunningScene(), nullptr);
  Scene* menu = engine()->getRunningScene();
  int timerRuns = 0;
  menu->schedule([&](float) { ++timerRuns; }, "menuTimer");

  // The replacement only becomes pending here, so menu is still the running scene. The next step
  // exits and deletes menu before table enters, and it does so before timers run, which is why the
  // menu timer never fires. The menu pointer must not be used after that step.
  engine()->replaceScene(TracedScene::create(&log, "table"));
  EXPECT_EQ(engine()->getRunningScene(), menu);
  host.step();
  EXPECT_EQ(log, (std::vector<std::string>{"menu.enter", "menu.exit", "menu.deleted", "table.enter"}));
  EXPECT_EQ(engine()->getRunningScene()->getName(), "table");
  EXPECT_EQ(timerRuns, 0) << "the old scene's timers ended with it";
}

TEST_F(EngineTest, FrameRunsQueueThenTimersThenActionsAndStoppedFramesOnlyMoveTheClock) {
  std::vector<std::string> order;
  Scene* scene = Scene::create();
  engine()->runWithScene(scene);
  host.step();
  Node* n = Node::create();
  scene->addChild(n);
  // The three are registered in the reverse of the expected order, so the final list can only come
  // from the order of work inside a frame, not from the order of registration.
  n->runAction(CallbackAction::create([&] { order.push_back("action"); }));
  n->scheduleOnce([&](float) { order.push_back("timer"); }, 0.0f, "k");
  engine()->runOnMainThread([&] { order.push_back("queued"); });
  engine()->stopAnimation();
  double before = Clock::monotonicSeconds();
  // The stopped frame adds 0.5 s to the clock but runs none of the three. They are kept, not
  // dropped, and all run in the first frame after the restart.
  host.step(0.5);
  EXPECT_TRUE(order.empty());
  EXPECT_DOUBLE_EQ(Clock::monotonicSeconds(), before + 0.5);
  engine()->startAnimation();
  host.step();
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer", "action"}));
}

TEST_F(EngineTest, MainThreadQueueKeepsPostingOrderAcrossThreads) {
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) engine()->runOnMainThread([&ran, i] { ran.push_back(i); });
  });
  // Joining before the next post guarantees that all 50 numbers are queued ahead of it. The queued
  // functions run in host.step on this thread, so the vector is never touched by two threads and
  // needs no lock.
  worker.join();
  engine()->runOnMainThread([&] {
    engine()->runOnMainThread([&] { ran.push_back(-1); });  // posted while draining: next frame
  });
  host.step();
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
  host.step();
  EXPECT_EQ(ran.back(), -1);
}

TEST_F(EngineTest, VisibleSizeFollowsTheDesignPolicy) {
  struct Case {
    const char* what;
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    Vec2 origin;
  };
  // The design is 640 x 1136. No border takes the larger of the scales 1280/640 = 2 and 1136/1136
  // = 1, so 1280 x 1136 shows 640 x 568 design units, and the cropped height is split evenly:
  // (1136 - 568) / 2 = 284. Fixed height scales by 1136/1136 = 1, so the full width of 1280 stays
  // visible.
  const Case cases[] = {
      {"unset: the frame", Size(1080, 1920), ResolutionPolicy::UNKNOWN, Size(1080, 1920), Vec2()},
      {"show-all: the design", Size(1080, 1920), ResolutionPolicy::SHOW_ALL, Size(640, 1136), Vec2()},
      {"fixed height", Size(1280, 1136), ResolutionPolicy::FIXED_HEIGHT, Size(1280, 1136), Vec2()},
      {"no border crops", Size(1280, 1136), ResolutionPolicy::NO_BORDER, Size(640, 568), Vec2(0, 284)},
  };
  for (const Case& c : cases) {
    // The default has to be set before the view is created, since the view takes its frame size
    // from it.
    View::setDefaultFrameSize(c.frame);
    View* view = View::create("v");
    view->setDesignResolutionSize(640, 1136, c.policy);
    engine()->setView(view);
    EXPECT_EQ(engine()->getVisibleSize(), c.visible) << c.what;
    EXPECT_EQ(engine()->getVisibleOrigin(), c.origin) << c.what;
  }
  test::LogCapture logs;
  // A zero width gives no usable scale, so the call is refused with a log line.
  View::create("v")->setDesignResolutionSize(0, 100, 2);
  EXPECT_TRUE(logs.contains("refused"));
}

TEST_F(EngineTest, HostRunForLandsExactlyAndRunUntilIsBounded) {
  double start = Clock::monotonicSeconds();
  // At 60 frames a second 0.125 s is 7.5 frames, so stepping whole frames alone would miss the
  // mark. The tight tolerance proves that the run ends exactly on it.
  host.runFor(0.125);
  EXPECT_NEAR(Clock::monotonicSeconds() - start, 0.125, 1e-12);
  int frames = 0;
  Scene* scene = Scene::create();
  engine()->runWithScene(scene);
  scene->schedule([&](float) { ++frames; }, "count");
  EXPECT_TRUE(host.runUntil([&] { return frames >= 3; }, 1.0));
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(host.runUntil([] { return false; }, 0.5));
  // The tolerance of 0.02 is just above one frame, 1/60 or about 0.0167 s. The total may therefore
  // be one frame off the four assumed here, but not two.
  EXPECT_NEAR(host.elapsed(), 0.125 + 0.5 + 4.0 / 60.0, 0.02);
}

TEST_F(EngineTest, HostResetGivesEachTestFreshStandIns) {
  std::string first = host.writablePath();
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), first);
  engine()->runWithScene(Scene::create());
  host.step();
  // A reset drops the running scene, hands out a new writable directory and sets the clock back to
  // zero, while the clock stays virtual.
  host.reset();
  EXPECT_EQ(engine()->getRunningScene(), nullptr);
  EXPECT_NE(host.writablePath(), first);
  EXPECT_EQ(Clock::monotonicSeconds(), 0.0);
  EXPECT_TRUE(Clock::isVirtual());
}

class ParticleTest : public CoreFixture {
 protected:
  // Each call overwrites the same p.json, so create the system before writing the next body. The
  // temporary stream closes at the end of its statement, so the text is in the file before the
  // path is returned.
  std::string writeParticles(const std::string& body) {
    std::string path = host.writablePath() + "p.json";
    std::ofstream(path) << body;
    return path;
  }
};

TEST_F(ParticleTest, FinishedAutoRemoveSystemLeavesAfterEmissionAndLife) {
  ParticleSystem* ps = ParticleSystem::create(writeParticles(R"({"duration": 0.5, "life": 0.25})"));
  ASSERT_NE(ps, nullptr);
  ps->setAutoRemoveOnFinish(true);
  scene->addChild(ps);
  EXPECT_TRUE(ps->isActive());
  // At 0.6 s the 0.5 s of emission is over, but a late particle may live until 0.75 s, so the
  // system is inactive and still in the scene. The next run ends at 0.8 s, after both, and the
  // system removes itself.
  host.runFor(0.6);
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(ps->getParent(), scene);
  host.runFor(0.2);
  EXPECT_EQ(scene->getChildren().size(), 1u) << "removed; only the camera is left";
}

TEST_F(ParticleTest, EndlessAndWaitingSystemsStayAndBadFilesGiveNull) {
  ParticleSystem* endless = ParticleSystem::create(writeParticles(R"({"duration": -1})"));
  ASSERT_NE(endless, nullptr);
  endless->setAutoRemoveOnFinish(true);
  scene->addChild(endless);
  ParticleSystem* waiting = ParticleSystem::createStopped(writeParticles(R"({"duration": 0.1, "life": 0})"));
  waiting->setAutoRemoveOnFinish(true);
  scene->addChild(waiting);
  host.runFor(2.0);
  EXPECT_TRUE(endless->isActive());
  EXPECT_EQ(waiting->getParent(), scene) << "waits for resetSystem";
  // A stopped system does not count as finished, so auto-remove left it alone for two seconds.
  // Once reset it plays its 0.1 s and leaves, and the two remaining children are the camera and
  // the endless system.
  waiting->resetSystem();
  host.runFor(0.2);
  EXPECT_EQ(scene->getChildren().size(), 2u);

  test::LogCapture logs;
  EXPECT_EQ(ParticleSystem::create("missing.json"), nullptr);
  EXPECT_EQ(ParticleSystem::create(writeParticles("not json")), nullptr);
  // Text that does not parse gives null, but a field of the wrong type does not: the system is
  // created with the endless duration and the mismatch is logged.
  ParticleSystem* wrongType = ParticleSystem::create(writeParticles(R"({"duration": "long"})"));
  ASSERT_NE(wrongType, nullptr);
  EXPECT_EQ(wrongType->getDuration(), ParticleSystem::kDurationInfinity);
  EXPECT_TRUE(logs.contains("is not a number"));
}

TEST_F(ParticleTest, RenderTargetWritesARealPngAndReportsNextFrame) {
  // The handle keeps the target alive across host.step, where the autorelease pool drains.
  Ptr<RenderTarget> rt(RenderTarget::create(32, 16));
  ASSERT_NE(rt, nullptr);
  std::string reported = "unset";
  rt->begin();
  rt->end();
  // A relative name lands in the writable directory, and the callback receives the full path.
  // Loading that file back proves that it holds a real 32 x 16 image.
  EXPECT_TRUE(rt->saveToFile("shot.png", RenderTarget::ImageFormat::PNG, true,
                             [&](RenderTarget*, const std::string& path) { reported = path; }));
  EXPECT_EQ(reported, "unset") << "the callback waits for the next frame";
  host.step();
  EXPECT_EQ(reported, host.writablePath() + "shot.png");
  Ptr<Image> image = makePtr<Image>();
  ASSERT_TRUE(image->initWithImageFile(reported));
  EXPECT_EQ(image->getWidth(), 32);
  EXPECT_EQ(image->getHeight(), 16);

  test::LogCapture logs;
  EXPECT_FALSE(rt->saveToFile("", RenderTarget::ImageFormat::PNG));
  EXPECT_FALSE(rt->saveToFile("x.jpg", RenderTarget::ImageFormat::JPEG));
  EXPECT_EQ(RenderTarget::create(0, 10), nullptr);
}

TEST(LabelLayoutTest, MeasuresDeterministicallyWrapsAtSpacesAndShrinksToFit) {
  // A code point is half the font size wide, so four at size 20 measure 40. Each of the two lines
  // takes 20 + 4 in height, which gives 48.
  TextLayout plain = TextLayout::measure("abcd\nab", 20, 4, 0);
  EXPECT_EQ(plain.lines.size(), 2u);
  EXPECT_EQ(plain.size, Size(40, 48));
  // The accented letter is two bytes in UTF-8, so the text has six bytes but counts as five.
  EXPECT_EQ(TextLayout::codePoints("h\xC3\xA9llo"), 5u);

  // "one two" is 7 x 5 = 35 and fits into 40, while adding the third word would make 65. A width
  // of 0, as in the first call, means no wrapping.
  TextLayout wrapped = TextLayout::measure("one two three", 10, 0, 40);  // 5 pt per code point
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"one two", "three"}));

  test::Host host;
  Label* label = Label::createWithTTF("fonts/x.ttf", 30);
  label->setDimensions(100, 30);
  label->setOverflow(Label::Overflow::SHRINK);
  // Shrinking scales the font by 100/150, from 30 to 20, so the text stays on one line. The
  // content size remains the set dimensions.
  label->setString("0123456789");  // 150 pt at 30
  EXPECT_EQ(label->getRenderingFontSize(), 20.0f);
  EXPECT_EQ(label->getStringNumLines(), 1);
  EXPECT_EQ(label->getContentSize(), Size(100, 30));
}

TEST_F(ParticleTest, SceneDumpListsNodesInChildOrderWithKindFieldsActionsAndTimers) {
  Node* panel = Node::create();
  panel->setName("Panel");
  panel->setContentSize(Size(10, 20));
  scene->addChild(panel, 2);
  Label* text = Label::createWithTTF("Hello", "f.ttf", 12);
  text->setName("Text");
  panel->addChild(text);
  panel->runAction(Delay::create(5));
  panel->scheduleOnce([](float) {}, 1.0f, "later");
  // No frame has run since the action and the timer were added, so both are still pending and
  // appear in the dump.
  std::string dump = test::dump(scene);
  std::vector<std::string> lines;
  // Only text ended by a newline becomes a line, so an unfinished tail would be left out of the
  // count.
  for (size_t start = 0, nl; (nl = dump.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(dump.substr(start, nl - start));
  }
  ASSERT_EQ(lines.size(), 4u) << dump;
  EXPECT_EQ(lines[0].rfind("Scene \"\"", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("  Camera", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2],
            "  Node \"Panel\" tag=-1 z=2 pos=(0,0) size=(10,20) anchor=(0,0) scale=(1,1) visible "
            "opacity=255 color=(255,255,255) actions=1 timers=[later]");
  EXPECT_NE(lines[3].find("Label \"Text\""), std::string::npos);
  EXPECT_NE(lines[3].find("text=\"Hello\""), std::string::npos);
  EXPECT_EQ(dump, test::dump(scene)) << "stable";
}

}  // namespace

namespace {

class EngineNodeKindsTest : public CoreFixture {};

TEST_F(EngineNodeKindsTest, SpriteTakesItsImageSizeAndAMissingOrBrokenFileGivesNull) {
  std::string png = host.writablePath() + "card.png";
  // Four bytes for each of the 12 x 7 pixels.
  ASSERT_TRUE(Image::savePNG(png, 12, 7, std::vector<uint8_t>(12 * 7 * 4, 200)));
  Sprite* sprite = Sprite::create(png);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(12, 7));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  Sprite* copy = Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getContentSize(), Size(12, 7));

  test::LogCapture logs;
  EXPECT_EQ(Sprite::create("no/such/file.png"), nullptr);
  std::string junk = host.writablePath() + "junk.png";
  std::ofstream(junk) << "not an image";
  EXPECT_EQ(Sprite::create(junk), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  EXPECT_FALSE(sprite->setTexture(junk));
  EXPECT_EQ(sprite->getContentSize(), Size(12, 7)) << "a failed change keeps the image";
}

TEST_F(EngineNodeKindsTest, ClipStencilFollowsTheClipNodeOnAndOffStage) {
  Node* stencil = DrawNode::create();
  ClipNode* clip = ClipNode::create(stencil);
  EXPECT_FALSE(stencil->isRunning());
  scene->addChild(clip);
  EXPECT_TRUE(stencil->isRunning());
  // Leaving the stage has to reach the stencil through the clip node, as the test never adds it to
  // the scene itself. No frame has passed since both were created, so the pool still keeps them
  // readable after the parent lets go.
  clip->removeFromParentAndCleanup(false);
  EXPECT_FALSE(stencil->isRunning());
}

// An application for the run loop: one scene, and a frame counter.
class CountingApp : public Application {
 public:
  explicit CountingApp(bool launches) : _launches(launches) {}
  bool applicationDidFinishLaunching() override {
    if (!_launches) return false;
    Engine::getInstance()->setView(View::create("app"));
    Scene* scene = Scene::create();
    scene->schedule([this](float) { ++frames; }, "frames");
    Engine::getInstance()->runWithScene(scene);
    return true;
  }
  int frames = 0;

 private:
  bool _launches;
};

TEST(EngineRunTest, FastRunPlaysTheAskedSecondsOnTheVirtualClockAndRefusedLaunchRunsNothing) {
  test::Host host;
  {
    CountingApp app(true);
    EXPECT_EQ(Application::getInstance(), &app);
    RunOptions options;
    options.fast = true;
    options.seconds = 1.0;
    options.frameSize = Size(1136, 640);
    RunStats stats = run(app, options);
    EXPECT_TRUE(stats.launched);
    // One second at 60 frames a second is 60 frames. The scene's own timer also counts 60, so not
    // even the first frame is lost to entering the scene.
    EXPECT_EQ(stats.frames, 60u);
    EXPECT_NEAR(stats.seconds, 1.0, 1e-9);
    EXPECT_EQ(app.frames, 60) << "the scene enters at the start of the first frame";
    EXPECT_EQ(Engine::getInstance()->getView()->getFrameSize(), Size(1136, 640));
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
  // Clears the scene and view left by the first run, so the refused launch starts from nothing.
  host.reset();
  test::LogCapture logs;
  CountingApp refused(false);
  RunOptions options;
  options.fast = true;
  options.seconds = 1.0;
  RunStats stats = run(refused, options);
  EXPECT_FALSE(stats.launched);
  EXPECT_EQ(stats.frames, 0u);
}

}  // namespace
