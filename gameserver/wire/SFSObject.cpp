/*
 * Stores typed values under string keys in a vector that keeps first-put order, with a hash index
 * from key to vector position for lookup. The typed Put methods wrap their argument in an
 * SFSValue, which may refuse it, and then go through Put, the one place here that changes the two
 * containers. The typed getters go through typed, which matches the stored type exactly and
 * reports a mismatch, and then copy the value out. Find, GetType and IsNull skip that check and
 * record nothing. No entry is erased here, so a position in the index stays right once given.
 */
#include "gameserver/wire/SFSObject.h"

#include "gameserver/wire/DataDump.h"
#include "gameserver/wire/Diagnostics.h"
#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSValidationError.h"

namespace gs {
namespace {

std::string quotedKey(const std::string& key) { return "\"" + key + "\""; }

// std::get throws on the wrong alternative, so T must be the storage type of the tag the caller
// passed to typed. Text and UtfString are both std::string here, so only that tag keeps them
// apart.
template <typename T>
boost::optional<T> valueOf(const SFSValue* value) {
  if (!value) return boost::none;
  return value->as<T>();
}

}  // namespace

boost::shared_ptr<SFSObject> SFSObject::NewInstance() {
  return boost::shared_ptr<SFSObject>(new SFSObject());
}

bool SFSObject::ContainsKey(const std::string& key) const { return _index.count(key) != 0; }

std::vector<std::string> SFSObject::GetKeys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& entry : _entries) keys.push_back(entry.first);
  return keys;
}

boost::optional<SFSDataType> SFSObject::GetType(const std::string& key) const {
  const SFSValue* value = Find(key);
  if (!value) return boost::none;
  return value->type();
}

// A missing key gives false, so this tells a stored Null from an absent key, while the typed
// getters answer none for both.
bool SFSObject::IsNull(const std::string& key) const {
  const SFSValue* value = Find(key);
  return value && value->type() == SFSDataType::Null;
}

void SFSObject::Put(const std::string& key, SFSValue value) {
  // Checked before either container is touched, so a refused key leaves the object as it was: 255
  // bytes pass, 256 raise.
  if (key.size() > kMaxKeyBytes) {
    SFSValidationError::raise("key of " + std::to_string(key.size()) +
                              " bytes is longer than " + std::to_string(kMaxKeyBytes));
  }
  auto found = _index.find(key);
  if (found != _index.end()) {
    _entries[found->second].second = std::move(value);
    return;
  }
  // The size before the append is the new entry's position, so this must come before emplace_back:
  // with two entries held, the new key maps to 2.
  _index.emplace(key, _entries.size());
  _entries.emplace_back(key, std::move(value));
}

void SFSObject::PutNull(const std::string& key) { Put(key, SFSValue::null()); }
void SFSObject::PutBool(const std::string& key, bool value) { Put(key, SFSValue::boolean(value)); }
void SFSObject::PutInt(const std::string& key, int32_t value) { Put(key, SFSValue::int32(value)); }
void SFSObject::PutLong(const std::string& key, int64_t value) { Put(key, SFSValue::int64(value)); }
void SFSObject::PutFloat(const std::string& key, float value) { Put(key, SFSValue::float32(value)); }
void SFSObject::PutDouble(const std::string& key, double value) {
  Put(key, SFSValue::float64(value));
}
void SFSObject::PutUtfString(const std::string& key, const std::string& value) {
  Put(key, SFSValue::utfString(value));
}
void SFSObject::PutText(const std::string& key, const std::string& value) {
  Put(key, SFSValue::text(value));
}
void SFSObject::PutIntArray(const std::string& key, const std::vector<int32_t>& value) {
  Put(key, SFSValue::intArray(value));
}
void SFSObject::PutSFSObject(const std::string& key, boost::shared_ptr<SFSObject> value) {
  Put(key, SFSValue::object(std::move(value)));
}
void SFSObject::PutSFSArray(const std::string& key, boost::shared_ptr<SFSArray> value) {
  Put(key, SFSValue::array(std::move(value)));
}

// The pointer leads into _entries: putting a new key can move the vector's storage and leave it
// dangling, and overwriting the same key changes the value it points to.
const SFSValue* SFSObject::Find(const std::string& key) const {
  auto found = _index.find(key);
  return found == _index.end() ? nullptr : &_entries[found->second].second;
}

const SFSValue* SFSObject::typed(const char* getter, const std::string& key,
                                 SFSDataType type) const {
  const SFSValue* value = Find(key);
  if (!value) return nullptr;
  // A stored Null counts as a mismatch too: after PutNull, GetInt on that key records one and
  // returns none, while a missing key has already returned without a record.
  if (value->type() != type) {
    Diagnostics::recordTypeMismatch(getter, quotedKey(key), value->type());
    return nullptr;
  }
  return value;
}

boost::optional<bool> SFSObject::GetBool(const std::string& key) const {
  return valueOf<bool>(typed("GetBool", key, SFSDataType::Bool));
}
boost::optional<int32_t> SFSObject::GetInt(const std::string& key) const {
  return valueOf<int32_t>(typed("GetInt", key, SFSDataType::Int));
}
boost::optional<int64_t> SFSObject::GetLong(const std::string& key) const {
  return valueOf<int64_t>(typed("GetLong", key, SFSDataType::Long));
}
boost::optional<float> SFSObject::GetFloat(const std::string& key) const {
  return valueOf<float>(typed("GetFloat", key, SFSDataType::Float));
}
boost::optional<double> SFSObject::GetDouble(const std::string& key) const {
  return valueOf<double>(typed("GetDouble", key, SFSDataType::Double));
}
boost::optional<std::string> SFSObject::GetUtfString(const std::string& key) const {
  return valueOf<std::string>(typed("GetUtfString", key, SFSDataType::UtfString));
}
boost::optional<std::string> SFSObject::GetText(const std::string& key) const {
  return valueOf<std::string>(typed("GetText", key, SFSDataType::Text));
}
boost::optional<std::vector<int32_t>> SFSObject::GetIntArray(const std::string& key) const {
  return valueOf<std::vector<int32_t>>(typed("GetIntArray", key, SFSDataType::IntArray));
}
boost::shared_ptr<SFSObject> SFSObject::GetSFSObject(const std::string& key) const {
  const SFSValue* value = typed("GetSFSObject", key, SFSDataType::SFSObject);
  // The handle is shared, so a change made through it shows in this object as well.
  return value ? value->as<boost::shared_ptr<SFSObject>>() : nullptr;
}
boost::shared_ptr<SFSArray> SFSObject::GetSFSArray(const std::string& key) const {
  const SFSValue* value = typed("GetSFSArray", key, SFSDataType::SFSArray);
  return value ? value->as<boost::shared_ptr<SFSArray>>() : nullptr;
}

std::string SFSObject::Dump() const {
  std::string out;
  dumpObject(*this, 0, out);
  return out;
}

}  // namespace gs
