#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "../app/BaseLayerTestFixture.h"
#include "engine/jni/JniHelper.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/Widget.h"
#include <vector>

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

  // The analytics events sent to the Java side so far, in order.
  static std::vector<std::string> analytics() {
    std::vector<std::string> events;
    for (const eng::jni::JavaCall& call : eng::jni::getRecordedCalls()) {
      if (call.method == "logEventWithValue" && !call.args.empty()) events.push_back(call.args[0]);
    }
    return events;
  }
  static bool sentAnalytics(const std::string& event) {
    for (const std::string& sent : analytics()) {
      if (sent == event) return true;
    }
    return false;
  }
  // The click sounds played so far.
  static int clickSounds() {
    int n = 0;
    for (const std::string& effect : eng::AudioEngine::getInstance()->getPlayedEffects()) {
      n += effect.find("buttonClick.wav") != std::string::npos ? 1 : 0;
    }
    return n;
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
