#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"
#include "engine/test/Ui.h"
#include "engine/ui/Widget.h"

// A running scene on the virtual clock, a UI driver, and the test layouts on the search path.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The compile-time root: the run's environment may not carry GR_SOURCE_DIR.
    eng::FileUtils::getInstance()->setResourceRoot(GR_SOURCE_DIR);
    eng::FileUtils::getInstance()->addSearchPath("tests/engine/data");
    scene = eng::Scene::create();
    eng::Engine::getInstance()->runWithScene(scene);
    host.step();
  }

  // A widget of kind T, placed by its bottom-left corner, added under parent.
  template <typename T>
  T* add(eng::Node* parent, const std::string& name, const eng::Vec2& bottomLeft,
         const eng::Size& size, int z = 0) {
    T* w = T::create();
    w->setName(name);
    w->setAnchorPoint(eng::Vec2::ZERO);
    w->setContentSize(size);
    w->setPosition(bottomLeft);
    parent->addChild(w, z);
    return w;
  }

  // Records what a widget's callbacks report, in order.
  void record(eng::ui::Widget* w) {
    const std::string name = w->getName();
    w->addTouchEventListener([this, name](eng::Object*, eng::ui::Widget::TouchEventType t) {
      static const char* kinds[] = {"began", "moved", "ended", "canceled"};
      events.push_back(name + ":" + kinds[static_cast<int>(t)]);
    });
    w->addClickEventListener([this, name](eng::Object*) { events.push_back(name + ":click"); });
  }

  eng::test::Host host;
  eng::test::LogCapture log;
  eng::test::Ui ui;
  eng::Scene* scene = nullptr;
  std::vector<std::string> events;
};
