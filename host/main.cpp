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
#include "host/Autoplay.h"
#include "host/MakeApplication.h"
#include "host/Script.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void onInterrupt(int) { gInterrupted = 1; }

void printUsage(const char* program) {
  std::printf(
      "usage: %s [--fast] [--seconds N] [--landscape] [--script FILE]\n"
      "          [--autoplay [--variant V] [--level N] [--seed N] [--speed S] [--matches N]]\n"
      "  --fast        run on the virtual clock as fast as possible\n"
      "  --seconds N   stop after N seconds (default: until interrupted)\n"
      "  --landscape   a 1136 x 640 frame instead of 640 x 1136\n"
      "  --script FILE run the UI steps of FILE (tap, wait, expect-visible, expect-text, dump)\n"
      "  --autoplay    a bot plays the player's side of offline matches (resuming a saved one),\n"
      "                printing each hand's result; --seconds then limits each match\n"
      "  --variant V   classic, straight, oklahoma or hollywood (default classic)\n"
      "  --level N     computer level 0 easy, 1 medium, 2 hard (default 2)\n"
      "  --seed N      seed of the deal and of the computer (default 1)\n"
      "  --speed S     animation speed, 0 for none (default 0)\n"
      "  --matches N   matches to play (default 1)\n",
      program);
}

}  // namespace

int main(int argc, char** argv) {
  eng::RunOptions options;
  bool landscape = false;
  std::string script;
  bool autoplay = false;
  AutoplayOptions autoplayOptions;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (int taken = parseAutoplayOption(argc, argv, i, autoplayOptions); taken != 0) {
      if (taken < 0) return 2;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      printUsage(argv[0]);
      return 0;
    } else if (std::strcmp(arg, "--fast") == 0) {
      options.fast = true;
    } else if (std::strcmp(arg, "--autoplay") == 0) {
      autoplay = true;
    } else if (std::strcmp(arg, "--landscape") == 0) {
      landscape = true;
    } else if (std::strcmp(arg, "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else if (std::strcmp(arg, "--seconds") == 0 && i + 1 < argc) {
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
  options.frameSize = landscape ? eng::Size(1136, 640) : eng::Size(640, 1136);
  options.shouldStop = [] { return gInterrupted != 0; };
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);

  const char* root = std::getenv("GR_SOURCE_DIR");
  eng::FileUtils::getInstance()->setResourceRoot(root && *root ? root : GR_SOURCE_DIR);

  std::unique_ptr<eng::Application> app = makeApplication();
  if (!script.empty()) return runScriptedHost(*app, options, script);
  if (autoplay) return runAutoplayHost(*app, options, autoplayOptions);
  eng::RunStats stats = eng::run(*app, options);
  if (!stats.launched) {
    std::fprintf(stderr, "the application did not launch\n");
    return 1;
  }
  std::printf("frames: %llu, time: %.3f s (%s clock), mean step: %.4f ms, max step: %.4f ms\n",
              static_cast<unsigned long long>(stats.frames), stats.seconds,
              options.fast ? "virtual" : "real", stats.meanStepSeconds * 1000.0,
              stats.maxStepSeconds * 1000.0);
  return 0;
}
