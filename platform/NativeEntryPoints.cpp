/*
 * Passes native calls on to the game through one gate, runOnEngineThread. Each command wraps its
 * arguments in a lambda, and the gate compares the calling thread with engineThread, then either
 * runs the lambda at once or posts it to eng::MainThreadQueue. setEngineThreadToCurrent has to run
 * on the engine's thread first, since the choice rests on that stored id.
 */
#include "platform/NativeEntryPoints.h"

#include <atomic>
#include <thread>

#include "app/AppGlobal.h"
#include "app/GeneralFunction.h"
#include "engine/base/MainThreadQueue.h"

namespace {

// A default id equals no running thread, so until one is stored each command is posted, even from
// the engine's own thread.
std::atomic<std::thread::id> engineThread{std::thread::id()};

}  // namespace

void NativeEntryPoints::setEngineThreadToCurrent() { engineThread.store(std::this_thread::get_id()); }

bool NativeEntryPoints::isOnEngineThread() {
  return engineThread.load() == std::this_thread::get_id();
}

void NativeEntryPoints::runOnEngineThread(std::function<void()> fn) {
  if (isOnEngineThread()) {
    // Finishes before the caller gets control back, ahead of work still waiting in the queue.
    fn();
  } else {
    eng::MainThreadQueue::post(std::move(fn));
  }
}

void NativeEntryPoints::onMenuClickCallback(const std::string& command) {
  // Captured by value, because a posted lambda can run after the caller's string is gone; the
  // other string commands do the same.
  runOnEngineThread([command] { GeneralFunction::doMenuFunction(command); });
}

void NativeEntryPoints::orientationDidChange(const std::string& orientation) {
  runOnEngineThread([orientation] { GeneralFunction::orientationDidChange(orientation); });
}

void NativeEntryPoints::showAlertCallback(const std::string& result) {
  runOnEngineThread([result] { GeneralFunction::showAlertCallback(result); });
}

void NativeEntryPoints::setFireBaseRemoteConfig(const std::string& json) {
  runOnEngineThread(
      [json] { GeneralFunction::sharedGeneralFunction()->setFireBaseRemoteConfig(json); });
}

void NativeEntryPoints::setVibrateOn(bool on) {
  runOnEngineThread([on] { AppGlobal::getInstance()->setVibrateOn(on); });
}

void NativeEntryPoints::rewardForWatchedVideo(int coins) {
  runOnEngineThread([coins] { GeneralFunction::sharedGeneralFunction()->rewardForWatchedVideo(coins); });
}

void NativeEntryPoints::setVideoRewardAvailable(int available) {
  runOnEngineThread(
      [available] { GeneralFunction::sharedGeneralFunction()->setVideoRewardAvailable(available); });
}

void NativeEntryPoints::setEasyShufflingAmount(int amount) {
  runOnEngineThread([amount] { AppGlobal::getInstance()->setEasyShufflingAmount(amount); });
}

void NativeEntryPoints::setMediumShufflingAmount(int amount) {
  runOnEngineThread([amount] { AppGlobal::getInstance()->setMediumShufflingAmount(amount); });
}

void NativeEntryPoints::setHardShufflingAmount(int amount) {
  runOnEngineThread([amount] { AppGlobal::getInstance()->setHardShufflingAmount(amount); });
}

void NativeEntryPoints::disconnectToServer() {
  runOnEngineThread([] { AppGlobal::disconnectToServer(); });
}

bool NativeEntryPoints::isInGamePlayScenne() {
  // Answered from the atomic flag, so any thread may ask without touching game state.
  GeneralFunction* shared = GeneralFunction::peekInstance();
  // A null instance answers false before the flag is read.
  return shared && shared->inGamePlayScene.load();
}
