#include <gtest/gtest.h>

#include "rules/HandCalculator.h"
#include "rules/HandScore.h"
#include "tests/rules/HandTestSupport.h"

namespace {

using Cards = std::vector<CardNumber>;

const char* kindText(HandKind kind) {
  switch (kind) {
    case HandKind::kKnock: return "knock";
    case HandKind::kGin: return "gin";
    case HandKind::kBigGin: return "big gin";
    case HandKind::kUndercut: return "undercut";
  }
  return "?";
}

// Declarer hands (after the throw) and defender hands that the cases combine. Declarer melds:
// AD 2D 3D, 5C 6C 7C, 9H 10H JH (and QH KH for gin and big gin).
const Cards kKnockWithThree = {101, 102, 103, 205, 206, 207, 309, 310, 311, 403};
const Cards kGinHand = {101, 102, 103, 205, 206, 207, 309, 310, 311, 312};
const Cards kBigGinHand = {101, 102, 103, 205, 206, 207, 309, 310, 311, 312, 313};
// Defender: kings, eights and 4S 5S 6S, with QS (10) that fits none of the declarer's melds.
const Cards kDefenderTen = {413, 313, 213, 108, 208, 408, 404, 405, 406, 412};
// Defender whose 4D and QH go onto the declarer's runs, 3H stays: 17 before, 3 after lay-offs.
const Cards kDefenderThreeAfterLayOff = {113, 213, 313, 413, 108, 208, 408, 104, 312, 303};
// The same with 4H in place of 3H: 4 after lay-offs.
const Cards kDefenderFourAfterLayOff = {113, 213, 313, 413, 108, 208, 408, 104, 312, 304};
// Defender with 4D (fits AD 2D 3D) among deadwood of 10, all kept against a gin.
const Cards kDefenderTenAgainstGin = {113, 213, 313, 413, 108, 208, 408, 104, 404, 402};
// Defender with deadwood AS 2S 9S = 12.
const Cards kDefenderTwelve = {113, 213, 313, 413, 108, 208, 408, 401, 402, 409};
// Defenders for the big gin (whose hand holds every heart from 9 up): 2S = 2, 9S = 9, none.
const Cards kDefenderTwoAgainstBigGin = {108, 208, 408, 211, 212, 213, 404, 405, 406, 402};
const Cards kDefenderNineAgainstBigGin = {108, 208, 408, 211, 212, 213, 404, 405, 406, 409};
const Cards kDefenderMeldedAgainstBigGin = {108, 208, 408, 211, 212, 213, 404, 405, 406, 407};
// Defender fully melded against the gin: kings, eights, 4S 5S 6S.
const Cards kDefenderMelded = {113, 213, 313, 413, 108, 208, 408, 404, 405, 406};

// Knocker with 5H 6H 7H, the nines and JD QD KD, 2S deadwood; defender deadwood 3H 4H 8H 9S goes
// onto the run at both ends (3H only in the second pass, once 4H is on) and onto the set.
const Cards kKnockerForLayOffs = {305, 306, 307, 109, 209, 309, 111, 112, 113, 402};
const Cards kDefenderLayingOffAll = {201, 202, 203, 105, 205, 405, 304, 308, 409, 303};

}  // namespace

TEST(HandScoreTest, ScoresEachVariantsDeclarations) {
  constexpr Seat kDeclarer = 0;
  constexpr Seat kDefender = 1;
  struct Case {
    const char* name;
    GMode variant;
    bool spadeUpCard;
    Declaration declaration;
    Cards declarer;
    Cards defender;
    Seat winner;
    HandKind kind;
    int difference;
    int total;
  } cases[] = {
      {"knock won by 7 gives 7", GModeClassic, false, Declaration::kKnock, kKnockWithThree,
       kDefenderTen, kDeclarer, HandKind::kKnock, 7, 7},
      {"equal deadwood after lay-offs goes to the defender with 25", GModeClassic, false,
       Declaration::kKnock, kKnockWithThree, kDefenderThreeAfterLayOff, kDefender,
       HandKind::kUndercut, 0, 25},
      {"one more after lay-offs: the knock wins by 1", GModeClassic, false, Declaration::kKnock,
       kKnockWithThree, kDefenderFourAfterLayOff, kDeclarer, HandKind::kKnock, 1, 1},
      {"lay-offs at both ends of a run and on a set undercut the knock", GModeClassic, false,
       Declaration::kKnock, kKnockerForLayOffs, kDefenderLayingOffAll, kDefender,
       HandKind::kUndercut, 2, 27},
      {"gin 25 plus the defender's deadwood, no lay-offs", GModeClassic, false, Declaration::kGin,
       kGinHand, kDefenderTenAgainstGin, kDeclarer, HandKind::kGin, 10, 35},
      {"big gin 31 plus the defender's deadwood", GModeClassic, false, Declaration::kBigGin,
       kBigGinHand, kDefenderTwoAgainstBigGin, kDeclarer, HandKind::kBigGin, 2, 33},
      {"gin at 0 against 0 is undercut by the defender", GModeClassic, false, Declaration::kGin,
       kGinHand, kDefenderMelded, kDefender, HandKind::kUndercut, 0, 25},
      {"big gin at 0 against 0 goes to the defender, still as big gin", GModeClassic, false,
       Declaration::kBigGin, kBigGinHand, kDefenderMeldedAgainstBigGin, kDefender,
       HandKind::kBigGin, 0, 31},
      {"Straight: an undercut carries no bonus", GModeStraight, false, Declaration::kGin, kGinHand,
       kDefenderMelded, kDefender, HandKind::kKnock, 0, 0},
      {"Straight: a gin keeps its 25", GModeStraight, false, Declaration::kGin, kGinHand,
       kDefenderTenAgainstGin, kDeclarer, HandKind::kGin, 10, 35},
      {"Straight: a big gin keeps its 31", GModeStraight, false, Declaration::kBigGin,
       kBigGinHand, kDefenderTwoAgainstBigGin, kDeclarer, HandKind::kBigGin, 2, 33},
      {"Hollywood scores as Classic: undercut 25", GModeHollywood, false, Declaration::kKnock,
       kKnockWithThree, kDefenderThreeAfterLayOff, kDefender, HandKind::kUndercut, 0, 25},
      {"Oklahoma without a spade up-card: knock by 7 gives 7", GModeOklahoma, false,
       Declaration::kKnock, kKnockWithThree, kDefenderTen, kDeclarer, HandKind::kKnock, 7, 7},
      {"Oklahoma spade up-card: knock by 7 gives 14", GModeOklahoma, true, Declaration::kKnock,
       kKnockWithThree, kDefenderTen, kDeclarer, HandKind::kKnock, 7, 14},
      {"Oklahoma spade up-card: gin by 12 gives 24 + 50", GModeOklahoma, true, Declaration::kGin,
       kGinHand, kDefenderTwelve, kDeclarer, HandKind::kGin, 12, 74},
      {"Oklahoma spade up-card: big gin by 9 gives 18 + 62", GModeOklahoma, true,
       Declaration::kBigGin, kBigGinHand, kDefenderNineAgainstBigGin, kDeclarer,
       HandKind::kBigGin, 9, 80},
      {"Oklahoma spade up-card: undercut 50", GModeOklahoma, true, Declaration::kKnock,
       kKnockWithThree, kDefenderThreeAfterLayOff, kDefender, HandKind::kUndercut, 0, 50},
      {"a spade up-card doubles nothing outside Oklahoma", GModeClassic, true, Declaration::kKnock,
       kKnockWithThree, kDefenderTen, kDeclarer, HandKind::kKnock, 7, 7},
  };
  for (const Case& c : cases) {
    const HandResult result = scoreDeclaredHand(c.variant, c.spadeUpCard, kDeclarer,
                                                c.declaration, kNoCard, c.declarer, c.defender);
    EXPECT_EQ(c.winner, result.winner) << c.name;
    EXPECT_STREQ(kindText(c.kind), kindText(result.kind)) << c.name;
    EXPECT_EQ(c.difference, result.deadwoodDifference) << c.name;
    EXPECT_EQ(c.total, result.total) << c.name;
    EXPECT_EQ(result.handPoints + result.bonus, result.total) << c.name;
    EXPECT_EQ(c.winner == kDefender, result.undercut) << c.name;
  }
}

TEST(HandScoreTest, OnlyAKnockTakesLayOffs) {
  const HandResult knock = scoreDeclaredHand(GModeClassic, false, 1, Declaration::kKnock, kNoCard,
                                             kKnockerForLayOffs, kDefenderLayingOffAll);
  EXPECT_EQ("4H 8H 9S 3H", handText(knock.laidOff));
  EXPECT_EQ(24, knock.layoffPoints);
  EXPECT_EQ(0, knock.deadwood[0]);
  EXPECT_EQ(2, knock.deadwood[1]);
  std::string melds;
  for (const auto& meld : knock.declarerMelds) melds += "[" + handText(meld) + "]";
  EXPECT_EQ("[3H 4H 5H 6H 7H 8H][9D 9C 9H 9S][JD QD KD]", melds);

  const HandResult gin = scoreDeclaredHand(GModeClassic, false, 0, Declaration::kGin, kNoCard,
                                           kGinHand, kDefenderTenAgainstGin);
  EXPECT_TRUE(gin.laidOff.empty()) << handText(gin.laidOff);
  EXPECT_EQ(10, gin.deadwood[1]);
}

TEST(HandScoreTest, DeclarationOfElevenCardsFollowsTheKnockLimit) {
  // Melds AD-4D and 5C-8C; deadwood KS and 8S with 2H (after throwing KS: 10) or 3H (11).
  const Cards tenAfterThrow = {101, 102, 103, 104, 205, 206, 207, 208, 413, 408, 302};
  const Cards elevenAfterThrow = {101, 102, 103, 104, 205, 206, 207, 208, 413, 408, 303};
  const Cards oneAfterThrow = {101, 102, 103, 205, 206, 207, 309, 310, 311, 413, 401};
  const Cards gin = {101, 102, 103, 104, 205, 206, 207, 309, 310, 311, 413};
  const Cards bigGin = {101, 102, 103, 104, 205, 206, 207, 208, 309, 310, 311};
  struct Case {
    const char* name;
    Cards hand;
    GMode variant;
    int knockPoint;
    Declaration expected;
  } cases[] = {
      {"exactly the limit knocks", tenAfterThrow, GModeClassic, 10, Declaration::kKnock},
      {"one past the limit does not", elevenAfterThrow, GModeClassic, 10, Declaration::kNone},
      {"Oklahoma limit 10 from a face card", tenAfterThrow, GModeOklahoma, 10, Declaration::kKnock},
      {"Oklahoma limit 9 refuses 10", tenAfterThrow, GModeOklahoma, 9, Declaration::kNone},
      {"Oklahoma ace: limit 0 refuses 1", oneAfterThrow, GModeOklahoma, 0, Declaration::kNone},
      {"Oklahoma ace: gin still ends the hand", gin, GModeOklahoma, 0, Declaration::kGin},
      {"Straight knows no knock", oneAfterThrow, GModeStraight, 10, Declaration::kNone},
      {"Straight gin", gin, GModeStraight, 10, Declaration::kGin},
      {"one deadwood card is gin, not a knock", gin, GModeClassic, 10, Declaration::kGin},
      {"eleven melded cards are big gin", bigGin, GModeHollywood, 10, Declaration::kBigGin},
  };
  for (const Case& c : cases) {
    HandCalculator analysis;
    analysis.initWithHand(c.hand);
    EXPECT_EQ(c.expected, findDeclaration(analysis, c.variant, c.knockPoint))
        << c.name << ": " << handText(c.hand);
  }
}
