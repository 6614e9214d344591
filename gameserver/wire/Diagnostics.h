#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gameserver/wire/SFSDataType.h"

namespace gs {

// What the strict getters noticed: each read of a key (or an array slot) that holds another
// type than the one asked for. The read reports absent; the mismatch is counted and logged
// here, so that a test can require that a whole run read every value as the type it was
// sent. Process-wide and thread-safe.
class Diagnostics {
 public:
  // How many recent mismatch descriptions are kept; the count goes on past it.
  static constexpr size_t kMaxKeptRecords = 100;

  // Records a getter (e.g. "GetInt") that found `found` under `where` (a key, or "[3]").
  static void recordTypeMismatch(const char* getter, const std::string& where,
                                 SFSDataType found);

  static size_t typeMismatchCount();
  // The most recent descriptions, oldest first, e.g. `GetInt("chip") found Double`.
  static std::vector<std::string> typeMismatches();
  static void reset();
};

}  // namespace gs
