/*
 * Builds the ordered deck, adds up deadwood, converts int lists to and from stored bytes, and
 * checks card lists. The two converters must agree on four bytes per value, low byte first, or
 * saved hands no longer read back.
 */
#include "rules/CardNumber.h"

#include <bitset>
#include <cstdint>
#include <cstdio>

std::vector<CardNumber> makeFullDeck() {
  std::vector<CardNumber> deck;
  deck.reserve(kDeckSize);
  for (int suit = kSuitDiamonds; suit <= kSuitSpades; ++suit) {
    for (int rank = kRankAce; rank <= kRankKing; ++rank) {
      deck.push_back(makeCard(suit, rank));
    }
  }
  return deck;
}

int sumDeadwood(const std::vector<CardNumber>& cards) {
  int sum = 0;
  for (CardNumber card : cards) {
    sum += cardDeadwood(card);
  }
  return sum;
}

eng::Bytes encodeIntList(const std::vector<int>& values) {
  std::vector<uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  for (int value : values) {
    // Unsigned, so that negative values such as kNoCard shift predictably. 413 (0x19D) is stored
    // as 9D 01 00 00.
    uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  return eng::Bytes(std::move(bytes));
}

std::vector<int> decodeIntList(const eng::Bytes& bytes) {
  const uint8_t* data = bytes.getBytes();
  // Ten bytes give two values.
  size_t count = bytes.getSize() / 4;
  std::vector<int> values;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) {
      v |= static_cast<uint32_t>(data[i * 4 + b]) << (8 * b);
    }
    values.push_back(static_cast<int>(v));
  }
  return values;
}

std::string findCardListFault(std::initializer_list<const std::vector<CardNumber>*> lists) {
  // Shared by all the lists, so a card repeated in another list is found too.
  std::bitset<kDeckSize> seen;
  char text[64];
  for (const std::vector<CardNumber>* list : lists) {
    for (CardNumber card : *list) {
      // Must precede the bitset access: 99 would give index 85, outside the 52 bits, and test()
      // would throw.
      if (!isValidCard(card)) {
        std::snprintf(text, sizeof text, "%d is not a card", card);
        return text;
      }
      if (seen.test(cardIndex(card))) {
        std::snprintf(text, sizeof text, "card %d appears twice", card);
        return text;
      }
      seen.set(cardIndex(card));
    }
  }
  return "";
}
