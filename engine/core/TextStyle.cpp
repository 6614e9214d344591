/*
 * Measures text without any font data, by code point count and font size, and keeps the effect
 * settings of a style. A text is split at line breaks, each paragraph is wrapped at spaces, and
 * the widest line and the line count give the size. The shrinking fit repeats that whole
 * measurement at smaller font sizes.
 */
#include "engine/core/TextStyle.h"

#include <algorithm>

namespace eng {
namespace {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

float advanceOf(const std::string& text, float fontSize) {
  return static_cast<float>(TextLayout::codePoints(text)) * fontSize * 0.5f;
}

// Greedy wrap of one paragraph (no "\n") at spaces within maxWidth.
void wrapParagraph(const std::string& paragraph, float fontSize, float maxWidth,
                   std::vector<std::string>& out) {
  if (maxWidth <= 0.0f || advanceOf(paragraph, fontSize) <= maxWidth) {
    out.push_back(paragraph);
    return;
  }
  std::string line;
  size_t start = 0;
  // The <= lets a paragraph ending in a space yield one last empty word, so that space is kept if
  // it still fits.
  while (start <= paragraph.size()) {
    size_t space = paragraph.find(' ', start);
    std::string word = paragraph.substr(start, space == std::string::npos ? std::string::npos
                                                                          : space - start);
    std::string candidate = line.empty() ? word : line + " " + word;
    // An empty line takes a word of any width, so an overlong word gets its own line. At font size
    // 10 and width 30, "aa bbb cc" gives "aa bbb" (6 × 5 = 30, still fits) and "cc".
    if (!line.empty() && advanceOf(candidate, fontSize) > maxWidth) {
      out.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    if (space == std::string::npos) break;
    start = space + 1;
  }
  out.push_back(line);
}

}  // namespace

size_t TextLayout::codePoints(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    size_t len = sequenceLength(static_cast<unsigned char>(text[i]));
    // The clamp keeps a sequence cut off at the end of the text from moving i past it; it still
    // counts as one.
    i += std::min(len, text.size() - i);
    ++count;
  }
  return count;
}

TextLayout TextLayout::measure(const std::string& text, float fontSize, float lineSpacing,
                               float maxWidth) {
  TextLayout layout;
  if (text.empty()) {
    return layout;
  }
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    wrapParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                  fontSize, maxWidth, layout.lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  float widest = 0.0f;
  for (const std::string& line : layout.lines) {
    widest = std::max(widest, advanceOf(line, fontSize));
  }
  float lineHeight = fontSize + lineSpacing;
  // A negative line spacing larger than the font size would give a negative height, hence the
  // floor of 0.
  layout.size = Size(widest, std::max(0.0f, lineHeight * static_cast<float>(layout.lines.size())));
  return layout;
}

TextLayout TextStyle::measureToFit(const std::string& text, const Size& box,
                                   float* usedSize) const {
  auto fits = [&box](const TextLayout& layout) {
    const bool widthOk = box.width <= 0 || layout.size.width <= box.width;
    const bool heightOk = box.height <= 0 || layout.size.height <= box.height;
    return widthOk && heightOk;
  };
  float size = fontSize;
  TextLayout layout = measure(text, size, box.width);
  // Wrapping changes with the font size, so each step measures afresh. From 2.5 the sizes tried
  // are 1.5 and 1; at 1 the layout is returned even if it does not fit.
  while (!fits(layout) && size > 1.0f) {
    size = std::max(1.0f, size - 1.0f);
    layout = measure(text, size, box.width);
  }
  if (usedSize) *usedSize = size;
  return layout;
}

void TextStyle::enableOutline(const Color4B& color, int size) {
  outlineEnabled = true;
  outlineColor = color;
  outlineSize = size;
}

void TextStyle::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  shadowEnabled = true;
  shadowColor = color;
  shadowOffset = offset;
  shadowBlur = blurRadius;
}

// Colours, shadow offset and blur keep their values; only the outline size is reset.
void TextStyle::disableEffect() {
  outlineEnabled = false;
  outlineSize = 0;
  shadowEnabled = false;
}

}  // namespace eng
