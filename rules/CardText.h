#pragma once

#include <string>
#include <vector>

#include "rules/CardNumber.h"

// Cards as people read them, for logs, dumps and test messages: rank "A", "2".."10", "J", "Q",
// "K" followed by the suit letter "D", "C", "H" or "S" ("7H", "10S", "AD"). A value that is not a
// card prints as "?" and its number ("?99"), so a fault stays visible instead of looking like a card.
std::string cardText(CardNumber card);

// The cards in order, separated by single spaces ("7H 8H 9H"); "" for none.
std::string handText(const std::vector<CardNumber>& cards);
