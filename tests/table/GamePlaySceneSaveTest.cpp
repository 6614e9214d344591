/*
 * Plays an offline match with real moves, ends the process without warning and checks what a new
 * table makes of the save left in the key-value store. Most tests share one path: play to a known
 * moment, note the state as text or numbers, resume, then compare. The old table is gone after the
 * resume, so whatever is compared has to be read before it. The last test damages a stored save in
 * several ways and expects each load to be refused and the save flag to be cleared.
 */
#include "GamePlaySceneFixture.h"

#include <algorithm>

#include "app/StatisticsRecords.h"

namespace {

// What a resume must give back exactly: the cards where they lie, the scores and the
// computer's memory of the moves.
struct TableState {
  // Held as card text rather than numbers, so a failed comparison prints readable cards.
  std::string player, opponent, stock, pile, picked, discarded;
  int playerScore = 0, opponentScore = 0;
};

class GamePlaySceneSaveTest : public GamePlaySceneTest {
 protected:
  // The hands are sorted because only their contents matter. Stock and pile keep their order,
  // since a resumed stock in another order would deal different cards. The memory strings join the
  // opponent's list and the player's with a slash, so a card that changed sides shows up as a
  // difference.
  TableState stateOf(GamePlayScene* t) {
    TableState s;
    std::vector<int> mine = t->getPlayerNode()->getVecCards();
    std::sort(mine.begin(), mine.end());
    std::vector<int> theirs = t->getOpponentNode()->getVecCards();
    std::sort(theirs.begin(), theirs.end());
    s.player = cards(mine);
    s.opponent = cards(theirs);
    s.stock = cards(t->getDeckNode()->getVecCards());
    s.pile = cards(t->getDiscardedNode()->getVecCards());
    s.picked = cards(t->getDecisionMaker()->getOpponentPicked()) + " / " +
               cards(t->getDecisionMaker()->getPlayerPicked());
    s.discarded = cards(t->getDecisionMaker()->getOpponentDiscarded()) + " / " +
                  cards(t->getDecisionMaker()->getPlayerDiscarded());
    s.playerScore = t->playerScore;
    s.opponentScore = t->opponentScore;
    return s;
  }
  // Plays until the player's draw after `turns` full turns (the autosave has just run).
  void playTurns(int turns) {
    int seen = 0;
    bool wasWaiting = false;
    ASSERT_TRUE(playUntil([&] {
      // Both piles must be open: after two passes on the up-card the player also draws, but from
      // the stock alone, and that moment does not count as a turn here.
      const bool waiting = toAct() == kPlayerSeat && phase() == HandPhase::kDraw &&
                           table->getDeckNode()->isActivate() &&
                           table->getDiscardedNode()->isActivate();
      // Counts the moment the waiting begins, not each check made while it lasts. With turns = 2,
      // a wait seen at three checks in a row adds 1, and the next one can add 1 only after a check
      // that found the player not waiting.
      if (waiting && !wasWaiting) ++seen;
      wasWaiting = waiting;
      return seen >= turns;
    }));
  }
  // The process ends without a flush (as a kill does) and a new table resumes the save.
  GamePlayScene* killAndResume(bool expectResumed = true) {
    leaveTable();
    restart();
    GamePlayScene* resumed = newTable();
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. The
    // load is therefore already checked here for callers that ignore the returned table.
    EXPECT_EQ(expectResumed, resumed->loadGame());
    return resumed;
  }
};

TEST_F(GamePlaySceneSaveTest, AKilledMatchResumesInThePlayersDrawWithEverythingAsItWas) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  playTurns(2);
  ASSERT_TRUE(global()->hasSaveGame(GModeOnePlayer));
  const TableState before = stateOf(table);
  GamePlayScene* resumed = killAndResume();
  ASSERT_TRUE(dealt());
  const TableState after = stateOf(resumed);
  EXPECT_EQ(before.player, after.player);
  EXPECT_EQ(before.opponent, after.opponent);
  EXPECT_EQ(before.stock, after.stock);
  EXPECT_EQ(before.pile, after.pile);
  EXPECT_EQ(before.picked, after.picked);
  EXPECT_EQ(before.discarded, after.discarded);
  EXPECT_EQ(HandPhase::kDraw, phase());
  EXPECT_EQ(kPlayerSeat, toAct());
  EXPECT_TRUE(resumed->getDeckNode()->isActivate());
  EXPECT_TRUE(resumed->getDiscardedNode()->isActivate());
  EXPECT_FALSE(visible("btnPass"));
  // The resumed hand plays on to its end.
  ASSERT_TRUE(playUntil([&] { return resumed->getHandsScored() == 1; }));
}

// Saves between the draw and the discard, when the player holds 11 cards and the rule against
// throwing back the card just taken from the pile is in force. That rule has to survive the
// resume.
TEST_F(GamePlaySceneSaveTest, ASaveInTheDiscardTurnKeepsTheTakenCardBack) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  playTurns(1);
  ASSERT_TRUE(tapPile());
  ASSERT_TRUE(runUntil([&] { return table->getGameStatus() == STATUS_PLAYER_MUST_DISCARD; }));
  const int taken = table->getLastPlayer1DiscardNum();
  // Saved by hand, because the save made at the start of the draw does not yet contain the taken
  // card.
  table->saveGame();
  const TableState before = stateOf(table);
  GamePlayScene* resumed = killAndResume();
  ASSERT_TRUE(dealt());
  EXPECT_EQ(before.player, stateOf(resumed).player);
  EXPECT_EQ(HandPhase::kDiscard, phase());
  EXPECT_EQ(taken, resumed->getHandModel().getCardTakenFromPile());
  // Fails only if the tap is accepted and the hand also drops to 10 cards; a tap that merely
  // selects the card is allowed.
  EXPECT_FALSE(tapCard(taken) && resumed->getPlayerNode()->getVecCards().size() == 10u)
      << "the card just taken cannot go straight back";
}

TEST_F(GamePlaySceneSaveTest, AKillDuringTheRevealResumesWithTheNextHandScoredOnce) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(playUntil([&] { return table->getHandsScored() == 1; }));
  const int scores[2] = {table->playerScore, table->opponentScore};
  const RoundStatistics rounds = global()->getRoundStatistics();
  // Compared again after the resume: a hand scored twice would raise this count even if the match
  // scores happened to agree.
  const int handsPlayed = global()->getCurrentLeveStats().handsPlayed;
  GamePlayScene* resumed = killAndResume();
  EXPECT_EQ(scores[0], resumed->playerScore);
  EXPECT_EQ(scores[1], resumed->opponentScore);
  const RoundStatistics again = global()->getRoundStatistics();
  EXPECT_EQ(rounds.counts[0], again.counts[0]);
  EXPECT_EQ(rounds.counts[1], again.counts[1]);
  EXPECT_EQ(handsPlayed, global()->getCurrentLeveStats().handsPlayed);
  ASSERT_TRUE(dealt());
  EXPECT_EQ(0, resumed->getHandsScored()) << "the resume deals a new hand";
  EXPECT_NE(HandPhase::kHandOver, phase());
}

TEST_F(GamePlaySceneSaveTest, TheMatchResumesFromItsOwnRecordsAndOldSavesFromTheGlobalOnes) {
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  ASSERT_TRUE(playUntil([&] { return table->getHandsScored() == 1; }));
  // A copy taken before the global records are overwritten below; it is what the resume has to
  // bring back.
  const RoundStatistics own = global()->getRoundStatistics();
  // An online match in between writes the global records.
  global()->resetRoundStatistics();
  global()->updateRoundStatistics(1, 3);
  // The simulated kill does not flush, so changes made directly to the store are flushed first.
  store()->flush();
  killAndResume();
  EXPECT_EQ(own.counts[0], global()->getRoundStatistics().counts[0]);
  EXPECT_EQ(own.counts[1], global()->getRoundStatistics().counts[1]);
  // A save written before the match kept its own records reads the global ones.
  store()->setData(GamePlayScene::kKeyRoundStatistics, eng::Bytes());
  // Emptied first so that the single update below gives exact numbers: one opponent hand, worth 9.
  global()->resetRoundStatistics();
  global()->updateRoundStatistics(0, 9);
  global()->setSaveGame(GModeOnePlayer, true);
  store()->flush();
  killAndResume();
  EXPECT_EQ(1, global()->getRoundStatistics().counts[kSideOpponent]);
  EXPECT_EQ(9, global()->getRoundStatistics().scores[kSideOpponent][0]);
}

TEST_F(GamePlaySceneSaveTest, ABadSaveIsRefusedClearedAndNeverCrashes) {
  struct Case {
    const char* name;
    // The closures capture nothing, so they reach the store through its singleton instead of the
    // fixture's helpers.
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"no flag", [] { AppGlobal::getInstance()->setSaveGame(GModeOnePlayer, false); }},
      {"variant 2", [] { eng::KeyValueStore::getInstance()->setInt(GameDetail::kKeyGameMode, 2); }},
      {"variant 7", [] { eng::KeyValueStore::getInstance()->setInt(GameDetail::kKeyGameMode, 7); }},
      {"a card twice",
       [] {
         eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
         std::vector<CardNumber> pile = decodeIntList(kv->getData(CardDistributor::kKeyDiscarded));
         std::vector<CardNumber> stock = decodeIntList(kv->getData(CardDistributor::kKeyFullDeck));
         // The number of cards stays right while one card appears twice, so counting alone would
         // not reveal the damage.
         stock.back() = pile.back();
         kv->setData(CardDistributor::kKeyFullDeck, encodeIntList(stock));
       }},
      {"a card missing",
       [] {
         eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
         std::vector<CardNumber> stock = decodeIntList(kv->getData(CardDistributor::kKeyFullDeck));
         // Leaves 51 of the 52 cards.
         stock.pop_back();
         kv->setData(CardDistributor::kKeyFullDeck, encodeIntList(stock));
       }},
      {"the opponent with 11",
       [] {
         eng::KeyValueStore* kv = eng::KeyValueStore::getInstance();
         std::vector<CardNumber> stock = decodeIntList(kv->getData(CardDistributor::kKeyFullDeck));
         std::vector<CardNumber> theirs =
             decodeIntList(kv->getData(CardDistributor::kKeyOpponentHand));
         // Moves a card instead of adding one: all 52 are still present once, and only the size of
         // the hand is wrong.
         theirs.push_back(stock.back());
         stock.pop_back();
         kv->setData(CardDistributor::kKeyFullDeck, encodeIntList(stock));
         kv->setData(CardDistributor::kKeyOpponentHand, encodeIntList(theirs));
       }},
  };
  ASSERT_NE(startMatch(GModeClassic, true), nullptr);
  playTurns(1);
  leaveTable();
  // Keep a sound copy of the save to damage afresh for each case.
  const int mode = store()->getInt(GameDetail::kKeyGameMode);
  // The cases write to the variant, the stock, the opponent's hand and the flag, so those are what
  // gets restored. A new case that damages another key needs that key copied here and restored
  // both in the loop and after it.
  const eng::Bytes stock = store()->getData(CardDistributor::kKeyFullDeck);
  const eng::Bytes theirs = store()->getData(CardDistributor::kKeyOpponentHand);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store()->setInt(GameDetail::kKeyGameMode, mode);
    store()->setData(CardDistributor::kKeyFullDeck, stock);
    store()->setData(CardDistributor::kKeyOpponentHand, theirs);
    // Raised again for each case because the refused load before it cleared the flag. It must come
    // before the damage, or the "no flag" case would be undone.
    global()->setSaveGame(GModeOnePlayer, true);
    c.damage();
    store()->flush();
    restart();
    GamePlayScene* resumed = newTable();
    EXPECT_FALSE(resumed->loadGame());
    EXPECT_FALSE(global()->hasSaveGame(GModeOnePlayer));
    freshScene();
  }
  // The sound save still resumes.
  store()->setInt(GameDetail::kKeyGameMode, mode);
  // Shows that the refusals came from the damage and not from the copied save itself.
  store()->setData(CardDistributor::kKeyFullDeck, stock);
  store()->setData(CardDistributor::kKeyOpponentHand, theirs);
  global()->setSaveGame(GModeOnePlayer, true);
  store()->flush();
  restart();
  EXPECT_TRUE(newTable()->loadGame());
}

}  // namespace
