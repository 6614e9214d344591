#pragma once

#include "engine/core/Application.h"

// The application object through which the engine hands control to the game. Launching brings
// the process-wide services up in a fixed order (services object, global state with its stored
// values, screen metrics, then the main menu), connects to the game server 1.5 s later and shows
// the level-up popup on every "LevelUp".
class GameApplication : public eng::Application {
 public:
  // The one-shot timer that connects to the game server after launch.
  static constexpr const char* kAppLaunchTimerKey = "schedulerAppLaunch";
  static constexpr float kConnectDelaySeconds = 1.5f;
  // Name of the rendering view made when the engine has none.
  static constexpr const char* kViewName = "MyGame";
  // Resource folder appended to the search paths.
  static constexpr const char* kResourceFolder = "res";

  // Disconnects from the game server (without building any scene).
  ~GameApplication() override;

  // 8-bit colour and alpha, 24-bit depth, 8-bit stencil, no multisampling.
  void initContextAttributes() override;
  // The start-up sequence; always succeeds.
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop; nothing is saved and the connection is left as it is.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop and asks for the game-server connection again.
  void applicationWillEnterForeground() override;
};
