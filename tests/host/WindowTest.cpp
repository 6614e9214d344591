/*
 * Checks the host's window layer at two levels. The ShownSceneTest cases build one known scene in
 * the process, feed it SDL mouse events and compare pictures pixel by pixel, first offscreen and
 * then through a real window on a private X server. The HostRunTest cases start the host binary
 * through the shell and judge it by its exit code and the files it leaves. World y runs up while
 * picture and window y run down, so many checks convert with 1136 - y.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Image.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"
#include "engine/ui/Button.h"
#include "host/MouseTouches.h"
#include "host/Screenshots.h"
#include "host/Window.h"
#include "tests/host/DiskAudio.h"

using eng::Color4B;
using eng::Size;
using eng::Vec2;

namespace {

// A picture file decoded: its size and pixels.
struct Png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  explicit Png(const std::string& path) {
    eng::Ptr<eng::Image> image = eng::makePtr<eng::Image>();
    // A file that cannot be decoded leaves 0 × 0 and no pixels. Check the size before calling
    // at(), which tests no bounds.
    if (!image->initWithImageFile(path)) return;
    width = image->getWidth();
    height = image->getHeight();
    rgba = image->getRGBA();
  }
  Color4B at(int x, int y) const {
    // Rows run from the top, four bytes a pixel. In a picture 640 wide, (150, 986) starts at byte
    // (986 * 640 + 150) * 4 = 2524760.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
  }
};

// A scene of 640 × 1136 with a red sprite's box at (100..200, 100..200) and a green button
// centred at (400, 800), 200 × 100.
class ShownSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::getInstance()->getView()->setFrameSize(640, 1136);
    scene = eng::Scene::create();
    sprite = eng::Sprite::create(picture("red", 100, 100, Color4B(255, 0, 0, 255)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(100, 100);
    // The tilt slants the edges, but the point (150, 150) that the tests sample stays well inside
    // the sprite.
    sprite->setRotation(10);
    scene->addChild(sprite);
    button = eng::ui::Button::create(picture("green", 200, 100, Color4B(0, 200, 0, 255)));
    button->setPosition(Vec2(400, 800));
    button->setTitleText("PLAY");
    button->setTitleFontSize(40);
    button->addTouchEventListener([this](eng::Object*, eng::ui::Widget::TouchEventType type) {
      // The names are indexed by the enum's value, so their order must follow TouchEventType.
      static const char* kNames[] = {"began", "moved", "ended", "canceled"};
      events.push_back(kNames[static_cast<int>(type)]);
    });
    button->addClickEventListener([this](eng::Object*) { events.push_back("click"); });
    scene->addChild(button);
    eng::Engine::getInstance()->runWithScene(scene);
    // One step with the scene running, before a test sends input or takes a picture.
    host.step();
  }

  std::string picture(const std::string& name, int w, int h, Color4B c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    const std::string path = host.writablePath() + name + ".png";
    EXPECT_TRUE(eng::Image::savePNG(path, w, h, rgba));
    return path;
  }

  // Declared first and so destroyed last: the folder holder outlives the log capture and the other
  // members.
  eng::test::Host host;
  eng::test::LogCapture log;
  eng::Scene* scene = nullptr;
  eng::Sprite* sprite = nullptr;
  eng::ui::Button* button = nullptr;
  std::vector<std::string> events;
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
  // Zeroed first, so fields the tests do not set have a fixed value. The position is in window
  // pixels, from the top left.
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The expected point is the middle of the window pixel, hence 401 and 799 rather than 400 and 800:
// (210 - 10 + 0.5) * 2 = 401 across, and 1136 - (168 + 0.5) * 2 = 799 up.
TEST_F(ShownSceneTest, MouseBecomesTouchesWhereTheFrameIsShown) {
  MouseTouches mouse;
  // The frame shown at half size, 10 pixels from the window's left edge.
  mouse.setPlacement(SDL_Rect{10, 0, 320, 568}, Size(640, 1136));
  // World (400, 800) → frame pixel (400, 336) → window pixel (210, 168).
  EXPECT_TRUE(mouse.toWorld(210, 168).fuzzyEquals(Vec2(401, 799), 0.01f));

  // The button covers world x 300..500 and y 750..850, which is window x 160..260 and y 143..193
  // at this placement. So 210 and 212 hit it, while 120 and 300 lie beside it.
  struct Case {
    const char* name;
    std::vector<SDL_Event> input;
    std::vector<std::string> expected;
  } cases[] = {
      {"click", {mouseButton(SDL_MOUSEBUTTONDOWN, 210, 168), mouseButton(SDL_MOUSEBUTTONUP, 212, 170)},
       {"began", "ended", "click"}},
      {"drag out and release",
       {mouseButton(SDL_MOUSEBUTTONDOWN, 210, 168), mouseMotion(300, 168),
        mouseButton(SDL_MOUSEBUTTONUP, 300, 168)},
       {"began", "moved", "canceled"}},  // ended outside the button
      {"moves without a press", {mouseMotion(210, 168), mouseMotion(211, 168)}, {}},
      {"right button", {mouseButton(SDL_MOUSEBUTTONDOWN, 210, 168, SDL_BUTTON_RIGHT),
                        mouseButton(SDL_MOUSEBUTTONUP, 210, 168, SDL_BUTTON_RIGHT)}, {}},
      {"press beside it", {mouseButton(SDL_MOUSEBUTTONDOWN, 120, 168), mouseButton(SDL_MOUSEBUTTONUP, 120, 168)},
       {}},
  };
  for (const Case& c : cases) {
    events.clear();
    for (const SDL_Event& e : c.input) mouse.handle(e);
    host.step();
    EXPECT_EQ(c.expected, events) << c.name;
    // The cases share one MouseTouches, so a touch left open here would change what the next case
    // sees.
    EXPECT_FALSE(mouse.isTouching()) << c.name;
  }

  // The window losing the focus mid-press cancels the touch; the release then does nothing.
  events.clear();
  // No host.step() follows in this part: the listener has to be called while handle() runs.
  mouse.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 210, 168));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  mouse.handle(focus);
  mouse.handle(mouseButton(SDL_MOUSEBUTTONUP, 210, 168));
  EXPECT_EQ((std::vector<std::string>{"began", "canceled"}), events);
}

TEST_F(ShownSceneTest, ScreenshotsAreThePicturesOfTheFrame) {
  Screenshots shots;
  // Neither folder has been made here, so take() has to create both levels.
  shots.setFolder(host.writablePath() + "shots/deeper");
  std::string error;
  ASSERT_TRUE(shots.take("menu.png", error)) << error;
  const Png png(host.writablePath() + "shots/deeper/menu.png");
  // Asserted rather than expected, because the pixel reads below would run past the end of a
  // smaller picture.
  ASSERT_EQ(640, png.width);
  ASSERT_EQ(1136, png.height);
  EXPECT_EQ(Color4B(255, 0, 0, 255), png.at(150, 1136 - 150));   // the sprite
  // x = 310 is just inside the button's left edge at 300, away from the title centred at 400,
  // whose letters would change the colour.
  EXPECT_EQ(Color4B(0, 200, 0, 255), png.at(310, 1136 - 800));   // the button's left part
  EXPECT_EQ(Color4B(0, 0, 0, 255), png.at(50, 50));

  // An absolute name ignores the folder; an unwritable one fails with the reason.
  const std::string absolute = host.writablePath() + "elsewhere.png";
  EXPECT_EQ(absolute, shots.pathOf(absolute));
  EXPECT_TRUE(shots.take(absolute, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(absolute));
  // Folders cannot be created under /proc, not even by root, so this fails for any user.
  EXPECT_FALSE(shots.take("/proc/no/such/place.png", error));
  EXPECT_NE(std::string::npos, error.find("/proc/no/such")) << error;
}

// Runs an X server of its own for the test (Xvfb picks a free display) and points SDL at it.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    // The server reports its display number through this pipe once it is ready, so the read below
    // also waits for the start-up.
    if (pipe(fds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      // Reached only when Xvfb could not be started. _exit skips the exit handlers and buffered
      // output copied from the test process.
      _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise, with Xvfb missing, the read would
    // never see the end of the pipe and would hang; as it is, the name stays empty and the test
    // skips.
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    // A reply of "99" and a line break becomes ":99", the form DISPLAY takes.
    if (!number.empty()) _display = ":" + number;
  }
  ~VirtualDisplay() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      // Reaps the child, also one that had already ended because Xvfb was not found.
      waitpid(_pid, nullptr, 0);
    }
  }
  const std::string& name() const { return _display; }

 private:
  pid_t _pid = -1;
  std::string _display;
};

TEST_F(ShownSceneTest, WindowShowsTheOffscreenDrawingTakesTheMouseAndPlaysTheSounds) {
  // Declared before the window, so when an assertion leaves the test early the window still closes
  // before its X server ends.
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
  // SDL reads these when its video starts, so they must be set before open(). They stay set for
  // the rest of the process.
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  DiskAudio speaker(host.writablePath() + "window.raw");
  Screenshots shots;
  shots.setFolder(host.writablePath());
  auto window = std::make_unique<Window>(shots);
  std::string error;
  ASSERT_TRUE(window->open(error)) << error;
  window->present();
  ASSERT_TRUE(window->captureShown(host.writablePath() + "window.png", error)) << error;
  ASSERT_TRUE(shots.take("drawn.png", error)) << error;

  const Png shown(host.writablePath() + "window.png");
  const Png drawn(host.writablePath() + "drawn.png");
  ASSERT_EQ(640, shown.width);
  ASSERT_EQ(1136, shown.height);
  ASSERT_EQ(drawn.rgba.size(), shown.rgba.size());
  int different = 0;
  for (size_t i = 0; i < drawn.rgba.size(); ++i) {
    // The bytes are promoted to int before the subtraction, so 3 - 5 gives -2 and counts as equal;
    // a difference of 3 does not.
    different += std::abs(drawn.rgba[i] - shown.rgba[i]) > 2 ? 1 : 0;
  }
  EXPECT_EQ(0, different) << "bytes that differ between the window and the drawing";
  EXPECT_EQ(Color4B(255, 0, 0, 255), shown.at(150, 1136 - 150));

  // A click pushed through SDL's queue reaches the button as touches.
  events.clear();
  // The window shows the frame at full size, so the button's centre is at window pixel (400, 336).
  SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 400, 1136 - 800);
  SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 400, 1136 - 800);
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  // SDL_PushEvent copied both events into the queue; they reach the scene when the window polls,
  // so this comes before the step.
  EXPECT_TRUE(window->pollEvents());
  host.step();
  EXPECT_EQ((std::vector<std::string>{"began", "ended", "click"}), events);

  // Closing the window ends the run.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->pollEvents());

  // The audio engine's effects play through the window's audio device while it lives.
  speaker.mark();
  eng::AudioEngine::getInstance()->playEffect("res/Sounds/cardSlide.wav");
  EXPECT_TRUE(speaker.writeOn(0.2)) << "the device stopped writing";
  // Closing the window first ends the writing, so the peak is taken from a finished file.
  // Mix_QuerySpec then returns how often the device is open, which must be 0.
  window.reset();
  EXPECT_GT(speaker.peak(), DiskAudio::kHeard);
  // The engine lets go of the window's audio with the window, which closes the device.
  EXPECT_EQ(0, Mix_QuerySpec(nullptr, nullptr, nullptr));
}

// The host program itself, run as a user runs it (after `prefix`, e.g. xvfb-run).
int runHost(const std::string& arguments, const std::string& prefix = "") {
  // The prefix goes in front unquoted, so it can hold variable settings as well as a wrapper
  // program. The arguments are unquoted too: callers quote their own paths.
  const std::string command =
      prefix + " '" + GR_HOST_BINARY + "' " + arguments + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  // system() returns a wait status, not the exit code: a host that exits with 2 gives 512 on
  // Linux, decoded to 2 here. A shell ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostRunTest, ScreenshotDirGetsAPictureOfTheScreenAtExit) {
  eng::test::Host host;
  struct Case {
    const char* options;
    int width, height;
  } cases[] = {
      {"", 640, 1136},
      {"--landscape", 1136, 640},
      {"--frame 1080x2400", 1080, 2400},
      {"--landscape --frame 2048x1536", 2048, 1536},
  };
  for (const Case& c : cases) {
    const std::string dir =
        host.writablePath() + "run" + std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_EQ(0, runHost(std::string("--fast --seconds 0.5 ") + c.options + " --screenshot-dir '" + dir + "'"))
        << c.options;
    const Png png(dir + "/exit.png");
    EXPECT_EQ(c.width, png.width) << c.options;
    EXPECT_EQ(c.height, png.height) << c.options;
  }
}

TEST(HostRunTest, AFrameSizeThatIsNotWxHOfAPhoneOrTabletIsRefused) {
  eng::test::Host host;
  struct Case {
    const char* frame;
    int code;
  } cases[] = {
      {"100x8192", 0}, {"99x1136", 2}, {"640x8193", 2}, {"640x", 2}, {"x1136", 2},
      {"640x1136px", 2}, {"640*1136", 2}, {"-640x1136", 2},
  };
  for (const Case& c : cases) {
    // 100x8192 touches the lower and the upper limit at once, and 99 and 8193 lie one beyond them.
    // The shell leaves 640*1136 as it is while no file name matches the pattern.
    EXPECT_EQ(c.code, runHost(std::string("--fast --seconds 0 --frame ") + c.frame)) << c.frame;
  }
}

TEST(HostRunTest, AHeadlessRunOpensNoAudioDevice) {
  eng::test::Host host;
  const std::string speaker = host.writablePath() + "speaker.raw";
  // SDL's disk driver creates its file when a device is opened, so a missing file shows that none
  // was.
  ASSERT_EQ(0, runHost("--fast --seconds 0.5",
                       "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + speaker + "' XDG_DATA_HOME='" +
                           host.writablePath() + "'"));
  EXPECT_FALSE(std::filesystem::exists(speaker));
}

// The window shows what the game draws and opens the audio device, in the plain run and in the
// modes that drive the game themselves (the bot's match, a script).
TEST(HostRunTest, WindowedRunUnderXvfbShowsWhatItDraws) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  struct Case {
    const char* name;
    std::string options;
  };
  eng::test::Host host;
  const std::string script = host.writablePath() + "wait.txt";
  // The stream closes with the statement, so the host finds the whole script.
  std::ofstream(script) << "wait 0.5\n";
  // Only the plain run has a time limit; the match and the script have to end the host on their
  // own.
  const Case cases[] = {
      {"plain", "--seconds 0.5"},
      {"autoplay", "--autoplay --speed 0 --seed 3"},
      {"script", "--script '" + script + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = host.writablePath() + "windowed-" + c.name;
    // The leak checker's end-of-run thread stop sometimes crashes under xvfb-run on a busy
    // machine; this run is about the window's picture, and the host's leaks are checked by the
    // other host runs.
    const std::string speaker = host.writablePath() + "speaker-" + c.name + ".raw";
    // The variables stand before xvfb-run, which passes them on to the host. detect_leaks=0 is
    // appended to any sanitizer options already set, so it wins as the last one. -a picks a free
    // display number, and the screen of 1280 × 1280 has room for the frame's 1136 rows.
    ASSERT_EQ(0, runHost("--window --fast " + c.options + " --screenshot-dir '" + dir + "'",
                         "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SDL_AUDIODRIVER=disk "
                         "SDL_DISKAUDIOFILE='" + speaker + "' XDG_DATA_HOME='" + host.writablePath() +
                             c.name + "' xvfb-run -a -s '-screen 0 1280x1280x24'"));
    const Png drawn(dir + "/exit.png");
    const Png shown(dir + "/exit-window.png");
    EXPECT_EQ(640, shown.width);
    EXPECT_EQ(1136, shown.height);
    // Every byte must match. Two missing pictures would be equal as well, both empty, which is why
    // the size is checked first.
    EXPECT_EQ(drawn.rgba, shown.rgba);
    EXPECT_TRUE(std::filesystem::exists(speaker)) << "the window opens the audio device";
  }
}

}  // namespace
