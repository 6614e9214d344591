#pragma once

#include <cstdint>
#include <vector>

// A deal as a server of a card-drag game would send it: both players' cards and the table's.
// Nothing in this game sends one.
struct DealCards {
  std::vector<int32_t> player1cards;
  std::vector<int32_t> player2cards;
  std::vector<int32_t> tablecards;
};
