/*
 * Runs a two-state box whose background and cross are recorded by file name once their images
 * load. A tap arrives at releaseUpEvent, which lets the base class report first, then flips the
 * state and reports the new one.
 */
#include "engine/ui/CheckBox.h"

#include "engine/core/Sprite.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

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
  Sprite* image = loadImage(file, "background");
  _backgroundFile = image ? file : "";
  // Only the background gives the box a size, and only while it has none; the cross never does.
  if (image && getContentSize() == Size::ZERO) setContentSize(image->getContentSize());
}

void CheckBox::loadTextureFrontCross(const std::string& file) {
  _crossFile = loadImage(file, "cross") ? file : "";
}

void CheckBox::releaseUpEvent() {
  // A handler may remove the box from its parent; this reference keeps it alive until the last
  // event has fired.
  Ptr<CheckBox> hold(this);
  Widget::releaseUpEvent();  // ENDED, then the click: both see the state before the tap
  _selected = !_selected;
  fireEvent(_selected ? SELECTED : UNSELECTED);
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* model) {
  auto* c = dynamic_cast<CheckBox*>(model);
  if (!c) return;
  // Assigned directly, so a cloned box starts in the model's state without firing an event.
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
