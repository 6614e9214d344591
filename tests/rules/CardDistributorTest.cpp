/*
 * Checks that deals are built, copied from a server, refused, saved and restored without losing or
 * repeating a card. To predict a local deal exactly, the tests either replay the generator within
 * one second or script its answers: stockDealing lays out the stock that would deal the wanted
 * hands, and randsForOrder turns that order into rand() results. The top of a stock is its back,
 * so dealt cards are read from index 51 downwards. The generator, clock, settings, online table
 * and store live outside the distributor, so a test sets them up before it builds or loads a deal.
 */
#include "rules/CardDistributor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules/GameDetail.h"
#include "rules/HandCalculator.h"
#include "rules/OnlineTableView.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

using Cards = std::vector<CardNumber>;

// The rand() answers that make one shuffle pass (j = rand() % (i + 1), swap i and j, for i from
// 1 up) turn the number-order deck into target. Undoing the passes from the last: before pass i
// position i still held the i-th card of the number order, so j is where that card stands now.
std::vector<int> randsForOrder(const Cards& target) {
  Cards order = makeFullDeck();
  Cards current = target;
  std::vector<int> draws(order.size() - 1);
  // Positions above i already hold their number-order cards, so j is at most i and is a possible
  // result of rand() % (i + 1). With three cards A B C and target C A B, i = 2 finds C at 0 and
  // leaves B A C, then i = 1 finds B at 0 and leaves A B C, so the draws are 0, 0.
  for (size_t i = order.size() - 1; i >= 1; --i) {
    size_t j = static_cast<size_t>(std::find(current.begin(), current.end(), order[i]) -
                                   current.begin());
    // The forward pass starts at i = 1, so its first draw belongs at index 0; filling from the
    // back puts the draws in the order rand() must return them.
    draws[i - 1] = static_cast<int>(j);
    std::swap(current[i], current[j]);
  }
  return draws;
}

// A stock (bottom first) whose top twenty cards deal the given hands, player first, and whose
// next cards from the top are then the given ones.
Cards stockDealing(const Cards& player, const Cards& opponent, const Cards& nextFromTop) {
  Cards fromTop;
  for (size_t i = 0; i < player.size(); ++i) {
    fromTop.push_back(player[i]);
    fromTop.push_back(opponent[i]);
  }
  fromTop.insert(fromTop.end(), nextFromTop.begin(), nextFromTop.end());
  // The cards not named follow in number order, which completes the stock to 52. The given cards
  // must be distinct, since a repeat would stay in.
  for (CardNumber card : makeFullDeck()) {
    if (std::find(fromTop.begin(), fromTop.end(), card) == fromTop.end()) {
      fromTop.push_back(card);
    }
  }
  // The list was built from the top down, while dealing takes cards from the back, hence the
  // reversal.
  return Cards(fromTop.rbegin(), fromTop.rend());
}

// Gathers the stock, both hands and the pile in sorted order. Repeats are kept, so a lost or
// doubled card makes the result differ from makeFullDeck(). firstDiscard is not added, because a
// fresh pile already holds that card.
Cards allCardsOf(const CardDistributor& deal) {
  Cards all = deal.vecFullDeck;
  for (const Cards* list : {&deal.vecPlayerHand, &deal.vecOpponentHand, &deal.vecDiscarded}) {
    all.insert(all.end(), list->begin(), list->end());
  }
  std::sort(all.begin(), all.end());
  return all;
}

// A sound server deal: the stock's 31 cards, hands of ten and the up-card.
OnlineDeal serverDeal() {
  Cards deck = makeFullDeck();
  std::shuffle(deck.begin(), deck.end(), std::mt19937(5));
  OnlineDeal deal;
  deal.mainDeskCards.assign(deck.begin(), deck.begin() + 10);
  deal.opponentDeskCards.assign(deck.begin() + 10, deck.begin() + 20);
  deal.firstDiscardCard = deck[20];
  deal.listDeckCard.assign(deck.begin() + 21, deck.end());
  return deal;
}

// Takes ownership of what create() returns; the pointer is null when a server deal was refused, so
// callers check it before use.
std::unique_ptr<CardDistributor> deal() {
  return std::unique_ptr<CardDistributor>(CardDistributor::create());
}

// GoogleTest builds a new fixture for each test, so amounts changed in settings do not carry over
// to the next one.
class CardDistributorTest : public RulesStoreTest {
 protected:
  FakeRulesSettings settings;
};

TEST_F(CardDistributorTest, LocalDealUsesEveryCardOnceAndDealsFromTheTopPlayerFirst) {
  auto first = deal();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->vecFullDeck.size(), 31u);
  EXPECT_EQ(first->vecPlayerHand.size(), 10u);
  EXPECT_EQ(first->vecOpponentHand.size(), 10u);
  EXPECT_EQ(first->vecDiscarded, Cards{first->firstDiscard});
  EXPECT_EQ(allCardsOf(*first), makeFullDeck());

  // Within the same second the generator ends every build freshly seeded from the clock, so a
  // second build reproduces the stock that was dealt, and a second deal the same cards.
  CardDistributor replay;
  // The first build only brings the generator to the state that first's own build left behind; the
  // second then draws the same numbers as the deal did.
  replay.createFullDeck();
  replay.createFullDeck();
  Cards stock = replay.vecFullDeck;
  for (size_t k = 0; k < 10; ++k) {
    // Hands alternate from the top: the player gets stock[51], stock[49] down to stock[33], the
    // opponent stock[50] down to stock[32].
    EXPECT_EQ(first->vecPlayerHand[k], stock[51 - 2 * k]) << "player's card " << k;
    EXPECT_EQ(first->vecOpponentHand[k], stock[50 - 2 * k]) << "opponent's card " << k;
  }
  // Twenty cards are dealt, so indexes 0 to 31 remain. Taking the up-card out of them leaves 31,
  // in unchanged order.
  Cards rest(stock.begin(), stock.begin() + 32);
  rest.erase(std::find(rest.begin(), rest.end(), first->firstDiscard));
  EXPECT_EQ(first->vecFullDeck, rest);

  auto second = deal();
  EXPECT_EQ(second->vecPlayerHand, first->vecPlayerHand);
  EXPECT_EQ(second->vecOpponentHand, first->vecOpponentHand);
  EXPECT_EQ(second->vecFullDeck, first->vecFullDeck);
  EXPECT_EQ(second->firstDiscard, first->firstDiscard);
}

// Counts reseeds to learn how many extra passes ran, since the passes themselves cannot be seen
// from outside. Each row sets the level and all three amounts, so a pass count taken from the
// wrong level shows up.
TEST_F(CardDistributorTest, ExtraShufflePassesFollowTheLevelAndStayInRange) {
  struct Case {
    const char* name;
    int difficulty;
    int easy, medium, hard;
    int passes;
    bool logged;
  } cases[] = {
      {"easy", 0, 2, 7, 9, 2, false},
      {"medium", 1, 2, 7, 9, 7, false},
      {"hard", 2, 2, 7, 9, 9, false},
      {"level 3 shuffles as hard", 3, 2, 7, 9, 9, false},
      {"none", 0, 0, 2, 5, 0, false},
      {"a negative amount gives none", 0, -4, 2, 5, 0, true},
      {"a huge amount is cut to 20", 2, 2, 2, 1000000, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.difficulty = c.difficulty;
    settings.easy = c.easy;
    settings.medium = c.medium;
    settings.hard = c.hard;
    LogCapture log;
    // The counter runs on across cases, so only the difference belongs to this build.
    uint64_t seedsBefore = eng::Random::srandCount();
    CardDistributor distributor;
    distributor.createFullDeck();
    // Each extra pass reseeds the generator once per card it places.
    size_t reseeds = static_cast<size_t>(eng::Random::srandCount() - seedsBefore);
    // A pass places the cards at positions 1 to 51, hence 51 reseeds: 7 passes give 357, and the
    // amount cut to 20 gives 1020.
    EXPECT_EQ(reseeds, static_cast<size_t>(c.passes) * 51);
    EXPECT_EQ(log.contains("shuffling amount"), c.logged);
    Cards sorted = distributor.vecFullDeck;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, makeFullDeck());
  }
}

TEST_F(CardDistributorTest, FirstRunAmountsShuffleFiveTimesAtEasyAndMediumAndElevenAtHard) {
  // Only the level is set; the amounts are the first-run values.
  struct LevelOnly : RulesSettings {
    int getDifficulty() const override { return level; }
    int level = 0;
  };
  struct Case {
    int level;
    int shuffles;
  } cases[] = {{0, 5}, {1, 5}, {2, 11}, {3, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LevelOnly levelOnly;
    levelOnly.level = c.level;
    RulesSettings::setInstance(&levelOnly);
    uint64_t seedsBefore = eng::Random::srandCount();
    CardDistributor distributor;
    distributor.createFullDeck();
    // Puts the fixture's settings back before levelOnly goes out of scope, so that the instance
    // pointer does not outlive its object.
    RulesSettings::setInstance(&settings);
    // The first shuffle, then per extra pass one plain and one reseeding shuffle (a reseed per
    // card it places).
    size_t reseeds = static_cast<size_t>(eng::Random::srandCount() - seedsBefore);
    // The division below would round a partly reseeded pass away, so whole passes are checked
    // first.
    EXPECT_EQ(reseeds % 51, 0u);
    // 102 reseeds are 2 extra passes and 1 + 2 * 2 = 5 shuffles; 255 reseeds are 5 passes and 11
    // shuffles.
    EXPECT_EQ(1 + 2 * static_cast<int>(reseeds / 51), c.shuffles);
  }
}

TEST_F(CardDistributorTest, ExtraPassesDrawFromTheGeneratorReseededWithTheSecond) {
  settings.easy = 1;
  CardDistributor distributor;
  distributor.createFullDeck();
  const auto& seeds = eng::Random::srandHistory();
  // all_of is true for an empty range, so without this check a build that never reseeded would
  // pass.
  ASSERT_FALSE(seeds.empty());
  EXPECT_TRUE(std::all_of(seeds.begin(), seeds.end(),
                          [](unsigned s) { return s == static_cast<unsigned>(kEpoch); }));
}

TEST_F(CardDistributorTest, OneShufflePassSwapsEachCardWithADrawnEarlierPosition) {
  // With no extra passes only the first shuffle runs, and it uses up exactly the 51 scripted
  // draws.
  settings.easy = 0;
  // Every draw 0: each card in turn trades places with the front one.
  eng::Random::scriptRand(std::vector<int>(51, 0));
  CardDistributor distributor;
  distributor.createFullDeck();
  Cards expected = makeFullDeck();
  // Swapping each card with the front brings the newest card forward and puts the previous front
  // card in its place: A B C becomes B A C, then C A B. The last card ends up in front and the
  // others keep their order.
  std::rotate(expected.begin(), expected.end() - 1, expected.end());
  EXPECT_EQ(distributor.vecFullDeck, expected);
}

TEST_F(CardDistributorTest, FirstUpCardIsTheFirstFromTheTopThatRaisesThePlayersDeadwood) {
  settings.easy = 0;
  // The three nines form a set, which leaves 5 + 6 + 10 + 10 + 10 + 1 + 3 = 45 deadwood. 303 makes
  // it 48 and 401 makes it 46, while 107 or 104 lowers it to 34 and 411 to 25.
  const Cards player = {105, 106, 109, 209, 309, 311, 412, 413, 101, 203};
  const Cards opponent = {102, 202, 302, 402, 110, 210, 310, 410, 103, 204};
  struct Case {
    const char* name;
    Cards nextFromTop;
    CardNumber upCard;
  } cases[] = {
      {"the top card raises it", {303, 107}, 303},
      // 107 and 104 extend 105-106 and 411 extends 412-413; 409 completes the nines without
      // changing the deadwood; 401 adds 1.
      {"cards that keep or lower the deadwood are passed over", {107, 104, 409, 411, 401, 313},
       401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cards stock = stockDealing(player, opponent, c.nextFromTop);
    // Amount 0 leaves a single shuffle, so these 51 draws alone decide the stock.
    eng::Random::scriptRand(randsForOrder(stock));
    CardDistributor distributor;
    distributor.createHandsAndDiscard();
    EXPECT_EQ(distributor.vecPlayerHand, player);
    EXPECT_EQ(distributor.vecOpponentHand, opponent);
    EXPECT_EQ(distributor.firstDiscard, c.upCard);
    EXPECT_EQ(distributor.vecDiscarded, Cards{c.upCard});
    // The other cards keep their order.
    Cards rest(stock.begin(), stock.begin() + 32);
    // Cards passed over stay in the stock: in the second case 107, 104, 409 and 411 remain above
    // 313, and only 401 leaves.
    rest.erase(std::find(rest.begin(), rest.end(), c.upCard));
    EXPECT_EQ(distributor.vecFullDeck, rest);
  }
}

// The server's deal is expected when the match is online and the opponent is not a local robot, or
// when the test game mode is set to 1 for such a robot. In the other rows the table still carries
// a sound deal, which must go unused.
TEST_F(CardDistributorTest, OnlineMatchTakesTheServersDealUnlessItPlaysALocalRobot) {
  struct Case {
    const char* name;
    bool online;
    bool localBot;
    int testGameMode;
    bool copied;
  } cases[] = {
      {"offline", false, false, 0, false},
      {"online against a person", true, false, 0, true},
      {"online, local robot", true, true, 0, false},
      {"online, local robot on a test table", true, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDetail match;
    match.isOnline = c.online;
    FakeOnlineTable table;
    table.detail = &match;
    table.localBot = c.localBot;
    table.testGameMode = c.testGameMode;
    // deal() takes no argument, so the table has to be complete before the call.
    table.deal = serverDeal();
    auto distributor = deal();
    ASSERT_NE(distributor, nullptr);
    // Holds for copied and local deals alike; the comparison below tells the two apart.
    EXPECT_EQ(allCardsOf(*distributor), makeFullDeck());
    bool sameAsServer = distributor->vecFullDeck == table.deal.listDeckCard &&
                        distributor->vecPlayerHand == table.deal.mainDeskCards &&
                        distributor->vecOpponentHand == table.deal.opponentDeskCards &&
                        distributor->firstDiscard == table.deal.firstDiscardCard &&
                        distributor->vecDiscarded == Cards{table.deal.firstDiscardCard};
    EXPECT_EQ(sameAsServer, c.copied);
  }
}

// Covers two ways of having no match: no table object made yet, and a table whose detail is null.
// Neither may end in a refusal.
TEST_F(CardDistributorTest, WithoutACurrentMatchTheDealIsLocal) {
  auto noView = deal();
  ASSERT_NE(noView, nullptr);
  EXPECT_EQ(noView->vecPlayerHand.size(), 10u);
  FakeOnlineTable table;
  table.detail = nullptr;
  auto noMatch = deal();
  ASSERT_NE(noMatch, nullptr);
  EXPECT_EQ(allCardsOf(*noMatch), makeFullDeck());
}

// Each row breaks one thing in a sound deal, and the logged text shows which check caught it. The
// result must be null, not a local deal in place of the server's, as the two sides would then hold
// different cards.
TEST_F(CardDistributorTest, UnsoundOrMissingServerDealIsRefused) {
  struct Case {
    const char* name;
    void (*damage)(FakeOnlineTable&);
    const char* logged;
  } cases[] = {
      {"no table record", [](FakeOnlineTable& t) { t.hasRecord = false; }, "without a table record"},
      {"a seat missing", [](FakeOnlineTable& t) { t.bothSeats = false; }, "lacks a seat"},
      {"a hand of nine", [](FakeOnlineTable& t) { t.deal.mainDeskCards.pop_back(); }, "hands of 9"},
      {"a hand of eleven",
       [](FakeOnlineTable& t) {
         // The extra card is moved out of the stock, not copied, so all 52 still appear once and
         // only the hand size is wrong.
         t.deal.opponentDeskCards.push_back(t.deal.listDeckCard.back());
         t.deal.listDeckCard.pop_back();
       },
       "hands of 10 and 11"},
      {"a value that is not a card", [](FakeOnlineTable& t) { t.deal.listDeckCard[3] = 114; },
       "114 is not a card"},
      {"no card", [](FakeOnlineTable& t) { t.deal.opponentDeskCards[0] = 0; }, "0 is not a card"},
      {"a card in the stock and a hand",
       [](FakeOnlineTable& t) { t.deal.listDeckCard[0] = t.deal.mainDeskCards[4]; }, "twice"},
      {"the up-card also in the stock",
       [](FakeOnlineTable& t) { t.deal.firstDiscardCard = t.deal.listDeckCard[7]; }, "twice"},
      {"an up-card that is not a card", [](FakeOnlineTable& t) { t.deal.firstDiscardCard = -1; },
       "-1 is not a card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDetail match;
    match.isOnline = true;
    FakeOnlineTable table;
    table.detail = &match;
    table.deal = serverDeal();
    c.damage(table);
    LogCapture log;
    EXPECT_EQ(CardDistributor::create(), nullptr);
    EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "no log line" : log.lines[0]);
  }
}

TEST_F(CardDistributorTest, SaveStoresEachListAsLittleEndianInts) {
  auto dealt = deal();
  int flushesBefore = store()->flushCount();
  dealt->save();
  // All five values go out with a single flush.
  EXPECT_EQ(store()->flushCount(), flushesBefore + 1);
  EXPECT_EQ(store()->getData("CardDistributor_vecFullDeck"), littleEndianBytes(dealt->vecFullDeck));
  EXPECT_EQ(store()->getData("CardDistributor_vecPlayerHand"),
            littleEndianBytes(dealt->vecPlayerHand));
  EXPECT_EQ(store()->getData("CardDistributor_vecOpponentHand"),
            littleEndianBytes(dealt->vecOpponentHand));
  EXPECT_EQ(store()->getData("CardDistributor_vecDiscarded"),
            littleEndianBytes(dealt->vecDiscarded));
  EXPECT_EQ(store()->getInt("CardDistributor_firstDiscard"), dealt->firstDiscard);

  restart();
  // A newly built object is loaded, so the cards compared below can only have come from the store.
  CardDistributor restored;
  EXPECT_TRUE(restored.load());
  EXPECT_EQ(restored.vecFullDeck, dealt->vecFullDeck);
  EXPECT_EQ(restored.vecPlayerHand, dealt->vecPlayerHand);
  EXPECT_EQ(restored.vecOpponentHand, dealt->vecOpponentHand);
  EXPECT_EQ(restored.vecDiscarded, dealt->vecDiscarded);
  EXPECT_EQ(restored.firstDiscard, dealt->firstDiscard);
}

TEST_F(CardDistributorTest, RestoresAHandInPlayAndRefusesDamagedSaves) {
  // A hand in play: the player has drawn a card and holds eleven; the pile holds three.
  CardDistributor inPlay;
  // The split is 11 + 10 + 3 + 28 = 52 cards. The up-card is the middle one of the pile, so it is
  // not tied to either end of it.
  Cards deck = makeFullDeck();
  inPlay.vecPlayerHand.assign(deck.begin(), deck.begin() + 11);
  inPlay.vecOpponentHand.assign(deck.begin() + 11, deck.begin() + 21);
  inPlay.vecDiscarded.assign(deck.begin() + 21, deck.begin() + 24);
  inPlay.vecFullDeck.assign(deck.begin() + 24, deck.end());
  inPlay.firstDiscard = deck[22];

  struct Case {
    const char* name;
    void (*damage)(eng::KeyValueStore*);
    // A null text also means that load() must return true; a null damage means that nothing is
    // saved at all.
    const char* logged;  // null: restored
  } cases[] = {
      {"as saved", [](eng::KeyValueStore*) {}, nullptr},
      {"trailing bytes of a list are ignored",
       [](eng::KeyValueStore* s) {
         std::vector<uint8_t> bytes = s->getData("CardDistributor_vecFullDeck").vector();
         // Three bytes are too few for another four-byte int, so the list still decodes to its 28
         // cards.
         bytes.insert(bytes.end(), {7, 7, 7});
         s->setData("CardDistributor_vecFullDeck", eng::Bytes(bytes));
       },
       nullptr},
      {"nothing stored", nullptr, "hands of 0 and 0"},
      {"a hand cut short",
       [](eng::KeyValueStore* s) {
         // 112 and 113 are the first two cards of the opponent's hand, so no card is doubled and
         // the size is the only fault.
         s->setData("CardDistributor_vecOpponentHand", littleEndianBytes({112, 113}));
       },
       "hands of 11 and 2"},
      {"a value that is not a card",
       [](eng::KeyValueStore* s) {
         std::vector<int> pile = decodeIntList(s->getData("CardDistributor_vecDiscarded"));
         pile[1] = 1000;
         s->setData("CardDistributor_vecDiscarded", littleEndianBytes(pile));
       },
       "1000 is not a card"},
      {"a card in two lists",
       [](eng::KeyValueStore* s) {
         std::vector<int> stock = decodeIntList(s->getData("CardDistributor_vecFullDeck"));
         // 101 is the first card of the player's hand, so the stock now repeats it.
         stock.push_back(101);
         s->setData("CardDistributor_vecFullDeck", littleEndianBytes(stock));
       },
       "101 appears twice"},
      {"an up-card that is not a card",
       [](eng::KeyValueStore* s) { s->setInt("CardDistributor_firstDiscard", 0); },
       "first up-card 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // Clears what the previous case saved; otherwise the row that stores nothing would find an old
    // hand.
    std::filesystem::remove_all(folder);
    eng::FileUtils::getInstance()->setWritablePath(folder);
    if (c.damage != nullptr) {
      inPlay.save();
      c.damage(store());
      // save() flushed before the damage was done, so the changed values need a flush of their own
      // ahead of the restart.
      store()->flush();
    }
    restart();
    LogCapture log;
    CardDistributor restored;
    // A leftover card shows that a refused load empties the lists instead of leaving the old
    // contents.
    restored.vecPlayerHand = {401};
    bool loaded = restored.load();
    EXPECT_EQ(loaded, c.logged == nullptr);
    if (loaded) {
      EXPECT_EQ(restored.vecPlayerHand, inPlay.vecPlayerHand);
      EXPECT_EQ(restored.vecFullDeck, inPlay.vecFullDeck);
      EXPECT_EQ(restored.firstDiscard, inPlay.firstDiscard);
    } else {
      EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "no log line" : log.lines[0]);
      EXPECT_TRUE(restored.vecFullDeck.empty() && restored.vecPlayerHand.empty() &&
                  restored.vecOpponentHand.empty() && restored.vecDiscarded.empty());
      EXPECT_EQ(restored.firstDiscard, 0);
    }
  }
}

// Draws within one second come from the same seed and agree.
TEST_F(CardDistributorTest, CustomRandRepeatsWithinASecond) {
  int first = customRand(1000);
  int again = customRand(1000);
  EXPECT_EQ(first, again);
  eng::Clock::advance(1.0);
  std::vector<int> later;
  for (int i = 0; i < 5; ++i) {
    eng::Clock::advance(1.0);
    later.push_back(customRand(1000));
  }
  // One later draw may match the first by chance, so it is enough that one of the five differs.
  EXPECT_TRUE(std::any_of(later.begin(), later.end(), [&](int v) { return v != first; }));
  // The clock moved on by 1 + 5 seconds, and the last draw reseeded with that time. The check
  // precedes customRand(0), so that call cannot affect it.
  EXPECT_EQ(eng::Random::srandHistory().back(), static_cast<unsigned>(kEpoch + 6));
  EXPECT_EQ(customRand(0), 0);
}

}  // namespace
