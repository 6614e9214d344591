#pragma once

#include <climits>
#include <string>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"

// Helpers shared by the AppGlobal sources.
namespace appglobal {

// a + b, held at the int limits instead of overflowing (stored values may be anything).
inline int saturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Typed access to the key-value store. Reads use no fallback, so an absent key reads false, 0,
// 0.0 or "".

inline eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }

inline void put(const char* key, bool value) { store()->setBool(key, value); }
inline void put(const char* key, int value) { store()->setInt(key, value); }
inline void put(const char* key, float value) { store()->setFloat(key, value); }
inline void put(const char* key, double value) { store()->setDouble(key, value); }
inline void put(const char* key, const std::string& value) { store()->setString(key, value); }
inline void put(const char* key, const eng::Bytes& value) { store()->setData(key, value); }

inline void get(const char* key, bool& value) { value = store()->getBool(key); }
inline void get(const char* key, int& value) { value = store()->getInt(key); }
inline void get(const char* key, float& value) { value = store()->getFloat(key); }
inline void get(const char* key, double& value) { value = store()->getDouble(key); }
inline void get(const char* key, std::string& value) { value = store()->getString(key); }

template <typename T>
T read(const char* key) {
  T value{};
  get(key, value);
  return value;
}

// Stores and flushes at once.
template <typename T>
void putAndFlush(const char* key, const T& value) {
  put(key, value);
  store()->flush();
}

// Stores, flushes, then updates the cached field: the setter order of every persisted value.
template <typename T>
void persist(const char* key, T& cachedField, const T& value) {
  putAndFlush(key, value);
  cachedField = value;
}

// The cached field when asked for, else the stored value.
template <typename T>
T cachedOrStored(bool cached, const T& cachedField, const char* key) {
  return cached ? cachedField : read<T>(key);
}

// Reads a stored record into `record`. An absent or empty entry leaves it; an entry of another
// size is refused with a log line and leaves it too. True when the record was replaced.
template <typename Record>
bool loadRecord(const char* key, Record& record, size_t storedSize) {
  eng::Bytes bytes = store()->getData(key);
  if (bytes.isNull()) return false;
  if (!decodeRecord(bytes, record)) {
    eng::log("KorvaneLog: stored \"%s\" has %zu bytes instead of %zu; kept the current values",
             key, bytes.getSize(), storedSize);
    return false;
  }
  return true;
}

}  // namespace appglobal
