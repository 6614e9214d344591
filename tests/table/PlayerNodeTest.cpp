/*
 * Checks the player's hand view: how it orders and fans its cards, answers taps, takes in draws,
 * colours melds, recognises a possible declaration and copes with bad input. A test deals a fixed
 * hand, acts on the node or taps a card, and then compares card numbers, widget order, fan
 * positions and the calls recorded by the table. Numbers and widgets are separate lists that have
 * to stay in the same order. The settings for animation, sorting and double tap are global, so a
 * test sets them before the action that depends on them.
 */
#include <algorithm>
#include <cmath>

#include "TableViewFixture.h"

#include "engine/services/AudioEngine.h"
#include "rules/GameDetail.h"
#include "table/HandGeometry.h"

namespace {

// Ten cards: a run 5H 6H 7H, a set of nines, deadwood KS QD 2C 3D.
const std::vector<int> kTen = {413, 305, 109, 112, 306, 209, 202, 307, 409, 103};
// The same after drawing the jack of clubs, which joins nothing.
const std::vector<int> kEleven = {413, 305, 109, 112, 306, 209, 202, 307, 409, 103, 211};

// Adds to the table fixture the expected fan position of a card, computed with the table's own
// geometry function, and a count of the sounds played.
class PlayerNodeTest : public TableViewTest {
 protected:
  // Counts over everything played so far, so a later check that still expects 1 proves that no
  // further sound was added.
  static int played(const std::string& file) {
    const std::vector<std::string> effects = eng::AudioEngine::getInstance()->getPlayedEffects();
    return static_cast<int>(std::count(effects.begin(), effects.end(), "res/Sounds/" + file));
  }
  // Where slot i of n lies on the player's fan over the test panel.
  FanSlot slot(int i, int n) const {
    const eng::Rect box = playerPanel->getBoundingBox();
    const eng::Vec2 centre = BaseLayer::getCenterPosInRealWorld(playerPanel);
    return fanSlot(i, n, box.size.width, box.size.height, centre.x, centre.y, false);
  }
  // The slots are computed for the current number of cards. After a draw or a discard every card
  // therefore has to move, since the fan of eleven differs from the fan of ten.
  void expectOnSlots(PlayerNode* hand, const char* what) {
    const int n = static_cast<int>(hand->getCardComponents().size());
    for (int i = 0; i < n; ++i) {
      CardComponent* card = hand->getCardComponents().at(static_cast<size_t>(i));
      const FanSlot s = slot(i, n);
      EXPECT_NEAR(s.x, card->getPositionX(), 0.01) << what << ": " << cardText(card->getCardNumber());
      EXPECT_NEAR(s.y, card->getPositionY(), 0.01) << what << ": " << cardText(card->getCardNumber());
      EXPECT_NEAR(s.angle, card->getRotation(), 0.01) << what;
      EXPECT_EQ(BasePlayerNode::kCardDepth + i, card->getLocalZOrder()) << what;
    }
  }
};

TEST_F(PlayerNodeTest, ArrangingOrdersMeldsFirstAndFansEveryCardOnItsSlot) {
  PlayerNode* hand = dealPlayer(kTen);
  EXPECT_EQ("5H 6H 7H 9D 9C 9S 2C 3D QD KS", handText(hand->getVecCards()));
  EXPECT_EQ(handText(hand->getVecCards()), widgetText(hand->getCardComponents()));
  // Only the four unmelded cards count, with court cards at 10: 2 + 3 + 10 + 10 = 25.
  EXPECT_EQ(25, hand->getDeadwood());
  expectOnSlots(hand, "melds first");

  // With melds mode 1 the melds are no longer kept together, and sort mode 1 orders by suit as
  // hearts, diamonds, clubs, spades. The nines are therefore split up, while 5H 6H 7H stay
  // adjacent only because they are the hand's hearts.
  global()->setMeldsMode(1);
  global()->setSortByMode(1);
  EXPECT_TRUE(hand->refreshDisplaySettings());
  EXPECT_EQ("5H 6H 7H 3D 9D QD 2C 9C 9S KS", handText(hand->getVecCards()));
  EXPECT_EQ(handText(hand->getVecCards()), widgetText(hand->getCardComponents()));
  expectOnSlots(hand, "whole hand by suit");
  // Dealing leaves no call behind, so the single one comes from the refresh.
  EXPECT_EQ(1, std::count(table->calls.begin(), table->calls.end(), "player arranged"));
}

// With eleven cards, an animated arrangement that is not forced may skip the spread when the new
// card already stands last in the arranged order. The king is parked at (5, 5), away from the fan,
// so that any move shows.
TEST_F(PlayerNodeTest, AnElevenCardHandWhoseNewCardEndsTheOrderIsNotMoved) {
  PlayerNode* hand = dealPlayer(kEleven);
  global()->setAnimationOn(true);
  // The king of spades ends the arranged order: take it out and draw it again.
  hand->discard(hand->getCardComponent(413), nullptr);
  host.runFor(1);
  CardComponent* king = makeCard(413, OWNER_PLAYER);
  king->setPosition(eng::Vec2(5, 5));
  // The number and the widget are added by hand to the two lists, both at the end, to keep them
  // parallel without going through a draw that would arrange the hand itself.
  hand->getMutableVecCards().push_back(413);
  hand->getCardComponents().pushBack(king);
  eng::Ptr<eng::CallbackAction> then = eng::CallbackAction::create([] {});
  hand->arrangeCards(true, then, false);
  // Even with the spread skipped the completion must run, as the caller's next step hangs on it.
  EXPECT_EQ(1, then->executions()) << "runs at once";
  EXPECT_EQ(eng::Vec2(5, 5), king->getPosition()) << "nothing moved";
  // Forced, or not animated, it moves.
  hand->arrangeCards(false, then, false);
  EXPECT_NE(eng::Vec2(5, 5), king->getPosition());
  // Ten cards are always re-spread.
  hand->discard(hand->getCardComponent(112), nullptr);
  king->setPosition(eng::Vec2(5, 5));
  // The king again ends the order and the call is the same animated, unforced one as above; only
  // the count of ten makes the difference.
  hand->arrangeCards(true, nullptr, false);
  host.runFor(1);
  EXPECT_NE(eng::Vec2(5, 5), king->getPosition());
}

TEST_F(PlayerNodeTest, ATapDiscardsOntoThePileAndTheHandClosesUp) {
  PlayerNode* hand = dealPlayer(kEleven);
  DiscardedNode* pile = makePile({});
  // A hand takes no taps until it is activated, and the discard switches it off again, so one turn
  // cannot throw two cards.
  hand->activate();
  ASSERT_TRUE(ui.tap("#413")) << ui.lastError();
  host.runFor(0.2);
  EXPECT_EQ("5H 6H 7H 9D 9C 9S 2C 3D JC QD", handText(hand->getVecCards()));
  EXPECT_FALSE(hand->isActivate());
  EXPECT_EQ(413, pile->getLastDiscardedCardNum());
  EXPECT_EQ(OWNER_DISCARDED, pile->getCardComponents().back()->getCardOwner());
  // The table hears that the hand has closed up before it hears of the discard.
  EXPECT_EQ((std::vector<std::string>{"player arranged", "player discarded KS"}), table->calls);
  expectOnSlots(hand, "after the discard");
  // An inactive hand ignores taps.
  ASSERT_TRUE(ui.tap("#112")) << ui.lastError();
  EXPECT_EQ(10u, hand->getVecCards().size());
}

TEST_F(PlayerNodeTest, DoubleTapLiftsThenDiscardsOnTheSecondTap) {
  global()->setPlayDoubleTap(true);
  PlayerNode* hand = dealPlayer(kEleven);
  makePile({});
  hand->activate();
  CardComponent* queen = hand->getCardComponent(112);
  CardComponent* king = hand->getCardComponent(413);
  // The lift depends on the card's own angle in the fan and on its height, so a tilted card rises
  // along its own direction instead of straight up.
  auto liftOf = [](CardComponent* card) {
    const LiftOffset lift = liftOffset(card->getHomeRotation(), card->getBoundingBox().size.height);
    return card->getHomePosition() + eng::Vec2(lift.dx, lift.dy);
  };
  // Both targets are taken before the first tap, while the cards still lie in their slots.
  const eng::Vec2 queenLifted = liftOf(queen);
  const eng::Vec2 kingLifted = liftOf(king);
  auto lifted = [&](CardComponent* card) { return card == queen ? queenLifted : kingLifted; };
  ASSERT_TRUE(ui.tap("#112")) << ui.lastError();
  EXPECT_EQ(queen, hand->getSelectedCardComponent());
  EXPECT_NEAR(lifted(queen).x, queen->getPositionX(), 0.01);
  EXPECT_NEAR(lifted(queen).y, queen->getPositionY(), 0.01);
  EXPECT_GT(queen->getPositionY(), queen->getHomePosition().y);

  // A tap on another card only moves the selection. It must not discard either card, so the hand
  // still counts eleven.
  ASSERT_TRUE(ui.tap("#413")) << ui.lastError();
  EXPECT_EQ(king, hand->getSelectedCardComponent());
  EXPECT_EQ(queen->getHomePosition(), queen->getPosition()) << "the queen dropped back";
  EXPECT_NEAR(lifted(king).y, king->getPositionY(), 0.01);
  EXPECT_EQ(11u, hand->getVecCards().size());

  ASSERT_TRUE(ui.tap("#413")) << ui.lastError();
  host.runFor(0.2);
  EXPECT_EQ(nullptr, hand->getSelectedCardComponent());
  EXPECT_EQ("5H 6H 7H 9D 9C 9S 2C 3D JC QD", handText(hand->getVecCards()));
  EXPECT_EQ(413, table->pile->getLastDiscardedCardNum());
}

// Quick taps while the fan is still moving: every card still ends on its slot (or lifted).
TEST_F(PlayerNodeTest, QuickTapsDuringAnArrangementLeaveNoCardOffItsSlot) {
  global()->setPlayDoubleTap(true);
  PlayerNode* hand = dealPlayer(kTen);
  hand->activate();
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  eng::Ptr<eng::CallbackAction> then = eng::CallbackAction::create([] {});
  // A forced, animated spread is started and gets only one frame, so the selections that follow
  // hit cards still in motion.
  hand->arrangeCards(true, then, true);
  host.step();
  CardComponent* queen = hand->getCardComponent(112);
  CardComponent* king = hand->getCardComponent(413);
  // Three selections in consecutive frames each break into the move before. The queen is lifted,
  // dropped for the king and lifted again, which would leave cards stranded if an interrupted move
  // forgot its target.
  EXPECT_TRUE(hand->selectNewCardComponent(queen));
  host.step();
  EXPECT_TRUE(hand->selectNewCardComponent(king));
  host.step();
  EXPECT_TRUE(hand->selectNewCardComponent(queen));
  host.runFor(1.5);
  // Exactly one run: the interruptions must neither swallow the completion nor repeat it.
  EXPECT_EQ(1, then->executions()) << "the stopped spread still completed";
  for (CardComponent* card : hand->getCardComponents()) {
    // The queen was selected last and stays lifted, so she is off her slot by design and is
    // checked separately below.
    if (card == queen) continue;
    EXPECT_NEAR(card->getHomePosition().x, card->getPositionX(), 0.01) << cardText(card->getCardNumber());
    EXPECT_NEAR(card->getHomePosition().y, card->getPositionY(), 0.01) << cardText(card->getCardNumber());
    EXPECT_NEAR(0, std::remainder(card->getHomeRotation() - card->getRotation(), 360.0f), 0.01)
        << cardText(card->getCardNumber());
  }
  EXPECT_GT(queen->getPositionY(), queen->getHomePosition().y);
  EXPECT_NEAR(0, std::remainder(queen->getHomeRotation() - queen->getRotation(), 360.0f), 0.01);
}

// The lift and the drop slow into their ends (ease-out): frame by frame a moving card covers
// less of its way than in the frame before, where an even move covers the same share each
// frame. The first frame's step is compared with the ease's own curve.
TEST_F(PlayerNodeTest, TheLiftAndTheDropAreEasedOut) {
  global()->setPlayDoubleTap(true);
  PlayerNode* hand = dealPlayer(kEleven);
  hand->activate();
  global()->setAnimationOn(true);
  global()->setAnimationSpeed(1.0f);
  CardComponent* queen = hand->getCardComponent(112);
  CardComponent* king = hand->getCardComponent(413);
  auto lifted = [](CardComponent* card) {
    const LiftOffset lift = liftOffset(card->getHomeRotation(), card->getBoundingBox().size.height);
    return card->getHomePosition() + eng::Vec2(lift.dx, lift.dy);
  };
  // The share of the way from `from` to `to` that the card has covered.
  auto share = [](CardComponent* card, eng::Vec2 from, eng::Vec2 to) {
    // Projects the distance covered onto the whole way: 0 at the start, 1 at the target, 0.5
    // halfway. The two ends must differ, or the division is by zero.
    const eng::Vec2 way = to - from;
    const eng::Vec2 done = card->getPosition() - from;
    return (done.x * way.x + done.y * way.y) / (way.x * way.x + way.y * way.y);
  };
  // One card's expected way. Several can be followed through the same frames, which the drop and
  // the next lift need because they run at the same time.
  struct Move {
    const char* what;
    CardComponent* card;
    eng::Vec2 from, to;
  };
  // Steps frame by frame until every move has ended; checks each one slows down throughout.
  auto expectEasedOut = [&](const std::vector<Move>& moves) {
    // Each record begins with 0 for the position before the first frame, so the first difference
    // is the step of that frame.
    std::vector<std::vector<float>> shares(moves.size(), std::vector<float>{0.0f});
    // Thirty frames of 1/60 s make half a second, and the last share must then be 1.
    for (int frame = 0; frame < 30; ++frame) {
      host.step();
      for (size_t m = 0; m < moves.size(); ++m) {
        shares[m].push_back(share(moves[m].card, moves[m].from, moves[m].to));
      }
    }
    // The part of the move's time that one frame takes, which is also the share an even move would
    // cover in it.
    const float frameShare = (1.0f / 60.0f) / BasePlayerNode::kLiftSeconds;
    for (size_t m = 0; m < moves.size(); ++m) {
      SCOPED_TRACE(moves[m].what);
      EXPECT_NEAR(1.0f, shares[m].back(), 1e-4) << "the move ends on its target";
      std::vector<float> steps;
      for (size_t i = 1; i < shares[m].size(); ++i) {
        const float step = shares[m][i] - shares[m][i - 1];
        // Frames in which the card stands still after its arrival are left out; they would break
        // the comparison of neighbouring steps.
        if (step > 1e-5f) steps.push_back(step);
      }
      // With too few steps the loop below would compare little or nothing and still pass.
      ASSERT_GE(steps.size(), 4u);
      for (size_t i = 1; i < steps.size(); ++i) {
        // The margin of 0.003 keeps rounding noise in an even move from passing as slowing down.
        EXPECT_LT(steps[i], steps[i - 1] - 0.003f) << "frame " << i << " of the move";
      }
      // An ease-out raises the time share to the power of 1 / rate. If a frame were 0.1 of the
      // move, rate 1.5 would give 0.1^(1/1.5), about 0.215, against 0.1 for an even move.
      EXPECT_NEAR(std::pow(frameShare, 1.0f / BasePlayerNode::kEaseRate), steps.front(), 0.01)
          << "the first frame of an ease-out of rate 1.5";
    }
  };

  const eng::Vec2 queenHome = queen->getHomePosition();
  const eng::Vec2 queenUp = lifted(queen);
  ASSERT_TRUE(hand->selectNewCardComponent(queen));
  expectEasedOut({{"the lift", queen, queenHome, queenUp}});

  // Selecting the king sends the queen home in the same frames, so both moves are measured in one
  // run; a second run would find them finished.
  ASSERT_TRUE(hand->selectNewCardComponent(king));
  expectEasedOut({{"the drop", queen, queenUp, queenHome},
                  {"the next lift", king, king->getHomePosition(), lifted(king)}});
}

TEST_F(PlayerNodeTest, ADrawFlipsJoinsTheFanAndSoundsWhenItMakesAMeld) {
  global()->setSoundOn(true);
  PlayerNode* hand = dealPlayer(kTen);
  CardComponent* drawn = makeCard(308, OWNER_DECK);  // 8H extends the run
  eng::Ptr<eng::CallbackAction> then =
      eng::CallbackAction::create([this] { table->calls.push_back("then"); });
  hand->addFromDeck(drawn, then);
  host.step();
  EXPECT_TRUE(drawn->isFaceUp());
  EXPECT_EQ(OWNER_PLAYER, drawn->getCardOwner());
  EXPECT_EQ("5H 6H 7H 8H 9D 9C 9S 2C 3D QD KS", handText(hand->getVecCards()));
  // 8H joins the run 5H 6H 7H, so the deadwood stays at the 25 of the ten cards.
  EXPECT_EQ(25, hand->getDeadwood());
  // The caller's completion comes first and the table's notice after it.
  EXPECT_EQ((std::vector<std::string>{"then", "player arranged"}), table->calls);
  EXPECT_EQ(1, played("meldMade.wav"));
  EXPECT_EQ(1, played("cardSlideplayer.wav"));
  expectOnSlots(hand, "eleven cards");

  // A card from the pile stays disabled until the discard enables the hand again.
  hand->discard(hand->getCardComponent(413), nullptr);
  CardComponent* taken = makeCard(211, OWNER_DISCARDED);  // JC joins nothing
  taken->makeFaceUp();
  hand->addFromDiscard(taken, nullptr);
  EXPECT_FALSE(taken->isEnableCard());
  // JC makes no meld, so the count stays at the one sound from 8H.
  EXPECT_EQ(1, played("meldMade.wav"));
  hand->discard(hand->getCardComponent(112), nullptr);
  EXPECT_TRUE(taken->isEnableCard());
}

TEST_F(PlayerNodeTest, MeldColoursByMeldOrderAndNoneInWholeHandMode) {
  PlayerNode* hand = dealPlayer(kTen);
  hand->arrangeCards(false, nullptr, false);
  // The colour follows the meld's place in the hand: the run comes first and is blue, the nines
  // come second and are green, and deadwood such as KS has no overlay.
  EXPECT_EQ("UI/Theme/Cards/0/OverlayCardBlue.png", hand->getCardComponent(305)->getHighlightImagePath());
  EXPECT_EQ("UI/Theme/Cards/0/OverlayCardGreen.png", hand->getCardComponent(409)->getHighlightImagePath());
  EXPECT_EQ(CardComponent::kNoOverlayImage, hand->getCardComponent(413)->getHighlightImagePath());
  global()->setMeldsMode(1);
  hand->arrangeCards(false, nullptr, false);
  // The hand still contains both melds, but in whole-hand mode none of them may be marked.
  for (CardComponent* card : hand->getCardComponents()) {
    EXPECT_EQ(CardComponent::kNoOverlayImage, card->getHighlightImagePath());
  }
}

TEST_F(PlayerNodeTest, DeclarationChecksPerVariantAndCount) {
  // Each hand has eleven cards, so one is thrown before the deadwood is counted. With K 9 A that
  // is 10 + 9 + 1 = 20, less the king's 10, which leaves 10 and still knocks in Classic; with K 9
  // 2 it leaves 11 and does not.
  struct Case {
    const char* what;
    std::vector<int> hand;
    GMode mode;
    // 0 means that the up-card does not matter for the case; the loop then puts in 5D (105).
    int firstUpCard;
    int expected;
  } cases[] = {
      {"three melds, no deadwood", {101, 102, 103, 205, 206, 207, 309, 310, 311, 312, 313}, GModeStraight, 0,
       STATUS_PLAYER_BIG_GIN},
      {"one deadwood card", {101, 102, 103, 205, 206, 207, 309, 310, 311, 312, 413}, GModeStraight, 0,
       STATUS_PLAYER_GIN},
      // Melds AD-4D and 5C-8C; the deadwood differs.
      {"K 3 2: 15 - 10 = 5 knocks", {101, 102, 103, 104, 205, 206, 207, 208, 413, 303, 402}, GModeClassic, 0,
       STATUS_PLAYER_KNOCK},
      {"K Q 4: 24 - 10 = 14 does not", {101, 102, 103, 104, 205, 206, 207, 208, 413, 312, 404}, GModeClassic,
       0, STATUS_NONE},
      {"K 9 A: 20 - 10 lands on the point", {101, 102, 103, 104, 205, 206, 207, 208, 413, 309, 401},
       GModeClassic, 0, STATUS_PLAYER_KNOCK},
      {"K 9 2: 21 - 10 one past it", {101, 102, 103, 104, 205, 206, 207, 208, 413, 309, 402}, GModeClassic, 0,
       STATUS_NONE},
      {"Straight with two aces never knocks", {102, 103, 104, 105, 106, 205, 206, 207, 208, 401, 301},
       GModeStraight, 0, STATUS_NONE},
      {"Oklahoma, ace up-card: two aces never knock", {102, 103, 104, 105, 106, 205, 206, 207, 208, 401, 301},
       GModeOklahoma, 101, STATUS_NONE},
      {"Oklahoma, ace up-card: one card is gin", {101, 102, 103, 104, 105, 205, 206, 207, 208, 209, 301},
       GModeOklahoma, 101, STATUS_PLAYER_GIN},
  };
  for (const Case& c : cases) {
    PlayerNode* hand = dealPlayer(c.hand);
    auto detail = std::make_unique<GameDetail>();
    detail->init(c.mode);
    detail->firstDiscard = c.firstUpCard ? c.firstUpCard : 105;
    // Only the answer is compared. The hand is passed to the message in its listed order, so a
    // failure names the cards at fault.
    EXPECT_EQ(c.expected, hand->checkForKnockOrGin(detail.get())) << c.what << ": " << handText(c.hand);
    // Takes the finished hand off the table before the next case deals its own.
    hand->removeFromParent();
  }
}

TEST_F(PlayerNodeTest, DisplaySettingsWaitWhileDealingAndAfterADeclaration) {
  // Built by hand and flagged as still being dealt, because a hand from dealPlayer has already
  // been arranged.
  PlayerNode* dealing = PlayerNode::create(kTen, true);
  dealing->setCardPanel(playerPanel);
  dealing->setDelegate(table.get());
  layer->addChild(dealing, 50);
  // The widgets are added in the order of the numbers, since the two lists must match before the
  // hand is arranged.
  for (int card : kTen) dealing->getCardComponents().pushBack(makeCard(card, OWNER_PLAYER));
  const eng::Vec2 undealt = dealing->getCardComponents().front()->getPosition();
  global()->setSortByMode(1);
  // False tells the caller that nothing was applied. The setting itself stays stored, and the
  // arrangement below uses it.
  EXPECT_FALSE(dealing->refreshDisplaySettings());
  EXPECT_EQ(handText(kTen), handText(dealing->getVecCards())) << "undealt cards keep their order";
  EXPECT_EQ(undealt, dealing->getCardComponents().front()->getPosition());
  // The deal's own arrangement picks the stored setting up.
  dealing->arrangeCards(false, nullptr, false);
  EXPECT_EQ("5H 6H 7H 9D 9C 9S 3D QD 2C KS", handText(dealing->getVecCards()));

  // From here on the declaration, not the deal, holds the display still. Sort mode 0 would put the
  // deadwood back to 2C 3D QD KS, so the unchanged text shows that the refresh was refused.
  dealing->setIsDeclarer(true);
  const eng::Vec2 revealed = dealing->getCardComponents().front()->getPosition();
  global()->setSortByMode(0);
  EXPECT_FALSE(dealing->refreshDisplaySettings());
  EXPECT_EQ("5H 6H 7H 9D 9C 9S 3D QD 2C KS", handText(dealing->getVecCards()));
  EXPECT_EQ(revealed, dealing->getCardComponents().front()->getPosition());
  EXPECT_TRUE(log.contains("display settings kept"));
}

TEST_F(PlayerNodeTest, FaultyInputChangesNothing) {
  PlayerNode* hand = dealPlayer(kTen);
  // A number the hand does not hold.
  hand->removeCardFromHand(308);
  EXPECT_EQ(10u, hand->getVecCards().size());
  CardComponent* stranger = makeCard(308, OWNER_PLAYER);
  eng::Ptr<eng::CallbackAction> then = eng::CallbackAction::create([] {});
  // The widget is a real card, but not one of this hand's. The completion must not run, since no
  // discard took place and the caller would go on as if it had.
  hand->discard(stranger, then);
  EXPECT_EQ(10u, hand->getVecCards().size());
  EXPECT_EQ(0, then->executions());
  EXPECT_TRUE(table->calls.empty());
  // A spread of a slot that does not exist and of an empty hand run their completions.
  hand->spreadCards(false, then, 10);
  EXPECT_EQ(1, then->executions());
  PlayerNode* empty = PlayerNode::create({}, false);
  layer->addChild(empty);
  empty->spreadCards(true, then, -1);
  empty->moveByForAllCardComps(0.5f, eng::Vec2(1, 1), then);
  empty->showMeldsAndDeadwoods(deadwoodPanel, meldPanel, true, then);
  // One run from the missing slot and one from each of the three calls on the empty hand. With
  // nothing to animate, no frame is needed.
  EXPECT_EQ(4, then->executions());
  // An arranged order that does not hold the hand's cards keeps the old order.
  hand->getMutableVecCards().push_back(0);
  hand->arrangeCards(false, nullptr, true);
  EXPECT_TRUE(log.contains("does not hold the hand"));
  EXPECT_EQ(0, hand->getVecCards().back());
}

}  // namespace
