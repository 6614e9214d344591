#pragma once

#include "engine/core/Application.h"
#include "rules/GameDetail.h"

// The host's --autoplay-online mode: from the main menu the player opens the online variant as
// a user would (the variant card's online button, or with a wager the variant popup's online
// button after typing the wager), waits for an opponent in the matchmaking popup, taps Ready and
// plays the whole match with the player bot. One line when the opponent is found, one per hand,
// one with the result and the coins after it.
struct OnlineAutoplayOptions {
  GMode variant = GModeClassic;
  // The wager typed into the variant popup; 0 plays the variant card's stored wager.
  int wager = 0;
  // Matches to play: after the first, the next ones are the rematch the result panel asks for
  // (Ready again in its matchmaking popup), or new quick joins from the main menu when the
  // popup is gone.
  int matches = 1;
  // After the last match the player stays in the rematch popup until the opponent leaves and
  // the search starts again ("--stay-for-rematch"), then leaves.
  bool stayForRematch = false;
  // Virtual seconds the host's clock may run per real second (with --fast): the server counts
  // its time-outs in real time, so the table's clock must not race far ahead of it.
  double pace = 1.0;
};

// Parses the options of this mode at argv[i] ("--pace P", "--stay-for-rematch"; "--wager N"
// is read with the other match options); 1 taken, 0 not it, -1 a bad value (printed).
int parseOnlineAutoplayOption(int argc, char** argv, int& i, OnlineAutoplayOptions& out);

// Launches the application and plays; the process exit code: 0 every match ended, 1 the menu,
// the matchmaking or the bot failed or a match did not end within the time limit
// (options.seconds per match, when set), 2 the launch failed.
int runOnlineAutoplayHost(eng::Application& app, const eng::RunOptions& options,
                          const OnlineAutoplayOptions& autoplay);
