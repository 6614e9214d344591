/*
 * Declares an ordered, append-only list of typed values that can itself hold objects and arrays.
 * Callers fill it through the Add methods and read it back by index, naming the type they expect;
 * values() gives the raw sequence to code that handles every type, such as the frame encoder.
 */
#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/wire/SFSValue.h"

namespace gs {

// A declaration is enough, since objects are only passed and returned here by shared pointer.
class SFSObject;

// Typed values in order. Strict as SFSObject is: a getter of the wrong type reports absent
// and records the mismatch; an index out of range is simply absent.
class SFSArray {
 public:
  static boost::shared_ptr<SFSArray> NewInstance();

  size_t Size() const { return _values.size(); }
  // None when the index is out of range; asking for the type records no mismatch.
  boost::optional<SFSDataType> GetType(size_t index) const;
  bool IsNull(size_t index) const;

  // A UtfString longer than kMaxUtfStringBytes throws boost::shared_ptr<SFSValidationError>.
  void AddNull();
  void AddBool(bool value);
  void AddInt(int32_t value);
  void AddLong(int64_t value);
  void AddFloat(float value);
  void AddDouble(double value);
  void AddUtfString(const std::string& value);
  void AddText(const std::string& value);
  void AddIntArray(const std::vector<int32_t>& value);
  void AddSFSObject(boost::shared_ptr<SFSObject> value);
  void AddSFSArray(boost::shared_ptr<SFSArray> value);
  void Add(SFSValue value);

  boost::optional<bool> GetBool(size_t index) const;
  boost::optional<int32_t> GetInt(size_t index) const;
  boost::optional<int64_t> GetLong(size_t index) const;
  boost::optional<float> GetFloat(size_t index) const;
  boost::optional<double> GetDouble(size_t index) const;
  boost::optional<std::string> GetUtfString(size_t index) const;
  boost::optional<std::string> GetText(size_t index) const;
  boost::optional<std::vector<int32_t>> GetIntArray(size_t index) const;
  boost::shared_ptr<SFSObject> GetSFSObject(size_t index) const;
  boost::shared_ptr<SFSArray> GetSFSArray(size_t index) const;

  std::string Dump() const;

  const std::vector<SFSValue>& values() const { return _values; }
  // Order counts: two arrays are equal when they have the same size and equal values slot by slot.
  bool operator==(const SFSArray& other) const { return _values == other._values; }
  bool operator!=(const SFSArray& other) const { return !(*this == other); }

 private:
  // The value at the index if it has exactly this type, otherwise null.
  const SFSValue* typed(const char* getter, size_t index, SFSDataType type) const;

  std::vector<SFSValue> _values;
};

}  // namespace gs
