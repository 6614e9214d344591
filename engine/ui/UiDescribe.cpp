/*
 * Turns values into the text pieces of scene-dump lines. The functions keep no state and return
 * new strings. rectText gets its figures from number, so a rectangle follows the same rounding as
 * a lone figure.
 */
#include "engine/ui/UiDescribe.h"

#include <cmath>
#include <cstdio>

namespace eng {
namespace ui {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string number(float value) {
  // Rounded to hundredths so that float noise does not change a dump.
  float rounded = std::round(value * 100.0f) / 100.0f;
  // -0.001 rounds to -0.0, which equals 0.0f, so the assignment replaces it with plain zero.
  if (rounded == 0.0f) rounded = 0.0f;  // no "-0"
  char buf[32];
  // %g drops trailing zeros and keeps six significant digits: 12.50 gives "12.5", 1234567 gives
  // "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%g", rounded);
  return buf;
}

std::string rectText(const Rect& r) {
  return "(" + number(r.origin.x) + "," + number(r.origin.y) + "," + number(r.size.width) + "," +
         number(r.size.height) + ")";
}

std::string colorText(const Color4B& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return buf;
}

std::string colorText(const Color3B& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d)", c.r, c.g, c.b);
  return buf;
}

}  // namespace ui
}  // namespace eng
