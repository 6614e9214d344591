#pragma once

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gs {

class SFSObject;

// Our wire format, spoken by the client and by any server. A frame is a u32 big-endian
// length and then that many bytes holding one value, an SFSObject. A value is a one-byte
// tag and its payload, big-endian:
//   'n' null; 'b' one byte, 0 or 1; 'i' i32; 'l' i64; 'f' f32; 'd' f64;
//   's' u16 length + UTF-8 (at most 32767 bytes); 't' u32 length + UTF-8;
//   'I' u16 count + i32s; 'A' u16 count + values;
//   'O' u16 count + (u8 key length, UTF-8 key, value)..., each key once.
// The decoder is strict and bounded: it refuses a body over kMaxFrameBytes, a value cut
// short, an unknown tag, a count past the end of the frame, containers nested deeper than
// kMaxNesting, a string or key that is not UTF-8, a repeated key and trailing bytes, and
// never allocates more than the frame it was given.
struct FrameLimits {
  static constexpr size_t kHeaderBytes = 4;
  // Largest body (the bytes after the length).
  static constexpr size_t kMaxFrameBytes = 1024 * 1024;
  // Most containers (objects and arrays) on one path, the frame's own object included.
  static constexpr int kMaxNesting = 32;
  // Most entries of an object or an array and most ints of an IntArray (u16 counts).
  static constexpr size_t kMaxCount = 65535;
};

struct EncodedFrame {
  std::vector<uint8_t> bytes;  // the length header and the body
  std::string error;           // why nothing was encoded; empty on success
  bool ok() const { return error.empty(); }
};

struct DecodedFrame {
  boost::shared_ptr<SFSObject> object;  // null when refused
  std::string error;                    // why, with the byte offset; empty on success
  bool ok() const { return object != nullptr; }
};

// The whole frame of the object, or an error when it cannot be sent: a body over
// kMaxFrameBytes, nesting deeper than kMaxNesting, a count over kMaxCount, a string or a key
// that is not UTF-8.
EncodedFrame encodeFrame(const SFSObject& object);

// The object of one frame body (the bytes after the length header).
DecodedFrame decodeFrameBody(const uint8_t* data, size_t size);

// Splits a byte stream into frame bodies. A length over kMaxFrameBytes makes the stream
// malformed: feed() then refuses everything. Holds at most one frame's bytes, and only as
// many as have arrived.
class FrameReader {
 public:
  // Takes the next bytes of the stream and appends each body it completes to `bodies`.
  // False once the stream is malformed; error() says why.
  bool feed(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& bodies);
  const std::string& error() const { return _error; }
  // True while part of a frame has been read and the rest is missing.
  bool midFrame() const { return _headerFill > 0; }
  // Bytes of the unfinished frame read so far (its header included).
  size_t heldBytes() const { return _headerFill + _body.size(); }

 private:
  uint8_t _header[FrameLimits::kHeaderBytes] = {};
  size_t _headerFill = 0;       // header bytes read of the current frame
  size_t _bodySize = 0;         // announced body size once the header is complete
  std::vector<uint8_t> _body;   // body bytes read so far
  std::string _error;
};

}  // namespace gs
