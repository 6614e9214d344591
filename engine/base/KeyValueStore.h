#pragma once

#include <memory>
#include <string>

#include "engine/base/Bytes.h"

namespace eng {

// The persistent key-value store: one flat namespace of typed entries (bool, int32, float,
// double, string, data). An absent key reads as the fallback, else false, 0, 0.0, "" or empty
// data. Writes are seen at once; flush() makes every write so far durable. Nothing is deleted.
// A read of another type converts numbers, reads data as empty and records a type mismatch.
//
// A batch makes a group of writes durable together: beginBatch(), the writes, commitBatch()
// write them in one transaction, so a process killed before the commit returns leaves the
// file as it was before the batch, and one killed after it finds every write. While a batch
// is open nothing reaches the file: a flush() inside it (by the batch's own code or by code
// it calls) is folded into the commit. Batches nest: only the outermost commit writes.
class KeyValueStore {
 public:
  // The process's store, opened on first use at FileUtils' writable path ("store.sqlite").
  static KeyValueStore* getInstance();
  // Test support: closes the process's store (unflushed writes are lost, as on a kill);
  // the next getInstance() opens the file again, as a restart does.
  static void closeInstance();
  // Opens a store at an explicit file path (used by getInstance and by tests).
  static std::unique_ptr<KeyValueStore> open(const std::string& path);

  virtual ~KeyValueStore() = default;

  virtual bool getBool(const std::string& key, bool fallback = false) = 0;
  virtual int getInt(const std::string& key, int fallback = 0) = 0;
  virtual float getFloat(const std::string& key, float fallback = 0.0f) = 0;
  virtual double getDouble(const std::string& key, double fallback = 0.0) = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
  virtual Bytes getData(const std::string& key) = 0;

  virtual void setBool(const std::string& key, bool value) = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual void setDouble(const std::string& key, double value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual void setData(const std::string& key, const Bytes& value) = 0;

  // Makes every write so far durable (one transaction); inside a batch, waits for its commit.
  virtual void flush() = 0;

  // Opens a batch (or a nested one inside an open batch).
  virtual void beginBatch() = 0;
  // Closes the innermost batch; the outermost one writes every change so far in one
  // transaction. True when they are durable (an inner commit, which writes nothing, answers
  // true). On a failed write the changes stay pending, all together, for the next flush.
  // A commit without an open batch is logged and acts as a flush.
  virtual bool commitBatch() = 0;
  // True while a batch is open.
  virtual bool isInBatch() const = 0;

  // Test support: how many flushes and type mismatches this store has seen.
  virtual int flushCount() const = 0;
  virtual int typeMismatchCount() const = 0;
};

}  // namespace eng
