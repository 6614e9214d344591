/*
 * Records page requests as prefixed strings and hands messages to a callback, with no browser
 * behind it. Both load methods append to _loaded, and getLastLoaded, which describe uses for the
 * dump, reads the newest entry back.
 */
#include "engine/ui/WebView.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/UiDescribe.h"

namespace eng {
namespace ui {

namespace {
const std::string kFilePrefix = "file:";
const std::string kUrlPrefix = "url:";
}  // namespace

WebView* WebView::create() { return createAutoreleased<WebView>(); }

bool WebView::init() { return Widget::init(); }

void WebView::loadFile(const std::string& file) {
  if (FileUtils::getInstance()->fullPathForFilename(file).empty()) {
    eng::log("WebView \"%s\": page \"%s\" not found", getName().c_str(), file.c_str());
  }
  _loaded.push_back(kFilePrefix + file);
}

void WebView::loadURL(const std::string& url) { _loaded.push_back(kUrlPrefix + url); }

std::string WebView::getLastLoaded() const {
  if (_loaded.empty()) return "";
  const std::string& last = _loaded.back();
  // Cuts at the first colon, which is the prefix's own, so later colons survive: "url:a:b" gives
  // "a:b".
  return last.substr(last.find(':') + 1);
}

void WebView::sendJSMessage(const std::string& message) {
  if (!_jsCallback) return;
  // The call runs on a copy, so the handler may replace _jsCallback while it is running.
  ccWebViewCallback callback = _jsCallback;
  callback(this, message);
}

Widget* WebView::createCloneInstance() { return WebView::create(); }

void WebView::copySpecialProperties(Widget* model) {
  auto* w = dynamic_cast<WebView*>(model);
  if (!w) return;
  _loaded = w->_loaded;
  _scalesPageToFit = w->_scalesPageToFit;
  _bounces = w->_bounces;
  _jsCallback = w->_jsCallback;
}

void WebView::describe(std::string& out) const {
  Widget::describe(out);
  out += " page=" + quoted(getLastLoaded());
}

}  // namespace ui
}  // namespace eng
