/*
 * Declares a text node that owns its string, style and box, and caches the layout measured from
 * them. Changing the text, font size, line spacing, overflow or dimensions measures again at once,
 * so the content size and lines are current when the setter returns. The other style setters only
 * record their value. Line and rendering-size getters read the cached result and never measure.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/TextStyle.h"

namespace eng {

// An engine-drawn text.
class Label : public Node {
 public:
  using Overflow = TextOverflow;
  enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW };

  static Label* create();
  static Label* createWithTTF(const std::string& fontFile, float fontSize);
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                     float fontSize);
  Label();

  bool init() override;
  // Returns false only when the base init fails; a font size that is not positive is logged and
  // the default of 12 stays.
  bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                    const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setFontName(const std::string& font) { _style.fontName = font; }
  const std::string& getFontName() const { return _style.fontName; }
  void setFontSize(float size);
  // The requested size, which shrinking leaves untouched.
  float getFontSize() const { return _style.fontSize; }
  // The size actually used after shrinking to fit.
  float getRenderingFontSize() const { return _renderingFontSize; }
  void setTextColor(const Color4B& color) { _style.textColor = color; }
  const Color4B& getTextColor() const { return _style.textColor; }
  void enableOutline(const Color4B& color, int size = -1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                    int blurRadius = 0);
  void disableEffect() { _style.disableEffect(); }
  const Color4B& getOutlineColor() const { return _style.outlineColor; }
  int getOutlineSize() const { return _style.outlineSize; }
  bool isShadowEnabled() const { return _style.shadowEnabled; }
  const Color4B& getShadowColor() const { return _style.shadowColor; }
  const Size& getShadowOffset() const { return _style.shadowOffset; }
  int getShadowBlurRadius() const { return _style.shadowBlur; }

  void setLineSpacing(float spacing);
  float getLineSpacing() const { return _style.lineSpacing; }
  // Alignment is only recorded in the style; changing it does not measure again or alter the
  // content size.
  void setHorizontalAlignment(TextHAlignment a) { _style.hAlignment = a; }
  TextHAlignment getHorizontalAlignment() const { return _style.hAlignment; }
  void setVerticalAlignment(TextVAlignment a) { _style.vAlignment = a; }
  TextVAlignment getVerticalAlignment() const { return _style.vAlignment; }
  void setAlignment(TextHAlignment h, TextVAlignment v) {
    _style.hAlignment = h;
    _style.vAlignment = v;
  }
  void setOverflow(Overflow overflow);
  Overflow getOverflow() const { return _overflow; }
  // A fixed box (0 in a direction: that direction follows the text).
  void setDimensions(float width, float height);
  Size getDimensions() const { return _dimensions; }
  // Keeps the current height and measures again; setMaxLineWidth does exactly the same. A negative
  // width is stored as 0, so the width then follows the text.
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
  int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }
  const std::vector<std::string>& getLines() const { return _layout.lines; }

  std::string getDescriptionKind() const override { return "Label"; }
  void describe(std::string& out) const override;

 private:
  // Rebuilds the layout, rendering size and content size from the fields below. Call it after
  // changing any input of the measurement, or the getters keep returning the old result.
  void relayout();

  std::string _text;
  // Holds the requested font size; its starting 12 matches the rendering size below, so both agree
  // before the first layout.
  TextStyle _style{12.0f};
  float _renderingFontSize = 12.0f;
  Overflow _overflow = Overflow::NONE;
  // The requested box, not the resulting size, which is the node's content size.
  Size _dimensions;
  // Result of the last relayout; replaced whole each time, so a reference from getLines shows the
  // new lines after a change.
  TextLayout _layout;
};

}  // namespace eng
