/*
 * Gives rules tests surroundings they control: captured log lines, settings and an online table
 * record with plain fields, and a fixture with its own store folder, virtual clock and reset
 * generator. The capture and the two fakes install themselves on construction and clear the global
 * slot on destruction, so each has to stay alive while the tested code runs. They do not bring
 * back an earlier instance, so two of one kind must not overlap.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "rules/OnlineTableView.h"
#include "rules/RulesSettings.h"

// Collects log lines while alive and keeps them off stderr.
class LogCapture {
 public:
  LogCapture() {
    eng::setLogToStderr(false);
    // The callback holds this object's address, so a capture must not be copied or moved while it
    // is installed.
    eng::setLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() {
    eng::setLogCapture(nullptr);
    eng::setLogToStderr(true);
  }
  bool contains(const std::string& text) const {
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines;
};

// Settings with plain fields, installed while alive.
struct FakeRulesSettings : RulesSettings {
  FakeRulesSettings() { RulesSettings::setInstance(this); }
  ~FakeRulesSettings() override { RulesSettings::setInstance(nullptr); }
  int getDifficulty() const override { return difficulty; }
  int getEasyShufflingAmount() const override { return easy; }
  int getMediumShufflingAmount() const override { return medium; }
  int getHardShufflingAmount() const override { return hard; }
  int getMeldsMode() const override { return meldsMode; }
  int getSortByMode() const override { return sortByMode; }

  int difficulty = 0;
  int easy = 2;
  int medium = 2;
  int hard = 5;
  int meldsMode = 0;
  int sortByMode = 0;
};

// The online table record as a test sets it.
struct FakeOnlineTable : OnlineTableView {
  FakeOnlineTable() { OnlineTableView::setInstance(this); }
  ~FakeOnlineTable() override { OnlineTableView::setInstance(nullptr); }
  GameDetail* getCurrentGameDetail() const override { return detail; }
  bool hasTableRecord() const override { return hasRecord; }
  bool isLocalBot() const override { return localBot; }
  int getTestGameMode() const override { return testGameMode; }
  int getGamePoints() const override { return gamePoints; }
  // Succeeds only with a table record and both seats present; otherwise out is left untouched, so
  // a caller must check the result before using the deal.
  bool copyDeal(OnlineDeal& out) const override {
    if (!hasRecord || !bothSeats) {
      return false;
    }
    out = deal;
    return true;
  }

  // The test keeps ownership of the detail; nothing in this class frees it.
  GameDetail* detail = nullptr;
  bool hasRecord = true;
  bool localBot = false;
  int testGameMode = 0;
  int gamePoints = 100;
  bool bothSeats = true;
  OnlineDeal deal;
};

// A fresh store in its own folder, a virtual clock standing at a fixed second and a freshly
// seeded generator.
class RulesStoreTest : public ::testing::Test {
 protected:
  static constexpr double kEpoch = 1700000000.0;

  void SetUp() override {
    // mkdtemp replaces the six X characters inside the buffer it is given, so it needs a writable
    // string rather than a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "rules_store_XXXXXX").string();
    folder = mkdtemp(pattern.data());
    eng::FileUtils::getInstance()->setWritablePath(folder);
    // Closed after the path has changed, so the next use opens a store in the new folder and not
    // one left by an earlier test.
    eng::KeyValueStore::closeInstance();
    eng::Clock::setVirtual(true);
    eng::Clock::setWallEpoch(kEpoch);
    eng::Random::reset();
  }
  void TearDown() override {
    // The store is closed before its folder is deleted, so no open file loses its folder.
    eng::KeyValueStore::closeInstance();
    eng::Clock::reset();
    eng::Clock::setVirtual(false);
    eng::Random::reset();
    std::filesystem::remove_all(folder);
  }
  eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }
  // Closes the store; the next use opens the file again, as after a restart.
  void restart() { eng::KeyValueStore::closeInstance(); }

  std::string folder;
};

// Little-endian int32 bytes, written out by hand.
inline eng::Bytes littleEndianBytes(const std::vector<int>& values) {
  std::vector<uint8_t> bytes;
  for (int value : values) {
    uint32_t v = static_cast<uint32_t>(value);
    bytes.insert(bytes.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                               static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)});
  }
  return eng::Bytes(std::move(bytes));
}
