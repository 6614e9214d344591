#pragma once

#include <ostream>
#include <vector>

#include "rules/CardText.h"
#include "rules/HandModel.h"

// gtest prints moves and phases as people read them.
inline void PrintTo(const HandMove& move, std::ostream* os) { *os << moveText(move); }
inline void PrintTo(HandPhase phase, std::ostream* os) { *os << phaseText(phase); }
inline void PrintTo(Declaration declaration, std::ostream* os) {
  *os << declarationText(declaration);
}

inline std::string movesText(const std::vector<HandMove>& moves) {
  std::string text;
  for (const HandMove& move : moves) text += (text.empty() ? "" : ", ") + moveText(move);
  return text;
}

// A deal built around the cards a test names: both hands of ten, the up-card, and the stock of the
// remaining cards with stockTop (last element on top) drawn first.
inline HandDeal makeDeal(const std::vector<CardNumber>& hand0, const std::vector<CardNumber>& hand1,
                         CardNumber upCard, const std::vector<CardNumber>& stockTop = {}) {
  HandDeal deal;
  deal.hands[0] = hand0;
  deal.hands[1] = hand1;
  deal.upCard = upCard;
  auto named = [&](CardNumber card) {
    for (const auto* list : {&hand0, &hand1, &stockTop}) {
      for (CardNumber c : *list) {
        if (c == card) return true;
      }
    }
    return card == upCard;
  };
  for (CardNumber card : makeFullDeck()) {
    if (!named(card)) deal.stock.push_back(card);
  }
  deal.stock.insert(deal.stock.end(), stockTop.begin(), stockTop.end());
  return deal;
}
