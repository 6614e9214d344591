/*
 * Plays hands of gin rummy through HandModel and checks which moves it accepts, the reasons it
 * gives for refusals, and the phase, cards and score that follow. A hand goes from init to
 * finishDeal, through the up-card offer, then draws and discards in turn, until a declaration or a
 * drawn hand ends it; after a declaration come layOff and finishHand, in that order. The fixture's
 * helpers drive the model to a wanted point, and its text snapshots show that a refused call left
 * the hand alone. The last tests rebuild a hand with resume from separate cards and pile, and
 * reorder the stock.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rules/HandModel.h"
#include "tests/rules/HandTestSupport.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

using Cards = std::vector<CardNumber>;

// Seat 0: AD-4D and 5C-8C melded, KS and AS loose (11). Seat 1: the kings of D, C, H, the eights
// of D, H, S and 4S 5S 6S melded, QS loose (10). Up-card 2H.
const Cards kSeat0 = {101, 102, 103, 104, 205, 206, 207, 208, 413, 401};
// A card number is the suit times 100 plus the rank, with suits 1 to 4 for D, C, H and S, so 113
// is KD and 412 is QS. Some tests replace seat 0's cards or the up-card but keep this hand, so the
// replacements must avoid these ten cards.
const Cards kSeat1 = {113, 213, 313, 108, 308, 408, 404, 405, 406, 412};
// Neither seat holds it, since a deal needs 52 different cards. It joins no meld of seat 0, so
// taking it leaves KS AS 2H loose, and 3 points once KS is thrown.
constexpr CardNumber kUpCard = 302;

// Everything a move could change, as text, so that "nothing changed" reads in a failure.
std::string snapshot(const HandModel& model) {
  // Hands, stock and pile are listed card by card, so a single card moved by a refused call would
  // show. The dealer, the knock limit, the card taken from the pile and the result are not in the
  // text.
  return std::string(phaseText(model.getPhase())) + " / to act " +
         std::to_string(model.getSeatToAct()) + " / 0: " + handText(model.getHand(0)) +
         " / 1: " + handText(model.getHand(1)) + " / stock: " + handText(model.getStock()) +
         " / pile: " + handText(model.getPile());
}

// The members are public because the set-up lambdas in the move table reach them through a
// HandModelTest reference, which protected access would not allow from the class that TEST_F
// derives.
class HandModelTest : public ::testing::Test {
 public:
  // The hand of kSeat0 and kSeat1 with stockTop on top of the stock, dealt and offered.
  void start(GMode variant, Seat dealer, const Cards& stockTop = {}, Cards seat0 = kSeat0,
             CardNumber upCard = kUpCard) {
    // After init the hand is still in the deal phase, and finishDeal opens the up-card offer.
    // Calling start again replaces the hand in progress, which lets the table tests run all their
    // cases on one model.
    ASSERT_TRUE(model.init(variant, dealer, makeDeal(seat0, kSeat1, upCard, stockTop)));
    ASSERT_TRUE(model.finishDeal());
  }
  // applyMove returns an empty string for an accepted move and the reason for a refused one. A
  // failed ASSERT_EQ returns from this helper only, so the calling test runs on.
  void play(const HandMove& move) { ASSERT_EQ("", model.applyMove(move)) << moveText(move); }
  // Both seats pass the up-card.
  void passTwice() {
    // The seat is read afresh for each pass: the first hands the offer to the other seat, the
    // second closes it and gives the dealer the draw.
    play(HandMove::pass(model.getSeatToAct()));
    play(HandMove::pass(model.getSeatToAct()));
  }
  // Each seat in turn draws from the stock and throws the drawn card, until `left` cards remain.
  void drainStock(size_t left) {
    // Both hands stay as they were, because each drawn card is thrown at once. After two passes
    // the stock holds 31 cards and the dealer draws first: drainStock(1) makes 30 draws and the
    // dealer is to act again, drainStock(0) makes 31 and leaves the other seat to act.
    while (model.getStock().size() > left) {
      const Seat seat = model.getSeatToAct();
      // The back of the stock is its top. The card has to be noted before the draw removes it from
      // there.
      const CardNumber top = model.getStock().back();
      play(HandMove::stockToHand(seat));
      play(HandMove::handToPile(seat, top));
    }
  }

  // Declared before the model, so it is constructed first and destroyed after it.
  LogCapture log;
  HandModel model;
};

}  // namespace

TEST_F(HandModelTest, InitRefusesAnUnsoundDealAndKeepsTheHand) {
  // A hand is already in play, so a refused init has something it could spoil.
  start(GModeClassic, 0);
  const std::string before = snapshot(model);
  HandDeal twice = makeDeal(kSeat0, kSeat1, kUpCard);
  // AD is also in seat 0's hand. Overwriting a stock card keeps the count at 52, so only the check
  // for duplicates can catch this.
  twice.stock.back() = 101;
  HandDeal shortHand = makeDeal(kSeat0, kSeat1, kUpCard);
  // The card moves from seat 1 to the stock: still 52 different cards, but hands of 10 and 9.
  shortHand.stock.push_back(shortHand.hands[1].back());
  shortHand.hands[1].pop_back();
  HandDeal missing = makeDeal(kSeat0, kSeat1, kUpCard);
  missing.stock.pop_back();
  HandDeal noUpCard = makeDeal(kSeat0, kSeat1, kUpCard);
  noUpCard.upCard = 0;
  for (const HandDeal* deal : {&twice, &shortHand, &missing, &noUpCard}) {
    EXPECT_FALSE(model.init(GModeClassic, 0, *deal));
    EXPECT_EQ(before, snapshot(model));
  }
  // The log collects lines over the whole loop, so the four reasons are looked up together once
  // all four deals have been refused.
  EXPECT_TRUE(log.contains("appears twice")) << log.lines.size();
  EXPECT_TRUE(log.contains("hands of 10 and 9 cards"));
  EXPECT_TRUE(log.contains("51 cards instead of 52"));
  EXPECT_TRUE(log.contains("0 is not a card"));
}

TEST_F(HandModelTest, UpCardOfferGoesToTheDealerThenTheOtherSeat) {
  struct Case {
    const char* name;
    Seat dealer;
    std::vector<MoveKind> answers;  // of the seat offered, in turn
    HandPhase phase;
    Seat seatToAct;
    // 11 after taking the up-card, because that seat still owes a discard; 10 when it is about to
    // draw.
    size_t handSize;  // of the seat to act
  } cases[] = {
      {"dealer 0 takes it", 0, {MoveKind::kTakeUpCard}, HandPhase::kDiscard, 0, 11},
      {"dealer 0 passes, seat 1 takes it", 0, {MoveKind::kPass, MoveKind::kTakeUpCard},
       HandPhase::kDiscard, 1, 11},
      {"both pass: dealer 0 draws", 0, {MoveKind::kPass, MoveKind::kPass}, HandPhase::kDraw, 0,
       10},
      {"dealer 1 takes it", 1, {MoveKind::kTakeUpCard}, HandPhase::kDiscard, 1, 11},
      {"dealer 1 passes, seat 0 takes it", 1, {MoveKind::kPass, MoveKind::kTakeUpCard},
       HandPhase::kDiscard, 0, 11},
      {"both pass: dealer 1 draws", 1, {MoveKind::kPass, MoveKind::kPass}, HandPhase::kDraw, 1,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(GModeClassic, c.dealer);
    EXPECT_EQ(c.dealer, model.getSeatToAct());
    Seat offered = c.dealer;
    for (MoveKind answer : c.answers) {
      // The second seat gets the same two choices as the dealer, and it is offered the card only
      // after the dealer's pass.
      EXPECT_EQ(movesText({HandMove::pass(offered), HandMove::takeUpCard(offered)}),
                movesText(model.getLegalMoves()));
      play({answer, offered, kNoCard});
      offered = otherSeat(offered);
    }
    EXPECT_EQ(c.phase, model.getPhase());
    EXPECT_EQ(c.seatToAct, model.getSeatToAct());
    EXPECT_EQ(c.handSize, model.getHand(c.seatToAct).size());
    // Taking or passing the up-card never touches the other hand, which keeps its ten cards.
    EXPECT_EQ(kHandSize, model.getHand(otherSeat(c.seatToAct)).size());
  }
}

TEST_F(HandModelTest, TwoPassesLeaveTheDealerOnlyTheStock) {
  start(GModeClassic, 1);
  passTwice();
  // The pile still holds 2H, but both seats have declined it, so this one draw must come from the
  // stock.
  EXPECT_EQ(movesText({HandMove::stockToHand(1)}), movesText(model.getLegalMoves()));
  const CardNumber top = model.getStock().back();
  play(HandMove::stockToHand(1));
  play(HandMove::handToPile(1, top));
  // The next draw may take the pile again.
  EXPECT_EQ(movesText({HandMove::stockToHand(0), HandMove::pileToHand(0)}),
            movesText(model.getLegalMoves()));
}

TEST_F(HandModelTest, IllegalMovesAreRefusedAndTheNearestLegalOneIsAccepted) {
  // The seat to act has drawn from the stock: first 9S (KS AS 9S, 10 after throwing KS), or 10S
  // (11 after the throw).
  const Cards nineOnTop = {409};
  const Cards tenOnTop = {410};
  struct Case {
    const char* name;
    GMode variant;
    Cards stockTop;
    // Runs after start() and brings the hand to the point where the illegal move is tried.
    std::function<void(HandModelTest&)> setUp;
    HandMove illegal;
    // A fragment to be found in the refusal, not its full text.
    const char* reason;
    // Tried in the very state that refused the illegal move, which shows that the move was at
    // fault and not the position.
    HandMove legal;
  } cases[] = {
      {"another seat than the one offered passes", GModeClassic, {}, [](HandModelTest&) {},
       HandMove::pass(1), "the up-card is offered to seat 0", HandMove::pass(0)},
      {"a stock draw while the up-card is offered", GModeClassic, {}, [](HandModelTest&) {},
       HandMove::stockToHand(0), "only passes or takes it", HandMove::takeUpCard(0)},
      {"the dealer takes the up-card after passing it", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::pass(0)); }, HandMove::takeUpCard(0),
       "offered to seat 1", HandMove::takeUpCard(1)},
      {"the pile after both passed", GModeClassic, {}, [](HandModelTest& t) { t.passTwice(); },
       HandMove::pileToHand(0), "both seats passed the up-card", HandMove::stockToHand(0)},
      {"the wrong seat draws", GModeClassic, {}, [](HandModelTest& t) { t.passTwice(); },
       HandMove::stockToHand(1), "seat 0's turn to draw", HandMove::stockToHand(0)},
      {"a discard before the draw", GModeClassic, {}, [](HandModelTest& t) { t.passTwice(); },
       HandMove::handToPile(0, 413), "must draw first", HandMove::stockToHand(0)},
      {"throwing back the card taken from the pile", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::handToPile(0, kUpCard),
       "2H was just taken from the pile", HandMove::handToPile(0, 413)},
      {"a discard of the other seat's card", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::handToPile(0, 412),
       "QS is not in seat 0's hand", HandMove::handToPile(0, 401)},
      {"a discard of a value that is no card", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::handToPile(0, 99),
       "?99 is not in seat 0's hand", HandMove::handToPile(0, 401)},
      {"the other seat discards", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::handToPile(1, 412),
       "seat 0's turn to discard", HandMove::handToPile(0, 413)},
      {"a second draw", GModeClassic, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::stockToHand(0),
       "has drawn and must discard", HandMove::handToPile(0, 413)},
      {"gin where exactly the knock limit is reached", GModeClassic, nineOnTop,
       [](HandModelTest& t) {
         // Seat 0 deals, so after two passes it is the one that draws the prepared 9S. Throwing KS
         // leaves 1 + 9 = 10, just within the limit of 10: a knock, but no gin, as deadwood
         // remains.
         t.passTwice();
         t.play(HandMove::stockToHand(0));
       },
       HandMove::gin(0), "may not declare gin (it may declare knock)", HandMove::knock(0)},
      {"a knock one past the knock limit", GModeClassic, tenOnTop,
       [](HandModelTest& t) {
         // KS AS 10S: throwing KS leaves 1 + 10 = 11. The 10S may be thrown straight back in the
         // legal move because it came from the stock.
         t.passTwice();
         t.play(HandMove::stockToHand(0));
       },
       HandMove::knock(0), "may not declare knock (it may declare nothing)",
       HandMove::handToPile(0, 410)},
      {"a knock in Straight", GModeStraight, {},
       [](HandModelTest& t) { t.play(HandMove::takeUpCard(0)); }, HandMove::knock(0),
       "may not declare knock", HandMove::handToPile(0, 413)},
      {"a knock before the draw", GModeClassic, {}, [](HandModelTest& t) { t.passTwice(); },
       HandMove::knock(0), "must draw first", HandMove::stockToHand(0)},
      {"a drawn hand with one card left in the stock", GModeClassic, {},
       [](HandModelTest& t) {
         // After 30 draws seat 0 is to act again with one card left, so it has to draw instead of
         // ending the hand.
         t.passTwice();
         t.drainStock(1);
       },
       HandMove::drawnHand(0), "the stock still holds 1 card", HandMove::stockToHand(0)},
      {"a stock draw from the empty stock", GModeClassic, {},
       [](HandModelTest& t) {
         // Seat 0 made the 31st and last draw, so seat 1 is to act, and the pile is its one source
         // of a card.
         t.passTwice();
         t.drainStock(0);
       },
       HandMove::stockToHand(1), "the stock is empty", HandMove::pileToHand(1)},
      {"a move of no seat", GModeClassic, {}, [](HandModelTest&) {}, HandMove::pass(7),
       "seat 7 is no seat", HandMove::pass(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.variant, 0, c.stockTop);
    c.setUp(*this);
    const std::string before = snapshot(model);
    const std::string fault = model.applyMove(c.illegal);
    EXPECT_NE(std::string::npos, fault.find(c.reason)) << fault;
    EXPECT_TRUE(log.contains(fault)) << "refusal not logged: " << fault;
    // A refused move must leave phase, turn and cards as they were, even when the seat or the card
    // in it does not exist.
    EXPECT_EQ(before, snapshot(model));
    EXPECT_EQ("", model.applyMove(c.legal));
  }
}

TEST_F(HandModelTest, NoSeatMovesDuringTheDeal) {
  ASSERT_TRUE(model.init(GModeClassic, 1, makeDeal(kSeat0, kSeat1, kUpCard)));
  EXPECT_EQ(HandPhase::kDeal, model.getPhase());
  EXPECT_TRUE(model.getLegalMoves().empty());
  // Seat 1 deals and is offered the up-card first, so this same pass is accepted once finishDeal
  // has run. Here the phase alone refuses it.
  EXPECT_EQ("the cards are still being dealt", model.applyMove(HandMove::pass(1)));
  EXPECT_FALSE(model.layOff());
  ASSERT_TRUE(model.finishDeal());
  EXPECT_FALSE(model.finishDeal()) << "a repeated end of the deal restarts nothing";
  EXPECT_EQ("", model.applyMove(HandMove::pass(1)));
}

TEST_F(HandModelTest, KnockThrowsTheHighestDeadwoodCardAndLatches) {
  start(GModeClassic, 0);
  play(HandMove::takeUpCard(0));
  EXPECT_EQ(Declaration::kKnock, model.getAvailableDeclaration(0));
  // Seat 1 is not to act and holds ten cards; a declaration belongs to the seat that has drawn.
  EXPECT_EQ(Declaration::kNone, model.getAvailableDeclaration(1));
  play(HandMove::knock(0));

  EXPECT_EQ(HandPhase::kDeclared, model.getPhase());
  EXPECT_TRUE(model.isDeclared());
  // The result is already there in the declared phase, before layOff is called. Seat 0 held KS AS
  // 2H loose and threw KS, leaving 3; seat 1 has QS for 10, so the knock scores 10 - 3 = 7.
  const HandResult& result = model.getResult();
  EXPECT_EQ(413, result.thrown);
  EXPECT_EQ(413, model.getPileTop());
  EXPECT_EQ("AD 2D 3D 4D 5C 6C 7C 8C AS 2H", handText(model.getHand(0)));
  EXPECT_EQ(0, result.winner);
  EXPECT_EQ(3, result.deadwood[0]);
  EXPECT_EQ(10, result.deadwood[1]);
  EXPECT_EQ(7, result.total);

  // Moves of both seats are refused alike: a declaration cannot be repeated, answered or followed
  // by more play.
  for (const HandMove& again : {HandMove::knock(0), HandMove::gin(1), HandMove::handToPile(0, 401),
                                HandMove::pileToHand(1)}) {
    EXPECT_EQ("the hand has been declared", model.applyMove(again)) << moveText(again);
  }
  EXPECT_TRUE(model.getLegalMoves().empty());
  EXPECT_FALSE(model.finishHand()) << "the lay-off comes first";
  // layOff works once, and it opens the way for finishHand, which also works once and moves the
  // hand to kHandOver.
  EXPECT_TRUE(model.layOff());
  EXPECT_FALSE(model.layOff());
  EXPECT_TRUE(model.finishHand());
  EXPECT_FALSE(model.finishHand()) << "a hand is finished, and scored, once";
  EXPECT_EQ(HandPhase::kHandOver, model.getPhase());
  EXPECT_EQ("the hand is over", model.applyMove(HandMove::pass(0)));
}

TEST_F(HandModelTest, AKnockThrowsItsHighestDeadwoodEvenWhenJustTaken) {
  // JC from the pile is seat 0's highest loose card beside 2S: a plain discard may not throw it
  // back, but the knock does, since a declaration always throws the highest deadwood card.
  start(GModeClassic, 0, {}, {101, 102, 103, 205, 206, 207, 309, 310, 311, 402}, 211);
  play(HandMove::takeUpCard(0));
  // findMoveFault only asks and does not play the move, so seat 0 still has its discard to make
  // when it knocks below.
  EXPECT_NE("", model.findMoveFault(HandMove::handToPile(0, 211)));
  play(HandMove::knock(0));
  EXPECT_EQ(211, model.getResult().thrown);
  EXPECT_EQ(211, model.getPileTop());
  EXPECT_EQ(2, model.getResult().deadwood[0]);
}

TEST_F(HandModelTest, BigGinThrowsNothingAndIsTheOnlyDeclaration) {
  // 9H 10H melded with JH from the pile: eleven melded cards.
  start(GModeClassic, 0, {}, {101, 102, 103, 104, 205, 206, 207, 208, 309, 310}, 311);
  play(HandMove::takeUpCard(0));
  EXPECT_EQ(Declaration::kBigGin, model.getAvailableDeclaration(0));
  // Gin and knock are refused although no deadwood is left: with all eleven cards melded, big gin
  // replaces both.
  EXPECT_NE("", model.findMoveFault(HandMove::gin(0)));
  EXPECT_NE("", model.findMoveFault(HandMove::knock(0)));
  play(HandMove::bigGin(0));
  const HandResult& result = model.getResult();
  EXPECT_EQ(kNoCard, result.thrown);
  EXPECT_EQ(11u, model.getHand(0).size());
  // The up-card was the pile's only card and went into the hand, and big gin puts nothing back.
  EXPECT_TRUE(model.getPile().empty());
  EXPECT_EQ(HandKind::kBigGin, result.kind);
  // 31 for the big gin plus seat 1's loose QS, which counts 10.
  EXPECT_EQ(31 + 10, result.total);
}

TEST_F(HandModelTest, EmptyStockOffersTheDrawnHandUnlessADeclarationIsThere) {
  start(GModeClassic, 0);
  passTwice();
  drainStock(0);
  // 31 draws: seat 0 made the last and threw it (5D, the stock's bottom card); seat 1 draws.
  ASSERT_EQ(1, model.getSeatToAct());
  ASSERT_EQ(105, model.getPileTop());
  EXPECT_EQ(movesText({HandMove::pileToHand(1), HandMove::drawnHand(1)}),
            movesText(model.getLegalMoves()));
  // With 5D seat 1 holds QS 5D loose: it may knock, so the drawn hand is not offered.
  play(HandMove::pileToHand(1));
  // Throwing QS would leave 5D, 5 points, which is within the limit of 10.
  EXPECT_EQ(Declaration::kKnock, model.getAvailableDeclaration(1));
  EXPECT_NE(std::string::npos,
            model.applyMove(HandMove::drawnHand(1)).find("may declare knock instead"));
  // Throwing QS keeps the turn going: seat 0 may end the hand as drawn.
  play(HandMove::handToPile(1, 412));
  play(HandMove::drawnHand(0));
  EXPECT_EQ(HandPhase::kHandOver, model.getPhase());
  EXPECT_TRUE(model.getResult().drawn);
  EXPECT_EQ(kNoSeat, model.getResult().winner);
  EXPECT_EQ(0, model.getResult().total);
  // A drawn hand goes straight to kHandOver without the declared phase, so there is nothing to lay
  // off.
  EXPECT_FALSE(model.layOff());
}

TEST_F(HandModelTest, TheUpCardSetsOklahomasKnockLimitAndDoubling) {
  struct Case {
    GMode variant;
    CardNumber upCard;
    // In Oklahoma this is the up-card's point value: 5D gives 5, 10D and JH both give 10, and an
    // ace gives 0, so that nothing above zero deadwood can knock. The Classic and Straight rows
    // show 10 whatever the up-card.
    int knockPoint;
    // Tells the up-card's suit in whichever variant is played: the Straight row with 2S expects
    // true.
    bool spade;
  } cases[] = {
      {GModeOklahoma, 105, 5, false}, {GModeOklahoma, 110, 10, false},
      {GModeOklahoma, 311, 10, false}, {GModeOklahoma, 101, 0, false},
      {GModeOklahoma, 409, 9, true},   {GModeClassic, 105, 10, false},
      {GModeStraight, 402, 10, true},
  };
  for (const Case& c : cases) {
    Cards seat0 = kSeat0;
    // Keep the up-card out of seat 0's hand.
    for (CardNumber& card : seat0) {
      // Happens for the AD row, where 9H takes the ace's place. Left in, AD would be both in the
      // hand and the up-card, and init refuses a card that appears twice. Broken melds do not
      // matter, as no move is played.
      if (card == c.upCard) card = 309;
    }
    start(c.variant, 0, {}, seat0, c.upCard);
    EXPECT_EQ(c.knockPoint, model.getKnockPoint()) << cardText(c.upCard);
    EXPECT_EQ(c.spade, model.isSpadeUpCard()) << cardText(c.upCard);
  }
}

TEST_F(HandModelTest, OklahomaKnockLimitHoldsInPlay) {
  // Up-card 3H sets the limit to 3; seat 0 takes it and would throw KS.
  struct Case {
    const char* name;
    Cards seat0;
    Declaration expected;
  } cases[] = {
      {"AS and 3H left after the throw: 4, one past the limit", kSeat0, Declaration::kNone},
      {"3H left after the throw: 3, exactly the limit",
       {101, 102, 103, 104, 205, 206, 207, 208, 209, 413}, Declaration::kKnock},
  };
  for (const Case& c : cases) {
    // 9C in the second hand extends the clubs to 5C-9C in place of the loose AS, so the two cases
    // differ by one point after the throw.
    start(GModeOklahoma, 0, {}, c.seat0, 303);
    play(HandMove::takeUpCard(0));
    EXPECT_EQ(c.expected, model.getAvailableDeclaration(0)) << c.name;
  }
}

// ---- A hand rebuilt from a save ----

namespace {

// The 52 cards split as a resumed hand: seat 0 holds kSeat0 (plus `extra` when it has drawn),
// seat 1 kSeat1, the pile kUpCard, the stock the rest.
struct SavedCards {
  // resume takes the up-card as a separate argument, so savedCards leaves this deal's own upCard
  // unset.
  HandDeal cards;
  Cards pile;
};
SavedCards savedCards(CardNumber extra) {
  SavedCards saved;
  saved.cards.hands[0] = kSeat0;
  saved.cards.hands[1] = kSeat1;
  saved.pile = {kUpCard};
  // An extra card gives seat 0 eleven cards and, through the check below, drops out of the stock:
  // 21 + 10 + 1 in the pile + 20 in the stock make 52. Without it the stock has 21 cards fewer
  // than 52, that is 31.
  if (extra != kNoCard) saved.cards.hands[0].push_back(extra);
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) {
      const CardNumber card = makeCard(suit, rank);
      const bool used = std::count(saved.cards.hands[0].begin(), saved.cards.hands[0].end(), card) ||
                        std::count(kSeat1.begin(), kSeat1.end(), card) || card == kUpCard;
      if (!used) saved.cards.stock.push_back(card);
    }
  }
  return saved;
}

}  // namespace

TEST_F(HandModelTest, ResumeInTheDrawPhaseLetsTheSeatDrawFromEitherPile) {
  SavedCards saved = savedCards(kNoCard);
  // No phase is passed in: seat 0 has ten cards and no taken card, so the hand resumes at its
  // draw. The 1 is the dealer and the 0 the seat to act, kept different so that a mix-up would
  // show.
  ASSERT_TRUE(model.resume(GModeClassic, 1, kUpCard, saved.cards, saved.pile, 0, kNoCard));
  EXPECT_EQ(HandPhase::kDraw, model.getPhase());
  EXPECT_EQ(0, model.getSeatToAct());
  EXPECT_EQ(1, model.getDealer());
  EXPECT_EQ("", model.findMoveFault(HandMove::stockToHand(0)));
  // The pile draw is open even though the pile holds just the up-card, unlike in a hand where both
  // seats have just passed it.
  EXPECT_EQ("", model.findMoveFault(HandMove::pileToHand(0)));
  EXPECT_NE("", model.findMoveFault(HandMove::stockToHand(1)));
}

TEST_F(HandModelTest, ResumeInTheDiscardPhaseKeepsTheTakenCardAndTheDeclaration) {
  // The 5D joins AD-4D: KS and AS stay loose, and throwing the KS leaves 1 point, a knock.
  SavedCards saved = savedCards(105);
  // The last argument names the card taken from the pile. It has to be restored with the cards,
  // since the hand alone cannot tell which card may not be thrown back.
  ASSERT_TRUE(model.resume(GModeClassic, 0, kUpCard, saved.cards, saved.pile, 0, 105));
  EXPECT_EQ(HandPhase::kDiscard, model.getPhase());
  EXPECT_EQ(105, model.getCardTakenFromPile());
  EXPECT_NE("", model.findMoveFault(HandMove::handToPile(0, 105)));
  EXPECT_EQ("", model.findMoveFault(HandMove::handToPile(0, 413)));
  EXPECT_EQ(Declaration::kKnock, model.getAvailableDeclaration(0));
}

TEST_F(HandModelTest, ResumeRefusesCardsThatAreNotASoundHand) {
  start(GModeClassic, 0);
  const std::string before = snapshot(model);
  struct Case {
    const char* name;
    // Changes a sound set of cards in one respect; the last case leaves the cards alone and passes
    // seat 2 instead.
    std::function<void(SavedCards&)> damage;
    Seat toAct;
  };
  const Case cases[] = {
      {"a card twice", [](SavedCards& s) { s.cards.stock.back() = s.pile[0]; }, 0},
      {"a card missing", [](SavedCards& s) { s.cards.stock.pop_back(); }, 0},
      {"the waiting seat with 11", [](SavedCards& s) {
         // Moving the card instead of adding one keeps 52 different cards, so the hand size is the
         // only thing wrong.
         s.cards.hands[1].push_back(s.cards.stock.back());
         s.cards.stock.pop_back();
       }, 0},
      {"the acting seat with 9", [](SavedCards& s) {
         s.cards.stock.push_back(s.cards.hands[0].back());
         s.cards.hands[0].pop_back();
       }, 0},
      {"no seat to act", [](SavedCards&) {}, 2},
  };
  for (const Case& c : cases) {
    SavedCards saved = savedCards(kNoCard);
    c.damage(saved);
    EXPECT_FALSE(model.resume(GModeClassic, 0, kUpCard, saved.cards, saved.pile, c.toAct, kNoCard))
        << c.name;
    // The hand started above must survive each refusal, since resume would otherwise replace it.
    EXPECT_EQ(before, snapshot(model)) << c.name;
  }
  // The sound form of the same cards is taken.
  SavedCards sound = savedCards(kNoCard);
  EXPECT_TRUE(model.resume(GModeClassic, 0, kUpCard, sound.cards, sound.pile, 0, kNoCard));
}

TEST_F(HandModelTest, ReorderStockTakesOnlyThePermutationOfTheStock) {
  start(GModeClassic, 0, {105});
  Cards order = model.getStock();
  // Swapping bottom and top keeps the same cards and changes only the order in which they will be
  // drawn.
  std::swap(order.front(), order.back());
  EXPECT_TRUE(model.reorderStock(order));
  EXPECT_EQ(order, model.getStock());
  Cards foreign = order;
  // The size still matches, but AD is in seat 0's hand and not in the stock, so comparing lengths
  // alone would miss it.
  foreign.back() = kSeat0[0];
  EXPECT_FALSE(model.reorderStock(foreign));
  EXPECT_EQ(order, model.getStock());
  // Now one card short, with no foreign card in it.
  order.pop_back();
  EXPECT_FALSE(model.reorderStock(order));
}
