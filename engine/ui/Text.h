#pragma once

#include <string>
#include <vector>

#include "engine/core/TextStyle.h"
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

  void setFontName(const std::string& name) { _style.fontName = name; }
  const std::string& getFontName() const { return _style.fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _style.fontSize; }
  void setLineSpacing(float spacing);
  float getLineSpacing() const { return _style.lineSpacing; }

  void setTextColor(const Color4B& color) { _style.textColor = color; }
  const Color4B& getTextColor() const { return _style.textColor; }
  void enableOutline(const Color4B& color, int size = 1) { _style.enableOutline(color, size); }
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                    int blurRadius = 0) {
    _style.enableShadow(color, offset, blurRadius);
  }
  void disableEffect() { _style.disableEffect(); }
  bool isOutlineEnabled() const { return _style.outlineEnabled; }
  // The outline colour (the designer calls it the effect colour).
  const Color4B& getEffectColor() const { return _style.outlineColor; }
  const Color4B& getOutlineColor() const { return _style.outlineColor; }
  int getOutlineSize() const { return _style.outlineSize; }
  bool isShadowEnabled() const { return _style.shadowEnabled; }
  const Color4B& getShadowColor() const { return _style.shadowColor; }
  const Size& getShadowOffset() const { return _style.shadowOffset; }
  int getShadowBlurRadius() const { return _style.shadowBlur; }

  void setTextHorizontalAlignment(TextHAlignment a) { _style.hAlignment = a; }
  TextHAlignment getTextHorizontalAlignment() const { return _style.hAlignment; }
  void setTextVerticalAlignment(TextVAlignment a) { _style.vAlignment = a; }
  TextVAlignment getTextVerticalAlignment() const { return _style.vAlignment; }

  // A fixed text area: lines wrap within its width; the content size is the area.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const { return _areaSize; }
  // SHRINK: a text that does not fit the text area is measured and drawn at the largest whole
  // font size (down to 1) at which it does; any other value keeps the font size (the area cuts
  // what overflows). Without a text area nothing shrinks.
  using Overflow = TextOverflow;
  void setOverflow(Overflow overflow);
  Overflow getOverflow() const { return _overflow; }
  // The font size the lines are measured and drawn at: the font size, or less when shrunk.
  float getRenderingFontSize() const { return _renderingFontSize; }
  // The measured size of the string (whatever the content size).
  Size getTextSize() const { return _layout.size; }
  int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }
  // The string's lines as measured (wrapped within the text area's width).
  const std::vector<std::string>& getLines() const { return _layout.lines; }

  std::string getDescriptionKind() const override { return "Text"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void adaptContentSize() override;

 private:
  void relayout();

  std::string _text;
  TextStyle _style{20.0f};
  Size _areaSize;  // zero: the size follows the text
  Overflow _overflow = Overflow::NONE;
  float _renderingFontSize = 20.0f;  // the font size of _layout
  TextLayout _layout;
};

}  // namespace ui
}  // namespace eng
