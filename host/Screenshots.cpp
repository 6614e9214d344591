/*
 * Draws the running scene into a picture and writes it as a PNG. A name is resolved against the
 * folder, its parent folders are made, and only then is the scene drawn and saved, so a path that
 * cannot be made costs no drawing.
 */
#include "host/Screenshots.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/View.h"

std::string Screenshots::pathOf(const std::string& name) const {
  const std::filesystem::path path(name);
  // With the folder "shots", "a/b.png" becomes "shots/a/b.png", while "/tmp/b.png" stays as it is.
  if (path.is_absolute() || _folder.empty()) return name;
  return (std::filesystem::path(_folder) / path).string();
}

const eng::Picture& Screenshots::draw() {
  eng::Engine* engine = eng::Engine::getInstance();
  eng::Size frame = eng::View::getDefaultFrameSize();
  if (eng::View* view = engine->getView()) frame = view->getFrameSize();
  return _renderer.drawScene(engine->getRunningScene(), static_cast<int>(frame.width),
                             static_cast<int>(frame.height));
}

bool Screenshots::take(const std::string& name, std::string& error) {
  if (name.empty()) {
    error = "a screenshot needs a file name";
    return false;
  }
  const std::filesystem::path path(pathOf(name));
  std::error_code ec;
  // A bare "exit.png" with no folder set has no parent, so ec stays clear and the check below
  // passes.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  const eng::Picture& picture = draw();
  if (picture.isEmpty() || !picture.savePNG(path.string())) {
    error = "cannot write the screenshot " + path.string();
    return false;
  }
  return true;
}
