#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "../app/BaseLayerTestFixture.h"
#include "engine/ui/Widget.h"

// The screen fixture with helpers for the menu screens: the time zone of the device (restored
// after the test) and a click delivered straight to a screen's handler.
class MenuScreenFixture : public ScreenFixture {
 protected:
  ~MenuScreenFixture() override { setTimeZone(savedTimeZone); }

  // A POSIX TZ text ("CET-1CEST,M3.5.0,M10.5.0/3"), so that no zone database is needed.
  void setTimeZone(const std::string& zone) {
    if (zone.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", zone.c_str(), 1);
    }
    tzset();
  }

  // The named widget below root, or a test failure.
  template <typename T>
  T* widget(const std::string& name, eng::Node* root) {
    T* found = AppGlobal::getChildByNameRecursively<T>(name, root);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

 private:
  static std::string currentTimeZone() {
    const char* zone = std::getenv("TZ");
    return zone ? zone : "";
  }
  std::string savedTimeZone = currentTimeZone();
};
