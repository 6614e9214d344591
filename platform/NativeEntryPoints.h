#pragma once

#include <functional>
#include <string>

// What the Java side's native methods of "GeneralXBridge/GeneralXBridge" do, as plain C++
// functions (the exported Java_GeneralXBridge_GeneralXBridge_* shims only convert arguments).
//
// Called on the engine's thread, each runs at once. Called on any other thread, each posts its
// work to the engine's thread instead of touching game state there; the one query answers from
// a value that is safe to read across threads.
class NativeEntryPoints {
 public:
  static void onMenuClickCallback(const std::string& command);
  static void orientationDidChange(const std::string& orientation);
  static void showAlertCallback(const std::string& result);
  static void setFireBaseRemoteConfig(const std::string& json);
  static void setVibrateOn(bool on);
  static void rewardForWatchedVideo(int coins);
  static void setVideoRewardAvailable(int available);
  static void setEasyShufflingAmount(int amount);
  static void setMediumShufflingAmount(int amount);
  static void setHardShufflingAmount(int amount);
  static void disconnectToServer();
  // True while a table is in play.
  static bool isInGamePlayScenne();

  // The engine's thread is the one that creates the services object at start-up (or the one
  // named here, by the host or a test).
  static void setEngineThreadToCurrent();
  static bool isOnEngineThread();
  // Runs fn now on the engine's thread, else posts it there.
  static void runOnEngineThread(std::function<void()> fn);
};
