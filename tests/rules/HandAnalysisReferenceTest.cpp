// The analysis against its earlier implementation (ReferenceHandAnalysis), result for result: the
// melds and deadwood cards reach the screen and the computer's choices, so a faster analysis must
// answer exactly what the earlier one answered, including its choice among equal arrangements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "rules/CardText.h"
#include "rules/HandCalculator.h"
#include "tests/rules/ReferenceHandAnalysis.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

using Cards = std::vector<CardNumber>;

// The million random hands per size take seconds in an optimised build; under the sanitizers
// (and unoptimised) the same comparison runs on fewer hands.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFullComparison = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFullComparison = false;
#elif defined(NDEBUG)
constexpr bool kFullComparison = true;
#else
constexpr bool kFullComparison = false;
#endif
#elif defined(NDEBUG)
constexpr bool kFullComparison = true;
#else
constexpr bool kFullComparison = false;
#endif

constexpr int kRandomHandsPerSize = kFullComparison ? 1000000 : 40000;
constexpr int kMeldDenseHands = kFullComparison ? 300000 : 20000;
constexpr int kUnusualHands = kFullComparison ? 30000 : 3000;

// Values the membership questions are asked about besides the 52 cards: no card, x00, x14, a
// fifth suit and a negative value.
const Cards kNotCards = {kNoCard, 0, 100, 114, 200, 414, 507, 513, -101};

// Every answer of one analysis: the results and the membership questions over every card.
struct Answers {
  int deadwood = 0;
  Cards deadwoods;
  std::vector<Cards> finalMelds;
  std::vector<Cards> possibleMelds;
  Cards hand;
  CardNumber throwFirst = kNoCard;
  // By melds mode and sort mode, then the arrangement without settings.
  Cards arranged[2][2];
  Cards arrangedHand;
  std::vector<bool> inSet;
  std::vector<bool> inRun;
  BestDiscard bestDiscard;
  // The analysis' log lines without the name of the class that wrote them.
  std::vector<std::string> logLines;

  bool operator==(const Answers& o) const {
    for (int m = 0; m < 2; ++m) {
      for (int s = 0; s < 2; ++s) {
        if (arranged[m][s] != o.arranged[m][s]) return false;
      }
    }
    return deadwood == o.deadwood && deadwoods == o.deadwoods && finalMelds == o.finalMelds &&
           possibleMelds == o.possibleMelds && hand == o.hand && throwFirst == o.throwFirst &&
           arrangedHand == o.arrangedHand && inSet == o.inSet && inRun == o.inRun &&
           bestDiscard.card == o.bestDiscard.card &&
           bestDiscard.deadwood == o.bestDiscard.deadwood && logLines == o.logLines;
  }
};

std::string meldsText(const std::vector<Cards>& melds) {
  std::string text;
  for (const Cards& meld : melds) text += "[" + handText(meld) + "]";
  return text;
}

std::string answersText(const Answers& a) {
  std::string text = "deadwood " + std::to_string(a.deadwood) + " (" + handText(a.deadwoods) +
                     "), melds " + meldsText(a.finalMelds) + ", possible " +
                     meldsText(a.possibleMelds) + ", hand " + handText(a.hand) + ", throw " +
                     cardText(a.throwFirst) + ", arranged " + handText(a.arrangedHand) + " / " +
                     handText(a.arranged[0][1]) + " / " + handText(a.arranged[1][0]) + " / " +
                     handText(a.arranged[1][1]) + ", best discard " +
                     cardText(a.bestDiscard.card) + " leaving " +
                     std::to_string(a.bestDiscard.deadwood) + ", set/run members";
  for (size_t i = 0; i < a.inSet.size(); ++i) text += a.inSet[i] ? "S" : "-";
  text += "/";
  for (size_t i = 0; i < a.inRun.size(); ++i) text += a.inRun[i] ? "R" : "-";
  for (const std::string& line : a.logLines) text += " | " + line;
  return text;
}

// Every value the membership questions cover: the deck, then the values that are no cards.
const Cards& askedValues() {
  static const Cards values = [] {
    Cards all = makeFullDeck();
    all.insert(all.end(), kNotCards.begin(), kNotCards.end());
    return all;
  }();
  return values;
}

// Runs one analysis of the hand on the given analyser, its best discard and every question,
// collecting the log lines the analysis writes with its class name cut off.
template <typename Analysis, typename BestDiscardFn>
Answers answersOf(Analysis& analysis, const Cards& hand, bool askMembership,
                  BestDiscardFn findBestDiscard) {
  Answers a;
  std::vector<std::string>* lines = &a.logLines;
  eng::setLogCapture([lines](const std::string& line) {
    size_t colon = line.find(": ");
    lines->push_back(colon == std::string::npos ? line : line.substr(colon + 2));
  });
  analysis.initWithHand(hand);
  a.deadwood = analysis.getDeadwood();
  a.deadwoods = analysis.getVecDeadwoods();
  a.finalMelds = analysis.getVecFinalMelds();
  a.possibleMelds = analysis.getVecPossibleMelds();
  a.hand = analysis.getVecHand();
  a.throwFirst = analysis.getMaxDeadWoodCard();
  for (int m = 0; m < 2; ++m) {
    for (int s = 0; s < 2; ++s) a.arranged[m][s] = analysis.getArrangedHandWithSetting(m, s);
  }
  a.arrangedHand = analysis.getArrangedHand();
  if (askMembership) {
    for (CardNumber value : askedValues()) {
      a.inSet.push_back(analysis.doesBelongToSet(value));
      a.inRun.push_back(analysis.doesBelongToRun(value));
    }
  }
  a.bestDiscard = findBestDiscard(hand);
  eng::setLogCapture(nullptr);
  return a;
}

class HandAnalysisReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::setLogToStderr(false); }
  void TearDown() override {
    eng::setLogCapture(nullptr);
    eng::setLogToStderr(true);
  }

  // Compares one hand; stops reporting after a few differences. The analyser under test is
  // reused from hand to hand, as the table's hand views reuse theirs, so nothing of an earlier
  // hand may leak into the next; the reference starts afresh every time.
  void compare(const Cards& hand, bool askMembership, const char* kind) {
    ++compared;
    Answers now = answersOf(reused, hand, askMembership, HandCalculator::findBestDiscard);
    ReferenceHandAnalysis fresh;
    Answers before =
        answersOf(fresh, hand, askMembership, ReferenceHandAnalysis::findBestDiscard);
    if (now == before || ++failures > 5) return;
    ADD_FAILURE() << kind << " hand " << handText(hand) << "\n  now:    " << answersText(now)
                  << "\n  before: " << answersText(before);
  }

  HandCalculator reused;
  std::mt19937 generator{20270104};
  int compared = 0;
  int failures = 0;
};

// The first cards of a partial Fisher-Yates shuffle of the source.
Cards drawFrom(Cards& source, size_t size, std::mt19937& generator) {
  size = std::min(size, source.size());
  for (size_t i = 0; i < size; ++i) {
    std::uniform_int_distribution<size_t> pick(i, source.size() - 1);
    std::swap(source[i], source[pick(generator)]);
  }
  return Cards(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST_F(HandAnalysisReferenceTest, RandomHandsOfTenAndElevenGiveTheSameAnswers) {
  Cards deck = makeFullDeck();
  for (size_t size : {10, 11}) {
    for (int round = 0; round < kRandomHandsPerSize && failures <= 5; ++round) {
      // The membership questions are 122 per hand; every 8th hand asks them.
      compare(drawFrom(deck, size, generator), round % 8 == 0, "random");
    }
  }
  EXPECT_EQ(compared, 2 * kRandomHandsPerSize);
}

// Hands drawn from few ranks or few suits, where sets and runs cross, four-card sets split and
// equal arrangements tie, in sizes from empty to crowded.
TEST_F(HandAnalysisReferenceTest, MeldDenseHandsGiveTheSameAnswers) {
  const Cards deck = makeFullDeck();
  for (int round = 0; round < kMeldDenseHands && failures <= 5; ++round) {
    Cards pool;
    int low = 1 + static_cast<int>(generator() % 10);
    int kind = round % 4;
    if (kind == 0) {
      // Aces to fives of every suit.
      std::copy_if(deck.begin(), deck.end(), std::back_inserter(pool),
                   [](CardNumber c) { return cardRank(c) <= 5; });
    } else if (kind == 1) {
      // Four neighbouring ranks of every suit.
      std::copy_if(deck.begin(), deck.end(), std::back_inserter(pool),
                   [low](CardNumber c) { return cardRank(c) >= low && cardRank(c) < low + 4; });
    } else if (kind == 2) {
      // Seven neighbouring ranks of two suits.
      int suit = 1 + static_cast<int>(generator() % 3);
      int top = std::min(low + 6, kRankKing);
      std::copy_if(deck.begin(), deck.end(), std::back_inserter(pool), [&](CardNumber c) {
        return (cardSuit(c) == suit || cardSuit(c) == suit + 1) && cardRank(c) >= top - 6 &&
               cardRank(c) <= top;
      });
    } else {
      // One whole suit and the cards of three ranks.
      int suit = 1 + static_cast<int>(generator() % 4);
      std::copy_if(deck.begin(), deck.end(), std::back_inserter(pool), [&](CardNumber c) {
        return cardSuit(c) == suit || cardRank(c) == low || cardRank(c) == low + 2 ||
               cardRank(c) == low + 3;
      });
    }
    size_t size = round % 5 == 4 ? generator() % 17 : 10 + round % 2;
    compare(drawFrom(pool, size, generator), true, "meld-dense");
  }
  EXPECT_EQ(compared, kMeldDenseHands);
}

// Repeated cards, values that are not cards, and hands far beyond eleven cards up to the whole
// deck twice: the analysis accepts any list, and answers and log lines stay the same.
TEST_F(HandAnalysisReferenceTest, UnusualHandsGiveTheSameAnswersAndLogLines) {
  Cards deck = makeFullDeck();
  Cards twoDecks = deck;
  twoDecks.insert(twoDecks.end(), deck.begin(), deck.end());
  compare(deck, true, "whole deck");
  compare(twoDecks, true, "two decks");
  std::uniform_int_distribution<int> anyValue(-5, 520);
  for (int round = 0; round < kUnusualHands && failures <= 5; ++round) {
    // Past 20 cards the possible melds number in the hundreds and each analysis takes long.
    size_t size = round % 1000 == 0 ? 21 + generator() % 32
                  : round % 10 == 0 ? 12 + generator() % 9
                                    : 1 + generator() % 14;
    Cards hand = drawFrom(round % 3 == 0 ? twoDecks : deck, size, generator);
    int extras = static_cast<int>(generator() % 4);
    for (int e = 0; e < extras; ++e) {
      bool copy = generator() % 2 == 0;
      CardNumber value = copy ? hand[generator() % hand.size()] : anyValue(generator);
      hand.insert(hand.begin() + static_cast<std::ptrdiff_t>(generator() % (hand.size() + 1)),
                  value);
    }
    compare(hand, true, "unusual");
  }
  EXPECT_EQ(compared, kUnusualHands + 2);
}

// The modes outside 0 and 1 fall back to 0 with a log line in both.
TEST_F(HandAnalysisReferenceTest, UnknownDisplayModesArrangeAlike) {
  const Cards hand = {101, 102, 103, 207, 307, 407, 113, 212, 305, 201, 201};
  HandCalculator now;
  now.initWithHand(hand);
  ReferenceHandAnalysis before;
  before.initWithHand(hand);
  for (int meldsMode : {-1, 0, 1, 2}) {
    for (int sortMode : {-1, 0, 1, 2}) {
      EXPECT_EQ(now.getArrangedHandWithSetting(meldsMode, sortMode),
                before.getArrangedHandWithSetting(meldsMode, sortMode))
          << "melds mode " << meldsMode << ", sort mode " << sortMode;
    }
  }
}

}  // namespace
