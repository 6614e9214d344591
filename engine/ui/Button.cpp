/*
 * Builds a push button from up to three image files and works out which of them stands for its
 * current state. The init that takes files runs the plain one first, then loads; each load goes
 * through loadState, which records a file name only once its image has loaded. getShownFile
 * chooses among those names, so an empty name means a state without an image.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
  return createAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
  if (!init()) return false;
  // Load results are dropped, so a missing file still yields a button.
  loadTextures(normal, pressed, disabled);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

bool Button::loadState(const std::string& file, std::string& fileSlot, const char* state) {
  fileSlot.clear();
  Sprite* image = loadImage(file, state);
  if (!image) return false;
  fileSlot = file;
  // The slot's address tells the normal state from the others. A size that is already set is kept,
  // so loading a larger normal image later does not resize the button.
  if (&fileSlot == &_normalFile && getContentSize() == Size::ZERO) {
    setContentSize(image->getContentSize());
  }
  return true;
}

void Button::loadTextureNormal(const std::string& file) { loadState(file, _normalFile, "normal"); }
void Button::loadTexturePressed(const std::string& file) {
  loadState(file, _pressedFile, "pressed");
}
void Button::loadTextureDisabled(const std::string& file) {
  loadState(file, _disabledFile, "disabled");
}

const std::string& Button::getShownFile() const {
  // Disabled wins over pressed, and a state without an image falls through to the next test,
  // ending at the normal file.
  if ((!isEnabled() || !isBright()) && !_disabledFile.empty()) return _disabledFile;
  if (isHighlighted() && !_pressedFile.empty()) return _pressedFile;
  return _normalFile;
}

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* model) {
  auto* b = dynamic_cast<Button*>(model);
  if (!b) return;
  _normalFile = b->_normalFile;
  _pressedFile = b->_pressedFile;
  _disabledFile = b->_disabledFile;
  _title = b->_title;
  _titleFont = b->_titleFont;
  _titleFontSize = b->_titleFontSize;
  _titleColor = b->_titleColor;
}

void Button::describe(std::string& out) const {
  Widget::describe(out);
  if (!_title.empty()) out += " title=" + quoted(_title);
  out += " image=" + quoted(getShownFile());
}

}  // namespace ui
}  // namespace eng
