#pragma once

#include <cstdint>

#include "engine/base/Bytes.h"

// Plain records that travel by value and are stored raw in the key-value store: little-endian,
// fields in declaration order, no header. Their stored sizes are fixed (see the k*Bytes
// constants); the decode functions refuse any other size.

// The player's results for one computer level, or for online play.
struct GameStatistics {
  int32_t gamesWon = 0;     // matches won
  int32_t gamesLost = 0;    // matches lost
  int32_t handsPlayed = 0;  // hands played
  int32_t handsWon = 0;     // hands won
  int32_t gins = 0;         // gins the player made
  int32_t bigGins = 0;      // big gins the player made
  int32_t undercuts = 0;    // hands the player won by undercutting
  int32_t highScore = 0;    // best match score
};

// Entries per side of a RoundStatistics: a side never holds more.
constexpr int kRoundStatisticsSlots = 100;
// Side indexes of RoundStatistics: side 0 is always the player, side 1 the opponent.
constexpr int kSidePlayer = 0;
constexpr int kSideOpponent = 1;

// The points of every hand won in the current match, per side, in the order they were won.
struct RoundStatistics {
  int32_t scores[2][kRoundStatisticsSlots] = {};  // points per hand won, per side
  int32_t counts[2] = {};                         // entries used in scores, per side
};

// Games played in parallel in a Hollywood match.
constexpr int kHollywoodGames = 3;

// The three parallel games of a Hollywood match: game 1 counts every hand from the first,
// game 2 from the second, game 3 from the third; a decided game takes no more hands.
struct HollywoodRoundStatistics {
  int32_t roundsPlayed = 0;                     // hands recorded so far in this match
  RoundStatistics games[kHollywoodGames];       // the hands won per game and side
  int32_t finished[kHollywoodGames] = {};       // 1 once that game is decided, else 0
  int32_t playerTotals[kHollywoodGames] = {};   // the player's total (with bonuses once decided)
  int32_t opponentTotals[kHollywoodGames] = {}; // the opponent's total
  int32_t playerGamesWon = 0;                   // games the player has won
  int32_t opponentGamesWon = 0;                 // games the opponent has won
};

// The settings of an online or offline match request: a variant's default wager and target,
// and the matchmaking request's parameters.
struct GameDetailOnline {
  int32_t gameMode = 3;       // variant, GMode 3 to 6
  int32_t gameBet = 500;      // wager in coins
  int32_t gamePoints = 100;   // target points
  int32_t testGameMode = 0;   // the server's test deal switch, 0 in normal play
  bool isPlayAgain = false;   // ask for a rematch instead of a new quick join
  bool isGameCustom = false;  // the player set up the table's wager and target
};

// Stored sizes of the records.
constexpr size_t kGameStatisticsBytes = 32;
constexpr size_t kRoundStatisticsBytes = 808;
constexpr size_t kHollywoodRoundStatisticsBytes = 2472;
constexpr size_t kGameDetailOnlineBytes = 20;

eng::Bytes encodeRecord(const GameStatistics& record);
eng::Bytes encodeRecord(const RoundStatistics& record);
eng::Bytes encodeRecord(const HollywoodRoundStatistics& record);
// The two padding bytes after the flags are written as zero.
eng::Bytes encodeRecord(const GameDetailOnline& record);

// Each replaces record with the stored bytes and answers true when bytes has exactly the
// record's stored size; otherwise record is left as it was and the answer is false. The counts
// of round statistics are taken as stored; callers bring them into range.
bool decodeRecord(const eng::Bytes& bytes, GameStatistics& record);
bool decodeRecord(const eng::Bytes& bytes, RoundStatistics& record);
bool decodeRecord(const eng::Bytes& bytes, HollywoodRoundStatistics& record);
// The padding bytes are ignored; a flag byte other than 0 reads true.
bool decodeRecord(const eng::Bytes& bytes, GameDetailOnline& record);
