/*
 * Checks how deadwood is laid off onto melds. The full function tries the remaining cards again
 * after a meld has grown, while the estimate tries each card once in the order given, so the same
 * cards can be worth less there. Cards and melds are compared as text, which also checks their
 * order.
 */
#include <gtest/gtest.h>

#include "rules/CardText.h"
#include "rules/LayOff.h"

namespace {

using Melds = std::vector<std::vector<CardNumber>>;

std::string meldsText(const Melds& melds) {
  std::string text;
  for (const auto& meld : melds) text += "[" + handText(meld) + "]";
  return text;
}

}  // namespace

TEST(LayOffTest, PassesExtendMeldsInOrder) {
  // In the first case 303 joins the run and 407 the set, then 302 fits below 303: 3 + 7 + 2 = 12
  // points. The expected cards stand in the order they were placed, not the order of the hand.
  struct Case {
    const char* name;
    Melds melds;
    std::vector<CardNumber> deadwood;
    std::vector<CardNumber> laidOff;
    int points;
    Melds after;
  } cases[] = {
      // 302 fits only once 303 is on the run: it waits for the second pass.
      {"run downwards over two passes and a set's fourth card",
       {{304, 305, 306}, {107, 207, 307}}, {302, 303, 407},
       {303, 407, 302}, 12, {{302, 303, 304, 305, 306}, {107, 207, 307, 407}}},
      {"run at both ends", {{305, 306, 307}}, {304, 308}, {304, 308}, 12, {{304, 305, 306, 307, 308}}},
      {"first meld that takes a card wins", {{405, 406, 407}, {108, 208, 308}}, {408}, {408}, 8,
       {{405, 406, 407, 408}, {108, 208, 308}}},
      {"a card two away never fits", {{304, 305, 306}}, {308, 413}, {}, 0, {{304, 305, 306}}},
      {"no deadwood", {{304, 305, 306}}, {}, {}, 0, {{304, 305, 306}}},
      {"no melds", {}, {101, 202}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    const LayOffResult result = layOffOntoMelds(c.melds, c.deadwood);
    EXPECT_EQ(handText(c.laidOff), handText(result.laidOff)) << c.name;
    EXPECT_EQ(c.points, result.layoffPoints) << c.name;
    EXPECT_EQ(meldsText(c.after), meldsText(result.melds)) << c.name;
  }
}

TEST(LayOffTest, OnePassEstimateTakesNoSecondPass) {
  // 302 would fit after 303, but it comes first and is tried only once.
  EXPECT_EQ(3, layOffValueInOnePass({302, 303}, {{304, 305, 306}}));
  // In order, 303 then 302 both fit.
  EXPECT_EQ(5, layOffValueInOnePass({303, 302}, {{304, 305, 306}}));
  EXPECT_EQ(0, layOffValueInOnePass({}, {{304, 305, 306}}));
}
