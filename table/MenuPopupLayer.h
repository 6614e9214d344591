#pragma once

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class CheckBox;
class Widget;
}  // namespace ui
}  // namespace eng

// The small menu the table opens over itself from its menu button: main menu, new game,
// settings, statistics, rules, leaving the table (forfeiting the match), rating the app, and the
// double-tap switch. The table keeps a pointer to its open menu and hands the menu that pointer's
// address (ownerReference), which the menu clears as it closes.
class MenuPopupLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "MenuPopupLayer.csb";
  static constexpr const char* kReaderName = "MenuPopupLayerReader";
  // Depth of the menu on the table.
  static constexpr int kDepth = 270;
  static constexpr const char* kOnClickClose = "onClickClose";
  static constexpr float kPopInDuration = 0.35f;
  static constexpr float kFadeOutDuration = 0.125f;
  // The panel hangs this far below the point it is placed at.
  static constexpr float kPanelDrop = 20.0f;

  // Registers the reader once, builds and fits the layout, runs its timeline (when it has one)
  // and binds the menu; null (logged) when the layout cannot be built.
  static MenuPopupLayer* newInstance();
  static bool isRegistReaderObject;

  // The screen base's set-up, and "onClickClose" for the layout.
  bool init() override;
  // Binds the panel (popping it in) and the double-tap switch.
  void loadControl();
  // Places the menu panel under `pos` (world point): at (pos.x, pos.y - 20).
  void adjustMenuPos(const eng::Vec2& pos);
  // The table's reference to this menu, cleared when the menu closes.
  void setOwnerReference(MenuPopupLayer** reference) { ownerReference = reference; }

  void onClick(eng::Object* sender) override;
  void onClickClose(eng::Object* sender);
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override { BaseLayer::orientationDidChange(sender); }
  void orientationWillChange(eng::Object* sender) override {
    BaseLayer::orientationWillChange(sender);
  }
  void bindUItoVar() override { BaseLayer::bindUItoVar(); }

  // Leaves the table: the main menu, and out of the server's room in an online match. Also run
  // when the player missed too many turns.
  static void processLeaveTable();

  // True once a closing action has started.
  bool isClosing() const { return closing; }

 private:
  friend class eng::ui::NodeReaderOf<MenuPopupLayer>;
  MenuPopupLayer() = default;

  // Clears the table's reference, then fades out and removes itself.
  void close();
  // The switch's click comes before the box changes: `wasOn` is the state before the tap.
  void togglePlayDoubleTap(bool wasOn);

  eng::ui::Widget* panelMenu = nullptr;  // "PanelMenu"; null when the layout lacks it
  // The opener's pointer to its open menu (not owned); null when nobody holds one.
  MenuPopupLayer** ownerReference = nullptr;
  eng::ui::CheckBox* switchPlayDoubleTap = nullptr;  // "SwitchPlayDoubleTap"
  bool closing = false;
};

// The layout reader of the in-game menu.
using MenuPopupLayerReader = eng::ui::NodeReaderOf<MenuPopupLayer>;
