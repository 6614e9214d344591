#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/wire/SFSValue.h"

namespace gs {

// A named value a user or a room carries: Null, Bool, Int, Double or a string (UtfString).
// Its getters are strict like SFSObject's: another type reports absent and is recorded in
// gs::Diagnostics.
class Variable {
 public:
  static boost::shared_ptr<Variable> create(const std::string& name, bool value);
  static boost::shared_ptr<Variable> create(const std::string& name, int32_t value);
  static boost::shared_ptr<Variable> create(const std::string& name, double value);
  // Throws boost::shared_ptr<SFSValidationError> for a string over kMaxUtfStringBytes.
  static boost::shared_ptr<Variable> create(const std::string& name, const std::string& value);
  static boost::shared_ptr<Variable> create(const std::string& name, const char* value);
  // A Null variable: set on a user, it removes the variable of that name.
  static boost::shared_ptr<Variable> createNull(const std::string& name);
  // From a wire value; null when the type is not one a variable can have.
  static boost::shared_ptr<Variable> fromValue(const std::string& name, const SFSValue& value);

  const std::string& Name() const { return _name; }
  SFSDataType Type() const { return _value.type(); }
  bool IsNull() const { return _value.type() == SFSDataType::Null; }
  boost::optional<bool> GetBoolValue() const;
  boost::optional<int32_t> GetIntValue() const;
  boost::optional<double> GetDoubleValue() const;
  boost::optional<std::string> GetStringValue() const;
  const SFSValue& value() const { return _value; }

 private:
  Variable(std::string name, SFSValue value) : _name(std::move(name)), _value(std::move(value)) {}
  bool is(const char* getter, SFSDataType type) const;

  std::string _name;
  SFSValue _value;
};

using UserVariable = Variable;
using RoomVariable = Variable;
using Variables = std::vector<boost::shared_ptr<Variable>>;

}  // namespace gs
