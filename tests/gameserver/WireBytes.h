#pragma once

// Hand-written frame bytes for the tests: builders of bodies and the table of malformed
// bodies every reader of the wire must refuse.

#include <cstdint>
#include <string>
#include <vector>

namespace gs_test {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes u16(uint32_t n) { return {uint8_t(n >> 8), uint8_t(n)}; }
inline Bytes u32(uint32_t n) { return {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}; }

// An object tag and its count.
inline Bytes object(uint32_t count) { return Bytes{'O'} + u16(count); }
// One key of an object.
inline Bytes key(const std::string& k) { return Bytes{uint8_t(k.size())} + text(k); }
// A body holding one entry {k: value bytes}.
inline Bytes single(const std::string& k, const Bytes& value) { return object(1) + key(k) + value; }
// A whole frame: the length header and the body.
inline Bytes frame(const Bytes& body) { return u32(uint32_t(body.size())) + body; }

// `levels` containers nested in one another (the frame's object counting as the first),
// the innermost empty.
inline Bytes nested(int levels) {
  Bytes inner = object(0);
  for (int i = 1; i < levels; ++i) inner = single("k", inner);
  return inner;
}

struct MalformedCase {
  const char* name;
  Bytes body;
  const char* error;  // a part of the decoder's reason
};

inline std::vector<MalformedCase> malformedBodies() {
  return {
      {"empty body", {}, "truncated"},
      {"root is not an object", Bytes{'i'} + u32(7), "not an object"},
      {"truncated Int", single("n", {'i', 0, 0, 1}), "truncated Int"},
      {"truncated Long", single("n", {'l', 0, 0, 0, 0, 0, 0, 0}), "truncated Long"},
      {"truncated Float", single("n", {'f', 0, 0}), "truncated Float"},
      {"truncated Double", single("n", {'d', 0, 0, 0, 0}), "truncated Double"},
      {"truncated Bool", single("n", {'b'}), "truncated Bool"},
      {"truncated UtfString length", single("s", {'s', 0}), "truncated UtfString"},
      {"UtfString longer than the frame", single("s", Bytes{'s'} + u16(5) + text("abc")),
       "truncated UtfString"},
      {"Text longer than the frame", single("t", Bytes{'t'} + u32(0xFFFFFFFF) + text("abc")),
       "truncated Text"},
      {"bad tag", single("x", {'Z'}), "bad tag 'Z'"},
      {"bad tag byte", single("x", {0x00}), "bad tag 0x00"},
      {"object count past the frame", object(0xFFFF) + key("a") + Bytes{'n'}, "past the frame"},
      {"array count past the frame", single("a", Bytes{'A'} + u16(3) + Bytes{'n', 'n'}),
       "past the frame"},
      {"IntArray count past the frame", single("a", Bytes{'I'} + u16(2) + u32(1) + Bytes{0, 0}),
       "past the frame"},
      {"nesting 33", nested(33), "nesting deeper than 32"},
      {"UtfString not UTF-8 (lone byte)", single("s", Bytes{'s'} + u16(1) + Bytes{0xFF}),
       "not UTF-8"},
      {"UtfString not UTF-8 (overlong)", single("s", Bytes{'s'} + u16(2) + Bytes{0xC0, 0xAF}),
       "not UTF-8"},
      {"UtfString not UTF-8 (surrogate)",
       single("s", Bytes{'s'} + u16(3) + Bytes{0xED, 0xA0, 0x80}), "not UTF-8"},
      {"Text not UTF-8 (cut sequence)", single("t", Bytes{'t'} + u32(2) + Bytes{0xE2, 0x82}),
       "not UTF-8"},
      {"key not UTF-8", object(1) + Bytes{1, 0xFE} + Bytes{'n'}, "key that is not UTF-8"},
      {"UtfString of 32768 bytes", single("s", Bytes{'s'} + u16(32768) + Bytes(32768, 'a')),
       "UtfString of 32768 bytes"},
      {"Bool byte 2", single("b", {'b', 2}), "Bool byte 2"},
      {"repeated key", object(2) + key("k") + Bytes{'n'} + key("k") + Bytes{'n'},
       "repeated key"},
      {"trailing bytes", object(0) + Bytes{'n'}, "after the frame's object"},
      {"truncated key", object(1) + Bytes{5} + text("ab"), "truncated key"},
  };
}

}  // namespace gs_test
