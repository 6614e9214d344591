/*
 * Writes objects and arrays as indented text for people to read. dumpObject and dumpArray walk
 * their entries and call dumpValue, which prints the type and the value and calls back into them
 * for nested containers. Everything is appended to one output string, and the depth passed along
 * sets both the indentation and the point where nesting is cut off. Values under secret keys never
 * reach dumpValue.
 */
#include "gameserver/wire/DataDump.h"

#include <array>
#include <cstdio>

#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/SecretKeys.h"
#include "gameserver/wire/Utf8.h"

namespace gs {
namespace {

constexpr std::array<const char*, 5> kSecretKeys = {"pass", "password", "ac", "token",
                                                    "fbAccessToken"};
// Deeper containers are shown as "..." (the wire never nests deeper; a cycle built in code
// would not end otherwise).
constexpr int kMaxDumpDepth = 32;
constexpr const char* kHidden = "***";

// Two spaces per level: entries of a top-level object (depth 0) are written at depth 1, so they
// start after 2 spaces, and its closing brace after none.
void indent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

void quoted(const std::string& text, std::string& out) {
  // Valid UTF-8 passes through; otherwise every byte past ASCII is escaped, so the dump
  // itself stays valid text.
  bool keepHigh = isValidUtf8(text);
  out += '"';
  for (unsigned char c : text) {
    // Quotes and backslashes are escaped so that the end of the string stays unambiguous. A
    // newline comes out as \x0a, which keeps each string on one line.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && !keepHigh)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// `format` must match T after the usual vararg promotions, hence the casts at the calls. The 40
// bytes are enough for the longest results here, a %.17g double or a 64-bit integer with its
// leading space.
template <typename T>
void number(const char* format, T value, std::string& out) {
  char buf[40];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

void dumpValue(const SFSValue& value, int depth, std::string& out) {
  out += '(';
  out += typeName(value.type());
  out += ')';
  switch (value.type()) {
    case SFSDataType::Null: break;
    case SFSDataType::Bool: out += value.as<bool>() ? " true" : " false"; break;
    case SFSDataType::Int: number(" %d", value.as<int32_t>(), out); break;
    case SFSDataType::Long: number(" %lld", static_cast<long long>(value.as<int64_t>()), out); break;
    // Nine significant digits identify any float exactly, and seventeen do the same for a double.
    case SFSDataType::Float: number(" %.9g", static_cast<double>(value.as<float>()), out); break;
    case SFSDataType::Double: number(" %.17g", value.as<double>(), out); break;
    case SFSDataType::UtfString:
    case SFSDataType::Text:
      out += ' ';
      quoted(value.as<std::string>(), out);
      break;
    case SFSDataType::IntArray: {
      out += " [";
      const auto& ints = value.as<std::vector<int32_t>>();
      // The separator is part of the format for all but the first element, so 1, 2, 3 gives [1, 2,
      // 3] and an empty array gives [].
      for (size_t i = 0; i < ints.size(); ++i) number(i == 0 ? "%d" : ", %d", ints[i], out);
      out += ']';
      break;
    }
    case SFSDataType::SFSObject:
      out += ' ';
      dumpObject(*value.as<boost::shared_ptr<SFSObject>>(), depth, out);
      break;
    case SFSDataType::SFSArray:
      out += ' ';
      dumpArray(*value.as<boost::shared_ptr<SFSArray>>(), depth, out);
      break;
  }
}

}  // namespace

// An exact, case-sensitive match on the whole key.
bool isSecretKey(const std::string& key) {
  for (const char* secret : kSecretKeys) {
    if (key == secret) return true;
  }
  return false;
}

void dumpObject(const SFSObject& object, int depth, std::string& out) {
  if (object.Size() == 0) {
    out += "{}";
    return;
  }
  // Tested after the empty case, so an empty object at depth 32 still shows as {}, while one with
  // entries becomes {...}.
  if (depth >= kMaxDumpDepth) {
    out += "{...}";
    return;
  }
  out += "{\n";
  for (const auto& entry : object.entries()) {
    indent(depth + 1, out);
    quoted(entry.first, out);
    out += ": ";
    // The type is still shown, but the value is replaced whole, containers included, and the fixed
    // mask does not give away its length. Nested objects come back through this function, so their
    // keys are checked too.
    if (isSecretKey(entry.first)) {
      out += '(';
      out += typeName(entry.second.type());
      out += ") ";
      out += kHidden;
    } else {
      dumpValue(entry.second, depth + 1, out);
    }
    out += '\n';
  }
  indent(depth, out);
  out += '}';
}

void dumpArray(const SFSArray& array, int depth, std::string& out) {
  if (array.Size() == 0) {
    out += "[]";
    return;
  }
  if (depth >= kMaxDumpDepth) {
    out += "[...]";
    return;
  }
  out += "[\n";
  for (const auto& value : array.values()) {
    indent(depth + 1, out);
    // Elements have no key, so nothing is hidden at this level; an object inside the array still
    // has its own keys checked by dumpObject.
    dumpValue(value, depth + 1, out);
    out += '\n';
  }
  indent(depth, out);
  out += ']';
}

}  // namespace gs
