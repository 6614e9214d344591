#pragma once

#include "engine/core/Application.h"

// The application the host runs until the game plugs its own in: an empty scene on a view of
// the host's frame size.
class HostApp : public eng::Application {
 public:
  bool applicationDidFinishLaunching() override;
};
