/*
 * Drives the computer's hand, the stock and the discard pile through their view nodes and checks
 * them against a table that records the calls it receives. A hand or pile keeps its card numbers
 * and its card widgets in separate lists, so the tests compare both after a change, along with the
 * recorded calls. A card number is the suit times 100 plus the rank, with 1 for diamonds, 2 for
 * clubs, 3 for hearts and 4 for spades: 213 is KC. Animated moves advance only while the host runs
 * frames, and scripted rand answers have to be set before the call that draws them.
 */
#include <algorithm>

#include "TableViewFixture.h"

#include "engine/base/Random.h"
#include "rules/GameDetail.h"

namespace {

// The knocker's melds [5H 6H 7H... as 304 305 306] and [107 207 307] with deadwood QD KC 9S AC.
const std::vector<int> kKnocker = {304, 305, 306, 107, 207, 307, 112, 213, 409, 201};
// The defender: runs 9S-QS and a set of eights, deadwood 2H 3H 7S.
const std::vector<int> kDefender = {302, 303, 407, 409, 410, 411, 412, 108, 208, 308};

class OpponentAndPilesTest : public TableViewTest {};

// The first pass over 2H 3H 7S seats 3H in front of 4H and 7S beside the three sevens. Only then
// does 2H touch the low end of the run, so it takes a second pass to seat it. All three cards go,
// which makes 2 + 3 + 7 = 12 points.
TEST_F(OpponentAndPilesTest, LayOffsThroughTheViewsTakeTwoPassesAndLandBelowTheMelds) {
  OpponentNode* knocker = dealOpponent({304, 305, 306, 107, 207, 307, 112, 213, 410, 201});
  PlayerNode* defender = dealPlayer(kDefender);
  // The hands must know each other before any lay-off is worked out, since the cards come from one
  // hand and the melds from the other.
  knocker->setOppositeHand(defender);
  defender->setOppositeHand(knocker);
  knocker->setIsDeclarer(true);
  knocker->setDeclaredKind(STATUS_KNOCK);

  defender->makeVecFinalMeldsWithLayOffCards();
  knocker->makeVecFinalMeldsWithLayOffCards();
  ASSERT_EQ(2u, knocker->getVecFinalMeldsWithLayOff().size());
  EXPECT_EQ("2H 3H 4H 5H 6H", handText(knocker->getVecFinalMeldsWithLayOff()[0]));
  EXPECT_EQ("7D 7C 7H 7S", handText(knocker->getVecFinalMeldsWithLayOff()[1]));
  EXPECT_EQ(12, defender->getLayoffPoints());
  // The points are credited to the hand that gives the cards away, not to the one whose melds
  // receive them.
  EXPECT_EQ(0, knocker->getLayoffPoints());
  EXPECT_EQ(2u, defender->getVecFinalMeldsWithLayOff().size()) << "the defender takes no lay-offs";

  knocker->makeAllCardsFaceUp();
  knocker->setBaseZOrderForAllCardComps(BasePlayerNode::kRevealDepth);
  eng::Ptr<eng::CallbackAction> shown = eng::CallbackAction::create([] {});
  knocker->showMeldsAndDeadwoods(deadwoodPanel, meldPanel, false, shown);
  defender->showMeldsAndDeadwoods(deadwoodPanel, meldPanel, false, shown);
  // Both reveals share one callback and run without animation, so 2 means one completion per hand
  // with no frame stepped in between.
  EXPECT_EQ(2, shown->executions());
  // The copy next to the run's old lowest card (3H) goes first, then 2H, then 7S.
  EXPECT_EQ("3H 2H 7S", widgetText(knocker->getLayoffCopies()));
  for (int card : {302, 303, 407}) {
    EXPECT_EQ(BasePlayerNode::kDimmedOpacity, defender->getCardComponent(card)->getOpacity())
        << cardText(card) << " is dimmed in the deadwood row";
  }
  const float rowY = BaseLayer::getCenterPosInRealWorld(meldPanel).y;
  // The whole defending hand is checked, so the dimmed deadwood has to stand at the same height as
  // the melds.
  for (CardComponent* card : defender->getCardComponents()) {
    EXPECT_FLOAT_EQ(rowY, card->getPositionY()) << cardText(card->getCardNumber());
  }

  eng::Ptr<eng::CallbackAction> laidOff = eng::CallbackAction::create([] {});
  knocker->doLayoff(0, layoffPanel, false, laidOff);
  EXPECT_EQ(1, laidOff->executions());
  const float below = BaseLayer::getCenterPosInRealWorld(layoffPanel).y;
  for (CardComponent* copy : knocker->getLayoffCopies()) {
    // After the lay-off a laid card is shown twice. A dimmed placeholder with the copy mark stands
    // in the knocker's meld, and the defender's card lies below it at the same x. The lookup by
    // number on the knocker has to find the placeholder, although the number was never dealt to
    // that hand.
    CardComponent* placeholder = knocker->getCardComponent(copy->getCardNumber());
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(BasePlayerNode::kDisplayCopyMark, placeholder->getDisplayMark());
    EXPECT_EQ(BasePlayerNode::kDimmedOpacity, placeholder->getOpacity());
    EXPECT_FLOAT_EQ(placeholder->getPositionX(), copy->getPositionX()) << cardText(copy->getCardNumber());
    EXPECT_FLOAT_EQ(below, copy->getPositionY()) << cardText(copy->getCardNumber());
  }
  // One-pass estimate of the same cards: 2H does not fit before 3H joined, so 3H + 7S = 10.
  std::vector<int> tried = {302, 303, 407};
  EXPECT_EQ(10, defender->calculateLayoffPoint(&tried));
}

// These are the melds that take 2H 3H 7S for 12 points after a knock, and the defender holds the
// same three cards, so the 0 here is not for want of cards that fit.
TEST_F(OpponentAndPilesTest, AGinTakesNoLayOffsAndTheRevealStillCompletes) {
  OpponentNode* knocker = dealOpponent(kKnocker);
  PlayerNode* defender = dealPlayer(kDefender);
  knocker->setOppositeHand(defender);
  defender->setOppositeHand(knocker);
  knocker->setDeclaredKind(STATUS_GIN);
  knocker->makeVecFinalMeldsWithLayOffCards();
  EXPECT_EQ(0, defender->getLayoffPoints());
  eng::Ptr<eng::CallbackAction> done = eng::CallbackAction::create([] {});
  // The lay-off is asked for with animation, yet its completion must run inside the call: no frame
  // is stepped before the count is read, and a caller waiting on it would otherwise hang.
  knocker->doLayoff(0, layoffPanel, true, done);
  EXPECT_EQ(1, done->executions()) << "nothing to lay off: at once";
}

TEST_F(OpponentAndPilesTest, TheOpponentsDrawSlidesFaceDownAndTheHandFallsIntoOrder) {
  OpponentNode* hand = dealOpponent(kKnocker);
  DeckNode* deck = makeDeck({101, 102, 103});
  // The computer moved 4S to the top: the next draw delivers it, whatever the widget showed.
  deck->getVecCards() = {101, 103, 102, 404};
  // Dropping 101 brings the numbers back to three, matching the three widgets. The top of the
  // stock is the back of the list, so 404 is drawn, although the last widget was made for 103.
  deck->getVecCards().erase(deck->getVecCards().begin());
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  deck->pickForOpponent();
  EXPECT_EQ((std::vector<std::string>{"opponent draws 4S"}), table->calls);
  EXPECT_EQ(2, deck->remainCards());
  EXPECT_EQ(2u, deck->getCardComponents().size());
  CardComponent* drawn = hand->getCardComponent(404);
  ASSERT_NE(nullptr, drawn);
  EXPECT_EQ(OWNER_OPPONENT, drawn->getCardOwner());
  // Long enough for the slide and for the hand's arrangement after it; the checks below hold only
  // once both have ended.
  host.runFor(1.5);
  EXPECT_FALSE(drawn->isFaceUp());
  EXPECT_EQ("opponent arranged", table->calls.back());
  EXPECT_EQ(handText(hand->getVecCards()), widgetText(hand->getCardComponents()));
  for (size_t i = 0; i < hand->getCardComponents().size(); ++i) {
    CardComponent* card = hand->getCardComponents().at(i);
    EXPECT_EQ(card->getHomePosition(), card->getPosition()) << cardText(card->getCardNumber());
    // Depth rises by one per place in the hand, so the drawing order follows the card order as
    // well as the positions do.
    EXPECT_EQ(BasePlayerNode::kCardDepth + static_cast<int>(i), card->getLocalZOrder());
  }
  // A pile card slides in face up and ends face down.
  DiscardedNode* pile = makePile({313});
  hand->addFromDiscard(pile->getCardComponents().back(), nullptr);
  CardComponent* taken = hand->getCardComponent(313);
  // An early look while the slide is still under way. The later run of 1.5 s takes it past the
  // end, where the card must have turned.
  host.runFor(0.2);
  EXPECT_TRUE(taken->isFaceUp()) << "before 0.6 of the slide";
  host.runFor(1.5);
  EXPECT_FALSE(taken->isFaceUp());
}

TEST_F(OpponentAndPilesTest, TheOpponentsDiscardLandsOnThePileFaceUpAndMissingCardsChangeNothing) {
  std::vector<int> eleven = kKnocker;
  eleven.push_back(111);
  OpponentNode* hand = dealOpponent(eleven);
  DiscardedNode* pile = makePile({101, 102});
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  // Neither KS nor QS is among the eleven cards. Each refusal must leave the hand and the table's
  // calls alone and add one log line, hence the count of 2.
  hand->discard(413, nullptr);  // not in the hand
  hand->discard(412, nullptr);
  EXPECT_TRUE(table->calls.empty());
  EXPECT_EQ(11u, hand->getVecCards().size());
  EXPECT_EQ(2, log.count("not in its hand"));

  // The three answers are used for x, y and turn. They give offsets of 7 - 0 = 7 and 4 - 0 = 4,
  // and a turn of 20 - 39 = -19 degrees, which is the 341 expected below.
  eng::test::Host::scriptRand({0, 0, 39});
  hand->discard(213, nullptr);
  EXPECT_EQ((std::vector<std::string>{"opponent begins discard KC", "opponent discarded KC"}), table->calls);
  CardComponent* king = pile->getCardComponents().back();
  EXPECT_TRUE(king->isFaceUp()) << "turned up at once";
  EXPECT_EQ(OWNER_DISCARDED, king->getCardOwner());
  EXPECT_EQ(DiscardedNode::kFlyingDepth, king->getLocalZOrder());
  // Read before any frame runs, because the third card on a pile turns relative to the angle it
  // arrives with.
  const float turnStart = king->getRotation();
  host.runFor(0.6);  // 1.5 x 0.4 s
  host.runFor(0.4);  // the landing pause, and the hand's closing up (0.3 s and twice that)
  const eng::Vec2 centre = BaseLayer::getCenterPosInRealWorld(pilePanel);
  EXPECT_FLOAT_EQ(centre.x + 7, king->getPositionX());
  EXPECT_FLOAT_EQ(centre.y + 4, king->getPositionY());
  EXPECT_NEAR(0, std::remainder(king->getRotation() - (turnStart + 341), 360.0f), 0.01);
  // While flying, the card has a depth of its own; on landing it takes the one for its place in
  // the pile, which is index 2 after the two cards already there.
  EXPECT_EQ(DiscardedNode::kCardDepth + 2, king->getLocalZOrder());
  EXPECT_EQ("opponent arranged", table->calls.back());
  // The same number again (a repeated discard) changes nothing.
  table->calls.clear();
  hand->discard(213, nullptr);
  EXPECT_TRUE(table->calls.empty());
  EXPECT_EQ(3u, pile->getCardComponents().size());
}

TEST_F(OpponentAndPilesTest, StockAndPileSwitchTapsAndAnswerMinusOneWhenEmpty) {
  DeckNode* deck = makeDeck({101, 102, 103});
  DiscardedNode* pile = makePile({201});
  deck->deactivate();
  pile->deactivate();
  for (CardComponent* card : deck->getCardComponents()) EXPECT_FALSE(card->isEnableCard());
  EXPECT_FALSE(pile->getCardComponents().back()->isEnableCard());
  // The tap itself succeeds, as the panel is there to be touched; what a deactivated stock must
  // hold back is the call to the table.
  ASSERT_TRUE(ui.tapOn("PanelDeck")) << ui.lastError();
  EXPECT_TRUE(table->calls.empty());
  deck->activate();
  pile->activate();
  for (CardComponent* card : deck->getCardComponents()) EXPECT_TRUE(card->isEnableCard());
  ASSERT_TRUE(ui.tapOn("PanelDeck")) << ui.lastError();
  ASSERT_TRUE(ui.tapOn("PanelDiscard")) << ui.lastError();
  EXPECT_EQ((std::vector<std::string>{"player draws from the stock", "player takes the pile's top"}),
            table->calls);
  // A tap only reports the wish to the table. This table just records it, so both tops must still
  // be in place.
  EXPECT_EQ(103, deck->getTopCardNum());
  EXPECT_EQ(201, pile->getLastDiscardedCardNum());

  table->calls.clear();
  DeckNode* empty = DeckNode::create({}, false);
  DiscardedNode* emptyPile = DiscardedNode::create({}, false);
  // The empty nodes get the recording table too, so that a wrongly announced draw would show up in
  // the calls.
  empty->setDelegate(table.get());
  emptyPile->setDelegate(table.get());
  layer->addChild(empty);
  layer->addChild(emptyPile);
  empty->pickForOpponent();
  emptyPile->pickForOpponent();
  EXPECT_TRUE(table->calls.empty());
  EXPECT_EQ(0, empty->remainCards());
  EXPECT_EQ(-1, empty->getTopCardNum());
  EXPECT_EQ(-1, emptyPile->getLastDiscardedCardNum());
  // Taking the only card empties the pile, so its last card number falls back to -1.
  pile->pickForOpponent();
  EXPECT_EQ((std::vector<std::string>{"opponent takes AC"}), table->calls);
  EXPECT_EQ(-1, pile->getLastDiscardedCardNum());
}

TEST_F(OpponentAndPilesTest, TheFirstTwoDiscardsLieStraightAndLaterOnesTurnFromTheirAngle) {
  DiscardedNode* pile = makePile({});
  const eng::Vec2 centre = BaseLayer::getCenterPosInRealWorld(pilePanel);
  // x, y and r are the scripted answers, and the offsets follow as 7 - x and 4 - y: 14 and 7 give
  // -7 and -3, while 0 and 0 give 7 and 4. From the third card on, the turn is 20 - r added to the
  // arriving angle.
  struct Case {
    int card;
    int x, y, r;
    float arriving, expectedRotation, dx, dy;
  } cases[] = {
      {101, 14, 7, 39, 30, 0, -7, -3},  // first: straight
      {102, 0, 0, 0, -20, 0, 7, 4},     // second: straight
      {103, 14, 7, 39, 10, -9, -7, -3}, // third: 10 - 19
      {104, 0, 0, 0, 10, 30, 7, 4},     // fourth: 10 + 20
  };
  // All cases land on one pile, so their order matters: a card's place decides whether it is laid
  // straight or turned.
  for (const Case& c : cases) {
    CardComponent* card = makeCard(c.card, OWNER_PLAYER);
    card->setRotation(c.arriving);
    eng::test::Host::scriptRand({c.x, c.y, c.r});
    eng::Ptr<eng::CallbackAction> landed = eng::CallbackAction::create([] {});
    pile->addCard(card, landed);
    host.runFor(0.3);
    EXPECT_EQ(1, landed->executions()) << cardText(c.card);
    // The difference is taken modulo 360, so an angle that is a full turn away still counts as
    // equal.
    EXPECT_NEAR(0, std::remainder(c.expectedRotation - card->getRotation(), 360.0f), 0.01) << cardText(c.card);
    EXPECT_FLOAT_EQ(centre.x + c.dx, card->getPositionX()) << cardText(c.card);
    EXPECT_FLOAT_EQ(centre.y + c.dy, card->getPositionY()) << cardText(c.card);
    EXPECT_FLOAT_EQ(-5, card->getSkewX());
    EXPECT_EQ(OWNER_DISCARDED, card->getCardOwner());
  }
}

TEST_F(OpponentAndPilesTest, ComputerKnockReadsTheHandAfterItsDraw) {
  // Melds and deadwood 2C 4H KS after the draw: 6 left after throwing the king.
  OpponentNode* hand = dealOpponent({101, 102, 103, 205, 206, 207, 309, 310, 311, 202, 304, 413});
  hand->getMutableVecCards().erase(hand->getMutableVecCards().begin() + 11);
  hand->getCardComponents().popBack();
  hand->getMutableVecCards().back() = 413;
  hand->arrangeCards(false, nullptr, true);
  PlayerNode* player = dealPlayer(kDefender);
  player->setOppositeHand(hand);
  hand->setOppositeHand(player);
  auto detail = std::make_unique<GameDetail>();
  detail->init(GModeClassic);
  global()->setDifficulty(2);
  eng::test::Host::scriptRand({10});  // below 80 of 100: the hard level's chance hits
  EXPECT_EQ(STATUS_OPPONENT_KNOCK, hand->checkForKnockOrGinWithPlayerDeadwood(detail.get(), 20, player, 30));
  EXPECT_FALSE(eng::Random::srandHistory().empty()) << "reseeded with the second";
  // The same hand and the same detail object under Straight rules: deadwood is left whichever card
  // is thrown, and that mode lets nobody knock with deadwood.
  detail->init(GModeStraight);
  EXPECT_EQ(STATUS_NONE, hand->checkForKnockOrGinWithPlayerDeadwood(detail.get(), 20, player, 30));
}

}  // namespace
