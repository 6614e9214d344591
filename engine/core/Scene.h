#pragma once

#include "engine/core/Node.h"

namespace eng {

// The default camera of a scene: always its first child, at the lowest z.
class Camera : public Node {
 public:
  static Camera* create();
  std::string getDescriptionKind() const override { return "Camera"; }
};

// The root of a running tree. Its content size is the visible size; its position is its
// bottom-left corner. The first child is the default camera.
class Scene : public Node {
 public:
  static constexpr int kCameraZ = INT_MIN;

  static Scene* create();
  bool init() override;

  Camera* getDefaultCamera() const { return _camera; }
  std::string getDescriptionKind() const override { return "Scene"; }

 private:
  Camera* _camera = nullptr;  // non-owning: held as the first child
};

}  // namespace eng
