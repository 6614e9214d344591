#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "rules/CardNumber.h"

// Cards written as people read them ("7H", "10S", "AD") for the bot's tests.
namespace gametest {

inline CardNumber cardFromText(const std::string& text) {
  const std::string rank = text.substr(0, text.size() - 1);
  const char suit = text.back();
  const int s = suit == 'D' ? kSuitDiamonds : suit == 'C' ? kSuitClubs : suit == 'H' ? kSuitHearts
                                                                                      : kSuitSpades;
  const int r = rank == "A" ? 1 : rank == "J" ? 11 : rank == "Q" ? 12 : rank == "K" ? 13
                                                                                    : std::stoi(rank);
  return makeCard(s, r);
}

// "7H 8H 9H" in that order.
inline std::vector<CardNumber> cardsFromText(const std::string& text) {
  std::istringstream in(text);
  std::vector<CardNumber> out;
  for (std::string piece; in >> piece;) out.push_back(cardFromText(piece));
  return out;
}

}  // namespace gametest
