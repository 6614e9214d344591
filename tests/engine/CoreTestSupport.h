#pragma once

#include <gtest/gtest.h>

#include "engine/Eng.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"

// A running scene on the virtual clock: what most engine tests start from.
class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = eng::Scene::create();
    engine()->runWithScene(scene);
    host.step();
    ASSERT_EQ(engine()->getRunningScene(), scene);
  }

  static eng::Engine* engine() { return eng::Engine::getInstance(); }

  // A node added to the running scene.
  eng::Node* addNode(const std::string& name = "", int z = 0) {
    eng::Node* node = eng::Node::create();
    node->setName(name);
    scene->addChild(node, z);
    return node;
  }

  eng::test::Host host;
  eng::Scene* scene = nullptr;
};
