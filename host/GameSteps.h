#pragma once

#include <map>
#include <string>

#include "host/Script.h"

// Script steps of the host that reach into the game, for what no button on screen brings about:
//   add-experience LEVELS  the player gains LEVELS of experience as a match or a bonus gives it
//                          (a rise of the level's integer part raises the level-up popup)
//   daily-bonus DATE       the time service answers the local noon of DATE (YYYY-MM-DD, in the
//                          host's time zone, TZ) after a login: the daily-bonus check runs
std::map<std::string, Script::HostStep> gameScriptSteps();

// "YYYY-MM-DD" → seconds since 1970 of that day's noon in the local time zone; false when the
// text is not such a date.
bool parseLocalNoon(const std::string& text, long long& seconds);
