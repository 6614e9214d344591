#pragma once

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class ImageView;
class PageView;
}  // namespace ui
}  // namespace eng

// The tutorial: pages of pictures to swipe or step through with Next, with a row of page
// dots. Next on the last page closes it. It stores nothing.
class IntroLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "IntroLayer.csb";
  static constexpr const char* kReaderName = "IntroLayerReader";

  // A new auto-released screen for the caller to add; null when the layout fails.
  static IntroLayer* newInstance();
  // The layer set-up, then "onClickClose" for the layout's callbacks.
  bool init() override;

  void loadControl();
  void onClickClose(eng::Object* sender);
  // Nothing to fit beyond what orientationDidChange does.
  void fixLayout() {}

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<IntroLayer>;
  IntroLayer() = default;

  eng::ui::PageView* pageView = nullptr;  // bound by loadControl; a child of this screen
  eng::ui::ImageView* imageBG = nullptr;
};
