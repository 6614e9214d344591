/*
 * Builds the values that need a check before they are stored, and compares two values by tag first
 * and content second.
 */
#include "gameserver/wire/SFSValue.h"

#include <cstring>

#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/SFSValidationError.h"

namespace gs {
namespace {

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to one with the same bits.
template <typename T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

SFSValue SFSValue::utfString(std::string v) {
  if (v.size() > kMaxUtfStringBytes) {
    SFSValidationError::raise("UtfString of " + std::to_string(v.size()) +
                              " bytes is longer than " + std::to_string(kMaxUtfStringBytes));
  }
  return SFSValue(SFSDataType::UtfString, std::move(v));
}

// The object tag is never paired with a null handle here, which lets operator== dereference both
// sides without a check.
SFSValue SFSValue::object(boost::shared_ptr<SFSObject> v) {
  return v ? SFSValue(SFSDataType::SFSObject, std::move(v)) : SFSValue();
}

SFSValue SFSValue::array(boost::shared_ptr<SFSArray> v) {
  return v ? SFSValue(SFSDataType::SFSArray, std::move(v)) : SFSValue();
}

bool SFSValue::operator==(const SFSValue& other) const {
  if (_type != other._type) return false;
  switch (_type) {
    case SFSDataType::Null: return true;
    case SFSDataType::Float: return sameBits(as<float>(), other.as<float>());
    case SFSDataType::Double: return sameBits(as<double>(), other.as<double>());
    // The variant's own == would compare the handles' addresses; dereferencing compares the
    // entries in order, so the same keys put in another order are unequal.
    case SFSDataType::SFSObject:
      return *as<boost::shared_ptr<SFSObject>>() == *other.as<boost::shared_ptr<SFSObject>>();
    case SFSDataType::SFSArray:
      return *as<boost::shared_ptr<SFSArray>>() == *other.as<boost::shared_ptr<SFSArray>>();
    default: return _data == other._data;
  }
}

}  // namespace gs
