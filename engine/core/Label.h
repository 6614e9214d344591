#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Deterministic text measurement shared by labels and text widgets: every code point
// advances fontSize / 2, a line is fontSize + lineSpacing high, "\n" breaks a line and, with a
// width limit, lines wrap greedily at spaces (a word longer than the limit stays whole).
struct TextLayout {
  std::vector<std::string> lines;
  Size size;  // widest line × (lines · line height)

  static TextLayout measure(const std::string& text, float fontSize, float lineSpacing,
                            float maxWidth /* 0: no wrap */);
  // Code points of a UTF-8 text (invalid bytes count one each).
  static size_t codePoints(const std::string& text);
};

// An engine-drawn text.
class Label : public Node {
 public:
  enum class Overflow { NONE, CLAMP, SHRINK, RESIZE_HEIGHT };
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
  bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                    const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setFontName(const std::string& font) { _fontName = font; }
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  // The size actually used after shrinking to fit.
  float getRenderingFontSize() const { return _renderingFontSize; }
  void setTextColor(const Color4B& color) { _textColor = color; }
  const Color4B& getTextColor() const { return _textColor; }
  void enableOutline(const Color4B& color, int size = -1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2),
                    int blurRadius = 0);
  void disableEffect();
  const Color4B& getOutlineColor() const { return _outlineColor; }
  int getOutlineSize() const { return _outlineSize; }
  bool isShadowEnabled() const { return _shadowEnabled; }
  const Color4B& getShadowColor() const { return _shadowColor; }
  const Size& getShadowOffset() const { return _shadowOffset; }
  int getShadowBlurRadius() const { return _shadowBlur; }

  void setLineSpacing(float spacing);
  float getLineSpacing() const { return _lineSpacing; }
  void setHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
  TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
  void setVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
  TextVAlignment getVerticalAlignment() const { return _vAlignment; }
  void setAlignment(TextHAlignment h, TextVAlignment v) { _hAlignment = h; _vAlignment = v; }
  void setOverflow(Overflow overflow);
  Overflow getOverflow() const { return _overflow; }
  // A fixed box (0 in a direction: that direction follows the text).
  void setDimensions(float width, float height);
  Size getDimensions() const { return _dimensions; }
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
  int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }
  const std::vector<std::string>& getLines() const { return _layout.lines; }

  std::string getDescriptionKind() const override { return "Label"; }
  void describe(std::string& out) const override;

 private:
  void relayout();

  std::string _text;
  std::string _fontName;
  float _fontSize = 12.0f;
  float _renderingFontSize = 12.0f;
  float _lineSpacing = 0.0f;
  Color4B _textColor = Color4B::WHITE;
  Color4B _outlineColor = Color4B::BLACK;
  int _outlineSize = 0;
  bool _shadowEnabled = false;
  Color4B _shadowColor = Color4B::BLACK;
  Size _shadowOffset;
  int _shadowBlur = 0;
  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  Overflow _overflow = Overflow::NONE;
  Size _dimensions;
  TextLayout _layout;
};

}  // namespace eng
