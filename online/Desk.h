#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/CardNumber.h"

// One seat of the online table as the game server described it. Made only by the table
// record's reading of "pre_start_res"; the table keeps its coins, level and counters current
// during the match.
class Desk {
 public:
  int32_t uID = 0;                // the seated user's id; names the seat's card array
  bool bNPC = false;              // the seat is a robot
  std::vector<CardNumber> cards;  // the seat's hand as the server dealt it
  int32_t dID = 0;                // the seat's number at the table
  // The player's account name. It carries the Facebook id, so it is never logged or shown.
  std::string username;
  std::string displayname;  // the name shown
  int32_t chip = 0;         // coins; the own seat holds the local coins
  std::string avatar;       // picture address or built-in avatar number
  std::string location;     // opponent only
  std::string appGroup;     // opponent only: the application group the player registered from
  std::string country;      // opponent only: names the flag picture "UI/CommonUI/flag/%s.png"
  // The opponent's statistics as the server knows them.
  int32_t gameWon = 0;
  int32_t gameLost = 0;
  int32_t gameGins = 0;
  int32_t gameBigGins = 0;
  int32_t gameUndercut = 0;
  int32_t gameHighScore = 0;
  float level = 0.0f;  // integer part the level, fraction the progress; own seat: local level
  int64_t dateregister = 0;    // opponent only: registration, ms since 1970 (UTC)
  int64_t lastjoineddate = 0;  // opponent only: last visit, ms since 1970 (UTC)
};
