#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A web page area. Nothing is rendered here: it records what it was asked to load.
class WebView : public Widget {
 public:
  using ccWebViewCallback = std::function<void(WebView*, const std::string&)>;

  static WebView* create();
  bool init() override;

  // Recorded; a file that cannot be found is logged and recorded all the same.
  void loadFile(const std::string& file);
  void loadURL(const std::string& url);
  // Everything asked for, in order ("file:" or "url:" before the name).
  const std::vector<std::string>& getLoadHistory() const { return _loaded; }
  // The last file or URL loaded, "" before any.
  std::string getLastLoaded() const;

  void setScalesPageToFit(bool fit) { _scalesPageToFit = fit; }
  bool getScalesPageToFit() const { return _scalesPageToFit; }
  void setBounces(bool bounces) { _bounces = bounces; }
  bool getBounces() const { return _bounces; }
  void setOnJSCallback(const ccWebViewCallback& callback) { _jsCallback = callback; }
  // What the page would send to the app (tests).
  void sendJSMessage(const std::string& message);

  std::string getDescriptionKind() const override { return "WebView"; }
  void describe(std::string& out) const override;

 protected:
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  std::vector<std::string> _loaded;
  bool _scalesPageToFit = false;
  bool _bounces = true;
  ccWebViewCallback _jsCallback;
};

}  // namespace ui
}  // namespace eng
