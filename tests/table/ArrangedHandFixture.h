#pragma once

#include <set>
#include <string>
#include <vector>

#include "../gametest/CardsFromText.h"
#include "GamePlaySceneFixture.h"
#include "app/StatisticsRecords.h"

// A hand laid out card by card as the offline save of the player's turn, and resumed by a new
// table: the way to put the table in front of a chosen declaration. With 11 cards the player
// must discard (a big gin is declared at once, a gin or knock offered); with an empty stock the
// computer takes the player's discard and declares whatever it may.
struct ArrangedHand {
  GMode variant = GModeClassic;
  std::string player;    // 10 cards: the player draws; 11: the player discards
  std::string computer;  // 10 cards
  std::string stock;     // its last card is drawn first
  std::string pileTop;   // every card not placed elsewhere lies in the pile beneath it
  std::string upCard;    // the hand's first up-card; empty: the pile's top
  int playerScore = 0;
  int opponentScore = 0;
  int wager = GameDetail::kDefaultMinimumBet;
  int target = GameDetail::kDefaultWinPoint;
  // Points of the hands each side has won before this one in the match.
  std::vector<int> playerHandsWon;
  std::vector<int> opponentHandsWon;
};

// Hands that need no more than the player's first move. With the stock empty the computer
// must take the player's discard and then declares whatever it may.
namespace arranged {
// No meld, 75 deadwood.
constexpr const char* kNoMelds = "KH QS JD 9H 7D 3C 2S KD 8S 6H";
// The player's 11 cards.
constexpr const char* kPlayerBigGin = "AH 2H 3H 4H 5S 5D 5C 9C 10C JC QC";
constexpr const char* kPlayerGin = "AH 2H 3H 4H 5S 5D 5C 9C 10C JC KC";    // throws KC
constexpr const char* kPlayerKnock = "AH 2H 3H 5S 5D 5C 9C 10C JC 2D KC";  // 2 left
// The player throws JH, which completes the computer's hearts run; 2C or 5C stays.
constexpr const char* kPlayerThrowsJackLeaving2 = "AD 2D 3D KC QC JC 8S 8D 8C 2C JH";
constexpr const char* kPlayerThrowsJackLeaving5 = "AD 2D 3D KC QC JC 8S 8D 8C 5C JH";
// The computer's 10 cards.
constexpr const char* kComputerUndercuts = "6D 7D 8D 6S 7S 8S QH QD QS AC";  // 1 left
constexpr const char* kComputerWithoutDeadwood = "6D 7D 8D 6S 7S 8S QH QD QS QC";
// With JH: a knock with 4 left (KD thrown), a gin (KD thrown), a big gin.
constexpr const char* kComputerKnocksWith4 = "AS 2S 3S 7D 7C 7H 9H 10H 4C KD";
constexpr const char* kComputerGins = "AS 2S 3S 7D 7C 7H 9H 10H QH KD";
constexpr const char* kComputerBigGins = "AS 2S 3S 4S 7D 7C 7H 9H 10H QH";
}  // namespace arranged

class ArrangedHandTest : public GamePlaySceneTest {
 protected:
  // Writes the hand as the saved match (the store flushed).
  void saveArranged(const ArrangedHand& hand) {
    using gametest::cardFromText;
    using gametest::cardsFromText;
    CardDistributor cards;
    cards.vecPlayerHand = cardsFromText(hand.player);
    cards.vecOpponentHand = cardsFromText(hand.computer);
    cards.vecFullDeck = cardsFromText(hand.stock);
    std::set<CardNumber> placed;
    for (const auto* list : {&cards.vecPlayerHand, &cards.vecOpponentHand, &cards.vecFullDeck}) {
      placed.insert(list->begin(), list->end());
    }
    const CardNumber top = cardFromText(hand.pileTop);
    placed.insert(top);
    for (int suit = kSuitDiamonds; suit <= kSuitSpades; ++suit) {
      for (int rank = 1; rank <= 13; ++rank) {
        if (!placed.count(makeCard(suit, rank))) cards.vecDiscarded.push_back(makeCard(suit, rank));
      }
    }
    cards.vecDiscarded.push_back(top);
    ASSERT_EQ(placed.size() + cards.vecDiscarded.size() - 1, 52u) << "a card is placed twice";
    cards.firstDiscard = hand.upCard.empty() ? top : cardFromText(hand.upCard);
    cards.save();
    GameDetail detail;
    detail.gameMode = hand.variant;
    detail.minimumBet = hand.wager;
    detail.winPoint = hand.target;
    detail.firstDiscard = cards.firstDiscard;
    detail.setPlayerDealer();
    detail.save();
    auto computer = DecisionMaker::create(&detail, &cards);
    ASSERT_NE(computer, nullptr);
    computer->save();
    RoundStatistics rounds;
    const std::vector<int>* won[2] = {&hand.playerHandsWon, &hand.opponentHandsWon};
    for (int side = 0; side < 2; ++side) {
      for (int points : *won[side]) rounds.scores[side][rounds.counts[side]++] = points;
    }
    store()->setData(GamePlayScene::kKeyRoundStatistics, encodeRecord(rounds));
    store()->setData(GamePlayScene::kKeyHollywoodRoundStatistics,
                     encodeRecord(HollywoodRoundStatistics()));
    store()->setBool(GamePlayScene::kKeyAskedPlayer, true);
    store()->setBool(GamePlayScene::kKeyAskedOpponent, true);
    store()->setInt(GamePlayScene::kKeyPlayerScore, hand.playerScore);
    store()->setInt(GamePlayScene::kKeyOpponentScore, hand.opponentScore);
    store()->setBool(GamePlayScene::kKeyIsRoundOver, false);
    store()->setInt(GamePlayScene::kKeyLastPlayer1DiscardNum, kNoCard);
    global()->setSaveGame(GModeOnePlayer, true);
    store()->flush();
  }

  // A new process resumes the arranged hand on a new table, placed and waiting for the player.
  GamePlayScene* resumeArranged(const ArrangedHand& hand) {
    saveArranged(hand);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    GamePlayScene* resumed = resumeSaved();
    EXPECT_TRUE(dealt());
    return resumed;
  }
  // A new process resumes the saved match on a new table (null when the save is refused).
  GamePlayScene* resumeSaved() {
    leaveTable();
    restart();
    GamePlayScene* resumed = newTable();
    if (!resumed) return nullptr;
    const bool loaded = resumed->loadGame();
    EXPECT_TRUE(loaded);
    return loaded ? resumed : nullptr;
  }

  // Taps the card of the player's hand written as text ("JH").
  bool tapCardText(const std::string& text) { return tapCard(gametest::cardFromText(text)); }
};
