#include "host/MakeApplication.h"

#include "app/GameApplication.h"

// The host launches the game itself; its store lives under the host's writable path.
std::unique_ptr<eng::Application> makeApplication() { return std::make_unique<GameApplication>(); }
