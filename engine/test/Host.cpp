/*
 * Puts the engine's process-wide services into a known state for a test and drives frames by hand.
 * Construction and reset() both release everything first, then set up the clock, chance, folder
 * and view, so leftovers of an earlier test do not matter. runFor() and runUntil() go through
 * step(), which keeps the elapsed time and frame count.
 */
#include "engine/test/Host.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/View.h"
#include "engine/jni/JniHelper.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/TextureCache.h"
#include "facebook/Plugin.h"

namespace eng {
namespace test {
namespace {
// Below this, a remaining run time counts as nothing (sums of frame times).
constexpr double kTimeSlack = 1e-9;
const Size kTestFrameSize(640.0f, 1136.0f);
}  // namespace

Host::Host() { reset(); }

Host::~Host() {
  releaseAll();
  Clock::setVirtual(false);
}

// Also runs in the constructor, when there is no folder yet. The folder is removed last, after the
// store is closed and FileUtils has been reset.
void Host::releaseAll() {
  Engine::getInstance()->reset();
  MainThreadQueue::clear();
  KeyValueStore::closeInstance();
  TextureCache::getInstance()->removeAllTextures();
  resetStandIns();
  FileUtils::getInstance()->reset();
  removeWritableFolder();
}

void Host::reset() {
  releaseAll();
  Clock::reset();
  Clock::setVirtual(true);
  Random::reset();

  FileUtils* files = FileUtils::getInstance();
  // An unset or empty variable leaves the resource root as FileUtils' own reset put it.
  if (const char* root = std::getenv("GR_SOURCE_DIR"); root && *root) {
    files->setResourceRoot(root);
  }
  makeWritableFolder();
  files->setWritablePath(_writablePath);

  View::setDefaultFrameSize(kTestFrameSize);
  Engine::getInstance()->setView(View::create("test"));
  _elapsed = 0.0;
  _frames = 0;
}

void Host::resetStandIns() {
  HttpClient::destroyInstance();
  AudioEngine::getInstance()->reset();
  jni::resetRecording();
  fb::Plugin::getInstance()->reset();
}

void Host::makeWritableFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "gr-test-XXXXXX").string();
  // mkdtemp() replaces the X characters in place, hence the mutable buffer. The path gets a
  // trailing slash so that file names can be appended directly.
  if (char* made = mkdtemp(pattern.data())) {
    _writablePath = std::string(made) + "/";
  } else {
    log("Host: cannot make a writable folder below %s", base.string().c_str());
    _writablePath.clear();
  }
}

void Host::removeWritableFolder() {
  if (_writablePath.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(_writablePath, ec);
  _writablePath.clear();
}

void Host::step(double dt) {
  // Only a negative dt means the default; 0 runs a real frame in which no time passes.
  if (dt < 0.0) dt = Engine::getInstance()->getFrameInterval();
  Engine::getInstance()->step(dt);
  _elapsed += dt;
  ++_frames;
}

void Host::runFor(double seconds) {
  double interval = Engine::getInstance()->getFrameInterval();
  double remaining = seconds;
  // With an interval of 1/60 s, 0.04 s gives two full frames and one of about 0.0067 s. The slack
  // keeps a rounding remainder from adding another, tiny frame.
  while (remaining > kTimeSlack) {
    double dt = remaining < interval ? remaining : interval;
    step(dt);
    remaining -= dt;
  }
}

bool Host::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  double end = _elapsed + timeoutSeconds;
  // The predicate is tested before the time limit, so a condition met by the last frame still
  // counts, and a timeout of 0 tests it once without a frame.
  while (!predicate()) {
    if (_elapsed + kTimeSlack >= end) return false;
    step();
  }
  return true;
}

void Host::setWallEpoch(double secondsSince1970) { Clock::setWallEpoch(secondsSince1970); }
void Host::setRandSeed(unsigned seed) { Random::srand(seed); }
void Host::scriptRand(const std::vector<int>& values) { Random::scriptRand(values); }
void Host::seedRandomInt(uint32_t seed) { Random::seedRandomInt(seed); }

}  // namespace test
}  // namespace eng
