#pragma once

#include <cstdint>
#include <string>

// One table command received from the server, kept for the repeat filter.
class PlayingGameCMD {
 public:
  PlayingGameCMD(int32_t id, std::string name) : cmdID(id), cmd(std::move(name)) {}

  int32_t cmdID = 0;  // the server's sequence number of the command
  // The command's name; for "cmd_discard" instead one character whose code is the low 8 bits of
  // the discarded card, so that a command after a discard never matches it by name.
  std::string cmd;
};
