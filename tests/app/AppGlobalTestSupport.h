#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppGlobal.h"
#include "app/CustomEventName.h"
#include "engine/base/KeyValueStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/test/Host.h"
#include "engine/test/LogCapture.h"

// A fresh engine and writable folder per test, and a global state that starts from the store:
// restart() is what a new process does (unflushed writes are lost, everything is loaded again).
class AppGlobalFixture : public ::testing::Test {
 protected:
  AppGlobalFixture() { forget(); }
  ~AppGlobalFixture() override { forget(); }

  static void forget() {
    AppGlobal::destroyInstance();
    eng::KeyValueStore::closeInstance();
  }
  AppGlobal* restart() {
    forget();
    return AppGlobal::getInstance();
  }
  static AppGlobal* global() { return AppGlobal::getInstance(); }
  static eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }
  static eng::Engine* engine() { return eng::Engine::getInstance(); }

  eng::test::Host host;
};

// The direct children of node that are a T, in child order (none for a null node).
template <typename T>
std::vector<T*> childrenOf(eng::Node* node) {
  std::vector<T*> found;
  if (!node) return found;
  for (eng::Node* child : node->getChildren()) {
    if (auto* match = dynamic_cast<T*>(child)) found.push_back(match);
  }
  return found;
}

// Records custom events in order. For each one it keeps the event's text data (when the event
// carries some) and what `probe` answered at that moment, so a test can see what a listener
// would have seen.
class EventRecorder {
 public:
  struct Entry {
    std::string name;
    std::string text;   // the zero-terminated data, "" without data
    bool hasData = false;
    std::string probe;  // what the probe answered during the dispatch
  };

  explicit EventRecorder(std::vector<std::string> names,
                         std::function<std::string()> probe = nullptr)
      : _probe(std::move(probe)) {
    for (const std::string& name : names) {
      eng::CustomListener* listener =
          eng::CustomListener::create(name, [this, name](eng::CustomEvent* event) {
            Entry entry;
            entry.name = name;
            if (const char* data = static_cast<const char*>(event->getUserData())) {
              entry.text = data;
              entry.hasData = true;
            }
            if (_probe) entry.probe = _probe();
            entries.push_back(entry);
          });
      dispatcher()->addListenerWithFixedPriority(listener, kCustomEventPriority);
      _listeners.push_back(listener);
    }
  }
  ~EventRecorder() {
    for (eng::EventListener* listener : _listeners) dispatcher()->removeListener(listener);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.name);
    return out;
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const Entry& e : entries) n += e.name == name ? 1 : 0;
    return n;
  }

  std::vector<Entry> entries;

 private:
  static eng::EventDispatcher* dispatcher() {
    return eng::Engine::getInstance()->getEventDispatcher();
  }
  std::function<std::string()> _probe;
  std::vector<eng::EventListener*> _listeners;
};
