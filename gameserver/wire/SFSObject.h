#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gameserver/wire/SFSValue.h"

namespace gs {

class SFSObject;
class SFSArray;
using ISFSObject = SFSObject;
using ISFSArray = SFSArray;

// Typed keys and values in the order they were first put: the payload of every request,
// response and event. Strict: a getter answers only for a value of its own type; for any
// other type it reports absent and records the mismatch in gs::Diagnostics (a missing key
// is simply absent). Not locked: an object is built on one thread and then handed over.
class SFSObject {
 public:
  using Entry = std::pair<std::string, SFSValue>;

  static boost::shared_ptr<SFSObject> NewInstance();

  bool ContainsKey(const std::string& key) const;
  size_t Size() const { return _entries.size(); }
  // The keys in insertion order.
  std::vector<std::string> GetKeys() const;
  // The type under the key; none when the key is missing.
  boost::optional<SFSDataType> GetType(const std::string& key) const;
  // True only when the key holds a Null.
  bool IsNull(const std::string& key) const;

  // A put over an existing key replaces its value and keeps its place. A key longer than
  // kMaxKeyBytes, or a UtfString longer than kMaxUtfStringBytes, throws
  // boost::shared_ptr<SFSValidationError>.
  void PutNull(const std::string& key);
  void PutBool(const std::string& key, bool value);
  void PutInt(const std::string& key, int32_t value);
  void PutLong(const std::string& key, int64_t value);
  void PutFloat(const std::string& key, float value);
  void PutDouble(const std::string& key, double value);
  void PutUtfString(const std::string& key, const std::string& value);
  void PutText(const std::string& key, const std::string& value);
  void PutIntArray(const std::string& key, const std::vector<int32_t>& value);
  // The object is held, not copied; a null handle puts a Null.
  void PutSFSObject(const std::string& key, boost::shared_ptr<SFSObject> value);
  void PutSFSArray(const std::string& key, boost::shared_ptr<SFSArray> value);
  void Put(const std::string& key, SFSValue value);

  boost::optional<bool> GetBool(const std::string& key) const;
  boost::optional<int32_t> GetInt(const std::string& key) const;
  boost::optional<int64_t> GetLong(const std::string& key) const;
  boost::optional<float> GetFloat(const std::string& key) const;
  boost::optional<double> GetDouble(const std::string& key) const;
  boost::optional<std::string> GetUtfString(const std::string& key) const;
  boost::optional<std::string> GetText(const std::string& key) const;
  boost::optional<std::vector<int32_t>> GetIntArray(const std::string& key) const;
  // Null when absent or of another type.
  boost::shared_ptr<SFSObject> GetSFSObject(const std::string& key) const;
  boost::shared_ptr<SFSArray> GetSFSArray(const std::string& key) const;
  // The raw value; null when the key is missing. Reads no type, so records nothing.
  const SFSValue* Find(const std::string& key) const;

  // Indented text of the whole tree, the same for the same content. The values of secret
  // keys (passwords, tokens, access codes) are printed as *** at every depth.
  std::string Dump() const;

  const std::vector<Entry>& entries() const { return _entries; }
  bool operator==(const SFSObject& other) const { return _entries == other._entries; }
  bool operator!=(const SFSObject& other) const { return !(*this == other); }

 private:
  // The value under the key when it has the type; otherwise null (a mismatch is recorded).
  const SFSValue* typed(const char* getter, const std::string& key, SFSDataType type) const;

  std::vector<Entry> _entries;
  std::unordered_map<std::string, size_t> _index;  // key -> position in _entries
};

}  // namespace gs
