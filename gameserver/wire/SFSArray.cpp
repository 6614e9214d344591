/*
 * Stores the values in one vector and gives typed access by index. Each typed adder wraps its
 * argument in the matching SFSValue and goes through Add. Each typed getter goes through typed(),
 * which checks range and type, and then copies the value out or shares the container pointer.
 */
#include "gameserver/wire/SFSArray.h"

#include "gameserver/wire/DataDump.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/SFSObject.h"

namespace gs {
namespace {

// Turns typed()'s pointer into an optional holding its own copy, so the result stays valid when
// the array later changes. T must match the type that typed() checked.
template <typename T>
boost::optional<T> valueOf(const SFSValue* value) {
  if (!value) return boost::none;
  return value->as<T>();
}

}  // namespace

boost::shared_ptr<SFSArray> SFSArray::NewInstance() {
  return boost::shared_ptr<SFSArray>(new SFSArray());
}

boost::optional<SFSDataType> SFSArray::GetType(size_t index) const {
  if (index >= _values.size()) return boost::none;
  return _values[index].type();
}

// An index out of range gives false, so false does not prove that a value is there.
bool SFSArray::IsNull(size_t index) const {
  return index < _values.size() && _values[index].type() == SFSDataType::Null;
}

void SFSArray::Add(SFSValue value) { _values.push_back(std::move(value)); }
void SFSArray::AddNull() { Add(SFSValue::null()); }
void SFSArray::AddBool(bool value) { Add(SFSValue::boolean(value)); }
void SFSArray::AddInt(int32_t value) { Add(SFSValue::int32(value)); }
void SFSArray::AddLong(int64_t value) { Add(SFSValue::int64(value)); }
void SFSArray::AddFloat(float value) { Add(SFSValue::float32(value)); }
void SFSArray::AddDouble(double value) { Add(SFSValue::float64(value)); }
void SFSArray::AddUtfString(const std::string& value) { Add(SFSValue::utfString(value)); }
void SFSArray::AddText(const std::string& value) { Add(SFSValue::text(value)); }
void SFSArray::AddIntArray(const std::vector<int32_t>& value) { Add(SFSValue::intArray(value)); }
void SFSArray::AddSFSObject(boost::shared_ptr<SFSObject> value) {
  Add(SFSValue::object(std::move(value)));
}
void SFSArray::AddSFSArray(boost::shared_ptr<SFSArray> value) {
  Add(SFSValue::array(std::move(value)));
}

// Does not convert between types. With the single value Int 5, GetLong(0) records a mismatch at
// "[0]" and reports absent, while GetLong(1) reports absent and records nothing. The returned
// pointer leads into _values and is invalidated if Add makes the vector reallocate, so the getters
// use it at once.
const SFSValue* SFSArray::typed(const char* getter, size_t index, SFSDataType type) const {
  if (index >= _values.size()) return nullptr;
  const SFSValue& value = _values[index];
  if (value.type() != type) {
    Diagnostics::recordTypeMismatch(getter, "[" + std::to_string(index) + "]", value.type());
    return nullptr;
  }
  return &value;
}

boost::optional<bool> SFSArray::GetBool(size_t index) const {
  return valueOf<bool>(typed("GetBool", index, SFSDataType::Bool));
}
boost::optional<int32_t> SFSArray::GetInt(size_t index) const {
  return valueOf<int32_t>(typed("GetInt", index, SFSDataType::Int));
}
boost::optional<int64_t> SFSArray::GetLong(size_t index) const {
  return valueOf<int64_t>(typed("GetLong", index, SFSDataType::Long));
}
boost::optional<float> SFSArray::GetFloat(size_t index) const {
  return valueOf<float>(typed("GetFloat", index, SFSDataType::Float));
}
boost::optional<double> SFSArray::GetDouble(size_t index) const {
  return valueOf<double>(typed("GetDouble", index, SFSDataType::Double));
}
boost::optional<std::string> SFSArray::GetUtfString(size_t index) const {
  return valueOf<std::string>(typed("GetUtfString", index, SFSDataType::UtfString));
}
boost::optional<std::string> SFSArray::GetText(size_t index) const {
  return valueOf<std::string>(typed("GetText", index, SFSDataType::Text));
}
boost::optional<std::vector<int32_t>> SFSArray::GetIntArray(size_t index) const {
  return valueOf<std::vector<int32_t>>(typed("GetIntArray", index, SFSDataType::IntArray));
}
// Returns the stored pointer, not a copy of the object: changes made through it are seen by this
// array too. Null stands for absent.
boost::shared_ptr<SFSObject> SFSArray::GetSFSObject(size_t index) const {
  const SFSValue* value = typed("GetSFSObject", index, SFSDataType::SFSObject);
  return value ? value->as<boost::shared_ptr<SFSObject>>() : nullptr;
}
boost::shared_ptr<SFSArray> SFSArray::GetSFSArray(size_t index) const {
  const SFSValue* value = typed("GetSFSArray", index, SFSDataType::SFSArray);
  return value ? value->as<boost::shared_ptr<SFSArray>>() : nullptr;
}

std::string SFSArray::Dump() const {
  std::string out;
  dumpArray(*this, 0, out);
  return out;
}

}  // namespace gs
