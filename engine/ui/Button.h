#pragma once

#include <string>

#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A push button: images for its normal, pressed and disabled states and a title. Touch is
// on by default. The shown image follows the state (disabled or not bright, pressed while a
// touch on it is inside it).
class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "");
  bool init() override;
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

  // Missing files are logged and leave that state without an image.
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled);
  void loadTextureNormal(const std::string& file);
  void loadTexturePressed(const std::string& file);
  void loadTextureDisabled(const std::string& file);
  const std::string& getNormalFile() const { return _normalFile; }
  const std::string& getPressedFile() const { return _pressedFile; }
  const std::string& getDisabledFile() const { return _disabledFile; }
  // The file of the state shown now ("" when that state has no image).
  const std::string& getShownFile() const;

  void setTitleText(const std::string& text) { _title = text; }
  const std::string& getTitleText() const { return _title; }
  void setTitleFontName(const std::string& font) { _titleFont = font; }
  const std::string& getTitleFontName() const { return _titleFont; }
  void setTitleFontSize(float size) { _titleFontSize = size; }
  float getTitleFontSize() const { return _titleFontSize; }
  void setTitleColor(const Color3B& color) { _titleColor = color; }
  const Color3B& getTitleColor() const { return _titleColor; }

  std::string getDescriptionKind() const override { return "Button"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  // Loads one state's image; the normal one sets the size while the button has none.
  bool loadState(const std::string& file, std::string& fileSlot, const char* state);

  std::string _normalFile, _pressedFile, _disabledFile;
  std::string _title;
  std::string _titleFont;
  float _titleFontSize = 14.0f;
  Color3B _titleColor = Color3B::WHITE;
};

}  // namespace ui
}  // namespace eng
