/*
 * Prepares the engine at launch: a view already set is kept, and the empty scene runs at 60 frames
 * a second.
 */
#include "host/HostApp.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

bool HostApp::applicationDidFinishLaunching() {
  eng::Engine* engine = eng::Engine::getInstance();
  if (!engine->getView()) {
    engine->setView(eng::View::create("Gin Rummy"));
  }
  engine->setFrameInterval(1.0 / 60.0);
  engine->setDisplayStats(false);
  engine->runWithScene(eng::Scene::create());
  return true;
}
