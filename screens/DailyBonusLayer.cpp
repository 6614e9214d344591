#include "screens/DailyBonusLayer.h"

DailyBonusLayer* DailyBonusLayer::checkAndShowDailyBonus(long) { return nullptr; }
