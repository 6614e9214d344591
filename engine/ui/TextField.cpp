/*
 * Holds an editable string and feeds it from the input method. A tap ends in releaseUpEvent, which
 * attaches the field; from then on insertText and deleteBackward change the text and fire an
 * event, and while detached both do nothing. Lengths count UTF-8 code points, so a cut falls
 * between characters' bytes and not inside them.
 */
#include "engine/ui/TextField.h"

#include "engine/core/Label.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {

// Byte length of the first `count` code points of a UTF-8 text.
size_t bytesOfCodePoints(const std::string& text, size_t count) {
  // Each count steps over one lead byte and its continuation bytes (10xxxxxx). For "aé", 3 bytes
  // long, count 1 gives 1 and count 2 gives 3; a larger count stops at the text's end.
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             float fontSize) {
  return createAutoreleased<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
  if (!init()) return false;
  _placeholder = placeholder;
  _fontName = fontName;
  _fontSize = fontSize;
  return true;
}

std::string TextField::cutToMaxLength(const std::string& text) const {
  if (!_maxLengthEnabled || _maxLength <= 0) return text;
  return text.substr(0, bytesOfCodePoints(text, static_cast<size_t>(_maxLength)));
}

void TextField::setString(const std::string& text) { _text = cutToMaxLength(text); }

void TextField::setMaxLength(int length) {
  _maxLength = length;
  _maxLengthEnabled = length > 0;
  _text = cutToMaxLength(_text);
}

void TextField::attachWithIME() {
  if (_attached) return;
  // Set before the event, so a handler that calls attachWithIME again returns at once.
  _attached = true;
  fireEvent(ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
  if (!_attached) return;
  _attached = false;
  fireEvent(DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
  if (!_attached || text.empty()) return;
  const std::string joined = cutToMaxLength(_text + text);
  // With a limit of 5, "abc" plus "def" becomes "abcde" and fires once; a full field yields the
  // same text and fires nothing.
  if (joined == _text) return;
  _text = joined;
  fireEvent(INSERT_TEXT);
}

void TextField::deleteBackward() {
  if (!_attached || _text.empty()) return;
  const size_t points = TextLayout::codePoints(_text);
  _text.resize(bytesOfCodePoints(_text, points - 1));
  fireEvent(DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
  // The base handler may run a callback that releases the field, and attachWithIME still needs it.
  Ptr<TextField> hold(this);
  Widget::releaseUpEvent();
  attachWithIME();
}

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
  auto* t = dynamic_cast<TextField*>(model);
  if (!t) return;
  // _attached is not among the copied fields: a new clone starts detached.
  _text = t->_text;
  _placeholder = t->_placeholder;
  _fontName = t->_fontName;
  _fontSize = t->_fontSize;
  _textColor = t->_textColor;
  _placeholderColor = t->_placeholderColor;
  _maxLength = t->_maxLength;
  _maxLengthEnabled = t->_maxLengthEnabled;
  _password = t->_password;
}

void TextField::describe(std::string& out) const {
  Widget::describe(out);
  out += " text=" + quoted(_password ? std::string(_text.size(), '*') : _text);
  if (!_placeholder.empty()) out += " placeholder=" + quoted(_placeholder);
  if (_attached) out += " ime=1";
}

}  // namespace ui
}  // namespace eng
