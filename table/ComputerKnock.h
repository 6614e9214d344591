#pragma once

#include <functional>
#include <vector>

#include "rules/CardNumber.h"
#include "table/GameStatus.h"

// What the computer opponent knows right after its draw when it decides whether to end the
// hand.
struct ComputerKnockView {
  // Cards in its hand (11 after a draw).
  int handSize = 0;
  // Its deadwood cards in rank order and their points, from the analysis of the whole hand.
  std::vector<CardNumber> deadwoodCards;
  int deadwoodPoints = 0;
  // The deadwood card it will throw (kNoCard without deadwood).
  CardNumber discard = kNoCard;
  // Deadwood at or below which a hand may knock in this match.
  int knockPoint = 10;
  // Straight: no knocks, only gin and big gin.
  bool straight = false;
  // Computer level: 0 easy, 1 medium, anything else hard.
  int level = 0;
  // The player's deadwood points as the table last counted them.
  int playerDeadwood = 0;
  // Cards left in the stock.
  int stockCount = 0;
};

// Chance of knocking when the computer's count after its discard is at most the player's count
// less what the player could lay off; otherwise it knocks on a coin toss.
constexpr float kKnockChanceEasy = 0.2f;
constexpr float kKnockChanceMedium = 0.5f;
constexpr float kKnockChanceHard = 0.8f;
constexpr float kKnockCoinToss = 0.5f;
// With this many cards left in the stock or fewer a hand that may knock always knocks.
constexpr int kLastStockCards = 1;

// The computer's declaration: STATUS_OPPONENT_BIG_GIN with 11 cards and no deadwood, GIN with
// one deadwood card, else (never in Straight) STATUS_OPPONENT_KNOCK or STATUS_NONE. layOffValue
// answers what the player could lay off of the given cards (the computer's deadwood without its
// discard); chance(p) is true with probability p. The first chance is drawn whenever a knock is
// possible and the stock holds more than one card; the coin toss only when that one fails.
GAME_STATUS decideComputerKnock(const ComputerKnockView& view,
                                const std::function<int(const std::vector<CardNumber>&)>& layOffValue,
                                const std::function<bool(float)>& chance);
