/*
 * Two-step construction around a borrowed match pointer; null is stored as readily as a real
 * match.
 */
#include "rules/AICalculator.h"

AICalculator* AICalculator::createWithGameDetail(GameDetail* detail) {
  auto* calculator = new AICalculator();
  if (!calculator->initWithGameDetail(detail)) {
    delete calculator;
    return nullptr;
  }
  return calculator;
}

bool AICalculator::initWithGameDetail(GameDetail* detail) {
  gameDetail = detail;
  return true;
}
