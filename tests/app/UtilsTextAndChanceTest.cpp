// The text and chance helpers of the global state.
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <numeric>
#include <string>
#include <vector>

#include "app/AppGlobal.h"
#include "engine/base/Random.h"
#include "engine/test/LogCapture.h"

namespace {

// Checks the text helpers of AppGlobal against tables of expected strings, and its chance helper
// against a scripted random source. The list dump returns nothing to compare, so its test reads
// the lines back through a log capture. The chance test feeds in each value from 0 to 99 once,
// which turns a random answer into an exact count. The random source is shared, so that test
// resets it before and after its cases.
TEST(UtilsTextTest, FormatWithCommasGroupsThreeDigitsFromTheRight) {
  // INT_MIN has no positive counterpart in int, so a helper that negates the number before
  // grouping would overflow on it.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {1234567, "1,234,567"},
      {-4500, "-4,500"},
      {-1000000, "-1,000,000"},
      {-1234567, "-1,234,567"},
      {INT_MIN, "-2,147,483,648"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(AppGlobal::FormatWithCommas(value), expected) << value;
  }
}

TEST(UtilsTextTest, FormatWithCommasIgnoresTheGlobalLocale) {
  // A global locale with another separator must not leak into the coin texts.
  struct Dots : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // Groups of two digits, so a leak would show in the group size as well as the separator:
    // 1234567 would become 1.23.45.67.
    std::string do_grouping() const override { return "\2"; }
  };
  // The new locale owns the facet, so the bare `new` needs no delete. The previous locale goes
  // back before the comparison, which keeps the dots out of later tests.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Dots));
  const std::string text = AppGlobal::FormatWithCommas(1234567);
  std::locale::global(previous);
  EXPECT_EQ(text, "1,234,567");
}

TEST(UtilsTextTest, SplitKeepsTheNonEmptyPiecesInOrder) {
  struct Case {
    std::string text;
    std::string separator;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {".PanelMain.btnChangeAvatar.", ".", {"PanelMain", "btnChangeAvatar"}},
      {"PanelMain", ".", {"PanelMain"}},
      {"", ".", {}},
      {"a..b", ".", {"a", "b"}},
      {"...", ".", {}},
      // A longer separator is skipped as a whole: no piece starts inside it.
      {"a::b::::c", "::", {"a", "b", "c"}},
      {"ab", "abc", {"ab"}},
      {"xyzxyz", "xyz", {}},
      // An empty separator gives the text as it is.
      {"a.b", "", {"a.b"}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppGlobal::split(c.text, c.separator), c.pieces)
        << "\"" << c.text << "\" at \"" << c.separator << "\"";
  }
}

TEST(UtilsTextTest, PrintVectorLogsTheNumbersInBraces) {
  eng::test::LogCapture log;
  const std::vector<int> cards = {101, 205, 313};
  const std::vector<int> none;
  // 1000 numbers of four digits with separators and braces make a line of 6002 characters.
  std::vector<int> many(1000);
  std::iota(many.begin(), many.end(), 1000);
  AppGlobal::printVector(&cards);
  AppGlobal::printVector(&none);
  AppGlobal::printVector(nullptr);
  AppGlobal::printVector(&many);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{ 101, 205, 313 }");
  EXPECT_EQ(lines[1], "{ }");
  EXPECT_EQ(lines[2], "{ }");
  // A long dump is not cut short.
  EXPECT_EQ(lines[3].substr(0, 14), "{ 1000, 1001, ");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 8), ", 1999 }");
}

TEST(UtilsTextTest, StringfFormatsTextsOfAnyLength) {
  EXPECT_EQ(AppGlobal::stringf("%d-%d-%d", 2026, 12, 26), "2026-12-26");
  EXPECT_EQ(AppGlobal::stringf("%s", ""), "");
  const std::string longText(5000, 'x');
  EXPECT_EQ(AppGlobal::stringf("<%s>", longText.c_str()), "<" + longText + ">");
}

// How many of the 100 values of rand() % 100 answer true.
int trueCount(float p) {
  std::vector<int> all(100);
  std::iota(all.begin(), all.end(), 0);
  // With each value scripted once, the count of true answers is the threshold itself: 0.07 must
  // give 7, and 0.999 rounds up to 100.
  eng::Random::scriptRand(all);
  int count = 0;
  for (int i = 0; i < 100; ++i) count += AppGlobal::yesOrNo(p) ? 1 : 0;
  // A call that skipped its draw, perhaps for p = 0 or 1, would leave values behind and shift the
  // next case.
  EXPECT_EQ(eng::Random::scriptedLeft(), 0u) << "one draw per call";
  return count;
}

TEST(UtilsChanceTest, YesOrNoIsTrueForRoundedPTimesAHundredOfTheValues) {
  eng::Random::reset();
  const std::vector<std::pair<float, int>> cases = {
      {0.0f, 0},  {0.3f, 30},   {0.5f, 50},  {0.07f, 7}, {0.999f, 100},
      {1.0f, 100}, {-0.5f, 0},  {1.5f, 100},
  };
  for (const auto& [p, expected] : cases) {
    EXPECT_EQ(trueCount(p), expected) << "p = " << p;
  }
  eng::Random::reset();
}

}  // namespace
