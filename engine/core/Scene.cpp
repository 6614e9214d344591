/*
 * Creates cameras and scenes; a scene takes the engine's visible size once, at init, and gets a
 * default camera as a child at the lowest z.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace eng {

Camera* Camera::create() { return createAutoreleased<Camera>(); }

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
  if (!Node::init()) return false;
  _anchorAffectsPosition = false;
  setContentSize(Engine::getInstance()->getVisibleSize());
  Camera* camera = Camera::create();
  camera->setName("DefaultCamera");
  addChild(camera, kCameraZ);
  _camera = camera;
  return true;
}

}  // namespace eng
