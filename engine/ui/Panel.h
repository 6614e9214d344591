#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// The layout panel: a container widget with an optional background and clipping. Its
// children are placed by their layout components when it lays itself out.
class Panel : public Widget {
 public:
  enum class BackGroundColorType { NONE, SOLID, GRADIENT };

  static Panel* create();
  bool init() override;

  void setClippingEnabled(bool enabled) { _clipping = enabled; }
  bool isClippingEnabled() const { return _clipping; }
  bool isClippingTouches() const override { return _clipping; }

  void setBackGroundColorType(BackGroundColorType type) { _bgType = type; }
  BackGroundColorType getBackGroundColorType() const { return _bgType; }
  void setBackGroundColor(const Color3B& color) { _bgColor = color; }
  const Color3B& getBackGroundColor() const { return _bgColor; }
  void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
  uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }
  // A missing file is logged and leaves no background image.
  void setBackGroundImage(const std::string& file);
  const std::string& getBackGroundImageFile() const { return _bgImage; }

  // Lays the children out now.
  void forceDoLayout();
  // Lays the children out at the next frame (once, however often asked).
  void requestDoLayout();
  bool isLayoutRequested() const { return _layoutRequested; }

  std::string getDescriptionKind() const override { return "Panel"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  // What a layout of this panel does (list views place their items).
  virtual void doLayoutSelf();

 private:
  bool _clipping = false;
  BackGroundColorType _bgType = BackGroundColorType::NONE;
  Color3B _bgColor = Color3B::WHITE;
  uint8_t _bgOpacity = 255;
  std::string _bgImage;
  bool _layoutRequested = false;
};

}  // namespace ui
}  // namespace eng
