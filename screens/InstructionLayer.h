#pragma once

#include <string>

#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class ImageView;
class Panel;
class WebView;
}  // namespace ui
}  // namespace eng

// The rules page: the game's rules as a local web page in a framed panel, with a way on to the
// tutorial pages. It stores nothing.
class InstructionLayer : public BaseLayer {
 public:
  static constexpr const char* kLayoutFile = "InstructionLayer.csb";
  static constexpr const char* kReaderName = "InstructionLayerReader";
  static constexpr const char* kRulesPage = "res/UI/Instruction/instructions.html";

  // A new auto-released screen for the caller to add; null when the layout fails.
  static InstructionLayer* newInstance();
  // The layer set-up, then "onClickClose" for the layout's callbacks.
  bool init() override;

  void loadControl();
  void onClickClose(eng::Object* sender);
  // Logs a message from the page (nothing registers it with the web view).
  void onJsCallback(eng::ui::WebView* view, const std::string& message);

  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onClick(eng::Object* sender) override;
  void onEvent(eng::Object* sender, int eventType) override {}
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;

  eng::ui::WebView* getWebView() const { return webView; }

  static bool isRegistReaderObject;

 private:
  friend class eng::ui::NodeReaderOf<InstructionLayer>;
  InstructionLayer() = default;

  // Bound or made by loadControl; children of this screen.
  eng::ui::Panel* panelWebView = nullptr;
  eng::ui::ImageView* imageBG = nullptr;
  eng::ui::Panel* panelMain = nullptr;
  eng::ui::WebView* webView = nullptr;
};
