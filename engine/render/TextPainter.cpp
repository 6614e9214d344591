/*
 * Paints a block of text line by line. Vertical placement is settled once per block: draw sets
 * face and size on the context, then finds the first line's top and a baseline shared by the
 * lines. Each non-empty line then goes to drawLine, which fits it sideways and paints shadow,
 * outline and fill in that order. drawLine relies on the font that draw has set.
 */
#include "engine/render/TextPainter.h"

#include <cairo.h>

#include <algorithm>
#include <boost/locale/utf.hpp>

namespace eng {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
// How far a line's glyphs may be squeezed or stretched to fill the measured box; past that
// the line keeps this scale and is aligned within its box instead.
constexpr double kMinStretch = 0.7;
constexpr double kMaxStretch = 1.3;

void setColor(cairo_t* cr, const Color4F& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

TextPainter::TextPainter() {
  _regular = cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  _bold = cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}

TextPainter::~TextPainter() {
  cairo_font_face_destroy(_regular);
  cairo_font_face_destroy(_bold);
}

std::string TextPainter::validUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (auto at = text.begin(); at != text.end();) {
    auto next = at;
    const boost::locale::utf::code_point cp =
        boost::locale::utf::utf_traits<char>::decode(next, text.end());
    if (cp == boost::locale::utf::illegal || cp == boost::locale::utf::incomplete) {
      out += '?';
      // Moves on one byte, not to where the decoder stopped, so a good character right after a
      // broken sequence is still kept.
      ++at;
    } else {
      out.append(at, next);
      at = next;
    }
  }
  return out;
}

void TextPainter::draw(cairo_t* cr, const TextBlock& block) {
  if (block.lines.empty() || !(block.fontSize > 0)) return;
  cairo_set_font_face(cr, block.bold ? _bold : _regular);
  cairo_set_font_size(cr, block.fontSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);

  const float lineHeight = block.fontSize + block.lineSpacing;
  const float textHeight = lineHeight * static_cast<float>(block.lines.size());
  // Height of the first line's upper edge, y up. With a box 100 high and two lines of 20 + 4,
  // textHeight is 48 and top is 100, 74 or 48 for TOP, CENTER or BOTTOM.
  float top = block.box.height;  // TOP
  if (block.vAlignment == TextVAlignment::CENTER) {
    top = (block.box.height + textHeight) * 0.5f;
  } else if (block.vAlignment == TextVAlignment::BOTTOM) {
    top = textHeight;
  }
  // The font's ascent and descent centred in the line.
  const float baseline = block.lineSpacing * 0.5f +
                         static_cast<float>((block.fontSize - (font.ascent + font.descent)) * 0.5 +
                                            font.ascent);
  for (size_t i = 0; i < block.lines.size(); ++i) {
    const std::string& line = block.lines[i];
    // Nothing to draw, but i still counts the line, so its gap stays.
    if (line.empty()) continue;
    drawLine(cr, block, line, top - lineHeight * static_cast<float>(i), baseline);
  }
}

void TextPainter::drawLine(cairo_t* cr, const TextBlock& block, const std::string& rawLine,
                           float lineTop, float baseline) {
  const std::string line = validUtf8(rawLine);
  const float boxWidth = static_cast<float>(TextLayout::codePoints(rawLine)) * block.fontSize * 0.5f;
  float boxX = 0.0f;
  if (block.hAlignment == TextHAlignment::CENTER) {
    boxX = (block.box.width - boxWidth) * 0.5f;
  } else if (block.hAlignment == TextHAlignment::RIGHT) {
    boxX = block.box.width - boxWidth;
  }
  cairo_text_extents_t extents;
  cairo_text_extents(cr, line.c_str(), &extents);
  if (!(extents.x_advance > 0)) return;
  // For a 100 wide box, an advance of 80 gives 1.25 and fills it; an advance of 50 would need 2,
  // is held at 1.3 and runs 65 wide. The 35 left over are then shared out by the alignment: 17.5
  // before a centred line, 35 before a right-aligned one.
  const double stretch = std::clamp(boxWidth / extents.x_advance, kMinStretch, kMaxStretch);
  const double runWidth = extents.x_advance * stretch;
  double runX = boxX;
  if (block.hAlignment == TextHAlignment::CENTER) {
    runX += (boxWidth - runWidth) * 0.5;
  } else if (block.hAlignment == TextHAlignment::RIGHT) {
    runX += boxWidth - runWidth;
  }

  cairo_save(cr);
  // From here on y points down from the line's top, as glyphs expect.
  cairo_translate(cr, runX, lineTop);
  cairo_scale(cr, stretch, -1.0);
  if (block.shadow && block.shadowColor.a > 0) {
    // The context is already stretched sideways, so x is divided by stretch to keep the offset in
    // node units; y is subtracted because it points down here.
    cairo_move_to(cr, block.shadowOffset.width / stretch, baseline - block.shadowOffset.height);
    setColor(cr, block.shadowColor);
    cairo_show_text(cr, line.c_str());
  }
  cairo_move_to(cr, 0, baseline);
  if (block.outline && block.outlineSize > 0 && block.outlineColor.a > 0) {
    cairo_text_path(cr, line.c_str());
    setColor(cr, block.outlineColor);
    // A stroke straddles its path, so twice the size leaves outlineSize outside the glyph; the
    // fill covers the inner half. The path is preserved for that fill.
    cairo_set_line_width(cr, block.outlineSize * 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, block.color);
    cairo_fill(cr);
  } else {
    setColor(cr, block.color);
    cairo_show_text(cr, line.c_str());
  }
  cairo_restore(cr);
}

}  // namespace eng
