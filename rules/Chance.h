#pragma once

#include <utility>
#include <vector>

#include "engine/base/Random.h"

// The random choices of the rules. All of them draw from the one shared generator
// (eng::Random), so tests can script them and draws made after a reseed within the same second
// repeat.

// One draw whatever p is: true for round(p x 100) of the 100 values of rand() % 100, so 0 never
// and 1 always. p is kept inside 0..1 first.
bool yesOrNo(double p);

// Reseeds the shared generator with the current time in whole seconds.
void reseedWithCurrentSecond();

// One shuffle pass: for i from 1 to size - 1, swap element i with element draw(i + 1).
template <typename T, typename Draw>
void shufflePass(std::vector<T>& items, Draw draw) {
  for (size_t i = 1; i < items.size(); ++i) {
    size_t j = static_cast<size_t>(draw(static_cast<int>(i) + 1));
    std::swap(items[i], items[j]);
  }
}

// One shuffle pass with j = rand() % (i + 1).
template <typename T>
void shuffleWithRand(std::vector<T>& items) {
  shufflePass(items, [](int n) { return eng::Random::rand() % n; });
}
