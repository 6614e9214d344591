#pragma once

#include <string>

#include "engine/core/Types.h"

namespace eng {
namespace ui {

// Pieces of scene-dump lines: stable, compact and escaped.
std::string quoted(const std::string& text);
std::string number(float value);
std::string colorText(const Color4B& color);
std::string colorText(const Color3B& color);
// "(x,y,width,height)" with each figure as number() gives it.
std::string rectText(const Rect& rect);

}  // namespace ui
}  // namespace eng
