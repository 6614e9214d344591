#pragma once

#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "engine/jni/JniHelper.h"
#include "table/GamePlayScene.h"

// A running scene with the project's resources, recorded Java calls and, on request, a table
// as the scene's screen: what the table's popups need to act as they do during a match.
class TablePanelsFixture : public ScreenFixture {
 protected:
  TablePanelsFixture() { eng::jni::resetRecording(); }
  ~TablePanelsFixture() override { eng::jni::resetRecording(); }

  // A table as the running scene's second child, as a match shows it.
  GamePlayScene* openTable() { return openTable(GamePlayScene::newInstance()); }
  template <typename T>
  T* openTable(T* table) {
    scene->addChild(table);
    host.step();
    return table;
  }

  // Lets a pending "Main Menu" command run out, then starts again on a new empty scene.
  void freshScene() {
    host.runFor(0.6);
    scene = eng::Scene::create();
    engine()->replaceScene(scene);
    host.step();
  }

  // The recorded Java calls of one method as "arg|arg", in order; the record is cleared.
  static std::vector<std::string> javaCalls(const std::string& method) {
    std::vector<std::string> out;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
      if (call.method != method) continue;
      std::string line;
      for (const std::string& arg : call.args) line += (line.empty() ? "" : "|") + arg;
      out.push_back(line);
    }
    return out;
  }
  // Analytics events as "event/content type", in order.
  static std::vector<std::string> analytics() {
    std::vector<std::string> out;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
      if (call.method == "logEventWithValue" && call.args.size() == 3) {
        out.push_back(call.args[0] + "/" + call.args[1]);
      }
    }
    return out;
  }

  // The "Main Menu" command ran since the record was last cleared (it logs its tap).
  static bool mainMenuAsked() {
    for (const std::string& event : analytics()) {
      if (event == "Tap Main Menu Button/Buttons Tracked") return true;
    }
    return false;
  }
};
