#include "engine/ui/CheckBox.h"

#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {

// The file when it loads, else "" (logged).
std::string checkedImage(const std::string& file, const std::string& owner, const char* what) {
  if (file.empty()) return "";
  Sprite* image = Sprite::create(file);
  if (!image) {
    eng::log("CheckBox \"%s\": %s image \"%s\" not found or not decodable; left out",
             owner.c_str(), what, file.c_str());
    return "";
  }
  return file;
}

}  // namespace

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
  return createAutoreleased<CheckBox>(background, cross);
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool CheckBox::init(const std::string& background, const std::string& cross) {
  if (!init()) return false;
  loadTextureBackGround(background);
  loadTextureFrontCross(cross);
  return true;
}

void CheckBox::loadTextureBackGround(const std::string& file) {
  _backgroundFile = checkedImage(file, getName(), "background");
  if (!_backgroundFile.empty() && getContentSize() == Size::ZERO) {
    if (Sprite* image = Sprite::create(_backgroundFile)) setContentSize(image->getContentSize());
  }
}

void CheckBox::loadTextureFrontCross(const std::string& file) {
  _crossFile = checkedImage(file, getName(), "cross");
}

void CheckBox::releaseUpEvent() {
  Ptr<CheckBox> hold(this);
  Widget::releaseUpEvent();  // ENDED, then the click: both see the state before the tap
  _selected = !_selected;
  fireEvent(_selected ? SELECTED : UNSELECTED);
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* model) {
  auto* c = dynamic_cast<CheckBox*>(model);
  if (!c) return;
  _selected = c->_selected;
  _backgroundFile = c->_backgroundFile;
  _crossFile = c->_crossFile;
}

void CheckBox::describe(std::string& out) const {
  Widget::describe(out);
  out += _selected ? " selected=1" : " selected=0";
}

}  // namespace ui
}  // namespace eng
