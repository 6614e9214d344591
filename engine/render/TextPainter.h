#pragma once

#include <string>
#include <vector>

#include "engine/core/TextStyle.h"
#include "engine/core/Types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace eng {

// A block of text to draw in a node's box (node space, y up, origin bottom-left).
struct TextBlock {
  std::vector<std::string> lines;  // as the engine's text measure broke them
  float fontSize = 12.0f;
  float lineSpacing = 0.0f;
  Size box;                        // the node's content size
  TextHAlignment hAlignment = TextHAlignment::LEFT;
  TextVAlignment vAlignment = TextVAlignment::TOP;
  bool bold = false;
  Color4F color;
  bool outline = false;
  Color4F outlineColor;
  float outlineSize = 0.0f;
  bool shadow = false;
  Color4F shadowColor;
  Size shadowOffset;
};

// Draws texts with DejaVu Sans through Cairo so that they sit where the engine's
// deterministic measure puts them: each line fills its measured box (fontSize / 2 per code
// point, fontSize + spacing high), its glyphs narrowed or widened within limits to fit.
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // Draws with the context's current transform as node space.
  void draw(cairo_t* cr, const TextBlock& block);

  // A copy of the text that Cairo accepts: each byte of a broken UTF-8 sequence becomes '?'
  // (one per byte, as the engine's measure counts them).
  static std::string validUtf8(const std::string& text);

 private:
  void drawLine(cairo_t* cr, const TextBlock& block, const std::string& line, float lineTop,
                float baseline);

  cairo_font_face_t* _regular = nullptr;
  cairo_font_face_t* _bold = nullptr;
};

}  // namespace eng
