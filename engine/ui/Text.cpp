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
  setAutoSize(true);
  return true;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
  if (!init()) return false;
  _fontName = fontName;
  _fontSize = fontSize;
  setString(text);
  return true;
}

void Text::setString(const std::string& text) {
  _text = text;
  relayout();
}

void Text::setFontSize(float size) {
  _fontSize = size;
  relayout();
}

void Text::setLineSpacing(float spacing) {
  _lineSpacing = spacing;
  relayout();
}

void Text::enableOutline(const Color4B& color, int size) {
  _outlineEnabled = true;
  _outlineColor = color;
  _outlineSize = size;
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  _shadowEnabled = true;
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowBlur = blurRadius;
}

void Text::disableEffect() {
  _outlineEnabled = false;
  _outlineSize = 0;
  _shadowEnabled = false;
}

void Text::setTextAreaSize(const Size& size) {
  _areaSize = size;
  setAutoSize(size.width <= 0 && size.height <= 0);
  relayout();
  if (!isAutoSize()) setContentSize(size);
}

void Text::relayout() {
  _layout = TextLayout::measure(_text, _fontSize, _lineSpacing, _areaSize.width);
  adaptContentSize();
}

void Text::adaptContentSize() {
  if (isAutoSize()) setContentSizeFromContent(_layout.size);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
  auto* t = dynamic_cast<Text*>(model);
  if (!t) return;
  _text = t->_text;
  _fontName = t->_fontName;
  _fontSize = t->_fontSize;
  _lineSpacing = t->_lineSpacing;
  _textColor = t->_textColor;
  _outlineEnabled = t->_outlineEnabled;
  _outlineColor = t->_outlineColor;
  _outlineSize = t->_outlineSize;
  _shadowEnabled = t->_shadowEnabled;
  _shadowColor = t->_shadowColor;
  _shadowOffset = t->_shadowOffset;
  _shadowBlur = t->_shadowBlur;
  _hAlignment = t->_hAlignment;
  _vAlignment = t->_vAlignment;
  _areaSize = t->_areaSize;
  _layout = t->_layout;
  // The model's content size (copied with the node) stays; auto-size follows the model.
}

void Text::describe(std::string& out) const {
  Widget::describe(out);
  out += " text=" + quoted(_text);
  out += " font=" + quoted(_fontName) + "/" + number(_fontSize);
  if (_textColor != Color4B::WHITE) out += " textColor=" + colorText(_textColor);
}

}  // namespace ui
}  // namespace eng
