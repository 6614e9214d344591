#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/CardNumber.h"

// One seat of the online table as the game server described it.
class Desk {
 public:
  int dID = 0;                    // the seat's id on the server
  int uID = 0;                    // the seated user's id
  bool bNPC = false;              // the seat is a robot
  std::vector<CardNumber> cards;  // the seat's dealt hand
  std::string username;
  std::string displayname;
  std::string avatar;   // picture URL or built-in avatar number
  std::string country;  // names the flag picture "UI/CommonUI/flag/%s.png"
  int64_t dateregister = 0;  // registration date, milliseconds since 1970 (UTC)
  int chip = 0;         // coins; the table changes them at the end of a hand
  float level = 0.0f;   // integer part the level, fraction the progress
  // The seat's statistics as the server knows them; the table updates them in memory.
  int gameWon = 0;
  int gameLost = 0;
  int gameGins = 0;
  int gameBigGins = 0;
  int gameUndercut = 0;
  int gameHighScore = 0;
};
