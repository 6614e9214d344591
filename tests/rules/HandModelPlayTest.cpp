// Whole hands and matches played by two random legal players, with the model's invariants checked
// after every move.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rules/CardDistributor.h"
#include "rules/HandCalculator.h"
#include "rules/HandModel.h"
#include "rules/MatchModel.h"
#include "tests/rules/HandTestSupport.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

// A hand that has not ended after this many moves has stalled.
constexpr int kMaxMovesPerHand = 2000;
// A match that has not ended after this many hands has stalled.
constexpr int kMaxHandsPerMatch = 300;

// Deals from the back of the shuffled deck, one card to each seat in turn, then the up-card, and
// leaves the rest as stock. Popping each card as it is dealt keeps it in one place, which the
// invariant checks depend on. The caller's generator goes on to choose the moves, so one seed
// fixes both the deal and the play.
HandDeal shuffledDeal(std::mt19937& random) {
  std::vector<CardNumber> deck = makeFullDeck();
  std::shuffle(deck.begin(), deck.end(), random);
  HandDeal deal;
  for (int i = 0; i < kHandSize; ++i) {
    for (Seat seat = 0; seat < kSeatCount; ++seat) {
      deal.hands[seat].push_back(deck.back());
      deck.pop_back();
    }
  }
  deal.upCard = deck.back();
  deck.pop_back();
  deal.stock = deck;
  return deal;
}

// Text of the phase, the seat to act, both hands, the stock and the pile, for comparing the model
// before and after a refused move. A change to other state, such as the result, would not show
// here.
std::string snapshot(const HandModel& model) {
  return std::string(phaseText(model.getPhase())) + " " + std::to_string(model.getSeatToAct()) +
         " | " + handText(model.getHand(0)) + " | " + handText(model.getHand(1)) + " | " +
         handText(model.getStock()) + " | " + handText(model.getPile());
}

// Every move either seat could name: each kind, and a discard of every card and of a non-card.
std::vector<HandMove> everyMove() {
  // For each seat, eight kinds without a card, 52 discards and one discard of a non-card: 61
  // moves, 122 in all.
  std::vector<HandMove> moves;
  for (Seat seat = 0; seat < kSeatCount; ++seat) {
    for (MoveKind kind : {MoveKind::kPass, MoveKind::kTakeUpCard, MoveKind::kStockToHand,
                          MoveKind::kPileToHand, MoveKind::kKnock, MoveKind::kGin,
                          MoveKind::kBigGin, MoveKind::kDrawnHand}) {
      moves.push_back({kind, seat, kNoCard});
    }
    for (CardNumber card : makeFullDeck()) moves.push_back(HandMove::handToPile(seat, card));
    moves.push_back(HandMove::handToPile(seat, 99));
  }
  return moves;
}

// Builds a new analyser for each call, so no earlier hand can affect the answer.
int deadwoodOf(const std::vector<CardNumber>& cards) {
  HandCalculator analysis;
  analysis.initWithHand(cards);
  return analysis.getDeadwood();
}

// Works on its own copy, so the caller's hand stays whole. The card must be in the list, because
// erasing at the end iterator is undefined; callers pass a legal discard.
std::vector<CardNumber> without(std::vector<CardNumber> cards, CardNumber card) {
  cards.erase(std::find(cards.begin(), cards.end(), card));
  return cards;
}

// Picks among the legal moves. A random player picks any of them (a declaration with the given
// chance first); a careful one takes the pile's top when it lowers its deadwood, throws the card
// that leaves the least, declares whenever it may and ends an empty-stock hand half the time.
HandMove choose(const HandModel& model, std::mt19937& random, bool careful, double declareChance) {
  // The legal moves are copied once, and everything below picks from this copy, including the
  // pointer to the best discard.
  const std::vector<HandMove> legal = model.getLegalMoves();
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  for (const HandMove& move : legal) {
    const bool declares = move.kind == MoveKind::kKnock || move.kind == MoveKind::kGin ||
                          move.kind == MoveKind::kBigGin;
    // The draw is below 1.0, so a chance of 1.0 takes a declaration whenever one is listed. With
    // 0.05 it is usually passed over here, though the even pick at the end may still land on it.
    if (declares && chance(random) < (careful ? 1.0 : declareChance)) return move;
  }
  if (careful) {
    const Seat seat = model.getSeatToAct();
    const std::vector<CardNumber>& hand = model.getHand(seat);
    const HandMove* best = nullptr;
    int bestDeadwood = 0;
    for (const HandMove& move : legal) {
      // When the draw goes against ending the hand, the loop moves on and the choice is made
      // between the remaining moves below.
      if (move.kind == MoveKind::kDrawnHand && chance(random) < 0.5) return move;
      if (move.kind != MoveKind::kHandToPile) continue;
      const int left = deadwoodOf(without(hand, move.card));
      // The strict comparison keeps the first of equally good discards.
      if (best == nullptr || left < bestDeadwood) {
        best = &move;
        bestDeadwood = left;
      }
    }
    // A best discard exists only when discards are legal. Past this point the player is answering
    // the up-card offer or drawing, with no extra card in hand yet.
    if (best != nullptr) return *best;
    std::vector<CardNumber> withTop = hand;
    withTop.push_back(model.getPileTop());
    // Compares the hand as it stands with the hand after taking the top card and throwing the best
    // card. If it holds 20 now and could be brought to 14, the top card helps; an equal count does
    // not.
    const bool topHelps = HandCalculator::findBestDiscard(withTop).deadwood < deadwoodOf(hand);
    // The same test serves both phases: taking the up-card or passing during the offer, the pile
    // or the stock when drawing. If the wanted move is not legal, as when the stock cannot be
    // drawn from, the even pick below decides.
    for (const HandMove& move : legal) {
      const bool takesTop =
          move.kind == MoveKind::kTakeUpCard || move.kind == MoveKind::kPileToHand;
      const bool declines = move.kind == MoveKind::kPass || move.kind == MoveKind::kStockToHand;
      if ((takesTop && topHelps) || (declines && !topHelps)) return move;
    }
  }
  // Needs at least one legal move, since the size is unsigned and zero minus one would wrap. The
  // invariant check expects this of every phase in which a seat must act.
  std::uniform_int_distribution<size_t> pick(0, legal.size() - 1);
  return legal[pick(random)];
}

// Drives a model from deal to result and checks it on the way: playHand chooses and applies moves,
// runs checkInvariants after each one, tries a refused move now and then, and ends with
// checkResult. The test framework makes a new fixture for each test, so the counters start at zero
// and then run on through all its hands.
class HandModelPlayTest : public ::testing::Test {
 protected:
  // Checks what holds after every move; names the move in the message.
  void checkInvariants(const HandModel& model, const std::string& after) {
    const std::vector<CardNumber>& h0 = model.getHand(0);
    const std::vector<CardNumber>& h1 = model.getHand(1);
    // An empty text means no fault was found in the four lists taken together. The size check that
    // follows catches a card that has dropped out of all of them.
    EXPECT_EQ("", findCardListFault({&model.getStock(), &model.getPile(), &h0, &h1})) << after;
    EXPECT_EQ(static_cast<size_t>(kDeckSize),
              model.getStock().size() + model.getPile().size() + h0.size() + h1.size())
        << after;
    const Seat toAct = model.getSeatToAct();
    switch (model.getPhase()) {
      case HandPhase::kUpCardOffer:
      case HandPhase::kDraw:
        EXPECT_EQ(kHandSize, h0.size()) << after;
        EXPECT_EQ(kHandSize, h1.size()) << after;
        EXPECT_FALSE(model.getLegalMoves().empty()) << "stalled " << after;
        break;
      case HandPhase::kDiscard:
        // Between drawing and discarding the seat to act holds one card more than the other; in
        // the offer and draw phases the hands are equal.
        EXPECT_EQ(kHandSize + 1, model.getHand(toAct).size()) << after;
        EXPECT_EQ(kHandSize, model.getHand(otherSeat(toAct)).size()) << after;
        EXPECT_FALSE(model.getLegalMoves().empty()) << "stalled " << after;
        break;
      // In the remaining phases nobody is to act, so no move may be on offer.
      default:
        EXPECT_EQ(kNoSeat, toAct) << after;
        EXPECT_TRUE(model.getLegalMoves().empty()) << after;
    }
    // The legal list is exactly what the check lets through, for both seats and every card.
    if (++checks % crossCheckEvery != 0) return;
    // Asks the model about all 122 moves. A listed move that is refused and an accepted move that
    // is not listed both fail.
    const std::vector<HandMove> legal = model.getLegalMoves();
    for (const HandMove& move : allMoves) {
      const bool listed = std::find(legal.begin(), legal.end(), move) != legal.end();
      EXPECT_EQ(listed, model.findMoveFault(move).empty()) << moveText(move) << " " << after;
    }
  }

  // A refused move leaves everything as it was.
  void checkRefusalChangesNothing(HandModel& model, std::mt19937& random) {
    // Never empty while the model works, because it includes the discard of a non-card, so the
    // range below is valid.
    std::vector<HandMove> illegal;
    for (const HandMove& move : allMoves) {
      if (!model.findMoveFault(move).empty()) illegal.push_back(move);
    }
    std::uniform_int_distribution<size_t> pick(0, illegal.size() - 1);
    const HandMove move = illegal[pick(random)];
    const std::string before = snapshot(model);
    // An empty text from applyMove means the move was made, so a refusal must return a reason.
    EXPECT_NE("", model.applyMove(move)) << moveText(move);
    EXPECT_EQ(before, snapshot(model)) << moveText(move);
  }

  // What a declared hand's result must agree with.
  void checkResult(const HandModel& model) {
    const HandResult& result = model.getResult();
    // A drawn hand has no declarer, so it must leave before the seats are worked out. All it has
    // to show is an empty stock.
    if (result.drawn) {
      EXPECT_TRUE(model.getStock().empty());
      return;
    }
    const Seat declarer = result.declarer;
    const Seat defender = otherSeat(declarer);
    // Recounts both final hands with separate analysers instead of relying on the counts in the
    // result.
    HandCalculator declarerAnalysis;
    declarerAnalysis.initWithHand(model.getHand(declarer));
    HandCalculator defenderAnalysis;
    defenderAnalysis.initWithHand(model.getHand(defender));
    const std::string hands = handText(model.getHand(declarer)) + " against " +
                              handText(model.getHand(defender));
    // The defender's laid-off cards are still in the hand the model returns, so they are
    // subtracted: 25 points of deadwood with a seven laid off must be recorded as 18. The declarer
    // lays nothing off, so that count must match directly.
    EXPECT_EQ(declarerAnalysis.getDeadwood(), result.deadwood[declarer]) << hands;
    EXPECT_EQ(defenderAnalysis.getDeadwood() - sumDeadwood(result.laidOff),
              result.deadwood[defender])
        << hands;
    // An undercut gives the hand to the defender; otherwise the declarer wins.
    EXPECT_EQ(result.undercut ? defender : declarer, result.winner) << hands;
    EXPECT_EQ(result.handPoints + result.bonus, result.total) << hands;
    switch (result.declaration) {
      case Declaration::kKnock:
        EXPECT_LE(result.deadwood[declarer], model.getKnockPoint()) << hands;
        // The straight variant allows no knock, whatever the deadwood.
        EXPECT_NE(GModeStraight, model.getVariant()) << hands;
        EXPECT_EQ(result.thrown, model.getPileTop()) << hands;
        break;
      case Declaration::kGin:
        EXPECT_EQ(0, result.deadwood[declarer]) << hands;
        // Nothing can be laid off against gin, so the defender's deadwood counts in full.
        EXPECT_TRUE(result.laidOff.empty()) << hands;
        EXPECT_EQ(result.thrown, model.getPileTop()) << hands;
        break;
      case Declaration::kBigGin:
        EXPECT_EQ(0, result.deadwood[declarer]) << hands;
        // Big gin melds the drawn card too, so the declarer keeps all the cards and throws none.
        EXPECT_EQ(kHandSize + 1, model.getHand(declarer).size()) << hands;
        EXPECT_EQ(kNoCard, result.thrown) << hands;
        break;
      case Declaration::kNone:
        ADD_FAILURE() << "a finished hand without declaration or draw";
    }
  }

  // Plays one hand from the deal to its end; answers false when it stalled.
  bool playHand(HandModel& model, std::mt19937& random, bool careful, double declareChance) {
    // The deal has to be finished before the first move, and the invariants must already hold at
    // that point.
    EXPECT_TRUE(model.finishDeal());
    checkInvariants(model, "the deal");
    for (int moves = 0; moves < kMaxMovesPerHand; ++moves) {
      if (model.getPhase() == HandPhase::kDeclared) {
        // A declared hand still needs these two steps, in this order: the defender's lay-offs
        // change the deadwood that the result is checked against.
        EXPECT_TRUE(model.layOff());
        EXPECT_TRUE(model.finishHand());
        checkResult(model);
        return true;
      }
      if (model.getPhase() == HandPhase::kHandOver) {
        checkResult(model);
        return true;
      }
      const HandMove move = choose(model, random, careful && moves % 2 == 0, declareChance);
      // Kept from before the move, since applying it changes the phase and the check below needs
      // to know where it was made.
      const HandPhase phase = model.getPhase();
      EXPECT_EQ("", model.applyMove(move)) << moveText(move);
      checkInvariants(model, "after " + moveText(move));
      if (move.kind == MoveKind::kHandToPile) {
        EXPECT_EQ(HandPhase::kDraw, model.getPhase());
        EXPECT_EQ(otherSeat(move.seat), model.getSeatToAct()) << "turns alternate";
      } else if (phase == HandPhase::kDraw || move.kind == MoveKind::kTakeUpCard) {
        // Ending the hand as a draw is also a move of the draw phase, but no discard follows it.
        if (move.kind != MoveKind::kDrawnHand) {
          EXPECT_EQ(HandPhase::kDiscard, model.getPhase());
          EXPECT_EQ(move.seat, model.getSeatToAct()) << "the drawer discards";
        }
      }
      // Runs on the first move and every seventh after it, and is left out once no seat is to act.
      if (moves % 7 == 0 && model.getSeatToAct() != kNoSeat) {
        checkRefusalChangesNothing(model, random);
      }
      // The kind is used as an index, so the nine kinds must keep the values 0 to 8. A new kind
      // needs a larger array and a longer loop in the test that reads it.
      ++kindsSeen[static_cast<int>(move.kind)];
    }
    return false;
  }

  LogCapture log;
  const std::vector<HandMove> allMoves = everyMove();
  // The full cross-check of the legal list runs after every this many moves.
  int crossCheckEvery = 1;
  // Counts calls over all hands of a test, so with an interval of five the full check falls on
  // different moves in different hands.
  int checks = 0;
  int kindsSeen[9] = {};
};

}  // namespace

// The seed sets everything: seed 6 plays Oklahoma (6 % 4 = 2) with seat 0 dealing, careful choices
// (6 % 3 = 0) and a declare chance of 0.05. The pattern repeats every twelve seeds, so 120 seeds
// play each combination ten times.
TEST_F(HandModelPlayTest, RandomHandsKeepEveryInvariant) {
  const GMode variants[] = {GModeClassic, GModeStraight, GModeOklahoma, GModeHollywood};
  for (unsigned seed = 1; seed <= 120; ++seed) {
    std::mt19937 random(seed);
    const GMode variant = variants[seed % 4];
    HandModel model;
    ASSERT_TRUE(model.init(variant, static_cast<Seat>(seed % 2), shuffledDeal(random)));
    // Careful players against random ones; random players that declare whenever they may, and
    // ones that rarely do (long hands, empty stocks).
    const bool careful = seed % 3 == 0;
    EXPECT_TRUE(playHand(model, random, careful, seed % 2 ? 1.0 : 0.05)) << "seed " << seed;
    // The checks in the helpers do not stop the test, so this ends it at the first bad seed and
    // names the seed and variant to replay.
    if (HasFailure()) FAIL() << "seed " << seed << " variant " << variant;
  }
  // The players reached every kind of move but the rare big gin (played in HandModelTest).
  for (int kind = 0; kind < 9; ++kind) {
    if (kind != static_cast<int>(MoveKind::kBigGin)) {
      // Without this the invariants could pass simply because some kind of move was never played.
      EXPECT_GT(kindsSeen[kind], 0) << "move kind " << kind;
    }
  }
}

TEST_F(HandModelPlayTest, RandomMatchesEndAsTheirVariantSays) {
  const GMode variants[] = {GModeClassic, GModeStraight, GModeOklahoma, GModeHollywood};
  // Matches take many hands, so the full check of all moves runs on every fifth call to keep the
  // test quick.
  crossCheckEvery = 5;
  for (GMode variant : variants) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("variant " + std::to_string(variant) + " seed " + std::to_string(seed));
      std::mt19937 random(seed * 31 + variant);
      MatchModel match;
      match.init(variant, 100);
      Seat dealer = static_cast<Seat>(seed % 2);
      int hands = 0;
      while (!match.isOver() && hands < kMaxHandsPerMatch) {
        HandModel model;
        ASSERT_TRUE(model.init(variant, dealer, shuffledDeal(random)));
        ASSERT_TRUE(playHand(model, random, true, 1.0));
        ASSERT_TRUE(match.recordHand(model.getResult()));
        // The winner deals the next hand; after a drawn hand the same seat deals again.
        if (!model.getResult().drawn) dealer = model.getResult().winner;
        ++hands;
      }
      // Must hold before the winner is asked for, and it also fails a match that ran into the hand
      // limit.
      ASSERT_TRUE(match.isOver()) << hands << " hands";
      const Seat winner = match.getWinner();
      const Seat loser = otherSeat(winner);
      for (Seat seat = 0; seat < kSeatCount; ++seat) {
        const std::vector<int>& points = match.getHandPoints(seat);
        int sum = 0;
        for (int p : points) sum += p;
        // In every variant the score must equal the sum of the points recorded hand by hand.
        EXPECT_EQ(sum, match.getScore(seat));
      }
      // Straight is decided by hands won and Hollywood by games won, with all its games finished.
      // Classic and Oklahoma end at the target of 100, which just one seat may have reached.
      switch (variant) {
        case GModeStraight:
          EXPECT_EQ(MatchModel::kStraightHandsToWin, match.getHandsWon(winner));
          EXPECT_LT(match.getHandsWon(loser), MatchModel::kStraightHandsToWin);
          break;
        case GModeHollywood:
          for (int g = 0; g < MatchModel::kHollywoodGameCount; ++g) {
            EXPECT_TRUE(match.getHollywoodGame(g).finished) << "game " << g;
          }
          EXPECT_GT(match.getHollywoodGamesWon(winner), match.getHollywoodGamesWon(loser));
          break;
        default:
          EXPECT_GE(match.getScore(winner), 100);
          EXPECT_LT(match.getScore(loser), 100);
      }
    }
  }
}

TEST(HandModelDealTest, TakesTheDistributorsDealWithThePlayerAtSeatZero) {
  FakeRulesSettings settings;
  CardDistributor distributor;
  distributor.createHandsAndDiscard();
  HandModel model;
  // The opponent deals here, so a mix-up between the dealer and the player's seat would show in
  // the comparisons below.
  ASSERT_TRUE(model.init(GModeOklahoma, kOpponentSeat, HandModel::dealOf(distributor)));
  EXPECT_EQ(handText(distributor.vecPlayerHand), handText(model.getHand(kPlayerSeat)));
  EXPECT_EQ(handText(distributor.vecOpponentHand), handText(model.getHand(kOpponentSeat)));
  EXPECT_EQ(handText(distributor.vecFullDeck), handText(model.getStock()));
  EXPECT_EQ(handText(distributor.vecDiscarded), handText(model.getPile()));
  GameDetail detail;
  detail.gameMode = GModeOklahoma;
  detail.firstDiscard = distributor.firstDiscard;
  // In Oklahoma the up-card sets the knock point, so the two agree only if the model took the
  // distributor's first discard as its up-card.
  EXPECT_EQ(detail.getKnockPoint(), model.getKnockPoint());
  ASSERT_TRUE(model.finishDeal());
  EXPECT_EQ(kOpponentSeat, model.getSeatToAct()) << "the dealer is offered the up-card first";
}
