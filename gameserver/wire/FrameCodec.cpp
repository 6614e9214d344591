/*
 * Turns an SFSObject tree into wire bytes and back, and cuts a byte stream into frame bodies.
 * encodeFrame runs an Encoder that appends to one buffer, recursing through value, object and
 * array, and fills in the length header last. decodeFrameBody runs a Decoder that moves a cursor
 * over the caller's bytes by the same recursion, checking each length against what is left before
 * it allocates. FrameReader comes before the decoder: it keeps a partial header or body between
 * calls and hands out bodies without their header. Both coders stop at the first failure and pass
 * it up as false or null.
 */
#include "gameserver/wire/FrameCodec.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "gameserver/wire/Utf8.h"

namespace gs {
namespace {

namespace tag {
// Encoder and Decoder share these bytes, so changing one breaks peers that still use the old
// value. Case matters: 'i' is one Int, 'I' an IntArray.
constexpr uint8_t kNull = 'n';
constexpr uint8_t kBool = 'b';
constexpr uint8_t kInt = 'i';
constexpr uint8_t kLong = 'l';
constexpr uint8_t kFloat = 'f';
constexpr uint8_t kDouble = 'd';
constexpr uint8_t kUtfString = 's';
constexpr uint8_t kText = 't';
constexpr uint8_t kIntArray = 'I';
constexpr uint8_t kArray = 'A';
constexpr uint8_t kObject = 'O';
}  // namespace tag

// ---- encoding --------------------------------------------------------------------------

// Where a value sits in its container, spelled out only for an error.
struct Where {
  // Cannot collide with a real slot, because arrays are held to 65535 entries before their values
  // are visited.
  static constexpr size_t kTop = static_cast<size_t>(-1);
  // Borrowed from the entry being encoded, so a Where is good only while that entry's value() call
  // runs.
  const std::string* key;  // the key in an object, or null
  size_t index;            // the slot in an array, or kTop for the frame's own object
  std::string text() const {
    if (key) return "under \"" + *key + "\"";
    return index == kTop ? "at the top" : "at [" + std::to_string(index) + "]";
  }
};

class Encoder {
 public:
  // False (with error()) when the object cannot go on the wire.
  bool frame(const SFSObject& object) {
    // The body size is unknown until the tree is written, so zeros hold the header's place. room()
    // subtracts these bytes and relies on their being there.
    _out.assign(FrameLimits::kHeaderBytes, 0);
    // "this->" is needed because the parameter hides the method of the same name. The frame's own
    // object counts as depth 1.
    if (!this->object(object, 1, Where{nullptr, Where::kTop})) return false;
    size_t body = _out.size() - FrameLimits::kHeaderBytes;
    if (body > FrameLimits::kMaxFrameBytes) {
      return fail("frame of " + std::to_string(body) + " bytes is longer than " +
                  std::to_string(FrameLimits::kMaxFrameBytes));
    }
    // Fills the placeholder, highest byte first: a body of 300 bytes gives 00 00 01 2C.
    for (size_t i = 0; i < FrameLimits::kHeaderBytes; ++i) {
      _out[i] = static_cast<uint8_t>(body >> (8 * (FrameLimits::kHeaderBytes - 1 - i)));
    }
    return true;
  }
  std::vector<uint8_t>& bytes() { return _out; }
  const std::string& error() const { return _error; }

 private:
  bool fail(const std::string& what) {
    _error = what;
    return false;
  }

  // Refuses to grow the body past the limit by a string or an IntArray, so that an oversized
  // value is never copied; the small fixed-size parts are checked once, at the end.
  bool room(size_t more) {
    if (_out.size() - FrameLimits::kHeaderBytes + more > FrameLimits::kMaxFrameBytes) {
      return fail("frame longer than " + std::to_string(FrameLimits::kMaxFrameBytes) +
                  " bytes");
    }
    return true;
  }

  template <typename T>
  void bigEndian(T v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
      // Widening to 64 bits keeps the shift defined for widths up to 8 whatever T is. For 300 in
      // two bytes it pushes 300 >> 8 = 1, then the low byte 0x2C.
      _out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * (bytes - 1 - i))));
    }
  }

  // Must refuse before writing: two bytes would keep only the low 16 bits, so 65536 entries would
  // go out as a count of 0.
  bool count(size_t n, const char* what, const Where& where) {
    if (n > FrameLimits::kMaxCount) {
      return fail(std::string(what) + " " + where.text() + " holds " + std::to_string(n) +
                  " entries; at most " + std::to_string(FrameLimits::kMaxCount));
    }
    bigEndian(n, 2);
    return true;
  }

  bool string(const std::string& s, size_t lengthBytes, const char* what, const Where& where) {
    if (!isValidUtf8(s)) return fail(std::string(what) + " " + where.text() + " is not UTF-8");
    if (!room(lengthBytes + s.size())) return false;
    // The length is not checked against its width here. The 4-byte form fits because room() has
    // bounded it by the frame limit; the 2-byte form relies on UtfString values already being
    // within their own limit.
    bigEndian(s.size(), lengthBytes);
    _out.insert(_out.end(), s.begin(), s.end());
    return true;
  }

  bool value(const SFSValue& v, int depth, const Where& where) {
    switch (v.type()) {
      case SFSDataType::Null: _out.push_back(tag::kNull); return true;
      case SFSDataType::Bool:
        _out.push_back(tag::kBool);
        _out.push_back(v.as<bool>() ? 1 : 0);
        return true;
      case SFSDataType::Int:
        _out.push_back(tag::kInt);
        bigEndian(static_cast<uint32_t>(v.as<int32_t>()), 4);
        return true;
      case SFSDataType::Long:
        _out.push_back(tag::kLong);
        bigEndian(static_cast<uint64_t>(v.as<int64_t>()), 8);
        return true;
      case SFSDataType::Float: {
        uint32_t bits;
        float f = v.as<float>();
        // Copies the bit pattern, so the float travels exactly rather than being converted to an
        // integer: 1.5f goes out as 3F C0 00 00. Double works the same way with 8 bytes.
        std::memcpy(&bits, &f, sizeof bits);
        _out.push_back(tag::kFloat);
        bigEndian(bits, 4);
        return true;
      }
      case SFSDataType::Double: {
        uint64_t bits;
        double d = v.as<double>();
        std::memcpy(&bits, &d, sizeof bits);
        _out.push_back(tag::kDouble);
        bigEndian(bits, 8);
        return true;
      }
      case SFSDataType::UtfString:
        _out.push_back(tag::kUtfString);
        return string(v.as<std::string>(), 2, "UtfString", where);
      case SFSDataType::Text:
        _out.push_back(tag::kText);
        return string(v.as<std::string>(), 4, "Text", where);
      case SFSDataType::IntArray: {
        const auto& ints = v.as<std::vector<int32_t>>();
        _out.push_back(tag::kIntArray);
        // The order matters: count() caps the entries at 65535, so the product handed to room() is
        // at most 262140 and cannot overflow.
        if (!count(ints.size(), "IntArray", where) || !room(4 * ints.size())) return false;
        for (int32_t i : ints) bigEndian(static_cast<uint32_t>(i), 4);
        return true;
      }
      case SFSDataType::SFSObject:
      case SFSDataType::SFSArray:
        // Here depth is that of the container about to be written, 2 for a direct child of the
        // frame's object. The 32nd container on a path passes and the 33rd fails, while a plain
        // value inside the 32nd is still fine because only containers are tested.
        if (depth > FrameLimits::kMaxNesting) {
          return fail("a container " + where.text() + " is nested deeper than " +
                      std::to_string(FrameLimits::kMaxNesting));
        }
        return v.type() == SFSDataType::SFSObject
                   ? object(*v.as<boost::shared_ptr<SFSObject>>(), depth, where)
                   : array(*v.as<boost::shared_ptr<SFSArray>>(), depth, where);
    }
    return fail("unknown type");
  }

  bool object(const SFSObject& o, int depth, const Where& where) {
    _out.push_back(tag::kObject);
    if (!count(o.Size(), "an object", where)) return false;
    for (const auto& entry : o.entries()) {
      const std::string& key = entry.first;
      if (!isValidUtf8(key)) return fail("a key " + where.text() + " is not UTF-8");
      _out.push_back(static_cast<uint8_t>(key.size()));  // Put keeps keys within a byte
      _out.insert(_out.end(), key.begin(), key.end());
      if (!value(entry.second, depth + 1, Where{&key, 0})) return false;
    }
    return true;
  }

  bool array(const SFSArray& a, int depth, const Where& where) {
    _out.push_back(tag::kArray);
    if (!count(a.Size(), "an array", where)) return false;
    for (size_t i = 0; i < a.Size(); ++i) {
      if (!value(a.values()[i], depth + 1, Where{nullptr, i})) return false;
    }
    return true;
  }

  std::vector<uint8_t> _out;
  std::string _error;
};

// ---- decoding --------------------------------------------------------------------------

class Decoder {
 public:
  // Borrows the bytes, which must outlive the decoder. The cursor stays between _begin and _end
  // because each advance is preceded by a check of what is left.
  Decoder(const uint8_t* data, size_t size) : _p(data), _begin(data), _end(data + size) {}

  boost::shared_ptr<SFSObject> frame() {
    if (_end - _begin > static_cast<std::ptrdiff_t>(FrameLimits::kMaxFrameBytes)) {
      fail("frame of " + std::to_string(_end - _begin) + " bytes is longer than " +
           std::to_string(FrameLimits::kMaxFrameBytes));
      return nullptr;
    }
    uint8_t t;
    // An empty body ends here with "truncated the frame's tag at byte 0".
    if (!byte(t, "the frame's tag")) return nullptr;
    if (t != tag::kObject) {
      fail("the frame holds " + tagText(t) + ", not an object");
      return nullptr;
    }
    auto root = object(1);
    if (!root) return nullptr;
    if (_p != _end) {
      fail(std::to_string(_end - _p) + " bytes after the frame's object");
      return nullptr;
    }
    return root;
  }

  const std::string& error() const { return _error; }

 private:
  size_t offset() const { return static_cast<size_t>(_p - _begin); }
  size_t left() const { return static_cast<size_t>(_end - _p); }

  bool fail(const std::string& what) {
    // Keeps the first error and stamps it with the cursor's position. Callers therefore move the
    // cursor back to the start of the offending item before calling this.
    if (_error.empty()) _error = what + " at byte " + std::to_string(offset());
    return false;
  }

  static std::string tagText(uint8_t t) {
    char buf[24];
    // Printable characters are quoted and the rest shown in hex: 'z' reads as tag 'z', while a
    // zero byte or a space reads as tag 0x00 or tag 0x20.
    if (t >= 0x21 && t < 0x7f) {
      std::snprintf(buf, sizeof buf, "tag '%c'", t);
    } else {
      std::snprintf(buf, sizeof buf, "tag 0x%02x", t);
    }
    return buf;
  }

  bool need(size_t n, const char* what) {
    if (left() < n) return fail(std::string("truncated ") + what);
    return true;
  }

  bool byte(uint8_t& out, const char* what) {
    if (!need(1, what)) return false;
    out = *_p++;
    return true;
  }

  template <typename T>
  bool bigEndian(T& out, size_t bytes, const char* what) {
    if (!need(bytes, what)) return false;
    uint64_t v = 0;
    // Each byte shifts the earlier ones up: 01 2C gives 1, then 1 * 256 + 44 = 300.
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | *_p++;
    out = static_cast<T>(v);
    return true;
  }

  // A count whose entries, each at least `minEntryBytes` long, must fit in what is left.
  bool count(size_t& out, size_t minEntryBytes, const char* what) {
    const uint8_t* at = _p;
    uint16_t n;
    if (!bigEndian(n, 2, what)) return false;
    // Tested before the caller allocates or loops, so a small frame cannot claim a large
    // container. An IntArray announcing 3 ints with 10 bytes left needs 12 and is refused, with
    // the offset set back to the count.
    if (static_cast<size_t>(n) * minEntryBytes > left()) {
      _p = at;
      return fail("count " + std::to_string(n) + " of " + what + " past the frame's end");
    }
    out = n;
    return true;
  }

  bool string(std::string& out, size_t lengthBytes, const char* what) {
    const uint8_t* at = _p;
    uint32_t n;
    if (!bigEndian(n, lengthBytes, what)) return false;
    // Compared with the remaining bytes before the text is copied, so a huge announced length
    // costs no memory.
    if (n > left()) {
      _p = at;
      return fail(std::string("truncated ") + what);
    }
    const char* text = reinterpret_cast<const char*>(_p);
    if (!isValidUtf8(text, n)) {
      _p = at;
      return fail(std::string(what) + " that is not UTF-8");
    }
    out.assign(text, n);
    _p += n;
    return true;
  }

  bool value(SFSValue& out, int depth) {
    const uint8_t* at = _p;
    uint8_t t;
    if (!byte(t, "value")) return false;
    switch (t) {
      case tag::kNull: out = SFSValue::null(); return true;
      case tag::kBool: {
        uint8_t b;
        if (!byte(b, "Bool")) return false;
        // Only 0 and 1 are accepted, so each Bool has a single encoding. The step back makes the
        // error's offset name this byte rather than the one after it.
        if (b > 1) {
          --_p;
          return fail("Bool byte " + std::to_string(b));
        }
        out = SFSValue::boolean(b == 1);
        return true;
      }
      case tag::kInt: {
        uint32_t v;
        if (!bigEndian(v, 4, "Int")) return false;
        out = SFSValue::int32(static_cast<int32_t>(v));
        return true;
      }
      case tag::kLong: {
        uint64_t v;
        if (!bigEndian(v, 8, "Long")) return false;
        out = SFSValue::int64(static_cast<int64_t>(v));
        return true;
      }
      case tag::kFloat: {
        uint32_t bits;
        if (!bigEndian(bits, 4, "Float")) return false;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        out = SFSValue::float32(f);
        return true;
      }
      case tag::kDouble: {
        uint64_t bits;
        if (!bigEndian(bits, 8, "Double")) return false;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out = SFSValue::float64(d);
        return true;
      }
      case tag::kUtfString: {
        std::string s;
        if (!string(s, 2, "UtfString")) return false;
        // The u16 length can announce up to 65535 bytes, more than a UtfString may hold, so the
        // limit is enforced here as a decoding error before the value is made. The offset then
        // points at the tag, not at the length.
        if (s.size() > kMaxUtfStringBytes) {
          _p = at;
          return fail("UtfString of " + std::to_string(s.size()) + " bytes");
        }
        out = SFSValue::utfString(std::move(s));
        return true;
      }
      case tag::kText: {
        std::string s;
        if (!string(s, 4, "Text")) return false;
        out = SFSValue::text(std::move(s));
        return true;
      }
      case tag::kIntArray: {
        size_t n;
        if (!count(n, 4, "IntArray")) return false;
        std::vector<int32_t> ints(n);
        for (auto& i : ints) bigEndian(i, 4, "IntArray");  // count() checked the room
        out = SFSValue::intArray(std::move(ints));
        return true;
      }
      case tag::kArray:
      case tag::kObject: {
        // Here depth is that of the enclosing container, unlike in Encoder::value, hence >=
        // instead of >. Inside the 32nd container another one is refused, so both sides accept the
        // same 32 levels. The check also bounds the recursion on hostile input.
        if (depth >= FrameLimits::kMaxNesting) {
          --_p;
          return fail("nesting deeper than " + std::to_string(FrameLimits::kMaxNesting));
        }
        if (t == tag::kObject) {
          auto o = object(depth + 1);
          if (!o) return false;
          out = SFSValue::object(std::move(o));
        } else {
          auto a = array(depth + 1);
          if (!a) return false;
          out = SFSValue::array(std::move(a));
        }
        return true;
      }
      default:
        --_p;
        return fail("bad " + tagText(t));
    }
  }

  // The entries of an object whose tag was read; `depth` counts it.
  boost::shared_ptr<SFSObject> object(int depth) {
    size_t n;
    if (!count(n, 2, "object")) return nullptr;  // a key length and a tag at least
    auto o = SFSObject::NewInstance();
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* at = _p;
      uint8_t keyBytes;
      if (!byte(keyBytes, "key")) return nullptr;
      if (keyBytes > left()) {
        _p = at;
        fail("truncated key");
        return nullptr;
      }
      const char* keyText = reinterpret_cast<const char*>(_p);
      if (!isValidUtf8(keyText, keyBytes)) {
        _p = at;
        fail("key that is not UTF-8");
        return nullptr;
      }
      std::string key(keyText, keyBytes);
      // Refused before the value is decoded, so the Put below adds a new entry and cannot replace
      // an earlier one. The offset goes back to the key's length byte.
      if (o->ContainsKey(key)) {
        _p = at;
        fail("repeated key");
        return nullptr;
      }
      // The cursor passes the key text only after its length, encoding and uniqueness have been
      // checked.
      _p += keyBytes;
      SFSValue v;
      if (!value(v, depth)) return nullptr;
      o->Put(key, std::move(v));
    }
    return o;
  }

  // Reads the entries of an array whose tag was consumed by value(). As in object(), depth counts
  // this container and is passed on unchanged; value() adds one when it enters a nested container.
  boost::shared_ptr<SFSArray> array(int depth) {
    size_t n;
    if (!count(n, 1, "array")) return nullptr;  // a tag at least
    auto a = SFSArray::NewInstance();
    for (size_t i = 0; i < n; ++i) {
      SFSValue v;
      if (!value(v, depth)) return nullptr;
      a->Add(std::move(v));
    }
    return a;
  }

  const uint8_t* _p;
  const uint8_t* _begin;
  const uint8_t* _end;
  std::string _error;
};

}  // namespace

EncodedFrame encodeFrame(const SFSObject& object) {
  Encoder encoder;
  EncodedFrame result;
  if (encoder.frame(object)) {
    // Bytes are handed over only on success, so a failed encoding leaves the result empty instead
    // of exposing a partial frame.
    result.bytes = std::move(encoder.bytes());
  } else {
    result.error = encoder.error();
  }
  return result;
}

// Strings and ints are copied out of the input, so the returned object does not depend on data
// after the call.
DecodedFrame decodeFrameBody(const uint8_t* data, size_t size) {
  Decoder decoder(data, size);
  DecodedFrame result;
  result.object = decoder.frame();
  if (!result.object) result.error = decoder.error();
  return result;
}

// Works on pieces of any size: a frame may arrive over many calls, and one call may complete
// several. Bodies completed before a bad header stay in the output even though the call returns
// false.
bool FrameReader::feed(const uint8_t* data, size_t size,
                       std::vector<std::vector<uint8_t>>& bodies) {
  if (!_error.empty()) return false;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  while (p != end) {
    if (_headerFill < FrameLimits::kHeaderBytes) {
      _header[_headerFill++] = *p++;
      if (_headerFill < FrameLimits::kHeaderBytes) continue;
      _bodySize = 0;
      for (uint8_t b : _header) _bodySize = (_bodySize << 8) | b;
      if (_bodySize > FrameLimits::kMaxFrameBytes) {
        _error = "frame length " + std::to_string(_bodySize) + " is over " +
                 std::to_string(FrameLimits::kMaxFrameBytes) + " bytes";
        return false;
      }
      _body.clear();
      _body.reserve(_bodySize);
    }
    // Runs even when the header used up the input, so that a frame of length 0 is delivered at
    // once with an empty body. Otherwise it takes the smaller of what has arrived and what the
    // body lacks: with 10 bytes at hand and 6 missing, 6 are taken and 4 start the next header.
    size_t take = std::min(static_cast<size_t>(end - p), _bodySize - _body.size());
    _body.insert(_body.end(), p, p + take);
    p += take;
    if (_body.size() == _bodySize) {
      bodies.push_back(std::move(_body));
      // Puts the moved-from buffer back in a known empty state. Resetting _headerFill starts the
      // next header and makes midFrame() false.
      _body = {};
      _headerFill = 0;
    }
  }
  return true;
}

}  // namespace gs
