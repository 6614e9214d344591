#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// An editable text. A tap attaches it to the input method (the keyboard); typed text and
// deletions arrive through insertText / deleteBackward. Each change fires the event callback.
class TextField : public Widget {
 public:
  enum EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };

  static TextField* create();
  static TextField* create(const std::string& placeholder, const std::string& fontName,
                           float fontSize);
  bool init() override;
  bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

  // Cut to the maximum length when one is set.
  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setPlaceHolder(const std::string& text) { _placeholder = text; }
  const std::string& getPlaceHolder() const { return _placeholder; }
  void setFontName(const std::string& name) { _fontName = name; }
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size) { _fontSize = size; }
  float getFontSize() const { return _fontSize; }
  void setTextColor(const Color4B& color) { _textColor = color; }
  const Color4B& getTextColor() const { return _textColor; }
  void setPlaceHolderColor(const Color4B& color) { _placeholderColor = color; }
  const Color4B& getPlaceHolderColor() const { return _placeholderColor; }
  // Code points; 0 means no limit.
  void setMaxLength(int length);
  int getMaxLength() const { return _maxLength; }
  void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
  bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
  void setPasswordEnabled(bool enabled) { _password = enabled; }
  bool isPasswordEnabled() const { return _password; }

  // Opens the keyboard for this field (ATTACH_WITH_IME); again while attached: nothing.
  void attachWithIME();
  // Closes it (DETACH_WITH_IME); nothing while detached.
  void detachWithIME();
  bool getAttachWithIME() const { return _attached; }
  // Another widget took the focus: the keyboard closes.
  void didNotSelectSelf() { detachWithIME(); }
  // Keyboard input (INSERT_TEXT); ignored while detached or beyond the maximum length.
  void insertText(const std::string& text);
  // Removes the last code point (DELETE_BACKWARD); nothing on an empty text.
  void deleteBackward();

  std::string getDescriptionKind() const override { return "TextField"; }
  void describe(std::string& out) const override;

 protected:
  void releaseUpEvent() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  std::string cutToMaxLength(const std::string& text) const;

  std::string _text;
  std::string _placeholder;
  std::string _fontName;
  float _fontSize = 20.0f;
  Color4B _textColor = Color4B::WHITE;
  Color4B _placeholderColor = Color4B(128, 128, 128, 255);
  int _maxLength = 0;
  bool _maxLengthEnabled = false;
  bool _password = false;
  bool _attached = false;
};

}  // namespace ui
}  // namespace eng
