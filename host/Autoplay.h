#pragma once

#include "engine/core/Application.h"
#include "gametest/MatchStart.h"

// The host's --autoplay mode: the player bot plays the player's side of offline matches against
// the computer through the UI, as a user would. The first match resumes the saved offline match
// when there is one (as the main menu offers), else starts a new one; each further match starts
// anew. One line per hand's result with the running score, one per match.
struct AutoplayOptions {
  gametest::MatchSettings match;
  // Matches to play one after another.
  int matches = 1;
};

// Parses one autoplay option at argv[i] ("--variant V", "--level N", "--seed N", "--speed S",
// "--matches N"), moving i past its value. 1: taken; 0: not an autoplay option; -1: a bad value
// (the reason is printed).
int parseAutoplayOption(int argc, char** argv, int& i, AutoplayOptions& out);

// Launches the application and plays; the process exit code: 0 every match ended, 1 the bot
// failed or a match did not end within the time limit (options.seconds per match, when set),
// 2 the launch failed.
int runAutoplayHost(eng::Application& app, const eng::RunOptions& options,
                    const AutoplayOptions& autoplay);
