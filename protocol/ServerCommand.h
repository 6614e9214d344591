#pragma once

// The game's own messages on top of the wire, spelled once for the client and the development
// server. Names of the game-server extension requests and responses.
namespace ServerCommand {

constexpr const char* kSignUpReq = "sreq";
constexpr const char* kSubmitUserStatisticReq = "sustats_req";
constexpr const char* kQuickJoinReq = "quick_join_req";
constexpr const char* kConfirmReadyReq = "confirm_ready_req";
constexpr const char* kPlayGameAgainReq = "play_game_again_req";
constexpr const char* kPlayNewRoundReq = "play_new_round_req";
constexpr const char* kPlayingGameCmdReq = "playing_game_cmd_req";
constexpr const char* kPreStartRes = "pre_start_res";
constexpr const char* kUserReadyRes = "user_ready_res";
constexpr const char* kStartGameRes = "start_game_res";
constexpr const char* kMakeNewSearchRes = "make_new_search_res";
constexpr const char* kOpponentLeaveTable = "opponent_leave_table";
constexpr const char* kPlayerCounterRes = "player_counter_res";
constexpr const char* kPlayingGameCmdRes = "playing_game_cmd_res";

}  // namespace ServerCommand

// Names of the table commands inside "playing_game_cmd_req" and "playing_game_cmd_res". The
// received ones are raised as custom events of the same name. protocol/TableCommandMoves.h maps
// them to the moves of the hand.
namespace PlayingGameCommand {

constexpr const char* kFinishDeal = "cmd_finish_deal";
constexpr const char* kPass = "cmd_pass";
constexpr const char* kPickDeck = "cmd_pick_deck";
constexpr const char* kPickDiscard = "cmd_pick_discard";
constexpr const char* kDiscard = "cmd_discard";
constexpr const char* kKnock = "cmd_knock";
constexpr const char* kGin = "cmd_gin";
constexpr const char* kBigGin = "cmd_biggin";
constexpr const char* kDraw = "cmd_draw";
constexpr const char* kGameOver = "cmd_game_over";
constexpr const char* kAskForPassTimeout = "cmd_ask_for_pass_timeout";
constexpr const char* kTurnTimeout = "cmd_turn_timeout";

}  // namespace PlayingGameCommand
