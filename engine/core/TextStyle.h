#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };
// What a text does that does not fit its box: NONE and CLAMP keep the font size (the box cuts
// it), SHRINK lowers the font size until the text fits, RESIZE_HEIGHT lets the box grow down.
enum class TextOverflow { NONE, CLAMP, SHRINK, RESIZE_HEIGHT };

// Deterministic text measurement shared by labels and text widgets: every code point
// advances fontSize / 2, a line is fontSize + lineSpacing high, "\n" breaks a line and, with a
// width limit, lines wrap greedily at spaces (a word longer than the limit stays whole).
struct TextLayout {
  std::vector<std::string> lines;
  Size size;  // widest line × (lines · line height)

  static TextLayout measure(const std::string& text, float fontSize, float lineSpacing,
                            float maxWidth /* 0: no wrap */);
  // Code points of a UTF-8 text (invalid bytes count one each).
  static size_t codePoints(const std::string& text);
};

// How a text is drawn: font, colours, effects and alignment. Labels and text widgets keep one
// and measure their string through it.
struct TextStyle {
  explicit TextStyle(float size) : fontSize(size) {}

  std::string fontName;
  float fontSize;
  float lineSpacing = 0.0f;  // added to the font size for the height of a line
  Color4B textColor = Color4B::WHITE;
  bool outlineEnabled = false;
  Color4B outlineColor = Color4B::BLACK;
  int outlineSize = 0;
  bool shadowEnabled = false;
  Color4B shadowColor = Color4B::BLACK;
  Size shadowOffset;
  int shadowBlur = 0;
  TextHAlignment hAlignment = TextHAlignment::LEFT;
  TextVAlignment vAlignment = TextVAlignment::TOP;

  void enableOutline(const Color4B& color, int size);
  void enableShadow(const Color4B& color, const Size& offset, int blurRadius);
  // Outline and shadow off.
  void disableEffect();
  // The lines and size of a text in this style at the given font size.
  TextLayout measure(const std::string& text, float size, float maxWidth /* 0: no wrap */) const {
    return TextLayout::measure(text, size, lineSpacing, maxWidth);
  }
  TextLayout measure(const std::string& text, float maxWidth /* 0: no wrap */) const {
    return measure(text, fontSize, maxWidth);
  }
  // The layout at the largest font size, from fontSize down by whole points to 1 at the least,
  // whose lines (wrapped within the box's width) fit the box; a zero side of the box sets no
  // limit that way. The size used goes to *usedSize.
  TextLayout measureToFit(const std::string& text, const Size& box, float* usedSize) const;
};

}  // namespace eng
