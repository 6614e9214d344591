#pragma once

// The table's turn state and the kinds of declarations and hand ends, shared by every table
// class. The hand checks answer STATUS_NONE when there is nothing to declare.
enum GAME_STATUS : int {
  STATUS_NONE = 3,
  STATUS_PLAYER_KNOCK = 6,
  STATUS_PLAYER_GIN = 7,
  STATUS_PLAYER_BIG_GIN = 8,
  STATUS_PASS = 13,
  STATUS_OPPONENT_KNOCK = 14,
  STATUS_OPPONENT_GIN = 15,
  STATUS_OPPONENT_BIG_GIN = 16,
  // What a declaring hand records on itself.
  STATUS_KNOCK = 19,
  STATUS_GIN = 20,
  STATUS_BIG_GIN = 21,
  STATUS_UNDERCUT = 22,
  STATUS_PLAYER_PICK_DECK = 26,
  STATUS_PLAYER_PICK_DISCARD = 27,
  STATUS_PLAYER_MUST_DISCARD = 28,
  STATUS_PLAYER_DISCARDING = 29,
  STATUS_OPPONENT_TURN = 30,
};
