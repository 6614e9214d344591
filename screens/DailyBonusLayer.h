#pragma once

#include "ui/BaseLayer.h"

// The daily-bonus popup for consecutive days of play.
class DailyBonusLayer : public BaseLayer {
 public:
  // Opens the popup for today (seconds since 1970) unless it is showing or today's bonus was
  // taken; the popup, or null.
  static DailyBonusLayer* checkAndShowDailyBonus(long seconds);
};
