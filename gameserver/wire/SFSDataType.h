#pragma once

#include <cstdint>

namespace gs {

// The value types an SFSObject or an SFSArray holds. Each is its own type: an Int is never
// read as a Long, a UtfString never as a Text.
enum class SFSDataType : uint8_t {
  Null,
  Bool,
  Int,        // int32
  Long,       // int64
  Float,      // 32-bit IEEE
  Double,     // 64-bit IEEE
  UtfString,  // UTF-8, at most kMaxUtfStringBytes
  Text,       // UTF-8, bounded only by the frame
  IntArray,   // int32 values
  SFSObject,
  SFSArray,
};

// "Int", "UtfString"...: the type's name as dumps and diagnostics print it.
const char* typeName(SFSDataType type);

// Longest UtfString, in bytes; a longer one is refused when it is put.
constexpr size_t kMaxUtfStringBytes = 32767;
// Longest key of an object, in bytes (the wire gives a key one length byte).
constexpr size_t kMaxKeyBytes = 255;

}  // namespace gs
