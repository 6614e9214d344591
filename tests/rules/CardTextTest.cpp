/*
 * Checks how cards and hands turn into text: the hundreds pick the suit letter, the remainder the
 * rank, and numbers outside the deck print as a question mark and themselves.
 */
#include <gtest/gtest.h>

#include "rules/CardText.h"

TEST(CardTextTest, CardsPrintAsRankAndSuit) {
  struct Case {
    CardNumber card;
    const char* text;
  } cases[] = {
      {101, "AD"},  {209, "9C"},  {210, "10C"}, {311, "JH"},  {312, "QH"},
      {413, "KS"},  {100, "?100"}, {114, "?114"}, {-1, "?-1"}, {414, "?414"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, cardText(c.card)) << "card " << c.card;
}

TEST(CardTextTest, HandsPrintSpaceSeparated) {
  EXPECT_EQ("", handText({}));
  EXPECT_EQ("7H", handText({307}));
  EXPECT_EQ("7H 8H 9H KS", handText({307, 308, 309, 413}));
}
