#pragma once

#include "ui/BaseLayer.h"

// The opponent's seat on the table, nested in the table's layout as "Player2SeatComponent".
// It lets every touch pass to the cards beneath it and remembers the node that holds it, which
// the table uses as the panel of the opponent's hand. Built with the engine layer's own set-up
// only: no touch barrier and no orientation listeners.
class PlayerSeatComponent : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "PlayerSeatComponent.csb";
  static constexpr const char* kReaderName = "PlayerSeatComponentReader";

  // Registers the reader with the layout loader once per process (the table does it before it
  // loads its own layout, which nests the seat).
  static void doRegistReaderObject();
  static bool isRegistReaderObject;
  // A seat built from its own layout, anchored at its centre; null (logged) when the layout
  // cannot be built.
  static PlayerSeatComponent* newInstance();

  // The engine layer's set-up only.
  bool init() override { return eng::Layer::init(); }
  // Records the seat's current parent.
  void loadControl();
  // Lets touches pass.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }

  // "btnClose" removes the seat.
  void onClick(eng::Object* sender) override;
  void onClickClose(eng::Object* sender);
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override { BaseLayer::orientationDidChange(sender); }
  void orientationWillChange(eng::Object* sender) override {
    BaseLayer::orientationWillChange(sender);
  }

  // The node that held the seat at loadControl; not owned (the table's layout keeps it).
  eng::Node* getParentPanel() const { return parentPanel; }

 private:
  friend class eng::ui::NodeReaderOf<PlayerSeatComponent>;
  PlayerSeatComponent() = default;

  eng::Node* parentPanel = nullptr;
};

// The layout reader of the seat.
using PlayerSeatComponentReader = eng::ui::NodeReaderOf<PlayerSeatComponent>;
