// The desktop host: plays the Java side's part. It creates the application, gives it a frame
// of a phone's size and runs the frame loop, in real time or on the virtual clock.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/core/Application.h"
#include "facebook/Plugin.h"
#include "host/Autoplay.h"
#include "host/AutoplayOnline.h"
#include "host/GameSteps.h"
#include "host/MakeApplication.h"
#include "host/Screenshots.h"
#include "host/Script.h"
#include "host/Window.h"
#include "online/BaseGameServer.h"

namespace {

// The type a signal handler may portably write; the frame loop reads it through
// options.shouldStop.
volatile std::sig_atomic_t gInterrupted = 0;

// Only raises the flag. The run ends later, when shouldStop is asked between frames, because
// little else is allowed inside a signal handler.
void onInterrupt(int) { gInterrupted = 1; }

// "HOST:PORT" into the game-server settings; false when it is not that.
bool parseServer(const std::string& text, GameServerSettings& settings) {
  // The last colon splits the text, so a host may contain colons itself: "::1:9933" gives host
  // "::1" and port 9933. Both sides have to be non-empty.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  char* end = nullptr;
  const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
  // Text after the digits is refused, and a number too large for long is clamped by strtol and so
  // fails the range. The settings are written only after all checks, so bad input leaves them as
  // they were.
  if (*end != '\0' || port < 1 || port > 65535) return false;
  settings.host = text.substr(0, colon);
  settings.port = static_cast<int>(port);
  return true;
}

// Frames of a phone's or a tablet's size; far larger ones are a typing slip.
constexpr long kMinFrameSide = 100;
constexpr long kMaxFrameSide = 8192;

// "WxH" (e.g. "1080x2400") into a frame size; false when it is not that.
bool parseFrameSize(const std::string& text, eng::Size& size) {
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  char* end = nullptr;
  const long width = std::strtol(text.c_str(), &end, 10);
  // The width has to end exactly at the x: "10a0x2400" stops at the a and is refused.
  if (end != text.c_str() + x) return false;
  const long height = std::strtol(text.c_str() + x + 1, &end, 10);
  // The height has to reach the end of the text, so "1080x2400x3" is refused as well.
  if (*end != '\0') return false;
  // The range also catches zero, negative and clamped overflowing numbers. Sides this small
  // convert to float exactly.
  for (long side : {width, height}) {
    if (side < kMinFrameSide || side > kMaxFrameSide) return false;
  }
  size = eng::Size(static_cast<float>(width), static_cast<float>(height));
  return true;
}

// The text is one printf format whose only argument is the program's name, so a literal percent
// sign in it would have to be doubled. Defaults and ranges are written out by hand and have to
// follow the code when it changes.
void printUsage(const char* program) {
  std::printf(
      "usage: %s [--fast] [--seconds N] [--landscape] [--frame WxH] [--script FILE]\n"
      "          [--screenshot-dir DIR]\n"
      "          [--window] [--server HOST:PORT] [--facebook-token-file FILE]\n"
      "          [--facebook-user ID NAME] [--help]\n"
      "          [--autoplay [--variant V] [--level N] [--seed N] [--speed S] [--wager N]\n"
      "                      [--target N] [--matches N]]\n"
      "          [--autoplay-online [--variant V] [--wager N] [--matches N] [--pace P]\n"
      "                             [--stay-for-rematch]]\n"
      "  --fast               run on the virtual clock as fast as possible\n"
      "  --seconds N          stop after N seconds (default: until interrupted)\n"
      "  --landscape          a 1136 x 640 frame instead of 640 x 1136\n"
      "  --frame WxH          a frame of W x H pixels (e.g. 1080x2400, 2048x1536); wider\n"
      "                       than high is landscape\n"
      "  --script FILE        run the UI steps of FILE (tap, tap-on, drag, type, wait, wait-until,\n"
      "                       expect-visible, expect-hidden, expect-gone, expect-text, dump,\n"
      "                       screenshot, add-experience, daily-bonus)\n"
      "  --screenshot-dir DIR where screenshots go; at exit DIR/exit.png (and with --window\n"
      "                       DIR/exit-window.png, read back from the window)\n"
      "  --window             show the game in a window; the mouse plays the touches\n"
      "  --server HOST:PORT   the game server (default 127.0.0.1:9933; loopback only)\n"
      "  --facebook-token-file FILE\n"
      "                       the Facebook sign-in appends each access token it issues to FILE\n"
      "                       (\"id token\" lines), where the server's --token-file reads them\n"
      "  --facebook-user ID NAME\n"
      "                       the Facebook user a sign-in gives (default 100000000000001,\n"
      "                       \"Test Player\"): two hosts sign in as two people\n"
      "  --autoplay           from the main menu a bot plays the player's side of offline matches\n"
      "                       through the UI (resuming a saved one), printing each hand's result;\n"
      "                       --seconds then limits each match; with --screenshot-dir a picture of\n"
      "                       the table at each hand's end (hand-NN.png) and of the score pad\n"
      "                       (score-pad.png)\n"
      "  --variant V          classic, straight, oklahoma or hollywood (default classic)\n"
      "  --level N            computer level 0 easy, 1 medium, 2 hard (default 2)\n"
      "  --seed N             seed of the deal and of the computer (default 1)\n"
      "  --speed S            animation speed, 0 for none (default 0)\n"
      "  --wager N            the wager typed into the variant popup (default: the popup's)\n"
      "  --target N           the target points chosen in the popup, 10, 50 or 100 where offered\n"
      "  --matches N          matches to play (default 1)\n"
      "  --autoplay-online    from the main menu a bot opens the variant's online search (with\n"
      "                       --wager through the variant popup), taps Ready and plays the match\n"
      "                       through the UI, printing the opponent found, each hand and the result;\n"
      "                       online, the matches after the first are rematches\n"
      "  --stay-for-rematch   online, after the last match wait in the rematch popup until the\n"
      "                       opponent leaves and the search starts again, then leave\n"
      "  --pace P             with --fast, virtual seconds per real second at most (default 1):\n"
      "                       the server's time-outs run in real time\n",
      program);
}

}  // namespace

// Reads the options, prepares the resource root and the sign-in settings, then runs one of four
// modes: online bot, offline bot, script or the plain loop. Exit code 2 is used for bad options; a
// window that fails to open or an exit picture that cannot be written gives 1.
int main(int argc, char** argv) {
  eng::RunOptions options;
  bool landscape = false;
  eng::Size frame;
  bool windowed = false;
  std::string script;
  std::string screenshotDir;
  bool autoplay = false;
  AutoplayOptions autoplayOptions;
  bool autoplayOnline = false;
  OnlineAutoplayOptions onlineOptions;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // The two bot parsers see each argument first. Zero means the argument is not theirs and the
    // chain goes on, a negative result ends the program.
    if (int taken = parseAutoplayOption(argc, argv, i, autoplayOptions); taken != 0) {
      if (taken < 0) return 2;
    } else if (int online = parseOnlineAutoplayOption(argc, argv, i, onlineOptions); online != 0) {
      if (online < 0) return 2;
    } else if (std::strcmp(arg, "--autoplay-online") == 0) {
      autoplayOnline = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      printUsage(argv[0]);
      return 0;
    } else if (std::strcmp(arg, "--fast") == 0) {
      options.fast = true;
    } else if (std::strcmp(arg, "--autoplay") == 0) {
      autoplay = true;
    } else if (std::strcmp(arg, "--landscape") == 0) {
      landscape = true;
    } else if (std::strcmp(arg, "--frame") == 0 && i + 1 < argc) {
      // ++i steps over the value so that the loop does not read it as an option, and argv[i] in
      // the message is then that value. The options with values test for one in their condition,
      // so without it they reach the last branch.
      if (!parseFrameSize(argv[++i], frame)) {
        std::fprintf(stderr, "--frame needs WxH, each side %ld to %ld, not \"%s\"\n",
                     kMinFrameSide, kMaxFrameSide, argv[i]);
        return 2;
      }
    } else if (std::strcmp(arg, "--window") == 0) {
      windowed = true;
    } else if (std::strcmp(arg, "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else if (std::strcmp(arg, "--screenshot-dir") == 0 && i + 1 < argc) {
      screenshotDir = argv[++i];
    } else if (std::strcmp(arg, "--server") == 0 && i + 1 < argc) {
      // parseServer writes straight into the game server's own settings, so nothing has to be
      // copied back after the loop.
      if (!parseServer(argv[++i], BaseGameServer::settings())) {
        std::fprintf(stderr, "--server needs HOST:PORT, not \"%s\"\n", argv[i]);
        return 2;
      }
    } else if (std::strcmp(arg, "--facebook-token-file") == 0 && i + 1 < argc) {
      // The configuration is read, changed in one field and put back, so this option and
      // --facebook-user combine in either order.
      fb::FakeConfig facebook = fb::Plugin::getInstance()->getFakeConfig();
      facebook.tokenFile = argv[++i];
      fb::Plugin::getInstance()->setFakeConfig(facebook);
    } else if (std::strcmp(arg, "--facebook-user") == 0 && i + 2 < argc) {
      fb::FakeConfig facebook = fb::Plugin::getInstance()->getFakeConfig();
      facebook.userId = argv[++i];
      facebook.name = argv[++i];
      // The empty id needs its own test, because find_first_not_of finds nothing wrong in an empty
      // string. The configuration is stored only after the check.
      if (facebook.userId.empty() ||
          facebook.userId.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "--facebook-user needs a numeric id\n");
        return 2;
      }
      fb::Plugin::getInstance()->setFakeConfig(facebook);
    } else if (std::strcmp(arg, "--seconds") == 0 && i + 1 < argc) {
      // options.seconds is changed only by a valid number; the upper bound keeps out endless
      // values such as "inf".
      if (!parseSeconds(argv[++i], 1e9, options.seconds)) {
        std::fprintf(stderr, "--seconds needs a non-negative number, not \"%s\"\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown option \"%s\"\n", arg);
      printUsage(argv[0]);
      return 2;
    }
  }
  // Decided after the loop, so --frame wins over --landscape wherever the two stand. A parsed
  // frame is at least 100 wide, so a positive width means that one was given.
  if (frame.width > 0) {
    options.frameSize = frame;
  } else {
    options.frameSize = landscape ? eng::Size(1136, 640) : eng::Size(640, 1136);
  }
  // Covers runs without a window; with --window a wider condition replaces it below.
  options.shouldStop = [] { return gInterrupted != 0; };
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);

  // The environment variable takes precedence over the path built into the program, and an empty
  // value counts as not set.
  const char* root = std::getenv("GR_SOURCE_DIR");
  eng::FileUtils::getInstance()->setResourceRoot(root && *root ? root : GR_SOURCE_DIR);

  // The Facebook sign-in is kept in the data folder from one start to the next, as the
  // platform keeps it.
  fb::FakeConfig facebook = fb::Plugin::getInstance()->getFakeConfig();
  // Read again after the options, so that the token file and user set there are kept when the
  // session file is added.
  facebook.sessionFile = eng::FileUtils::getInstance()->getWritablePath() + "facebook-session";
  fb::Plugin::getInstance()->setFakeConfig(facebook);

  // Declared before the window, which holds a reference to it, and therefore destroyed after it.
  Screenshots screenshots;
  screenshots.setFolder(screenshotDir);
  // The window opens after the launch, once the application has set its view.
  std::unique_ptr<Window> window;
  // Filled when opening fails. It then serves three times: it stops further attempts, ends the run
  // through shouldStop and is printed after the run.
  std::string windowError;
  bool windowClosed = false;
  if (windowed) {
    // After each frame: the input that came meanwhile (touches for the next frame), then the
    // frame on screen.
    options.afterFrame = [&] {
      // Tried after the first frame and at most once: success sets `window`, failure sets
      // windowError, and either one makes this condition false. A window that failed to open is
      // released with `opened`.
      if (!window && windowError.empty()) {
        auto opened = std::make_unique<Window>(screenshots);
        if (opened->open(windowError)) window = std::move(opened);
      }
      if (!window) return;
      // Input is polled on each frame, even on those that present() skips because they follow the
      // last shown one too closely.
      windowClosed = !window->pollEvents();
      window->present();
    };
    // Both functions capture locals of main by reference, which works because the modes below
    // finish before main returns.
    options.shouldStop = [&] { return gInterrupted != 0 || !windowError.empty() || windowClosed; };
  }

  // Declared after the window and the screenshots, so on a normal return the application is
  // destroyed before them.
  std::unique_ptr<eng::Application> app = makeApplication();
  int code = 0;
  // The order of the branches is the precedence: --autoplay-online beats --autoplay, which beats
  // --script. The loser is ignored without a message.
  if (autoplayOnline) {
    // Variant and match count are read by the offline bot's option parser, so they are carried
    // over here.
    onlineOptions.variant = autoplayOptions.match.variant;
    onlineOptions.matches = autoplayOptions.matches;
    // "--wager" is read once, with the other match options.
    if (autoplayOptions.match.wager > 0) onlineOptions.wager = autoplayOptions.match.wager;
    code = runOnlineAutoplayHost(*app, options, onlineOptions);
  } else if (autoplay) {
    // Without a folder the bot gets no function for taking pictures.
    if (!screenshotDir.empty()) {
      autoplayOptions.screenshots = screenshotDir;
      autoplayOptions.takeScreenshot = [&](const std::string& file, std::string& error) {
        return screenshots.take(file, error);
      };
    }
    code = runAutoplayHost(*app, options, autoplayOptions);
  } else if (!script.empty()) {
    // Unlike the bot, a script can take pictures without --screenshot-dir; relative names then go
    // under the current folder.
    code = runScriptedHost(*app, options, script,
                           [&](const std::string& file, std::string& error) {
                             return screenshots.take(file, error);
                           },
                           gameScriptSteps());
  } else {
    // Here the engine runs the frame loop itself and gets afterFrame, shouldStop and the time
    // limit through the options. `code` stays 0 when it launched.
    eng::RunStats stats = eng::run(*app, options);
    if (!stats.launched) {
      std::fprintf(stderr, "the application did not launch\n");
      return 1;
    }
    // The step times are kept in seconds and printed in milliseconds: 0.002 is shown as 2.0000 ms.
    std::printf("frames: %llu, time: %.3f s (%s clock), mean step: %.4f ms, max step: %.4f ms\n",
                static_cast<unsigned long long>(stats.frames), stats.seconds,
                options.fast ? "virtual" : "real", stats.meanStepSeconds * 1000.0,
                stats.maxStepSeconds * 1000.0);
  }
  // Checked before the exit pictures and before `code`, so a window that failed to open gives 1
  // whatever the mode returned.
  if (!windowError.empty()) {
    std::fprintf(stderr, "%s\n", windowError.c_str());
    return 1;
  }
  // A scripted run gives 2 when its script is bad, the launch failed or no scene appeared, so no
  // exit picture is tried then. A failed step gives 1 and still gets its picture.
  if (!screenshotDir.empty() && code != 2) {
    std::string error;
    // The order matters: take() draws the scene anew, and captureShown() then shows that last
    // drawing, so both files hold the same frame. When the first fails, the second is not tried.
    // captureShown() writes to the path as given, hence pathOf() to put it in the folder.
    if (!screenshots.take("exit.png", error) ||
        (window && !window->captureShown(screenshots.pathOf("exit-window.png"), error))) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return code;
}
