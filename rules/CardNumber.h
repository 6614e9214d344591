#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Bytes.h"

// One card as an int: suit x 100 + rank. Suits 1 Diamonds, 2 Clubs, 3 Hearts, 4 Spades; rank 1
// (ace, low only) to 13 (king). The 52 cards are 101-113, 201-213, 301-313 and 401-413; because
// x00 and x14 are not cards, consecutive values are consecutive ranks of one suit. Hands, stock,
// discard pile, server decks and stored blobs are sequences of it; for a pile the last element
// is the top card.
using CardNumber = int;

// What an operation that looks for a card and finds none answers.
constexpr CardNumber kNoCard = -1;

constexpr int kSuitDiamonds = 1;
constexpr int kSuitClubs = 2;
constexpr int kSuitHearts = 3;
constexpr int kSuitSpades = 4;
constexpr int kSuitCount = 4;

constexpr int kRankAce = 1;
constexpr int kRankTen = 10;
constexpr int kRankKing = 13;
constexpr int kRanksPerSuit = 13;

constexpr int kDeckSize = 52;
// Cards each side holds after the deal.
constexpr int kHandSize = 10;
// Deadwood value of a ten, jack, queen or king: the most one card counts.
constexpr int kMaxCardDeadwood = 10;

constexpr int cardRank(CardNumber card) { return card % 100; }
constexpr int cardSuit(CardNumber card) { return card / 100; }
constexpr CardNumber makeCard(int suit, int rank) { return suit * 100 + rank; }

// True for the 52 values that are cards; everything else (below 101, x00, x14 and above) is not.
constexpr bool isValidCard(CardNumber card) {
  return card >= 101 && card <= 413 && cardRank(card) >= kRankAce && cardRank(card) <= kRankKing;
}

// Deadwood points of one card: min(rank, 10); 0 for a value below 1 (no card).
constexpr int cardDeadwood(CardNumber card) {
  return card < 1 ? 0 : (cardRank(card) < kMaxCardDeadwood ? cardRank(card) : kMaxCardDeadwood);
}

// 0..51 in number order (all diamonds ace to king, then clubs, hearts, spades); valid cards only.
constexpr int cardIndex(CardNumber card) {
  return (cardSuit(card) - 1) * kRanksPerSuit + cardRank(card) - 1;
}

// Rank order: ascending rank, equal ranks by ascending value (Diamonds, Clubs, Hearts, Spades).
// Inline: sorts call it for every comparison.
constexpr bool isBeforeInRankOrder(CardNumber a, CardNumber b) {
  return cardRank(a) < cardRank(b) || (cardRank(a) == cardRank(b) && a < b);
}

// The 52 cards in number order.
std::vector<CardNumber> makeFullDeck();

// Sum of the deadwood points of the cards.
int sumDeadwood(const std::vector<CardNumber>& cards);

// Stored form of a card or point sequence: each element a little-endian int32, nothing else.
eng::Bytes encodeIntList(const std::vector<int>& values);
// size / 4 values in stored order; 1 to 3 trailing bytes are ignored.
std::vector<int> decodeIntList(const eng::Bytes& bytes);

// Checks lists that together must hold distinct cards: every value one of the 52 cards and no
// value twice across all of them. Answers "" when sound, else what is wrong (for a log line).
std::string findCardListFault(std::initializer_list<const std::vector<CardNumber>*> lists);
