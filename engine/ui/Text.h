#pragma once

#include <string>

#include "engine/core/Label.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A text widget. Its size follows the string by the deterministic measure unless a text
// area is set. The text colour (alpha included) colours only the glyphs and is not
// cascaded: a transparent text and its children stay visible.
class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  bool init() override;
  bool init(const std::string& text, const std::string& fontName, float fontSize);

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setText(const std::string& text) { setString(text); }
  size_t getStringLength() const { return TextLayout::codePoints(_text); }

  void setFontName(const std::string& name) { _fontName = name; }
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setLineSpacing(float spacing);
  float getLineSpacing() const { return _lineSpacing; }

  void setTextColor(const Color4B& color) { _textColor = color; }
  const Color4B& getTextColor() const { return _textColor; }
  void enableOutline(const Color4B& color, int size = 1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                    int blurRadius = 0);
  void disableEffect();
  bool isOutlineEnabled() const { return _outlineEnabled; }
  // The outline colour (the designer calls it the effect colour).
  const Color4B& getEffectColor() const { return _outlineColor; }
  const Color4B& getOutlineColor() const { return _outlineColor; }
  int getOutlineSize() const { return _outlineSize; }
  bool isShadowEnabled() const { return _shadowEnabled; }
  const Color4B& getShadowColor() const { return _shadowColor; }
  const Size& getShadowOffset() const { return _shadowOffset; }
  int getShadowBlurRadius() const { return _shadowBlur; }

  void setTextHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
  TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
  void setTextVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
  TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }

  // A fixed text area: lines wrap within its width; the content size is the area.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const { return _areaSize; }
  // The measured size of the string (whatever the content size).
  Size getTextSize() const { return _layout.size; }
  int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }

  std::string getDescriptionKind() const override { return "Text"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void adaptContentSize() override;

 private:
  void relayout();

  std::string _text;
  std::string _fontName;
  float _fontSize = 20.0f;
  float _lineSpacing = 0.0f;
  Color4B _textColor = Color4B::WHITE;
  bool _outlineEnabled = false;
  Color4B _outlineColor = Color4B::BLACK;
  int _outlineSize = 0;
  bool _shadowEnabled = false;
  Color4B _shadowColor = Color4B::BLACK;
  Size _shadowOffset;
  int _shadowBlur = 0;
  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  Size _areaSize;  // zero: the size follows the text
  TextLayout _layout;
};

}  // namespace ui
}  // namespace eng
