/*
 * Works out which declaration an 11-card hand allows and turns a made declaration into a full
 * result. Scoring analyses both hands, lays off the defender's deadwood after a knock, compares
 * what is left, and only then picks kind and bonus, because both depend on that comparison.
 * Nothing is kept between calls.
 */
#include "rules/HandScore.h"

#include <cstdlib>

#include "rules/HandCalculator.h"
#include "rules/LayOff.h"

namespace {

// The kind and the bonus (before doubling) of a decided hand; the first row that applies wins.
void classify(HandResult& result, GMode variant) {
  // Big gin comes before the undercut rows, so it keeps its kind and bonus even when the defender
  // wins the hand; an undercut gin takes an undercut row instead.
  if (result.declaration == Declaration::kBigGin) {
    result.kind = HandKind::kBigGin;
    result.bonus = kBigGinBonus;
  } else if (result.undercut && variant == GModeStraight) {
    result.kind = HandKind::kKnock;
    result.bonus = 0;
  } else if (result.undercut) {
    result.kind = HandKind::kUndercut;
    result.bonus = kUndercutBonus;
  } else if (result.declaration == Declaration::kGin) {
    result.kind = HandKind::kGin;
    result.bonus = kGinBonus;
  } else {
    result.kind = HandKind::kKnock;
    result.bonus = 0;
  }
}

}  // namespace

Declaration findDeclaration(const HandCalculator& elevenCards, GMode variant, int knockPoint) {
  const std::vector<CardNumber> deadwood = elevenCards.getVecDeadwoods();
  if (deadwood.empty()) return Declaration::kBigGin;
  if (deadwood.size() == 1) return Declaration::kGin;
  if (variant == GModeStraight) return Declaration::kNone;
  // The throw counts before the limit is checked: deadwood 17 with a highest card worth 9 leaves
  // 8, which is a knock at a knockPoint of 8 but not at 7.
  const int afterThrow = elevenCards.getDeadwood() - cardDeadwood(elevenCards.getMaxDeadWoodCard());
  return afterThrow <= knockPoint ? Declaration::kKnock : Declaration::kNone;
}

HandResult scoreDeclaredHand(GMode variant, bool spadeUpCard, Seat declarer,
                             Declaration declaration, CardNumber thrown,
                             const std::vector<CardNumber>& declarerHand,
                             const std::vector<CardNumber>& defenderHand) {
  HandResult result;
  result.declarer = declarer;
  result.declaration = declaration;
  result.thrown = thrown;

  HandCalculator declarerAnalysis;
  declarerAnalysis.initWithHand(declarerHand);
  HandCalculator defenderAnalysis;
  defenderAnalysis.initWithHand(defenderHand);
  result.declarerMelds = declarerAnalysis.getVecFinalMelds();
  if (declaration == Declaration::kKnock) {
    // Only the defender's unmelded cards are offered; its own melds are never broken up to lay off
    // more.
    LayOffResult layOff = layOffOntoMelds(result.declarerMelds, defenderAnalysis.getVecDeadwoods());
    result.declarerMelds = std::move(layOff.melds);
    result.laidOff = std::move(layOff.laidOff);
    result.layoffPoints = layOff.layoffPoints;
  }

  const Seat defender = otherSeat(declarer);
  result.deadwood[declarer] = declarerAnalysis.getDeadwood();
  // With a knocker on 6 and a defender on 20 who lays off 9, the counts are 6 and 11: the declarer
  // wins by 5, or by 10 when doubled. Had the defender laid off 14, 6 against 6 would be an
  // undercut worth no points beyond the bonus.
  result.deadwood[defender] = defenderAnalysis.getDeadwood() - result.layoffPoints;
  result.undercut = result.deadwood[declarer] >= result.deadwood[defender];
  result.winner = result.undercut ? defender : declarer;
  result.deadwoodDifference = std::abs(result.deadwood[declarer] - result.deadwood[defender]);

  classify(result, variant);
  result.doubled = variant == GModeOklahoma && spadeUpCard;
  const int factor = result.doubled ? kSpadeUpCardFactor : 1;
  result.handPoints = factor * result.deadwoodDifference;
  result.bonus *= factor;
  result.total = result.handPoints + result.bonus;
  return result;
}

const char* declarationText(Declaration declaration) {
  switch (declaration) {
    case Declaration::kNone: return "nothing";
    case Declaration::kKnock: return "knock";
    case Declaration::kGin: return "gin";
    case Declaration::kBigGin: return "big gin";
  }
  return "nothing";
}
