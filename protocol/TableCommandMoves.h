#pragma once

#include <boost/optional.hpp>
#include <string>

#include "rules/CardNumber.h"
#include "rules/HandModel.h"
#include "rules/HandMove.h"

// The table commands as moves of the hand, both ways, for the client that plays what the
// server relays and for the server that checks and relays what a client sends.
namespace PlayingGameCommand {

// The move of `seat` that the command names, `card` being the discarded card of "cmd_discard";
// "cmd_pick_discard" takes the first up-card while it is offered (`phase` kUpCardOffer), else
// the pile's top card. None for a name that is no move ("cmd_finish_deal", the time-outs,
// "cmd_game_over", anything unknown).
boost::optional<HandMove> moveOf(const std::string& command, Seat seat, CardNumber card,
                                 HandPhase phase);

// The command that relays a move of the kind.
const char* commandOf(MoveKind kind);

}  // namespace PlayingGameCommand
