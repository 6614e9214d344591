/*
 * Builds named values of a few types and reads them back strictly. Each create overload picks its
 * SFSValue factory by the argument's C++ type, while fromValue takes a ready value and filters by
 * its tag. The typed getters ask is first, which records a mismatch, and read the storage only
 * when the tag matched.
 */
#include "gameserver/wire/Variable.h"

#include "gameserver/wire/Diagnostics.h"

namespace gs {

boost::shared_ptr<Variable> Variable::create(const std::string& name, bool value) {
  return boost::shared_ptr<Variable>(new Variable(name, SFSValue::boolean(value)));
}
boost::shared_ptr<Variable> Variable::create(const std::string& name, int32_t value) {
  return boost::shared_ptr<Variable>(new Variable(name, SFSValue::int32(value)));
}
boost::shared_ptr<Variable> Variable::create(const std::string& name, double value) {
  return boost::shared_ptr<Variable>(new Variable(name, SFSValue::float64(value)));
}
boost::shared_ptr<Variable> Variable::create(const std::string& name, const std::string& value) {
  return boost::shared_ptr<Variable>(new Variable(name, SFSValue::utfString(value)));
}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and beats the one to std::string. A null pointer gives an empty string, not
// a Null variable.
boost::shared_ptr<Variable> Variable::create(const std::string& name, const char* value) {
  return create(name, std::string(value ? value : ""));
}
boost::shared_ptr<Variable> Variable::createNull(const std::string& name) {
  return boost::shared_ptr<Variable>(new Variable(name, SFSValue::null()));
}

boost::shared_ptr<Variable> Variable::fromValue(const std::string& name, const SFSValue& value) {
  switch (value.type()) {
    case SFSDataType::Null:
    case SFSDataType::Bool:
    case SFSDataType::Int:
    case SFSDataType::Double:
    case SFSDataType::UtfString:
      return boost::shared_ptr<Variable>(new Variable(name, value));
    // Long, Float, Text, arrays and objects end here; nothing is converted, so a Long of 5 gives
    // null, not an Int.
    default:
      return nullptr;
  }
}

// A Null variable fails this check too, so GetIntValue on one records a mismatch; IsNull asks
// without a record.
bool Variable::is(const char* getter, SFSDataType type) const {
  if (_value.type() == type) return true;
  Diagnostics::recordTypeMismatch(getter, "\"" + _name + "\"", _value.type());
  return false;
}

boost::optional<bool> Variable::GetBoolValue() const {
  if (!is("GetBoolValue", SFSDataType::Bool)) return boost::none;
  return _value.as<bool>();
}
boost::optional<int32_t> Variable::GetIntValue() const {
  if (!is("GetIntValue", SFSDataType::Int)) return boost::none;
  return _value.as<int32_t>();
}
boost::optional<double> Variable::GetDoubleValue() const {
  if (!is("GetDoubleValue", SFSDataType::Double)) return boost::none;
  return _value.as<double>();
}
boost::optional<std::string> Variable::GetStringValue() const {
  if (!is("GetStringValue", SFSDataType::UtfString)) return boost::none;
  return _value.as<std::string>();
}

}  // namespace gs
