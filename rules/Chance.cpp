#include "rules/Chance.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"

bool yesOrNo(double p) {
  const int value = eng::Random::rand() % 100;
  // Kept inside 0..1 so that the rounding never overflows; outside it the answer is the same.
  const double kept = p > 0.0 ? std::min(p, 1.0) : 0.0;
  return value < std::lround(kept * 100.0);
}

void reseedWithCurrentSecond() {
  eng::Random::srand(static_cast<unsigned>(eng::Clock::wallSeconds()));
}
