/*
 * Checks the hand analyser against results worked out by hand: the candidate melds and their
 * order, the melds chosen, the deadwood, the card to throw, the display order and the best
 * discard. A card is a number, suit times 100 plus rank, so 307 is rank 7 of suit 3, and a rank
 * above ten counts ten. A test passes a card list to the analyser and compares what the getters
 * return with literal lists, so the order of cards and melds is checked as well as their presence.
 * Tables of cases run in one loop, with a trace naming the case that failed.
 */
#include "rules/HandCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rules/RulesSettings.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

using Cards = std::vector<CardNumber>;
using Melds = std::vector<Cards>;

// Takes ownership of the raw pointer the factory returns, so the analysis is freed when the
// calling test ends.
std::unique_ptr<HandCalculator> analyse(const Cards& hand) {
  return std::unique_ptr<HandCalculator>(HandCalculator::createWithHand(hand));
}

// One hand with everything the analysis should say about it. Lists are compared element by
// element, so they must be written in the analyser's own order.
struct WorkedExample {
  const char* name;
  Cards hand;
  // Checked only when not empty.
  Melds possibleMelds;
  // Ordered by the rank of each meld's first card, then by suit: the sevens 207-307-407 come
  // before the jacks 211-311-411.
  Melds finalMelds;
  // Ordered by rank and then suit across the whole list, so 401 stands before 310 and 113 comes
  // after 212.
  Cards deadwoods;
  int deadwood;
  // The deadwood card of highest rank, and of equal ranks the lowest number. Rank decides even
  // where the count is equal: of 310, 212 and 113, all worth ten, 113 goes. It is kNoCard when
  // everything is melded.
  CardNumber throwFirst;
};

// In the crossed example 107 fits both the run and the set. The run with 207-307-407 leaves 1 + 10
// + 10 + 10 = 31, while all four sevens would strand 105 and 106 and leave 42. In the
// equal-deadwood example the set leaves 101 and 102, and the run 101-102-103 leaves 403, three
// points either way, so the listing order of the melds decides.
const WorkedExample kWorkedExamples[] = {
    {"empty hand", {}, {}, {}, {}, 0, kNoCard},
    {"no meld candidate",
     {101, 203, 305, 407, 109, 211, 313, 402, 104, 206},
     {},
     {},
     {101, 402, 203, 104, 305, 206, 407, 109, 211, 313},
     57,
     313},
    {"four-card set crossed by a run: the run and a three-card set win",
     {105, 106, 107, 207, 307, 407, 212, 310, 401, 113},
     {{107, 207, 307, 407}, {107, 207, 307}, {107, 207, 407}, {107, 307, 407}, {207, 307, 407},
      {105, 106, 107}},
     {{105, 106, 107}, {207, 307, 407}},
     {401, 310, 212, 113},
     31,
     113},
    {"three sets beat three runs of the same cards",
     {103, 104, 105, 203, 204, 205, 303, 304, 305, 413},
     {},
     {{103, 203, 303}, {104, 204, 304}, {105, 205, 305}},
     {413},
     10,
     413},
    {"equal deadwood: the earlier combination, holding the set, is kept",
     {101, 102, 103, 203, 204, 205, 206, 304, 305, 306, 403},
     {},
     {{103, 203, 403}, {204, 205, 206}, {304, 305, 306}},
     {101, 102},
     3,
     102},
    {"a six-card run is one meld",
     {103, 104, 105, 106, 107, 108, 210, 311, 412, 201},
     {},
     {{103, 104, 105, 106, 107, 108}},
     {201, 210, 311, 412},
     31,
     412},
    {"eleven cards melded: the third combination already leaves nothing",
     {101, 102, 103, 104, 105, 207, 307, 407, 211, 311, 411},
     {{207, 307, 407}, {211, 311, 411}, {101, 102, 103, 104, 105}, {101, 102, 103, 104},
      {102, 103, 104, 105}, {101, 102, 103}, {102, 103, 104}, {103, 104, 105}},
     {{101, 102, 103, 104, 105}, {207, 307, 407}, {211, 311, 411}},
     {},
     0,
     kNoCard},
    {"eleven cards with a king in place of the five",
     {101, 102, 103, 104, 413, 207, 307, 407, 211, 311, 411},
     {},
     {{101, 102, 103, 104}, {207, 307, 407}, {211, 311, 411}},
     {413},
     10,
     413},
    {"king, queen and ten of different suits: the king is thrown",
     {101, 201, 301, 310, 212, 113},
     {},
     {{101, 201, 301}},
     {310, 212, 113},
     30,
     113},
    {"two kings: the lower value is thrown",
     {101, 201, 301, 413, 213},
     {},
     {{101, 201, 301}},
     {213, 413},
     20,
     213},
    {"king and ace never join; runs never cross suits",
     {112, 113, 101, 102, 212, 213, 301, 302},
     {},
     {},
     {101, 301, 102, 302, 112, 212, 113, 213},
     46,
     113},
};

TEST(HandCalculatorTest, WorkedExamples) {
  for (const WorkedExample& example : kWorkedExamples) {
    SCOPED_TRACE(example.name);
    auto analysis = analyse(example.hand);
    if (!example.possibleMelds.empty()) {
      EXPECT_EQ(analysis->getVecPossibleMelds(), example.possibleMelds);
    }
    EXPECT_EQ(analysis->getVecFinalMelds(), example.finalMelds);
    EXPECT_EQ(analysis->getVecDeadwoods(), example.deadwoods);
    EXPECT_EQ(analysis->getDeadwood(), example.deadwood);
    EXPECT_EQ(analysis->getMaxDeadWoodCard(), example.throwFirst);
  }
}

// A run of five gives one meld of five, two of four and three of three, each length from its
// lowest start upwards. The order matters because the first combination with the least deadwood is
// the one kept.
TEST(HandCalculatorTest, MaximalRunIsFollowedByItsSubRunsLongestFirst) {
  auto analysis = analyse({303, 304, 305, 306, 307});
  EXPECT_EQ(analysis->getVecPossibleMelds(),
            (Melds{{303, 304, 305, 306, 307},
                   {303, 304, 305, 306},
                   {304, 305, 306, 307},
                   {303, 304, 305},
                   {304, 305, 306},
                   {305, 306, 307}}));
}

TEST(HandCalculatorTest, SetsAreListedByTheirLowestCardFirst) {
  // The jacks hold the lowest-valued candidate (111), so they come before the sevens.
  auto analysis = analyse({207, 307, 407, 111, 211, 311});
  EXPECT_EQ(analysis->getVecPossibleMelds(), (Melds{{111, 211, 311}, {207, 307, 407}}));
}

// Uses one analyser twice instead of the helper, since only a reused object can carry something
// over. The first hand leaves a run and a king; the second has neither, so its deadwood must be 5
// + 9 = 14.
TEST(HandCalculatorTest, ReanalysingForgetsTheEarlierHand) {
  HandCalculator analysis;
  analysis.initWithHand({101, 102, 103, 104, 113});
  analysis.initWithHand({105, 209});
  EXPECT_TRUE(analysis.getVecFinalMelds().empty());
  EXPECT_TRUE(analysis.getVecPossibleMelds().empty());
  EXPECT_EQ(analysis.getVecDeadwoods(), (Cards{105, 209}));
  EXPECT_EQ(analysis.getDeadwood(), 14);
}

TEST(HandCalculatorTest, ValuesThatAreNotCardsAreLeftOutWithALogLine) {
  // Installed before the analysis so that it catches the lines written while the hand is read.
  LogCapture log;
  auto analysis = analyse({0, 105, -1, 106, 100, 107, 114, 99, 500, 413});
  EXPECT_EQ(analysis->getVecHand(), (Cards{105, 106, 107, 413}));
  EXPECT_EQ(analysis->getVecFinalMelds(), (Melds{{105, 106, 107}}));
  EXPECT_EQ(analysis->getDeadwood(), 10);
  // One line for each rejected value: 0, -1, 100, 114, 99 and 500. Ranks 0 and 14 fail as well as
  // suits 0 and 5.
  EXPECT_EQ(log.lines.size(), 6u);
  EXPECT_TRUE(log.contains("114 is not a card"));
}

// A run holds a card once, so the second 105 counts as five points of deadwood. It must also
// survive in the arranged hand, after the meld, or the hand would show three cards instead of
// four.
TEST(HandCalculatorTest, RepeatedCardMeldsOnceAndItsCopyStaysInTheHand) {
  LogCapture log;
  auto analysis = analyse({105, 106, 105, 107});
  EXPECT_EQ(analysis->getVecFinalMelds(), (Melds{{105, 106, 107}}));
  EXPECT_EQ(analysis->getVecDeadwoods(), (Cards{105}));
  EXPECT_EQ(analysis->getDeadwood(), 5);
  EXPECT_EQ(analysis->getArrangedHandWithSetting(0, 0), (Cards{105, 106, 107, 105}));
  EXPECT_TRUE(log.contains("105 appears more than once"));
}

// Melds 107-207-307 and 408-409-410; deadwood 201, 305, 412, 113.
const Cards kDisplayHand = {412, 107, 113, 207, 305, 307, 201, 408, 409, 410};

// Melds mode 0 puts the melds first and sorts only the deadwood; mode 1 sorts the whole hand and
// ignores melds. Sort mode 0 goes by rank and then suit. Sort mode 1 goes by suit in the order 3,
// 1, 2, 4, which is why 305 precedes 113 and 201 in the expected lists.
TEST(HandCalculatorTest, ArrangedHandFollowsMeldsAndSortModes) {
  const Cards meldsByRank = {107, 207, 307, 408, 409, 410, 201, 305, 412, 113};
  const Cards meldsBySuit = {107, 207, 307, 408, 409, 410, 305, 113, 201, 412};
  const Cards wholeByRank = {201, 305, 107, 207, 307, 408, 409, 410, 412, 113};
  const Cards wholeBySuit = {305, 307, 107, 113, 201, 207, 408, 409, 410, 412};
  struct Case {
    int meldsMode;
    int sortMode;
    // Refers to one of the four lists above, which must therefore outlive the table.
    const Cards& expected;
  } cases[] = {
      {0, 0, meldsByRank}, {0, 1, meldsBySuit}, {1, 0, wholeByRank}, {1, 1, wholeBySuit},
      // Unknown modes count as 0, so no card goes missing.
      {0, 7, meldsByRank}, {1, -3, wholeByRank}, {5, 1, meldsBySuit}, {-1, 9, meldsByRank},
  };
  auto analysis = analyse(kDisplayHand);
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE("melds mode " + std::to_string(c.meldsMode) + ", sort mode " +
                 std::to_string(c.sortMode));
    EXPECT_EQ(analysis->getArrangedHandWithSetting(c.meldsMode, c.sortMode), c.expected);
  }
  EXPECT_TRUE(log.contains("sort mode 7 is unknown"));
  EXPECT_EQ(analysis->getArrangedHand(), meldsByRank);
}

TEST(HandCalculatorTest, ArrangedHandReadsTheInstalledSettings) {
  struct WholeHandBySuit : RulesSettings {
    int getMeldsMode() const override { return 1; }
    int getSortByMode() const override { return 1; }
  } settings;
  auto analysis = analyse(kDisplayHand);
  EXPECT_EQ(analysis->getArrangedHandWithSetting(), analysis->getArrangedHandWithSetting(0, 0));
  // The settings object lives on this test's stack, so it has to be uninstalled before the test
  // returns. The result is stored first and compared only after that.
  RulesSettings::setInstance(&settings);
  Cards arranged = analysis->getArrangedHandWithSetting();
  RulesSettings::setInstance(nullptr);
  EXPECT_EQ(arranged, analysis->getArrangedHandWithSetting(1, 1));
}

// The "does" questions need a finished meld and the "possible" ones a partial one. A set is
// counted from the list alone, so 305 with 205 and 405 gives two, and three only once 305 is in
// the list. A run needs two adjoining cards of the suit, a possible run just one within two ranks.
TEST(HandCalculatorTest, MembershipTestsOnAList) {
  enum Test { kDoesSet, kDoesRun, kPossibleSet, kPossibleRun };
  struct Case {
    const char* name;
    Test test;
    CardNumber card;
    Cards list;
    bool expected;
  } cases[] = {
      {"a gap of one counts as a possible run", kPossibleRun, 305, {303}, true},
      {"a gap of two does not", kPossibleRun, 305, {302}, false},
      {"a neighbour of another suit does not", kPossibleRun, 305, {204}, false},
      {"one card two away makes no run", kDoesRun, 305, {303}, false},
      {"two below", kDoesRun, 305, {303, 304}, true},
      {"one each side", kDoesRun, 305, {304, 306}, true},
      {"two above", kDoesRun, 305, {306, 307}, true},
      {"a gap breaks the run", kDoesRun, 305, {303, 306}, false},
      {"king-ace does not join", kDoesRun, 101, {112, 113}, false},
      {"ace below two and three", kDoesRun, 101, {102, 103}, true},
      {"one other of the rank is not a possible set", kPossibleSet, 305, {205}, false},
      {"two others are", kPossibleSet, 305, {205, 405}, true},
      {"a set needs three of the rank in the list", kDoesSet, 305, {205, 405}, false},
      {"the card counts when it is in the list", kDoesSet, 305, {205, 305, 405}, true},
      {"values that are not cards do not count", kDoesSet, 305, {205, 405, 5}, false},
      {"no card below an ace", kPossibleRun, 201, {199, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool answer = false;
    switch (c.test) {
      case kDoesSet: answer = HandCalculator::doesBelongToSet(c.card, c.list); break;
      case kDoesRun: answer = HandCalculator::doesBelongToRun(c.card, c.list); break;
      case kPossibleSet: answer = HandCalculator::possibleBelongToSet(c.card, c.list); break;
      case kPossibleRun: answer = HandCalculator::possibleBelongToRun(c.card, c.list); break;
    }
    EXPECT_EQ(answer, c.expected);
  }
}

// The one-argument forms ask about the analysed hand. The run 304-306 takes a card at either end
// but not 308, which would leave a gap, and a set of sevens does not let 108 follow 107.
TEST(HandCalculatorTest, LayOffQuestionsOnASingleMeld) {
  auto run = analyse({304, 305, 306});
  EXPECT_TRUE(run->doesBelongToRun(303));
  EXPECT_TRUE(run->doesBelongToRun(307));
  EXPECT_FALSE(run->doesBelongToRun(308));
  EXPECT_FALSE(run->doesBelongToSet(404));
  auto set = analyse({107, 207, 307});
  EXPECT_TRUE(set->doesBelongToSet(407));
  EXPECT_FALSE(set->doesBelongToRun(108));
}

// Analysing eleven cards minimises deadwood before the throw, which need not be the least after
// it. In the second case two sets and two runs both leave 16. The sets are kept, and throwing 105
// leaves 11, yet with the runs throwing 306 leaves 10.
TEST(HandCalculatorTest, BestDiscardFindsWhatTheElevenCardAnalysisMisses) {
  struct Case {
    const char* name;
    Cards hand;
    // What the eleven-card analysis leaves after throwing its card.
    int afterThrowingMaxCard;
    BestDiscard expected;
  } cases[] = {
      // Sets come first, so the threes set is chosen and leaves two aces' worth of deadwood.
      {"a gin hidden by a tie", {101, 102, 103, 203, 204, 205, 206, 304, 305, 306, 403}, 1,
       {403, 0}},
      {"a knock hidden by a tie", {101, 104, 105, 106, 203, 204, 306, 402, 404, 405, 406}, 11,
       {306, 10}},
      {"the plain case agrees with the analysis", {101, 102, 103, 104, 413, 207, 307, 407, 211,
       311, 411}, 0, {413, 0}},
      // Removing any card of a four-card set keeps the set: every nine and five leaves no
      // deadwood, and the highest rank, then the lowest value, is named.
      {"ties go to the highest rank", {109, 209, 309, 409, 105, 205, 305, 405, 102, 202, 302}, 0,
       {109, 0}},
      {"ties of equal rank go to the lowest value", {101, 201, 301, 102, 202, 302, 213, 413}, 10,
       {213, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto analysis = analyse(c.hand);
    // Subtracts the thrown card's count without analysing the other ten again. When all eleven are
    // melded the card is kNoCard, which has to count zero here.
    EXPECT_EQ(analysis->getDeadwood() - cardDeadwood(analysis->getMaxDeadWoodCard()),
              c.afterThrowingMaxCard);
    BestDiscard best = HandCalculator::findBestDiscard(c.hand);
    EXPECT_EQ(best.card, c.expected.card);
    EXPECT_EQ(best.deadwood, c.expected.deadwood);
  }
}

// With no real card to throw the answer is kNoCard. For a repeated card, just one copy may be
// removed per throw: taking both copies of 107 away would break the run and leave 11 instead of 0.
TEST(HandCalculatorTest, BestDiscardOfDegenerateHands) {
  BestDiscard empty = HandCalculator::findBestDiscard({});
  EXPECT_EQ(empty.card, kNoCard);
  EXPECT_EQ(empty.deadwood, 0);
  LogCapture log;
  BestDiscard notCards = HandCalculator::findBestDiscard({0, -1, 514});
  EXPECT_EQ(notCards.card, kNoCard);
  // A repeated card: throwing one copy leaves the run and the other copy.
  BestDiscard repeated = HandCalculator::findBestDiscard({105, 106, 107, 107, 113});
  EXPECT_EQ(repeated.card, 113);
  EXPECT_EQ(repeated.deadwood, 7);
  BestDiscard copyThrown = HandCalculator::findBestDiscard({105, 106, 107, 107});
  EXPECT_EQ(copyThrown.card, 107);
  EXPECT_EQ(copyThrown.deadwood, 0);
}

}  // namespace
