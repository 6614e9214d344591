/*
 * Turns card numbers into short readable text by table lookup.
 */
#include "rules/CardText.h"

namespace {

constexpr const char* kRankTexts[] = {"A", "2", "3", "4", "5", "6", "7",
                                      "8", "9", "10", "J", "Q", "K"};
constexpr const char kSuitLetters[] = {'D', 'C', 'H', 'S'};

}  // namespace

std::string cardText(CardNumber card) {
  // Keeps both table indexes in range. 413 has rank 13 and suit 4, so entries 12 and 3 give "KS".
  if (!isValidCard(card)) return "?" + std::to_string(card);
  std::string text = kRankTexts[cardRank(card) - 1];
  text += kSuitLetters[cardSuit(card) - 1];
  return text;
}

std::string handText(const std::vector<CardNumber>& cards) {
  std::string text;
  for (CardNumber card : cards) {
    // Adds the separator only between cards.
    if (!text.empty()) text += ' ';
    text += cardText(card);
  }
  return text;
}
