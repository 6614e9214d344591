#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/BaseLayerTestFixture.h"
#include "engine/base/KeyValueStore.h"
#include "engine/jni/JniHelper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "online/BaseGameServer.h"
#include "online/JoinTableLayer.h"
#include "screens/GameModeLayer.h"
#include "screens/MainMenu.h"
#include "screens/MainMenuLayer.h"
#include "table/GamePlayScene.h"
#include "ui/GeneralMessageBox.h"

// A running scene with the game's resources and fresh application core, plus helpers to open the
// main menu and to read what it did: analytics events, boxes, the match started.
class MenuFixture : public ScreenFixture {
 protected:
  MenuFixture() {
    eng::jni::resetRecording();
    BaseGameServer::settings().debugServerSwitch = false;
    BaseGameServer* server = BaseGameServer::getInstance();
    server->counterClassic = server->counterStraight = 0;
    server->counterOklahoma = server->counterHollywood = 0;
    server->serverPort = BaseGameServer::kDefaultPort;
    server->serverHost.clear();
    // The first-run tutorial is tested on its own; elsewhere it would add a page 0.5 s in.
    store()->setBool(MainMenuLayer::kShowIntroKey, true);
  }

  // A main menu on the running scene (one frame run), and its layer.
  MainMenuLayer* openMenu() {
    menu = MainMenu::create();
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    scene->addChild(menu);
    host.step();
    layer = menu->getMainMenuLayer();
    EXPECT_NE(layer, nullptr);
    return layer;
  }

  static void setCoins(int coins) { AppGlobal::getInstance()->setUserCoins(coins); }
  static int coins() { return UserController::getMainUserCoins(); }
  static GameDetailOnline& defaults(GMode mode) { return GameModeLayer::defaultsOf(mode); }

  // The analytics texts sent so far, in order (the recorder is emptied).
  static std::vector<std::string> analytics() {
    std::vector<std::string> events;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
      if (call.method == "logEventWithValue" && !call.args.empty()) events.push_back(call.args[0]);
    }
    eng::jni::clearRecordedCalls();
    return events;
  }
  static int javaCalls(const std::string& method) {
    int n = 0;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) n += call.method == method;
    return n;
  }

  // The message boxes on the running scene.
  std::vector<GeneralMessageBox*> boxes() const { return childrenOf<GeneralMessageBox>(running()); }
  // The box with the not-enough-coins title is open.
  bool noCoinsBoxShown() const {
    for (GeneralMessageBox* box : boxes()) {
      if (box->getBoxType() == MSG_BOX_OK) return true;
    }
    return false;
  }
  int loadingBoxes() const {
    int n = 0;
    for (GeneralMessageBox* box : boxes()) n += box->getBoxType() == MSG_BOX_WAITING_CANCEL;
    return n;
  }
  static eng::Node* running() { return eng::Engine::getInstance()->getRunningScene(); }

  // The table a started match put on a new running scene (null when none).
  static GamePlayScene* table() { return AppGlobal::getGamePlayScene(); }

  // The named node below root as T (null when none).
  template <typename T>
  static T* in(const std::string& name, eng::Node* root) {
    return BaseLayer::getChildByNameRecursively<T>(name, root);
  }

  // The children of the menu layer of a kind.
  template <typename T>
  std::vector<T*> onMenu() const {
    return childrenOf<T>(layer);
  }

  // Taps the widget at the path on the menu as a player does (one frame after).
  void tap(const std::string& path) { EXPECT_TRUE(ui.tap(path)) << ui.lastError(); }
  // Calls the layer's click handler directly with the named widget, as a tap does.
  void click(const std::string& name) {
    auto* widget = BaseLayer::getChildByNameRecursively<eng::ui::Widget>(name, layer);
    ASSERT_NE(widget, nullptr) << name;
    layer->onClick(widget);
  }

  MainMenu* menu = nullptr;
  MainMenuLayer* layer = nullptr;
};
