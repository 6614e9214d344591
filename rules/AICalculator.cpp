/*
 * Creates a calculator by allocation followed by a virtual init, which stores the match pointer
 * without reading it.
 */
#include "rules/AICalculator.h"

std::unique_ptr<AICalculator> AICalculator::createWithGameDetail(GameDetail* detail) {
  auto calculator = std::make_unique<AICalculator>();
  if (!calculator->initWithGameDetail(detail)) {
    return nullptr;
  }
  return calculator;
}

bool AICalculator::initWithGameDetail(GameDetail* detail) {
  gameDetail = detail;
  return true;
}
