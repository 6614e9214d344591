#include "engine/core/Label.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"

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
  while (start <= paragraph.size()) {
    size_t space = paragraph.find(' ', start);
    std::string word = paragraph.substr(start, space == std::string::npos ? std::string::npos
                                                                          : space - start);
    std::string candidate = line.empty() ? word : line + " " + word;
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
  layout.size = Size(widest, std::max(0.0f, lineHeight * static_cast<float>(layout.lines.size())));
  return layout;
}

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithTTF(const std::string& fontFile, float fontSize) {
  return createWithTTF("", fontFile, fontSize);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
  return createWith<Label>(&Label::initWithFont, text, fontFile, fontSize, dimensions, hAlignment,
                           vAlignment);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font,
                                   float fontSize) {
  return createWithTTF(text, font, fontSize);
}

Label::Label() { _anchorPoint = Vec2(0.5f, 0.5f); }

bool Label::init() { return Node::init(); }

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment) {
  if (!Node::init()) return false;
  _fontName = fontFile;
  _hAlignment = hAlignment;
  _vAlignment = vAlignment;
  _dimensions = dimensions;
  _text = text;
  setFontSize(fontSize);
  return true;
}

void Label::setString(const std::string& text) {
  _text = text;
  relayout();
}

void Label::setFontSize(float size) {
  if (!(size > 0.0f)) {
    log("Label::setFontSize: size %g is not positive; keeping %g", static_cast<double>(size),
        static_cast<double>(_fontSize));
    relayout();
    return;
  }
  _fontSize = size;
  relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
  _outlineColor = color;
  _outlineSize = size < 0 ? 0 : size;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  _shadowEnabled = true;
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowBlur = blurRadius;
}

void Label::disableEffect() {
  _outlineSize = 0;
  _shadowEnabled = false;
}

void Label::setLineSpacing(float spacing) {
  _lineSpacing = spacing;
  relayout();
}

void Label::setOverflow(Overflow overflow) {
  _overflow = overflow;
  relayout();
}

void Label::setDimensions(float width, float height) {
  _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
  relayout();
}

void Label::relayout() {
  _renderingFontSize = _fontSize;
  _layout = TextLayout::measure(_text, _renderingFontSize, _lineSpacing, _dimensions.width);
  if (_overflow == Overflow::SHRINK && (_dimensions.width > 0 || _dimensions.height > 0)) {
    auto fits = [this](const TextLayout& l) {
      bool widthOk = _dimensions.width <= 0 || l.size.width <= _dimensions.width;
      bool heightOk = _dimensions.height <= 0 || l.size.height <= _dimensions.height;
      return widthOk && heightOk;
    };
    while (!fits(_layout) && _renderingFontSize > 1.0f) {
      _renderingFontSize -= 1.0f;
      _layout = TextLayout::measure(_text, _renderingFontSize, _lineSpacing, _dimensions.width);
    }
  }
  Size size = _layout.size;
  if (_dimensions.width > 0) size.width = _dimensions.width;
  if (_dimensions.height > 0 && _overflow != Overflow::RESIZE_HEIGHT) {
    size.height = _dimensions.height;
  }
  setContentSize(size);
}

void Label::describe(std::string& out) const {
  out += " text=\"" + _text + "\"";
  char buf[64];
  std::snprintf(buf, sizeof buf, " font=%g", static_cast<double>(_renderingFontSize));
  out += buf;
}

}  // namespace eng
