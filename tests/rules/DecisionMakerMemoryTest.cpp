/*
 * Drives a DecisionMaker through reported moves and compares its whole memory of the deal with
 * what should be left: both hands, the stock, the pile, the pick and discard logs and the card
 * last taken up. The later tests save the logs to the key-value store, restart it and load them
 * into a newly dealt maker, where hands, stock and pile come from the deal and the logs from the
 * store. table.stock has to be set before deal(), because the maker copies the stock when it is
 * created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/KeyValueStore.h"
#include "rules/DecisionMaker.h"
#include "tests/rules/DecisionMakerTestTable.h"

namespace {

// The two hands and the stock share no card, and none of them holds 303 or 304, which the cases
// use for the pile. A card that turns up in a second list can therefore only have been moved
// there.
const Cards kPlayer = {101, 102, 103, 207, 307, 407, 209, 311, 412, 113};
const Cards kComputer = {104, 105, 106, 201, 301, 401, 208, 310, 411, 213};
const Cards kStock = {112, 202, 302, 402, 203};

// What the memory holds, in field order.
struct Memory {
  // Filled by position, and eight neighbouring fields have the same type, so a swapped pair in an
  // initializer still compiles. Keep this order, memoryOf and the expected values in the cases in
  // step.
  Cards player, computer, stock, pile, playerPicked, computerPicked, playerDiscarded,
      computerDiscarded;
  CardNumber lastPicked;
};

Memory memoryOf(const DecisionMaker& m) {
  return {m.getPlayerHand(),       m.getOpponentHand(),    m.getFullDeck(),
          m.getDiscarded(),        m.getPlayerPicked(),    m.getOpponentPicked(),
          m.getPlayerDiscarded(),  m.getOpponentDiscarded(), m.getLastPickedDiscard()};
}

// Lists are compared with their order, so a card in the right list at the wrong place fails too.
// EXPECT rather than ASSERT lets one run show every field that differs.
void expectMemory(const Memory& want, const DecisionMaker& m, const std::string& name) {
  Memory got = memoryOf(m);
  EXPECT_EQ(want.player, got.player) << name;
  EXPECT_EQ(want.computer, got.computer) << name;
  EXPECT_EQ(want.stock, got.stock) << name;
  EXPECT_EQ(want.pile, got.pile) << name;
  EXPECT_EQ(want.playerPicked, got.playerPicked) << name;
  EXPECT_EQ(want.computerPicked, got.computerPicked) << name;
  EXPECT_EQ(want.playerDiscarded, got.playerDiscarded) << name;
  EXPECT_EQ(want.computerDiscarded, got.computerDiscarded) << name;
  EXPECT_EQ(want.lastPicked, got.lastPicked) << name;
}

// The card must be in the list: with no match, find returns end(), and erasing end() is undefined.
// Taking the list by value leaves the shared constants untouched.
Cards without(Cards cards, CardNumber card) {
  cards.erase(std::find(cards.begin(), cards.end(), card));
  return cards;
}

Cards with(Cards cards, CardNumber card) {
  cards.push_back(card);
  return cards;
}

using Moves = std::function<void(DecisionMaker&)>;

// One row: the pile dealt, the reports made, and the complete memory expected afterwards, so a
// side effect on a list the move should not touch fails as well.
struct ReportCase {
  const char* name;
  Cards pile;
  Moves moves;
  Memory expected;
  // A report that is refused says so in the log.
  bool logsRefusal;
};

class DecisionMakerMemoryTest : public DecisionMakerTest {};

TEST_F(DecisionMakerMemoryTest, CreateCopiesTheDealAndStartsWithEmptyLogs) {
  table.stock = kStock;
  DecisionMaker& m = deal(kPlayer, kComputer, {303});
  expectMemory({kPlayer, kComputer, kStock, {303}, {}, {}, {}, {}, kNoCard}, m, "fresh");
  EXPECT_EQ(0, m.getFirstDiscard());
  // Comparing addresses shows that the maker keeps the caller's detail rather than a copy, so the
  // detail has to outlive the maker.
  EXPECT_EQ(&table.detail, m.getGameDetail());

  LogCapture log;
  EXPECT_EQ(nullptr, DecisionMaker::create(&table.detail, nullptr));
  EXPECT_TRUE(log.contains("without a card distributor"));
}

TEST_F(DecisionMakerMemoryTest, MoveReportsKeepTheCopyInStep) {
  const ReportCase cases[] = {
      {"player draws from the stock: removed from the stock by value",
       {303},
       [](DecisionMaker& m) { m.fromDeckToPlayerHand(402); },
       {with(kPlayer, 402), kComputer, without(kStock, 402), {303}, {}, {}, {}, {}, kNoCard},
       false},
      {"a drawn card the stock copy lacks still enters the hand",
       {303},
       [](DecisionMaker& m) { m.fromDeckToOpponentHand(304); },
       {kPlayer, with(kComputer, 304), kStock, {303}, {}, {}, {}, {}, kNoCard},
       false},
      {"taking the first up-card logs it and leaves the pile empty",
       {303},
       [](DecisionMaker& m) { m.fromDiscardedToPlayerHand(303); },
       {with(kPlayer, 303), kComputer, kStock, {}, {303}, {}, {}, {}, kNoCard},
       false},
      {"the computer's take from the pile is remembered for its discard",
       {303},
       [](DecisionMaker& m) { m.fromDiscardedToOpponentHand(303); },
       {kPlayer, with(kComputer, 303), kStock, {}, {}, {303}, {}, {}, 303},
       false},
      {"a later draw from the stock forgets the card taken up",
       {303},
       [](DecisionMaker& m) {
         // The take empties the pile and remembers 303, the discard of 213 starts the pile again,
         // and the draw of 203 resets the remembered card to kNoCard. The pick log still keeps
         // 303.
         m.fromDiscardedToOpponentHand(303);
         m.fromOpponentHandToDiscarded(213);
         m.fromDeckToOpponentHand(203);
       },
       {kPlayer, with(without(with(kComputer, 303), 213), 203), without(kStock, 203), {213},
        {}, {303}, {}, {213}, kNoCard},
       false},
      {"a take of a card that is not on top changes nothing",
       {303, 304},
       [](DecisionMaker& m) {
         // The last element is the top, so 304 covers 303 and both sides are refused.
         m.fromDiscardedToPlayerHand(303);
         m.fromDiscardedToOpponentHand(303);
       },
       {kPlayer, kComputer, kStock, {303, 304}, {}, {}, {}, {}, kNoCard},
       true},
      {"a take from an empty pile changes nothing",
       {},
       [](DecisionMaker& m) { m.fromDiscardedToPlayerHand(303); },
       {kPlayer, kComputer, kStock, {}, {}, {}, {}, {}, kNoCard},
       true},
      {"discards go on the pile and into the side's log",
       {303},
       [](DecisionMaker& m) {
         m.fromPlayerHandToDiscarded(113);
         m.fromOpponentHandToDiscarded(213);
       },
       {without(kPlayer, 113), without(kComputer, 213), kStock, {303, 113, 213}, {}, {},
        {113}, {213}, kNoCard},
       false},
      {"values that are not cards are ignored by every report",
       {303},
       [](DecisionMaker& m) {
         // A real take comes first so that the remembered card is 303 and not kNoCard; a bad value
         // that cleared it would otherwise go unnoticed. 100 and 114 lie just outside the ranks 1
         // to 13 of the first suit.
         m.fromDiscardedToOpponentHand(303);
         for (CardNumber bad : {0, -1, 100, 114, 999}) {
           m.fromDeckToPlayerHand(bad);
           m.fromDeckToOpponentHand(bad);
           m.fromDiscardedToPlayerHand(bad);
           m.fromDiscardedToOpponentHand(bad);
           m.fromPlayerHandToDiscarded(bad);
           m.fromOpponentHandToDiscarded(bad);
         }
       },
       {kPlayer, with(kComputer, 303), kStock, {}, {}, {303}, {}, {}, 303},
       true},
      {"a discard reported twice lies on the pile once",
       {303},
       [](DecisionMaker& m) {
         // By the second report 113 has already left the hand, so it is refused and neither the
         // pile nor the discard log grows again.
         m.fromPlayerHandToDiscarded(113);
         m.fromPlayerHandToDiscarded(113);
       },
       {without(kPlayer, 113), kComputer, kStock, {303, 113}, {}, {}, {113}, {}, kNoCard},
       true},
  };
  for (const ReportCase& c : cases) {
    table.stock = kStock;
    DecisionMaker& m = deal(kPlayer, kComputer, c.pile);
    // Opened after deal(), so only lines written by the moves count. An accepted report must log
    // nothing at all.
    LogCapture log;
    c.moves(m);
    expectMemory(c.expected, m, c.name);
    EXPECT_EQ(c.logsRefusal, !log.lines.empty()) << c.name;
  }
}

class DecisionMakerStoreTest : public DecisionMakerTest {
 protected:
  // A maker that has seen a few moves of each kind.
  DecisionMaker& playSomeMoves() {
    // Leaves different contents in each log: player picked 213, computer picked 303, player
    // discarded 412, computer discarded 213 and 411. Logs stored under each other's keys would
    // therefore show.
    table.stock = kStock;
    DecisionMaker& m = deal(kPlayer, kComputer, {303});
    m.fromDiscardedToOpponentHand(303);
    m.fromOpponentHandToDiscarded(213);
    m.fromDiscardedToPlayerHand(213);
    m.fromPlayerHandToDiscarded(412);
    m.fromDeckToOpponentHand(203);
    m.fromOpponentHandToDiscarded(411);
    return m;
  }
};

TEST_F(DecisionMakerStoreTest, SaveWritesEachLogAsLittleEndianInt32sAndFlushesOnce) {
  DecisionMaker& m = playSomeMoves();
  // Only the difference is checked, so flushes made before the save do not matter.
  int flushesBefore = store()->flushCount();
  m.save();
  EXPECT_EQ(flushesBefore + 1, store()->flushCount());
  restart();

  EXPECT_EQ(littleEndianBytes({213}), store()->getData(DecisionMaker::kKeyPlayerPicked));
  EXPECT_EQ(littleEndianBytes({303}), store()->getData(DecisionMaker::kKeyOpponentPicked));
  EXPECT_EQ(littleEndianBytes({412}), store()->getData(DecisionMaker::kKeyPlayerDiscarded));
  // Four bytes a card, lowest first: 213 is D5 00 00 00 and 411 is 9B 01 00 00, eight bytes in the
  // order of the discards.
  EXPECT_EQ(littleEndianBytes({213, 411}),
            store()->getData(DecisionMaker::kKeyOpponentDiscarded));
  // The default of -7 differs from the stored 0, so a key that was never written fails here.
  EXPECT_EQ(0, store()->getInt(DecisionMaker::kKeyFirstDiscard, -7));
  EXPECT_EQ(0, store()->typeMismatchCount());
}

TEST_F(DecisionMakerStoreTest, LoadAfterARestartRestoresTheLogsOnly) {
  // Memory owns its lists, so the saved logs stay available after the first maker has been
  // replaced.
  Memory saved = memoryOf(playSomeMoves());
  maker->save();
  restart();

  // The resume builds the maker from the restored deal, then loads the logs.
  table.stock = {112};
  // Stock 112 and pile 411 differ from what the first maker held, so the check below would notice
  // if load() changed the dealt cards.
  DecisionMaker& resumed = deal(kPlayer, kComputer, {411});
  EXPECT_TRUE(resumed.load());
  expectMemory({kPlayer, kComputer, {112}, {411}, saved.playerPicked, saved.computerPicked,
                saved.playerDiscarded, saved.computerDiscarded, kNoCard},
               resumed, "resumed");

  // Saving the loaded maker stores the same bytes again.
  eng::Bytes before = store()->getData(DecisionMaker::kKeyOpponentDiscarded);
  resumed.save();
  EXPECT_EQ(before, store()->getData(DecisionMaker::kKeyOpponentDiscarded));
}

TEST_F(DecisionMakerStoreTest, EmptyLogsStoreEmptyDataAndLoadEmpty) {
  table.stock = kStock;
  deal(kPlayer, kComputer, {303}).save();
  restart();
  for (const char* key : {DecisionMaker::kKeyPlayerPicked, DecisionMaker::kKeyOpponentPicked,
                          DecisionMaker::kKeyPlayerDiscarded,
                          DecisionMaker::kKeyOpponentDiscarded}) {
    EXPECT_EQ(0u, store()->getData(key).getSize()) << key;
  }
  DecisionMaker& loaded = deal(kPlayer, kComputer, {303});
  EXPECT_TRUE(loaded.load());
  expectMemory({kPlayer, kComputer, kStock, {303}, {}, {}, {}, {}, kNoCard}, loaded, "empty");
}

TEST_F(DecisionMakerStoreTest, NothingStoredLoadsEmptyLogsAndZero) {
  table.stock = kStock;
  // Nothing is saved here, but the maker's logs are filled by the moves: load() has to replace
  // them with empty ones, not add to them, and absent data still counts as sound.
  DecisionMaker& m = playSomeMoves();
  EXPECT_TRUE(m.load());
  EXPECT_TRUE(m.getPlayerPicked().empty());
  EXPECT_TRUE(m.getOpponentDiscarded().empty());
  EXPECT_EQ(0, m.getFirstDiscard());
}

TEST_F(DecisionMakerStoreTest, StoredListsAreCheckedOneByOne) {
  struct Stored {
    const char* name;
    eng::Bytes playerPicked;
    int firstDiscard;
    // The answer expected from load(): one refused value makes it false, although whatever else
    // was sound is still loaded.
    bool sound;
    Cards expectedPlayerPicked;
    int expectedFirstDiscard;
  };
  // Two cards take 8 bytes and the extra pair makes 10; 10 / 4 gives two whole values, and the
  // remaining two bytes are dropped without a refusal.
  std::vector<uint8_t> ten = littleEndianBytes({101, 303}).vector();
  ten.insert(ten.end(), {0xFF, 0xFF});
  const eng::Bytes tenBytes(ten);
  const Stored cases[] = {
      {"ten bytes load as two cards, the trailing two ignored", tenBytes, 0, true, {101, 303}, 0},
      {"a value that is not a card refuses that log", littleEndianBytes({101, 0}), 0, false, {},
       0},
      {"a negative value refuses that log", littleEndianBytes({-1}), 0, false, {}, 0},
      {"a stored first discard that is a card is kept", littleEndianBytes({213}), 401, true,
       {213}, 401},
      {"a stored first discard that is not a card reads as 0", littleEndianBytes({213}), 514,
       false, {213}, 0},
  };
  for (const Stored& c : cases) {
    // All three keys are written anew for each case, so nothing stored by the case before carries
    // over.
    store()->setData(DecisionMaker::kKeyPlayerPicked, c.playerPicked);
    store()->setData(DecisionMaker::kKeyOpponentPicked, encodeIntList({303, 303}));
    store()->setInt(DecisionMaker::kKeyFirstDiscard, c.firstDiscard);
    table.stock = kStock;
    DecisionMaker& m = deal(kPlayer, kComputer);
    LogCapture log;
    EXPECT_EQ(c.sound, m.load()) << c.name;
    EXPECT_EQ(c.expectedPlayerPicked, m.getPlayerPicked()) << c.name;
    EXPECT_EQ(c.expectedFirstDiscard, m.getFirstDiscard()) << c.name;
    // A card may be taken more than once in a hand; the other logs load whatever their neighbour
    // held.
    EXPECT_EQ((Cards{303, 303}), m.getOpponentPicked()) << c.name;
    EXPECT_EQ(!c.sound, log.contains("DecisionMaker: stored")) << c.name;
  }
}

}  // namespace
