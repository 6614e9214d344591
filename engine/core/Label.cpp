/*
 * Keeps a label's measured layout and content size in step with its text and style. Creation goes
 * through initWithFont, and setters that affect measurement store their value and then call
 * relayout, which measures through the text style and sets the node's size. Outline and shadow
 * setters change the style alone.
 */
#include "engine/core/Label.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"

namespace eng {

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
  _style.fontName = fontFile;
  _style.hAlignment = hAlignment;
  _style.vAlignment = vAlignment;
  _dimensions = dimensions;
  _text = text;
  // Comes last because it triggers the first relayout, which reads the text, font and dimensions
  // stored above.
  setFontSize(fontSize);
  return true;
}

void Label::setString(const std::string& text) {
  _text = text;
  relayout();
}

void Label::setFontSize(float size) {
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!(size > 0.0f)) {
    log("Label::setFontSize: size %g is not positive; keeping %g", static_cast<double>(size),
        static_cast<double>(_style.fontSize));
    // Still needed on refusal: initWithFont relies on this call to measure its text, then at the
    // default size.
    relayout();
    return;
  }
  _style.fontSize = size;
  relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
  // A negative size, including the header's default of -1, is stored as 0.
  _style.enableOutline(color, size < 0 ? 0 : size);
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  _style.enableShadow(color, offset, blurRadius);
}

void Label::setLineSpacing(float spacing) {
  _style.lineSpacing = spacing;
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
  // Start from the requested size each time, so a label shrunk earlier can grow back when its text
  // gets shorter.
  _renderingFontSize = _style.fontSize;
  if (_overflow == Overflow::SHRINK) {
    _layout = _style.measureToFit(_text, _dimensions, &_renderingFontSize);
  } else {
    _layout = _style.measure(_text, _dimensions.width);
  }
  Size size = _layout.size;
  if (_dimensions.width > 0) size.width = _dimensions.width;
  // A fixed box replaces the measured size: text measuring 150x90 in a 200x50 box gives 200x50,
  // but 200x90 with RESIZE_HEIGHT.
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
