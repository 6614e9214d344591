#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// Implemented by nodes that answer the callbacks a layout's widgets name. While the loader
// builds such a node's subtree, each widget with a callback asks the nearest enclosing
// provider and installs the answer (an empty function does nothing when the widget fires).
class WidgetCallbackProvider {
 public:
  virtual ~WidgetCallbackProvider() = default;
  virtual Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName) {
    return nullptr;
  }
  virtual Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& callbackName) {
    return nullptr;
  }
  virtual Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& callbackName) {
    return nullptr;
  }
};

}  // namespace ui
}  // namespace eng
