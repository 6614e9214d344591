/*
 * Shows one picture and, while auto-size is on, takes its content size from it. loadTexture keeps
 * the image and the file name in step: both are set or both are empty.
 */
#include "engine/ui/ImageView.h"

#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file) {
  return createAutoreleased<ImageView>(file);
}

bool ImageView::init() {
  if (!Widget::init()) return false;
  setAutoSize(true);
  return true;
}

bool ImageView::init(const std::string& file) {
  if (!init()) return false;
  // The load result is ignored, so a missing file gives an empty widget and not a failed creation.
  if (!file.empty()) loadTexture(file);
  return true;
}

bool ImageView::loadTexture(const std::string& file) {
  if (file.empty()) {
    _image = nullptr;
    _file.clear();
    return false;
  }
  Sprite* image = loadImage(file, "picture");
  if (!image) {
    // The earlier picture is dropped as well, but the content size it gave stays.
    _image = nullptr;
    _file.clear();
    return false;
  }
  _image = image;
  _file = file;
  adaptContentSize();
  return true;
}

Size ImageView::getImageSize() const { return _image ? _image->getContentSize() : Size::ZERO; }

void ImageView::adaptContentSize() {
  if (isAutoSize() && _image) setContentSizeFromContent(_image->getContentSize());
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
  auto* m = dynamic_cast<ImageView*>(model);
  if (!m) return;
  _file = m->_file;
  // The copy shares the model's loaded sprite, so nothing is read from disk again.
  _image = m->_image;
  _scale9 = m->_scale9;
  _capInsets = m->_capInsets;
}

void ImageView::describe(std::string& out) const {
  Widget::describe(out);
  out += " image=" + quoted(_file);
}

}  // namespace ui
}  // namespace eng
