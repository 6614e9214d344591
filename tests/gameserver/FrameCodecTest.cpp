/*
 * Pins the binary frame format from both sides: objects are encoded and decoded back, compared
 * with hand-written bytes, and pushed to the limits of size, nesting and count. The encoder yields
 * a whole frame with its length header, while the decoder takes a bare body, so the helpers here
 * strip the header or pass a body straight in. FrameReader stands between the two, cutting a byte
 * stream into the bodies that the decoder takes. Refusals are checked by a fragment of their error
 * text, so rewording a message can break these tests.
 */
#include "gameserver/wire/FrameCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gameserver/wire/SFSArray.h"
#include "gameserver/wire/SFSObject.h"
#include "tests/gameserver/WireBytes.h"

namespace {

using namespace gs_test;
using gs::FrameLimits;
using gs::SFSArray;
using gs::SFSObject;

// Skips the length header, as the decoder expects only a body. Check encoded.ok() first: a refused
// encoding has no bytes, and the subtraction would wrap around.
gs::DecodedFrame decodeFrame(const gs::EncodedFrame& encoded) {
  return gs::decodeFrameBody(encoded.bytes.data() + FrameLimits::kHeaderBytes,
                             encoded.bytes.size() - FrameLimits::kHeaderBytes);
}

gs::DecodedFrame decode(const Bytes& body) { return gs::decodeFrameBody(body.data(), body.size()); }

// An object of every type, each on the edges of its range.
boost::shared_ptr<SFSObject> everyType() {
  auto o = SFSObject::NewInstance();
  o->PutNull("null");
  o->PutBool("false", false);
  o->PutBool("true", true);
  o->PutInt("intMin", std::numeric_limits<int32_t>::min());
  o->PutInt("intMax", std::numeric_limits<int32_t>::max());
  o->PutLong("longMin", std::numeric_limits<int64_t>::min());
  o->PutLong("longMax", std::numeric_limits<int64_t>::max());
  // Negative zero equals zero and NaN equals nothing under ==, so the round trip test also looks
  // at these two with signbit and isnan.
  o->PutFloat("floatNegZero", -0.0f);
  o->PutFloat("floatNaN", std::numeric_limits<float>::quiet_NaN());
  o->PutFloat("floatTiny", std::numeric_limits<float>::denorm_min());
  o->PutDouble("doubleInf", -std::numeric_limits<double>::infinity());
  o->PutDouble("doubleMax", std::numeric_limits<double>::max());
  o->PutUtfString("utfEmpty", "");
  o->PutUtfString("utfWide", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1");  // e-acute, euro, a card
  o->PutUtfString("utfLongest", std::string(gs::kMaxUtfStringBytes, 'x'));
  // 70000 exceeds 65535, so this value only survives if Text has a length field wider than the two
  // bytes of a UtfString.
  o->PutText("text", std::string(70000, 'y'));  // past a u16 length
  o->PutIntArray("intsEmpty", {});
  o->PutIntArray("ints", {std::numeric_limits<int32_t>::min(), -1, 0, 413});
  auto inner = SFSObject::NewInstance();
  inner->PutInt("chip", 500);
  o->PutSFSObject("object", inner);
  o->PutSFSObject("objectEmpty", SFSObject::NewInstance());
  auto array = SFSArray::NewInstance();
  array->AddNull();
  array->AddDouble(0.1);
  array->AddText("t");
  // The same object also sits under "object", so it is written out twice, once for each place.
  array->AddSFSObject(inner);
  array->AddSFSArray(SFSArray::NewInstance());
  array->AddIntArray({7});
  o->PutSFSArray("array", array);
  o->PutUtfString(std::string(gs::kMaxKeyBytes, 'k'), "longest key");
  return o;
}

TEST(FrameCodec, EveryTypeRoundTripsWithItsTypeAndOrder) {
  auto sent = everyType();
  gs::EncodedFrame encoded = gs::encodeFrame(*sent);
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  gs::DecodedFrame decoded = decodeFrame(encoded);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(*decoded.object, *sent);  // same keys, order, types and bits
  EXPECT_EQ(decoded.object->GetKeys(), sent->GetKeys());
  // The special floats and the two string types are read back through their own getters too, so
  // the test does not rest on operator== alone.
  EXPECT_TRUE(std::isnan(*decoded.object->GetFloat("floatNaN")));
  EXPECT_TRUE(std::signbit(*decoded.object->GetFloat("floatNegZero")));
  EXPECT_TRUE(decoded.object->GetType("utfLongest") == gs::SFSDataType::UtfString);
  EXPECT_TRUE(decoded.object->GetType("text") == gs::SFSDataType::Text);
  // Decoding is the inverse: the bytes of the decoded object are the bytes that were sent.
  EXPECT_EQ(gs::encodeFrame(*decoded.object).bytes, encoded.bytes);
}

// The wire is shared with servers written against it: its spelling is pinned byte for byte.
TEST(FrameCodec, BytesAreTheDocumentedBigEndianLayout) {
  auto o = SFSObject::NewInstance();
  o->PutInt("i", -2);
  o->PutUtfString("s", "\xC3\xA9");
  o->PutLong("l", 0x0102030405060708);
  o->PutFloat("f", 1.0f);
  o->PutDouble("d", -2.0);
  o->PutBool("b", true);
  o->PutNull("n");
  o->PutText("t", "ab");
  o->PutIntArray("I", {1});
  auto a = SFSArray::NewInstance();
  a->AddBool(false);
  o->PutSFSArray("A", a);
  // Entries follow the order of the puts. Each is a key, a type tag and a value: -2 becomes FF FF
  // FF FE, 1.0f becomes 3F 80 00 00, and the two-byte é has length 0 2. Strings, int arrays and
  // arrays use a two-byte count, Text a four-byte one. Array entries have a tag but no key, hence
  // 'b', 0 at the end.
  Bytes body = object(10) + key("i") + Bytes{'i', 0xFF, 0xFF, 0xFF, 0xFE} + key("s") +
               Bytes{'s', 0, 2, 0xC3, 0xA9} + key("l") + Bytes{'l', 1, 2, 3, 4, 5, 6, 7, 8} +
               key("f") + Bytes{'f', 0x3F, 0x80, 0, 0} + key("d") +
               Bytes{'d', 0xC0, 0, 0, 0, 0, 0, 0, 0} + key("b") + Bytes{'b', 1} + key("n") +
               Bytes{'n'} + key("t") + Bytes{'t', 0, 0, 0, 2, 'a', 'b'} + key("I") +
               Bytes{'I', 0, 1, 0, 0, 0, 1} + key("A") + Bytes{'A', 0, 1, 'b', 0};
  EXPECT_EQ(gs::encodeFrame(*o).bytes, frame(body));
}

// {"t": Text} takes 10 bytes besides the text: 'O', the count, the key, 't', the length.
constexpr size_t kSingleTextOverhead = 10;

// Builds an object whose body has exactly the given size: 1048576 gives a text of 1048566 bytes.
// Sizes under 10 would wrap around in the subtraction.
boost::shared_ptr<SFSObject> frameOfBodySize(size_t bodyBytes) {
  auto o = SFSObject::NewInstance();
  o->PutText("t", std::string(bodyBytes - kSingleTextOverhead, 'z'));
  return o;
}

TEST(FrameCodec, BodyOfExactlyOneMebibyteIsTheLargest) {
  gs::EncodedFrame largest = gs::encodeFrame(*frameOfBodySize(FrameLimits::kMaxFrameBytes));
  ASSERT_TRUE(largest.ok()) << largest.error;
  // The limit applies to the body alone; the header comes on top of it.
  EXPECT_EQ(largest.bytes.size(), FrameLimits::kHeaderBytes + FrameLimits::kMaxFrameBytes);
  EXPECT_TRUE(decodeFrame(largest).ok());

  gs::EncodedFrame over = gs::encodeFrame(*frameOfBodySize(FrameLimits::kMaxFrameBytes + 1));
  EXPECT_FALSE(over.ok());
  // A refused encoding leaves no partial frame behind that could be sent by mistake.
  EXPECT_TRUE(over.bytes.empty());
  EXPECT_NE(over.error.find("longer than 1048576"), std::string::npos) << over.error;

  // The same body, one byte past the limit, read off the wire.
  Bytes body = largest.bytes;
  body.erase(body.begin(), body.begin() + FrameLimits::kHeaderBytes);
  body.push_back('z');
  body[6] = 0x01;  // bump the Text length (bytes 6..9) to take the extra byte
  body[9] = static_cast<uint8_t>(body[9] + 1);
  gs::DecodedFrame decoded = decode(body);
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("longer than 1048576"), std::string::npos) << decoded.error;
}

TEST(FrameCodec, NestingOfExactly32IsTheDeepest) {
  EXPECT_TRUE(decode(nested(32)).ok()) << decode(nested(32)).error;
  EXPECT_FALSE(decode(nested(33)).ok());

  auto root = SFSObject::NewInstance();
  auto at = root;
  // The root is level 1, so the loop adds 31 objects and ends with at pointing to the 32nd.
  for (int level = 2; level <= 32; ++level) {
    auto next = SFSObject::NewInstance();
    at->PutSFSObject("k", next);
    at = next;
  }
  EXPECT_TRUE(gs::encodeFrame(*root).ok());
  // The nested objects are shared, so changing the innermost one changes what root encodes. Arrays
  // count towards the depth just as objects do, even when empty.
  at->PutSFSArray("k", SFSArray::NewInstance());  // the 33rd container
  gs::EncodedFrame deep = gs::encodeFrame(*root);
  EXPECT_FALSE(deep.ok());
  EXPECT_NE(deep.error.find("nested deeper than 32"), std::string::npos) << deep.error;
}

TEST(FrameCodec, EncoderRefusesWhatTheWireCannotHold) {
  struct Case {
    const char* name;
    std::function<void(SFSObject&)> fill;
    const char* error;
  };
  // The puts are expected to take all of these values, so the refusal has to come from
  // encodeFrame. 65536 is one more than a two-byte count can hold.
  const std::vector<Case> cases = {
      {"UtfString not UTF-8", [](SFSObject& o) { o.PutUtfString("name", "a\xFF"); },
       "UtfString under \"name\" is not UTF-8"},
      {"Text not UTF-8", [](SFSObject& o) { o.PutText("msg", "\xC0\xAF"); }, "not UTF-8"},
      {"key not UTF-8", [](SFSObject& o) { o.PutNull("\xFF"); }, "key"},
      {"IntArray of 65536", [](SFSObject& o) { o.PutIntArray("a", std::vector<int32_t>(65536)); },
       "holds 65536 entries"},
      {"array of 65536",
       [](SFSObject& o) {
         auto a = SFSArray::NewInstance();
         for (int i = 0; i < 65536; ++i) a->AddNull();
         o.PutSFSArray("a", a);
       },
       "holds 65536 entries"},
  };
  for (const auto& c : cases) {
    auto o = SFSObject::NewInstance();
    c.fill(*o);
    gs::EncodedFrame encoded = gs::encodeFrame(*o);
    EXPECT_FALSE(encoded.ok()) << c.name;
    EXPECT_NE(encoded.error.find(c.error), std::string::npos) << c.name << ": " << encoded.error;
  }
  // The nearest that fits: 65535 ints.
  auto fits = SFSObject::NewInstance();
  // These ints take 262140 bytes, far below the frame limit, so it is the entry count that is
  // tested here and in the failing case above.
  fits->PutIntArray("a", std::vector<int32_t>(65535));
  EXPECT_TRUE(gs::encodeFrame(*fits).ok());
}

TEST(FrameCodec, MalformedBodiesAreRefusedWithTheirReason) {
  // ClientTcpTest sends the same bodies over a socket; here the reason is checked as well.
  for (const auto& c : malformedBodies()) {
    gs::DecodedFrame decoded = decode(c.body);
    EXPECT_FALSE(decoded.ok()) << c.name;
    EXPECT_NE(decoded.error.find(c.error), std::string::npos) << c.name << ": " << decoded.error;
    // Besides the reason, each error must give the byte position where decoding stopped.
    EXPECT_NE(decoded.error.find(" at byte "), std::string::npos) << c.name;
  }
}

TEST(FrameReader, SplitsAStreamFedAByteAtATime) {
  auto a = SFSObject::NewInstance();
  a->PutInt("n", 1);
  // Three frames back to back, with an empty one in the middle to show that a zero length does not
  // stall or derail the reader.
  Bytes stream = gs::encodeFrame(*a).bytes + frame({}) + gs::encodeFrame(*a).bytes;
  gs::FrameReader reader;
  std::vector<Bytes> bodies;
  // Feeding single bytes splits both headers and bodies across calls. The reader has to keep its
  // partial state between them and append a body only once it is complete.
  for (uint8_t b : stream) ASSERT_TRUE(reader.feed(&b, 1, bodies));
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(*decode(bodies[0]).object, *a);
  EXPECT_TRUE(bodies[1].empty());  // an empty body is a frame (that the decoder refuses)
  // The stream ended on a frame boundary, so nothing may be left half read.
  EXPECT_FALSE(reader.midFrame());
}

TEST(FrameReader, RefusesALengthOverOneMebibyteBeforeReadingIt) {
  gs::FrameReader exact;
  std::vector<Bytes> bodies;
  Bytes header = u32(FrameLimits::kMaxFrameBytes);
  EXPECT_TRUE(exact.feed(header.data(), header.size(), bodies));
  // The largest allowed length is accepted, and the reader now waits for a body, so it is in the
  // middle of a frame.
  EXPECT_TRUE(exact.midFrame());

  gs::FrameReader over;
  header = u32(FrameLimits::kMaxFrameBytes + 1);
  EXPECT_FALSE(over.feed(header.data(), header.size(), bodies));
  EXPECT_NE(over.error().find("1048577"), std::string::npos) << over.error();
  Bytes more = frame(object(0));
  // After a bad length the next frame boundary is unknown, so even a well-formed frame is refused
  // from then on.
  EXPECT_FALSE(over.feed(more.data(), more.size(), bodies));  // stays refused
  EXPECT_TRUE(bodies.empty());
}

}  // namespace
