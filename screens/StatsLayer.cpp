#include "screens/StatsLayer.h"

StatsLayer* StatsLayer::newInstance() { return eng::createAutoreleased<StatsLayer>(); }

void StatsLayer::loadOpponentStats() {}
