#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A bar filled to a percent (0-100) from its left or right end.
class LoadingBar : public Widget {
 public:
  enum class Direction { LEFT, RIGHT };

  static LoadingBar* create();
  static LoadingBar* create(const std::string& file, float percent = 0.0f);
  bool init() override;
  bool init(const std::string& file, float percent);

  // Clamped to 0-100.
  void setPercent(float percent);
  float getPercent() const { return _percent; }
  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }
  // A missing file is logged and leaves the bar without an image.
  void loadTexture(const std::string& file);
  const std::string& getFileName() const { return _file; }
  void setNineSlice(bool enabled) { _nineSlice = enabled; }
  void setScale9Enabled(bool enabled) { _nineSlice = enabled; }
  bool isScale9Enabled() const { return _nineSlice; }
  void setCapInsets(const Rect& insets) { _capInsets = insets; }
  const Rect& getCapInsets() const { return _capInsets; }

  std::string getDescriptionKind() const override { return "LoadingBar"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  float _percent = 0.0f;
  Direction _direction = Direction::LEFT;
  std::string _file;
  bool _nineSlice = false;
  Rect _capInsets;
};

}  // namespace ui
}  // namespace eng
