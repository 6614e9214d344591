#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "gameserver/wire/SFSDataType.h"

namespace gs {

class SFSObject;
class SFSArray;

// One typed value held by an SFSObject or an SFSArray. UtfString and Text share the string
// storage; the type tells them apart.
class SFSValue {
 public:
  using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                               std::vector<int32_t>, boost::shared_ptr<SFSObject>,
                               boost::shared_ptr<SFSArray>>;

  SFSValue() = default;  // Null
  static SFSValue null() { return SFSValue(); }
  static SFSValue boolean(bool v) { return SFSValue(SFSDataType::Bool, v); }
  static SFSValue int32(int32_t v) { return SFSValue(SFSDataType::Int, v); }
  static SFSValue int64(int64_t v) { return SFSValue(SFSDataType::Long, v); }
  static SFSValue float32(float v) { return SFSValue(SFSDataType::Float, v); }
  static SFSValue float64(double v) { return SFSValue(SFSDataType::Double, v); }
  // Throws SFSValidationError when the string is longer than kMaxUtfStringBytes.
  static SFSValue utfString(std::string v);
  static SFSValue text(std::string v) { return SFSValue(SFSDataType::Text, std::move(v)); }
  static SFSValue intArray(std::vector<int32_t> v) {
    return SFSValue(SFSDataType::IntArray, std::move(v));
  }
  // A null handle gives a Null value.
  static SFSValue object(boost::shared_ptr<SFSObject> v);
  static SFSValue array(boost::shared_ptr<SFSArray> v);

  SFSDataType type() const { return _type; }
  // The stored value as T; only valid when type() says it is one.
  template <typename T>
  const T& as() const {
    return std::get<T>(_data);
  }

  // Same type and same value; floating-point values compare by their bits (a NaN equals
  // itself), nested objects and arrays by content.
  bool operator==(const SFSValue& other) const;
  bool operator!=(const SFSValue& other) const { return !(*this == other); }

 private:
  template <typename T>
  SFSValue(SFSDataType type, T value) : _type(type), _data(std::move(value)) {}

  SFSDataType _type = SFSDataType::Null;
  Storage _data;
};

}  // namespace gs
