#pragma once

#include <memory>

#include "engine/core/Application.h"

// The application object the host launches.
std::unique_ptr<eng::Application> makeApplication();
