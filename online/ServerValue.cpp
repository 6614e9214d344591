/*
 * Copies values out of a game-server message into the caller's fields and brings counts, coins,
 * levels and turn times into range on the way. The typed getters answer an empty optional for a
 * missing key or another type; every reader but readTurnTime turns that into false with the field
 * untouched. readCoins and readLevel hand the raw Double to coinsFrom and levelFrom, which hold
 * the range rules. Nothing is kept between calls.
 */
#include "online/ServerValue.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace ServerValue {
namespace {

// A double holds INT32_MAX exactly, so a value clamped to it still fits when it is cast back to
// int32_t.
constexpr double kMaxCoins = static_cast<double>(std::numeric_limits<int32_t>::max());

void logMissing(const char* key) {
  eng::log("KorvaneLog: server message without \"%s\" (or of another type): kept as it was", key);
}

}  // namespace

bool readInt(const gs::SFSObject& object, const char* key, int32_t& out) {
  const boost::optional<int32_t> value = object.GetInt(key);
  if (!value) return false;
  out = *value;
  return true;
}

// Checks a local copy, so out changes once, with the final number: -3 stores 0 and still answers
// true.
bool readCount(const gs::SFSObject& object, const char* key, int32_t& out) {
  int32_t value = 0;
  if (!readInt(object, key, value)) return false;
  if (value < 0) {
    eng::log("KorvaneLog: server count \"%s\" below 0: taken as 0", key);
    value = 0;
  }
  out = value;
  return true;
}

int32_t coinsFrom(double value, const char* key, int32_t fallback) {
  // Has to come before the range test: comparisons with NaN are false, so NaN would slip through
  // to the cast, which is undefined for it. Infinity also gives the fallback and is not clamped.
  if (!std::isfinite(value)) {
    eng::log("KorvaneLog: server coins \"%s\" not a finite number: kept as they were", key);
    return fallback;
  }
  // 3000000000.0 becomes 2147483647 and -0.5 becomes 0; 1234.9 passes and loses its fraction in
  // the cast, giving 1234.
  if (value < 0.0 || value > kMaxCoins) {
    eng::log("KorvaneLog: server coins \"%s\" out of range: clamped to 0..%d", key,
             std::numeric_limits<int32_t>::max());
    value = value < 0.0 ? 0.0 : kMaxCoins;
  }
  return static_cast<int32_t>(value);  // toward zero
}

float levelFrom(double value, const char* key, float fallback) {
  if (!std::isfinite(value)) {
    eng::log("KorvaneLog: server level \"%s\" not a finite number: kept as it was", key);
    return fallback;
  }
  if (value < kMinLevel || value > kMaxLevel) {
    eng::log("KorvaneLog: server level \"%s\" out of range: clamped to 1..10000", key);
    value = value < kMinLevel ? kMinLevel : kMaxLevel;
  }
  return static_cast<float>(value);
}

bool readCoins(const gs::SFSObject& object, const char* key, int32_t& out) {
  const boost::optional<double> value = object.GetDouble(key);
  if (!value) return false;
  // Passing out as its own fallback is what keeps the old coins when the number is not finite; the
  // answer is true even then.
  out = coinsFrom(*value, key, out);
  return true;
}

bool readLevel(const gs::SFSObject& object, const char* key, float& out) {
  const boost::optional<double> value = object.GetDouble(key);
  if (!value) return false;
  out = levelFrom(*value, key, out);
  return true;
}

// Writes out on both paths, so there is no answer to check.
void readTurnTime(const gs::SFSObject& object, const char* key, int32_t fallback, int32_t& out) {
  const boost::optional<int32_t> value = object.GetInt(key);
  if (value && *value > 0) {
    out = *value;
    return;
  }
  eng::log("KorvaneLog: server turn time \"%s\" missing or not above 0: %d ms taken", key,
           fallback);
  out = fallback;
}

bool readLong(const gs::SFSObject& object, const char* key, int64_t& out) {
  const boost::optional<int64_t> value = object.GetLong(key);
  if (!value) return false;
  out = *value;
  return true;
}

bool readBool(const gs::SFSObject& object, const char* key, bool& out) {
  const boost::optional<bool> value = object.GetBool(key);
  if (!value) return false;
  out = *value;
  return true;
}

bool readUtfString(const gs::SFSObject& object, const char* key, std::string& out) {
  boost::optional<std::string> value = object.GetUtfString(key);
  if (!value) return false;
  out = std::move(*value);
  return true;
}

bool readText(const gs::SFSObject& object, const char* key, std::string& out) {
  boost::optional<std::string> value = object.GetText(key);
  if (!value) return false;
  out = std::move(*value);
  return true;
}

bool readCards(const gs::SFSObject& object, const std::string& key, std::vector<CardNumber>& out) {
  boost::optional<std::vector<int32_t>> value = object.GetIntArray(key);
  if (!value) {
    logMissing(key.c_str());
    return false;
  }
  // An empty array is a valid value: it empties out and answers true.
  out.assign(value->begin(), value->end());
  return true;
}

}  // namespace ServerValue
