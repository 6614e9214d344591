/*
 * Pins down the card numbering: hundreds 1 to 4 combined with ranks 1 to 13, the deadwood and rank
 * order derived from it, and the texts that name a faulty card list.
 */
#include "rules/CardNumber.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CardNumberTest, OnlyTheFiftyTwoValuesAreCards) {
  int cards = 0;
  // The range reaches past both ends, so stray values below 101 or above 413 would raise the count
  // over 4 * 13 = 52.
  for (int value = -200; value <= 600; ++value) {
    cards += isValidCard(value) ? 1 : 0;
  }
  EXPECT_EQ(cards, 52);
  for (int value : {100, 114, 200, 214, 300, 314, 400, 414, 0, -1, 13, 501}) {
    EXPECT_FALSE(isValidCard(value)) << value;
  }
  for (int value : {101, 113, 201, 213, 301, 313, 401, 413}) {
    EXPECT_TRUE(isValidCard(value)) << value;
  }
}

TEST(CardNumberTest, DeadwoodValueAndOrders) {
  EXPECT_EQ(cardDeadwood(101), 1);
  EXPECT_EQ(cardDeadwood(209), 9);
  EXPECT_EQ(cardDeadwood(310), 10);
  EXPECT_EQ(cardDeadwood(413), 10);
  EXPECT_EQ(cardDeadwood(kNoCard), 0);
  EXPECT_EQ(cardDeadwood(0), 0);
  // Rank order: rank first, then the value.
  EXPECT_TRUE(isBeforeInRankOrder(402, 103));
  EXPECT_TRUE(isBeforeInRankOrder(105, 305));
  EXPECT_FALSE(isBeforeInRankOrder(305, 105));
  // A card does not come before itself, as std::sort requires of a comparison.
  EXPECT_FALSE(isBeforeInRankOrder(105, 105));
}

TEST(CardNumberTest, FaultsInCardListsAreNamed) {
  std::vector<CardNumber> stock = {101, 102};
  std::vector<CardNumber> hand = {203, 413};
  EXPECT_EQ(findCardListFault({&stock, &hand}), "");
  hand.push_back(102);
  EXPECT_EQ(findCardListFault({&stock, &hand}), "card 102 appears twice");
  // Overwrites the repeated 102, so the bad value is the only fault left.
  hand.back() = 214;
  EXPECT_EQ(findCardListFault({&stock, &hand}), "214 is not a card");
}

}  // namespace
