#pragma once

#include <string>

#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A picture widget. Auto-size (the default): the content size is the image's size; with
// auto-size off a set content size is the drawn size. A missing file leaves it empty.
class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& file);
  bool init() override;
  bool init(const std::string& file);

  // False (logged, the widget left empty) when the file cannot be loaded.
  bool loadTexture(const std::string& file);
  // The file shown, "" when empty.
  const std::string& getFileName() const { return _file; }
  bool hasTexture() const { return static_cast<bool>(_image); }
  // The loaded image's own size (zero when empty).
  Size getImageSize() const;
  Sprite* getRenderer() const { return _image; }

  // Stretches a scale-nine picture over the content size; recorded only.
  void setScale9Enabled(bool enabled) { _scale9 = enabled; }
  bool isScale9Enabled() const { return _scale9; }
  void setCapInsets(const Rect& insets) { _capInsets = insets; }
  const Rect& getCapInsets() const { return _capInsets; }

  std::string getDescriptionKind() const override { return "ImageView"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void adaptContentSize() override;

 private:
  std::string _file;
  Ptr<Sprite> _image;  // the decoded picture; not a child, so children stay widgets only
  bool _scale9 = false;
  Rect _capInsets;
};

}  // namespace ui
}  // namespace eng
