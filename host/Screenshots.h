#pragma once

#include <string>

#include "engine/render/Renderer.h"

// Pictures of the running scene: drawn at the view's frame size and written as PNGs. Relative
// names go under the folder (made when missing); without a folder, under the current one.
class Screenshots {
 public:
  void setFolder(const std::string& folder) { _folder = folder; }
  const std::string& getFolder() const { return _folder; }
  // The path a name is written to.
  std::string pathOf(const std::string& name) const;

  // Draws the running scene (black when none runs) and writes it; false with the reason.
  bool take(const std::string& name, std::string& error);
  // The drawing of the running scene at the view's frame size.
  const eng::Picture& draw();
  // The last drawing made by draw() or take(); empty before the first.
  const eng::Picture& getLastDrawn() const { return _renderer.getPicture(); }

 private:
  std::string _folder;
  eng::Renderer _renderer;
};
