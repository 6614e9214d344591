#pragma once

#include <memory>
#include <vector>

#include "rules/CardNumber.h"
#include "rules/RulesSettings.h"

// The variant of a match, and the save slot: an int passed by value.
using GMode = int;
constexpr GMode GModeOnePlayer = 0;  // the offline save slot
constexpr GMode GModeTwoPlayer = 1;  // a second save slot; nothing sets it
constexpr GMode GModeClassic = 3;
constexpr GMode GModeStraight = 4;
constexpr GMode GModeOklahoma = 5;
constexpr GMode GModeHollywood = 6;

// One of the four variants (Classic to Hollywood), not a save slot or an unknown value.
constexpr bool isKnownVariant(GMode variant) {
  return variant >= GModeClassic && variant <= GModeHollywood;
}

// The settings and running state of one match: variant, computer level, wager, target score,
// online flag, the hand's first up-card, the dealer flag and per-hand points. Shared (a
// shared_ptr) by the tables that play the match and the start on its way to the next table; the
// offline autosave stores it.
class GameDetail {
 public:
  // Stored keys of save/load.
  static constexpr const char* kKeyPlayerPoints = "GameDetail_vecPlayerPoints";
  static constexpr const char* kKeyOpponentPoints = "GameDetail_vecOpponentPoints";
  static constexpr const char* kKeyGameMode = "GameDetail_gameMode";
  static constexpr const char* kKeyIsPlayerDealer = "GameDetail_isPlayerDealer";
  static constexpr const char* kKeyFirstDiscard = "GameDetail_firstDiscard";
  static constexpr const char* kKeyMinimumBet = "GameDetail_minimumBet";
  static constexpr const char* kKeyWinPoint = "GameDetail_winPoint";

  static constexpr int kDefaultAiLevel = RulesSettings::kLevelHard;
  static constexpr int kDefaultMinimumBet = 500;
  static constexpr int kDefaultWinPoint = 100;
  // The knock limit outside Oklahoma, and the most an Oklahoma up-card sets.
  static constexpr int kKnockPoint = 10;

  // Defaults, gameMode = mode, aiLevel = the computer level of the settings.
  static std::shared_ptr<GameDetail> create(GMode mode);
  // Defaults (aiLevel stays 2), both point lists, gameMode and the dealer flag.
  static std::shared_ptr<GameDetail> create(GMode mode, std::vector<int> playerPoints,
                                            std::vector<int> opponentPoints,
                                            bool playerDealer);

  GameDetail() = default;
  virtual ~GameDetail() = default;

  virtual bool init(GMode mode);
  virtual bool init(GMode mode, std::vector<int> playerPoints, std::vector<int> opponentPoints,
                    bool playerDealer);

  // Deadwood at or below which a hand may knock: 10; in Oklahoma the first up-card's rank, face
  // cards 10 and an ace 0 (only gin ends the hand).
  int getKnockPoint() const;
  // The first up-card is a spade (doubles an Oklahoma hand).
  bool isFirstCardSpade() const;
  // The target score: online the table record's points, else winPoint; never 0 or less (a
  // target of 0 or less gives 100).
  int getWinGamePoint() const;

  bool getPlayerDealer() const { return isPlayerDealer; }
  void setPlayerDealer() { isPlayerDealer = true; }
  void setOpponentDealer() { isPlayerDealer = false; }
  void switchDealer() { isPlayerDealer = !isPlayerDealer; }

  // Sums of the point lists, held at the int range (the lists may come from a damaged save).
  int getPlayerPoint() const;
  int getOpponentPoint() const;
  // Always 1; nothing reads it yet.
  static float pointMultiplier() { return 1.0f; }

  // Stores the point lists, variant, dealer flag, up-card, wager and target; flushes once.
  void save() const;
  // Restores what save stored (absent keys read 0, false or empty); aiLevel and isOnline keep
  // their defaults, since only offline matches are saved.
  void load();

  // The first up-card of the current hand, copied from the CardDistributor after every deal.
  CardNumber firstDiscard = 0;
  // The variant, GModeClassic to GModeHollywood.
  GMode gameMode = GModeOnePlayer;
  // Computer level 0 easy, 1 medium, 2 hard; informational (the rules read the settings).
  int aiLevel = kDefaultAiLevel;
  // The wager of the match in coins.
  int minimumBet = kDefaultMinimumBet;
  // The target score of an offline match.
  int winPoint = kDefaultWinPoint;
  // The match is played through the game server.
  bool isOnline = false;
  // The player's points per hand; carried and stored, nothing appends to them.
  std::vector<int> vecPlayerPoints;
  // The computer's or online opponent's points per hand, likewise.
  std::vector<int> vecOpponentPoints;
  // The local player holds the dealer flag (is offered the up-card first).
  bool isPlayerDealer = false;
};
