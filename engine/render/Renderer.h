#pragma once

#include <memory>

#include "engine/render/Picture.h"
#include "engine/render/ScreenMapping.h"

namespace eng {

class Node;
class Scene;

// Draws a scene tree into a picture with Cairo. Nothing is drawn unless asked (a screenshot,
// a window frame), so frames cost nothing when nobody looks. The renderer keeps the picture
// and the images made from textures between calls; one renderer per place that draws.
//
// Drawn: sprites, image views (nine-slice too), buttons in the state they show, check boxes,
// labels and texts (colour, alignment, outline, shadow), text fields, draw nodes, clip nodes
// and clipping panels, progress nodes (radial and bar), loading bars, panel backgrounds, and
// particles as a soft spot; each with its world transform, displayed opacity and colour.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The scene as the engine's view shows it (its visible rectangle fitted into the frame),
  // over black. A null scene gives a black frame; a bad size an empty picture (logged).
  const Picture& drawScene(Scene* scene, int width, int height);
  // A subtree, with its parent's world transform, under the given mapping.
  const Picture& drawNode(Node* root, const ScreenMapping& mapping);

  const Picture& getPicture() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
