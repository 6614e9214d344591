#include "engine/base/KeyValueStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// File name of the process's store below the writable path.
constexpr const char* kStoreFileName = "store.sqlite";
// How long a statement waits for a lock held by another connection to the same file.
constexpr int kBusyTimeoutMs = 2000;

// The kind of an entry, stored with it so that typed reads can detect mismatches.
// The numbers are part of the file format: never renumber them.
enum class EntryType : int { Bool = 1, Int = 2, Float = 3, Double = 4, String = 5, Data = 6 };

const char* typeName(EntryType type) {
  switch (type) {
    case EntryType::Bool: return "bool";
    case EntryType::Int: return "int";
    case EntryType::Float: return "float";
    case EntryType::Double: return "double";
    case EntryType::String: return "string";
    case EntryType::Data: return "data";
  }
  return "unknown";
}

bool isNumeric(EntryType type) {
  return type == EntryType::Bool || type == EntryType::Int || type == EntryType::Float ||
         type == EntryType::Double;
}

// One cached entry. Numbers live in `number` (bool and int exactly, as a double holds every
// int32), texts and data in `bytes`.
struct Entry {
  EntryType type = EntryType::Int;
  double number = 0.0;
  std::string bytes;
};

// A double cut toward zero into the int32 range (a plain cast of an out-of-range or NaN
// value is undefined).
int clampToInt(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

// A whole text read as a number; false when it is not one.
bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size()) {
    return false;
  }
  out = value;
  return true;
}

std::string numberText(const Entry& e) {
  char buffer[64];
  switch (e.type) {
    case EntryType::Bool: return e.number != 0.0 ? "true" : "false";
    case EntryType::Int: std::snprintf(buffer, sizeof buffer, "%d", clampToInt(e.number)); break;
    case EntryType::Float: std::snprintf(buffer, sizeof buffer, "%.9g", e.number); break;
    default: std::snprintf(buffer, sizeof buffer, "%.17g", e.number); break;
  }
  return buffer;
}

// Why opening a store file did not succeed.
enum class OpenResult {
  Ok,
  Damaged,     // the file is corrupt: nothing read from it is trusted
  Unwritable,  // the file opened but refuses writes or its set-up: what it still reads is kept
  Failed,      // no file could be opened, or another connection holds it
};

bool isDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A write refused for good: the file, or the write version its header names, is read-only.
bool isReadOnlyCode(int code) { return (code & 0xff) == SQLITE_READONLY; }

// A failure that passes: another connection holds a lock, or memory ran short.
bool isPassingCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

std::string timestampSuffix() {
  std::time_t now = Clock::wallSeconds();
  std::tm parts{};
  gmtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
  return buffer;
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Moves a damaged store file and its journal companions to "<file>.damaged-<time>" so that
// the user's old data is kept for inspection; returns false when it could not be moved.
// `what` says what was wrong with it, for the log ("was damaged", "cannot be written").
bool moveAside(const std::string& path, const char* what) {
  std::string base = path + ".damaged-" + timestampSuffix();
  std::string target = base;
  for (int n = 2; pathExists(target) || pathExists(target + "-wal"); ++n) {
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    log("KeyValueStore: cannot move the store %s aside (it %s): %s", path.c_str(), what,
        ec.message().c_str());
    return false;
  }
  // The write-ahead log belongs to the damaged file: replayed onto a fresh one it would
  // corrupt it, so it moves along under the matching name.
  for (const char* companion : {"-wal", "-shm"}) {
    if (pathExists(path + companion)) {
      fs::rename(path + companion, target + companion, ec);
      if (ec) {
        log("KeyValueStore: cannot move %s%s aside: %s", path.c_str(), companion,
            ec.message().c_str());
        return false;
      }
    }
  }
  log("KeyValueStore: the store %s %s; it was kept as %s and a fresh store starts",
      path.c_str(), what, target.c_str());
  return true;
}

// The SQLite-backed store: every entry is cached in memory (reads never touch the file);
// writes mark their key dirty and flush() writes the dirty entries in one transaction.
class SqliteKeyValueStore : public KeyValueStore {
 public:
  explicit SqliteKeyValueStore(std::string path) : _path(std::move(path)) { openOrRecover(); }

  ~SqliteKeyValueStore() override { closeDatabase(); }

  bool getBool(const std::string& key, bool fallback) override {
    std::lock_guard<std::mutex> lock(_mutex);
    double value = 0.0;
    return readNumber(key, EntryType::Bool, value) ? value != 0.0 : fallback;
  }

  int getInt(const std::string& key, int fallback) override {
    std::lock_guard<std::mutex> lock(_mutex);
    double value = 0.0;
    return readNumber(key, EntryType::Int, value) ? clampToInt(value) : fallback;
  }

  float getFloat(const std::string& key, float fallback) override {
    std::lock_guard<std::mutex> lock(_mutex);
    double value = 0.0;
    return readNumber(key, EntryType::Float, value) ? static_cast<float>(value) : fallback;
  }

  double getDouble(const std::string& key, double fallback) override {
    std::lock_guard<std::mutex> lock(_mutex);
    double value = 0.0;
    return readNumber(key, EntryType::Double, value) ? value : fallback;
  }

  std::string getString(const std::string& key, const std::string& fallback) override {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
      return fallback;
    }
    const Entry& e = it->second;
    if (e.type == EntryType::String) {
      return e.bytes;
    }
    noteMismatch(key, e.type, EntryType::String);
    return isNumeric(e.type) ? numberText(e) : fallback;
  }

  Bytes getData(const std::string& key) override {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) {
      return Bytes();
    }
    if (it->second.type != EntryType::Data) {
      noteMismatch(key, it->second.type, EntryType::Data);
      return Bytes();
    }
    return Bytes(it->second.bytes.data(), it->second.bytes.size());
  }

  void setBool(const std::string& key, bool value) override {
    setNumber(key, EntryType::Bool, value ? 1.0 : 0.0);
  }
  void setInt(const std::string& key, int value) override {
    setNumber(key, EntryType::Int, value);
  }
  void setFloat(const std::string& key, float value) override {
    setNumber(key, EntryType::Float, value);
  }
  void setDouble(const std::string& key, double value) override {
    setNumber(key, EntryType::Double, value);
  }
  void setString(const std::string& key, const std::string& value) override {
    setBytes(key, EntryType::String, value);
  }
  void setData(const std::string& key, const Bytes& value) override {
    setBytes(key, EntryType::Data,
             std::string(reinterpret_cast<const char*>(value.getBytes()), value.getSize()));
  }

  void flush() override {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_flushCount;
    // A flush inside a batch would write half of it: the batch's commit writes everything.
    if (_batchDepth == 0) {
      flushDirty();
    }
  }

  void beginBatch() override {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_batchDepth;
  }

  bool commitBatch() override {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_batchDepth == 0) {
      log("KeyValueStore: a batch was committed without being begun; flushing instead");
    } else if (--_batchDepth > 0) {
      return true;
    }
    return flushDirty();
  }

  bool isInBatch() const override {
    std::lock_guard<std::mutex> lock(_mutex);
    return _batchDepth > 0;
  }

  int flushCount() const override {
    std::lock_guard<std::mutex> lock(_mutex);
    return _flushCount;
  }

  int typeMismatchCount() const override {
    std::lock_guard<std::mutex> lock(_mutex);
    return _mismatchCount;
  }

 private:
  // --- reads -------------------------------------------------------------------------------

  // The entry as a number of the wanted type; false when absent or not convertible.
  bool readNumber(const std::string& key, EntryType wanted, double& out) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
      return false;
    }
    const Entry& e = it->second;
    if (e.type == wanted) {
      out = e.number;
      return true;
    }
    noteMismatch(key, e.type, wanted);
    if (isNumeric(e.type)) {
      out = e.number;
      return true;
    }
    return e.type == EntryType::String && parseNumber(e.bytes, out);
  }

  void noteMismatch(const std::string& key, EntryType held, EntryType wanted) {
    ++_mismatchCount;
    // One line per key and wanted type: a screen that reads every frame must not flood.
    if (_mismatchLogged.insert({key, static_cast<int>(wanted)}).second) {
      log("KeyValueStore: entry \"%s\" holds a %s, read as a %s", key.c_str(), typeName(held),
          typeName(wanted));
    }
  }

  // --- writes ------------------------------------------------------------------------------

  // Writes every dirty entry in one transaction; true when they are durable.
  bool flushDirty() {
    if (_dirty.empty()) {
      return true;
    }
    if (!_db) {
      log("KeyValueStore: no store file is open; %zu changed entries are kept in memory only",
          _dirty.size());
      return false;
    }
    int code = writeDirty();
    if (code == SQLITE_OK) {
      _dirty.clear();
      return true;
    }
    log("KeyValueStore: flush failed (%s); the changes are kept for the next flush",
        sqlite3_errstr(code));
    // A file that went bad or stopped taking writes under us would lose every later flush:
    // start a fresh one from the cache, which holds everything.
    if (isDamageCode(code)) {
      restartFromCache("was damaged");
    } else if (isReadOnlyCode(code)) {
      restartFromCache("cannot be written");
    }
    return _db != nullptr && _dirty.empty();
  }

  void setNumber(const std::string& key, EntryType type, double value) {
    std::lock_guard<std::mutex> lock(_mutex);
    Entry& e = _entries[key];
    e.type = type;
    e.number = value;
    e.bytes.clear();
    _dirty.insert(key);
  }

  void setBytes(const std::string& key, EntryType type, std::string value) {
    std::lock_guard<std::mutex> lock(_mutex);
    Entry& e = _entries[key];
    e.type = type;
    e.number = 0.0;
    e.bytes = std::move(value);
    _dirty.insert(key);
  }

  void markAllDirty() {
    for (const auto& item : _entries) {
      _dirty.insert(item.first);
    }
  }

  int bindValue(const Entry& e) {
    switch (e.type) {
      case EntryType::Bool:
      case EntryType::Int:
        return sqlite3_bind_int64(_upsert, 3, static_cast<sqlite3_int64>(e.number));
      case EntryType::Float:
      case EntryType::Double:
        // SQLite stores NaN as NULL; loading maps NULL back to NaN.
        return sqlite3_bind_double(_upsert, 3, e.number);
      case EntryType::String:
        return sqlite3_bind_text(_upsert, 3, e.bytes.data(), static_cast<int>(e.bytes.size()),
                                 SQLITE_TRANSIENT);
      case EntryType::Data:
        // An empty blob bound from a null pointer would become NULL; zeroblob keeps it a blob.
        if (e.bytes.empty()) {
          return sqlite3_bind_zeroblob(_upsert, 3, 0);
        }
        return sqlite3_bind_blob(_upsert, 3, e.bytes.data(), static_cast<int>(e.bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
  }

  int writeEntry(const std::string& key, const Entry& e) {
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    int code = sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()),
                                 SQLITE_TRANSIENT);
    if (code == SQLITE_OK) {
      code = sqlite3_bind_int(_upsert, 2, static_cast<int>(e.type));
    }
    if (code == SQLITE_OK) {
      code = bindValue(e);
    }
    if (code == SQLITE_OK) {
      code = sqlite3_step(_upsert);
      code = code == SQLITE_DONE ? SQLITE_OK : code;
    }
    sqlite3_reset(_upsert);
    return code;
  }

  // Writes every dirty entry in one transaction; the first error rolls it all back.
  int writeDirty() {
    int code = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = _dirty.begin(); code == SQLITE_OK && it != _dirty.end(); ++it) {
      code = writeEntry(*it, _entries[*it]);
    }
    if (code == SQLITE_OK) {
      code = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
      int extended = sqlite3_extended_errcode(_db);
      sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
      return isDamageCode(extended) ? extended : code;
    }
    return SQLITE_OK;
  }

  // --- opening -----------------------------------------------------------------------------

  void openOrRecover() {
    OpenResult result = openDatabase();
    if (result == OpenResult::Damaged) {
      _entries.clear();
      if (moveAsideThenClose("was damaged")) {
        result = openDatabase();
      }
    } else if (result == OpenResult::Unwritable) {
      // Its set-up may have failed before the entries were read: read them without writing.
      if (_entries.empty()) {
        salvageEntries();
      }
      restartFromCache("cannot be written");
      return;
    } else if (result == OpenResult::Failed) {
      salvageEntries();
    }
    if (result != OpenResult::Ok) {
      closeDatabase();
      log("KeyValueStore: cannot open the store %s; this run keeps its settings in memory only",
          _path.c_str());
    }
  }

  // Moves the current file aside and writes every cached entry to a fresh one; without a
  // file the entries stay in memory for this run.
  void restartFromCache(const char* what) {
    if (moveAsideThenClose(what)) {
      if (openDatabase() == OpenResult::Ok) {
        markAllDirty();
        int code = writeDirty();
        if (code == SQLITE_OK) {
          _dirty.clear();
          return;
        }
        log("KeyValueStore: writing the fresh store %s failed (%s)", _path.c_str(),
            sqlite3_errstr(code));
      }
      closeDatabase();
    }
    log("KeyValueStore: no usable store at %s; this run keeps its settings in memory only",
        _path.c_str());
  }

  // Reads what the file still holds through a read-only connection of its own (the main one
  // stays open, so that closing it cannot remove the file's write-ahead log).
  void salvageEntries() {
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(_path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(reader, 1);
      if (readEntries(reader) != SQLITE_OK) {
        log("KeyValueStore: reading %s without writing failed: %s", _path.c_str(),
            sqlite3_errmsg(reader));
      }
    }
    sqlite3_close_v2(reader);
    if (!_entries.empty()) {
      log("KeyValueStore: %zu entries of %s could still be read", _entries.size(),
          _path.c_str());
    }
  }

  // Runs one statement of the set-up; a damage code means the file is not a usable store,
  // any other lasting failure one that cannot be written.
  OpenResult check(int code, const char* what) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) {
      return OpenResult::Ok;
    }
    log("KeyValueStore: %s failed on %s: %s", what, _path.c_str(),
        _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
    if (isDamageCode(code)) {
      return OpenResult::Damaged;
    }
    return isPassingCode(code) ? OpenResult::Failed : OpenResult::Unwritable;
  }

  // The one text a single-row pragma answers, e.g. "wal" or "ok"; empty on failure.
  int pragmaText(const char* sql, std::string& answer) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(stmt);
      if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
      }
    }
    if (code != SQLITE_OK && code != SQLITE_DONE) {
      code = sqlite3_extended_errcode(_db);
    }
    sqlite3_finalize(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  OpenResult openDatabase() {
    int code = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    if (code != SQLITE_OK) {
      check(code, "opening");
      return isDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);

    // The check comes before anything that writes (switching the journal mode rewrites the
    // first page): a damaged file is kept aside exactly as it was found.
    std::string answer;
    if (OpenResult r = check(pragmaText("PRAGMA quick_check", answer), "the integrity check");
        r != OpenResult::Ok) {
      return r;
    }
    if (answer != "ok") {
      log("KeyValueStore: the integrity check of %s failed: %s", _path.c_str(), answer.c_str());
      return OpenResult::Damaged;
    }
    if (OpenResult r = check(pragmaText("PRAGMA journal_mode=WAL", answer), "the journal mode");
        r != OpenResult::Ok) {
      return r;
    }
    if (answer != "wal") {
      log("KeyValueStore: %s runs without a write-ahead log (journal mode %s)", _path.c_str(),
          answer.c_str());
    }
    // A kill of the process cannot lose a committed transaction in WAL mode with NORMAL
    // syncing (the log is in the OS's hands once COMMIT returns); only a power cut can drop
    // the last ones, and even then the file stays consistent.
    if (OpenResult r = check(sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                                          nullptr),
                             "setting the sync mode");
        r != OpenResult::Ok) {
      return r;
    }
    code = sqlite3_exec(_db,
                        "CREATE TABLE IF NOT EXISTS kv ("
                        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                        nullptr, nullptr, nullptr);
    if (OpenResult r = check(code, "creating the table"); r != OpenResult::Ok) {
      return r;
    }
    code = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)",
                              -1, &_upsert, nullptr);
    if (code != SQLITE_OK) {
      // A table "kv" of another shape: this file is not one of our stores.
      check(code, "preparing the writes");
      return OpenResult::Damaged;
    }
    if (OpenResult r = loadEntries(); r != OpenResult::Ok) {
      return r;
    }
    // SQLite opens a file whose header names an unknown write version, then refuses every
    // write: found now, its values are still at hand to carry over.
    if (sqlite3_db_readonly(_db, "main") == 1) {
      log("KeyValueStore: %s opens read-only", _path.c_str());
      return OpenResult::Unwritable;
    }
    return OpenResult::Ok;
  }

  OpenResult loadEntries() {
    int code = readEntries(_db);
    if (code == SQLITE_ERROR) {
      // The table reads as something other than ours.
      check(code, "reading the entries");
      return OpenResult::Damaged;
    }
    return check(code, "reading the entries");
  }

  // Takes every readable row of the file behind `db` into the cache.
  int readEntries(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
    if (code != SQLITE_OK) {
      return code;
    }
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
      loadRow(stmt);
    }
    sqlite3_finalize(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
  }

  // Takes one stored row into the cache; a malformed row is logged and skipped (it stays in
  // the file until a write of its key replaces it).
  void loadRow(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
      log("KeyValueStore: a stored entry without a text key was ignored");
      return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    int type = sqlite3_column_int(stmt, 1);
    int column = sqlite3_column_type(stmt, 2);
    Entry e;
    bool ok = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
    switch (ok ? type : 0) {
      case static_cast<int>(EntryType::Bool):
      case static_cast<int>(EntryType::Int): {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        ok = column == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
             v <= std::numeric_limits<int>::max();
        e.number = type == static_cast<int>(EntryType::Bool) ? (v != 0) : static_cast<double>(v);
        break;
      }
      case static_cast<int>(EntryType::Float):
      case static_cast<int>(EntryType::Double):
        ok = column == SQLITE_FLOAT || column == SQLITE_INTEGER || column == SQLITE_NULL;
        e.number = column == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                         : sqlite3_column_double(stmt, 2);
        break;
      case static_cast<int>(EntryType::String):
      case static_cast<int>(EntryType::Data): {
        bool isString = type == static_cast<int>(EntryType::String);
        ok = column == (isString ? SQLITE_TEXT : SQLITE_BLOB) || column == SQLITE_NULL;
        const void* data = isString ? static_cast<const void*>(sqlite3_column_text(stmt, 2))
                                    : sqlite3_column_blob(stmt, 2);
        int size = sqlite3_column_bytes(stmt, 2);
        if (data && size > 0) {
          e.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        break;
      }
      default:
        ok = false;
        break;
    }
    if (!ok) {
      log("KeyValueStore: stored entry \"%s\" is malformed (type %d, value kind %d); ignored",
          key.c_str(), type, column);
      return;
    }
    e.type = static_cast<EntryType>(type);
    _entries[key] = std::move(e);
  }

  // The files move while the connection is still open: closing the last connection first
  // would let SQLite delete the write-ahead log that belongs to the user's old file.
  bool moveAsideThenClose(const char* what) {
    bool moved = moveAside(_path, what);
    closeDatabase();
    return moved;
  }

  void closeDatabase() {
    if (_upsert) {
      sqlite3_finalize(_upsert);
      _upsert = nullptr;
    }
    if (_db) {
      sqlite3_close_v2(_db);
      _db = nullptr;
    }
  }

  mutable std::mutex _mutex;
  std::string _path;                                // the store file
  sqlite3* _db = nullptr;                           // null when running from memory only
  sqlite3_stmt* _upsert = nullptr;                  // the prepared write of one entry
  std::unordered_map<std::string, Entry> _entries;  // every entry, as last set or loaded
  std::set<std::string> _dirty;                     // keys set since the last good flush
  std::set<std::pair<std::string, int>> _mismatchLogged;  // (key, wanted type) already logged
  int _batchDepth = 0;  // open batches; while above 0 nothing is written to the file
  int _flushCount = 0;
  int _mismatchCount = 0;
};

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}

// Never destroyed, like the other process-wide services: code that runs while the process
// ends (other static objects' destructors, threads) still finds the store open or absent,
// never freed. Every flush is a committed transaction, so leaving the file open loses nothing.
std::unique_ptr<KeyValueStore>& instance() {
  static auto* store = new std::unique_ptr<KeyValueStore>();
  return *store;
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!instance()) {
    instance() = open(FileUtils::getInstance()->getWritablePath() + kStoreFileName);
  }
  return instance().get();
}

void KeyValueStore::closeInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  instance().reset();
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
  return std::make_unique<SqliteKeyValueStore>(path);
}

}  // namespace eng
