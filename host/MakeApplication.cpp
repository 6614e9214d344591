#include "host/MakeApplication.h"

#include "host/HostApp.h"

std::unique_ptr<eng::Application> makeApplication() { return std::make_unique<HostApp>(); }
