#pragma once

// Names of the custom events that cross subsystems. The name is the contract between the raiser
// and its listeners; every listener registers at fixed priority kCustomEventPriority. Only
// kCoinsAdded carries data: the amount as zero-terminated decimal text, valid during dispatch.
// The events named by a table command are in protocol/ServerCommand.h.
namespace CustomEventName {

// Coins, experience and level (raised by AppGlobal).
constexpr const char* kCoinsAdded = "CoinsAdded";
constexpr const char* kXPAdded = "XPAdded";
constexpr const char* kLevelUp = "LevelUp";
// The background, card back or card face changed (raised by AppGlobal).
constexpr const char* kChangeSkin = "ChangeSkin";
// Orientation notices (the services object raises the second; nothing raises the first).
constexpr const char* kOrientationWillChange = "OrientationWillChange";
constexpr const char* kOrientationDidChange = "OrientationDidChange";
// Services object and game-server client notices for the menu screens.
constexpr const char* kResetStatistics = "ResetStatistics";
constexpr const char* kUpdateRewardVideoButton = "UPDATE_REWARD_VIDEO_BUTTON";
constexpr const char* kFbLoginLogoutSuccess = "FB_LOGIN_LOGOUT_SUCCSESS";
constexpr const char* kFbLoginFail = "FB_LOGIN_FAIL";
// An avatar picture is ready.
constexpr const char* kAvatarMainUser = "AVATAR_MAIN_USER";
constexpr const char* kAvatarOpponentUser = "AVATAR_OPPONENT_USER";
// Game-server client notices.
constexpr const char* kPreStartRes = "pre_start_res";
constexpr const char* kMakeNewSearchRes = "make_new_search_res";
constexpr const char* kStartGameRes = "start_game_res";
constexpr const char* kStartRoundRes = "start_round_res";
constexpr const char* kOpponentLeaveTable = "opponent_leave_table";
constexpr const char* kPlayerCounterRes = "player_counter_res";
constexpr const char* kUpdateWifiStatus = "update_wifi_status";
constexpr const char* kSfsConnectionLost = "sfs_connection_lost";
constexpr const char* kSfsConnectionLostByKick = "sfs_connection_lost_by_kick";

}  // namespace CustomEventName

// The fixed priority of every custom-event listener of the system.
constexpr int kCustomEventPriority = 1;

// Dispatches the custom event `name` with `data` to its listeners at once (main thread).
void raiseCustomEvent(const char* name, void* data = nullptr);
