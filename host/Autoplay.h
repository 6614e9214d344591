#pragma once

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "gametest/MatchStart.h"

// The host's --autoplay mode: from start-up through the main menu, the player bot plays the
// player's side of offline matches against the computer through the UI, as a user would. The
// first match resumes the saved offline match when there is one (the main menu's resume button),
// else starts a new one through the variant's card and popup; each further match starts anew
// from the menu the score pad's close leads to. One line per hand's result with the running
// score, one per match, and on a terminal a progress line while a hand is played; a picture of
// the table at each hand's end and of the score pad at each match's end.
struct AutoplayOptions {
  gametest::MatchSettings match;
  // Matches to play one after another.
  int matches = 1;
  // Writes a picture of the screen under the name; null: no pictures.
  std::function<bool(const std::string& name, std::string& error)> takeScreenshot;
  // The folder the pictures go to, printed at the start ("" prints nothing).
  std::string screenshots;
};

// Parses one autoplay option at argv[i] ("--variant V", "--level N", "--seed N", "--speed S",
// "--wager N", "--target N", "--matches N"), moving i past its value. 1: taken; 0: not an autoplay option; -1: a bad value
// (the reason is printed).
int parseAutoplayOption(int argc, char** argv, int& i, AutoplayOptions& out);

// Launches the application and plays; the process exit code: 0 every match ended, 1 the bot
// failed or a match did not end within the time limit (options.seconds per match, when set),
// 2 the launch failed.
int runAutoplayHost(eng::Application& app, const eng::RunOptions& options,
                    const AutoplayOptions& autoplay);
