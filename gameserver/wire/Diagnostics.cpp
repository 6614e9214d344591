/*
 * Keeps one process-wide tally of type mismatches, reached through state() and guarded by its
 * mutex. The running count and the list of texts are updated together, but only the list is
 * bounded, so after many mismatches the count exceeds what typeMismatches() returns.
 */
#include "gameserver/wire/Diagnostics.h"

#include <deque>
#include <mutex>

#include "engine/base/Log.h"

namespace gs {
namespace {

struct State {
  std::mutex mutex;
  size_t count = 0;
  std::deque<std::string> records;
};

// A function-local static is built on first use, and that construction is thread-safe, so a getter
// may report before or during other static initialization.
State& state() {
  static State s;
  return s;
}

}  // namespace

const char* typeName(SFSDataType type) {
  switch (type) {
    case SFSDataType::Null: return "Null";
    case SFSDataType::Bool: return "Bool";
    case SFSDataType::Int: return "Int";
    case SFSDataType::Long: return "Long";
    case SFSDataType::Float: return "Float";
    case SFSDataType::Double: return "Double";
    case SFSDataType::UtfString: return "UtfString";
    case SFSDataType::Text: return "Text";
    case SFSDataType::IntArray: return "IntArray";
    case SFSDataType::SFSObject: return "SFSObject";
    case SFSDataType::SFSArray: return "SFSArray";
  }
  return "?";
}

void Diagnostics::recordTypeMismatch(const char* getter, const std::string& where,
                                     SFSDataType found) {
  // Built and logged before the lock is taken, which keeps the critical section short.
  std::string text = std::string(getter) + "(" + where + ") found " + typeName(found);
  eng::log("gs: type mismatch: %s; reported absent", text.c_str());
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.count;
  s.records.push_back(std::move(text));
  // One pop is enough, since each call adds one record: the 101st drops the first while the count
  // reads 101.
  if (s.records.size() > kMaxKeptRecords) s.records.pop_front();
}

size_t Diagnostics::typeMismatchCount() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.count;
}

std::vector<std::string> Diagnostics::typeMismatches() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.records.begin(), s.records.end()};
}

void Diagnostics::reset() {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.count = 0;
  s.records.clear();
}

}  // namespace gs
