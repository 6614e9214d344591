#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AppGlobalTestSupport.h"
#include "app/GeneralFunction.h"
#include "app/UserController.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/HttpClient.h"
#include "engine/test/Ui.h"

// A running scene on a 640 x 1136 view, the project's resources, and fresh singletons of the
// application core (global state, services object, profile facade) for every test.
class ScreenFixture : public AppGlobalFixture {
 protected:
  ScreenFixture() {
    forgetCore();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceRoot(GR_SOURCE_DIR);
    files->addSearchPath("res");
    setFrame(640, 1136);
    scene = eng::Scene::create();
    engine()->runWithScene(scene);
    host.step();
  }
  ~ScreenFixture() override {
    forgetCore();
    eng::HttpClient::destroyInstance();
  }

  static void forgetCore() {
    GeneralFunction::destroyInstance();
    delete UserController::peekInstance();
  }

  void setFrame(float width, float height) {
    if (!engine()->getView()) engine()->setView(eng::View::create("test"));
    engine()->getView()->setFrameSize(width, height);
  }

  // The node at the dotted path below the running scene, as T.
  template <typename T>
  T* find(const std::string& path) const {
    return ui.findAs<T>(path);
  }

  eng::Scene* scene = nullptr;
  eng::test::Ui ui;
};
