/*
 * Builds the table of named script steps, each a lambda that checks its text argument before
 * calling into the game; on bad input it sets the error and returns false. The daily-bonus step
 * gets its time from parseLocalNoon, which writes its output only when the date is valid.
 */
#include "host/GameSteps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/UserController.h"
#include "screens/DailyBonusLayer.h"

bool parseLocalNoon(const std::string& text, long long& seconds) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  // Exactly three conversions must succeed: "2024-1-15x" has ten characters too, but its x fills
  // tail as a fourth.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 ||
      year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  // Lets mktime decide whether daylight saving applies, so noon stays noon all year.
  local.tm_isdst = -1;
  const std::time_t made = std::mktime(&local);
  // mktime moves an impossible day (31 April) on; such a date is refused.
  if (made == static_cast<std::time_t>(-1) || local.tm_mday != day || local.tm_mon != month - 1) {
    return false;
  }
  seconds = static_cast<long long>(made);
  return true;
}

std::map<std::string, Script::HostStep> gameScriptSteps() {
  std::map<std::string, Script::HostStep> steps;
  steps["add-experience"] = [](const std::string& argument, std::string& error) {
    char* end = nullptr;
    const double levels = std::strtod(argument.c_str(), &end);
    // NaN passes both range comparisons, so isfinite is what refuses it.
    if (argument.empty() || *end != '\0' || !std::isfinite(levels) || levels <= 0 || levels > 100) {
      error = "needs LEVELS (above 0, at most 100)";
      return false;
    }
    UserController::addMainUserLevel(static_cast<float>(levels));
    return true;
  };
  steps["daily-bonus"] = [](const std::string& argument, std::string& error) {
    long long seconds = 0;
    if (!parseLocalNoon(argument, seconds)) {
      error = "needs a DATE (YYYY-MM-DD)";
      return false;
    }
    DailyBonusLayer::checkAndShowDailyBonus(seconds);
    return true;
  };
  return steps;
}
