/*
 * Measures a string into lines and a size, and keeps the widget's content size in step with it.
 * Setters that affect the measure store their value and then call relayout, which refreshes the
 * layout and rendering font size together; adaptContentSize then resizes the widget only while
 * auto-size is on.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

Text* Text::create() { return createAutoreleased<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  return createAutoreleased<Text>(text, fontName, fontSize);
}

bool Text::init() {
  if (!Widget::init()) return false;
  // On before any string is set, so the first relayout already sizes the widget.
  setAutoSize(true);
  return true;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
  if (!init()) return false;
  _style.fontName = fontName;
  _style.fontSize = fontSize;
  setString(text);
  return true;
}

void Text::setString(const std::string& text) {
  _text = text;
  relayout();
}

void Text::setFontSize(float size) {
  _style.fontSize = size;
  relayout();
}

void Text::setLineSpacing(float spacing) {
  _style.lineSpacing = spacing;
  relayout();
}

void Text::setTextAreaSize(const Size& size) {
  _areaSize = size;
  // Set before relayout, which reads the flag. One positive side is enough to fix the size: (200,
  // 0) turns auto-size off.
  setAutoSize(size.width <= 0 && size.height <= 0);
  relayout();
  if (!isAutoSize()) setContentSize(size);
}

void Text::setOverflow(Overflow overflow) {
  _overflow = overflow;
  relayout();
}

void Text::relayout() {
  // Starts from the asked size each time, so a shorter text or leaving SHRINK undoes an earlier
  // shrink.
  _renderingFontSize = _style.fontSize;
  if (_overflow == Overflow::SHRINK) {
    _layout = _style.measureToFit(_text, _areaSize, &_renderingFontSize);
  } else {
    _layout = _style.measure(_text, _areaSize.width);
  }
  adaptContentSize();
}

void Text::adaptContentSize() {
  // Plain setContentSize would turn auto-size off.
  if (isAutoSize()) setContentSizeFromContent(_layout.size);
}

Widget* Text::createCloneInstance() { return Text::create(); }

// Assigns fields directly, without relayout, so the measured results must be copied too.
void Text::copySpecialProperties(Widget* model) {
  auto* t = dynamic_cast<Text*>(model);
  if (!t) return;
  _text = t->_text;
  _style = t->_style;
  _areaSize = t->_areaSize;
  _overflow = t->_overflow;
  _renderingFontSize = t->_renderingFontSize;
  _layout = t->_layout;
  // The model's content size (copied with the node) stays; auto-size follows the model.
}

void Text::describe(std::string& out) const {
  Widget::describe(out);
  out += " text=" + quoted(_text);
  out += " font=" + quoted(_style.fontName) + "/" + number(_style.fontSize);
  if (_renderingFontSize != _style.fontSize) out += " shrunkTo=" + number(_renderingFontSize);
  if (_style.textColor != Color4B::WHITE) out += " textColor=" + colorText(_style.textColor);
}

}  // namespace ui
}  // namespace eng
