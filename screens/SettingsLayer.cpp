#include "screens/SettingsLayer.h"

SettingsLayer* SettingsLayer::newInstance() { return eng::createAutoreleased<SettingsLayer>(); }
