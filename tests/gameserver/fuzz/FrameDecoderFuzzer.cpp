// libFuzzer target of the frame decoder. The input is read two ways: as one frame body, and
// as a byte stream split into frames (cut at a point the first byte picks) whose bodies are
// decoded in turn. Whatever decodes must encode back to exactly the same bytes (the format
// has one spelling per object) and must dump without trouble.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/SFSObject.h"

namespace {

void checkBody(const uint8_t* data, size_t size) {
  gs::DecodedFrame decoded = gs::decodeFrameBody(data, size);
  if (!decoded.ok()) {
    if (decoded.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  gs::EncodedFrame encoded = gs::encodeFrame(*decoded.object);
  if (!encoded.ok()) std::abort();
  if (encoded.bytes.size() != size + gs::FrameLimits::kHeaderBytes) std::abort();
  if (size && std::memcmp(encoded.bytes.data() + gs::FrameLimits::kHeaderBytes, data, size)) {
    std::abort();
  }
  (void)decoded.object->Dump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::setLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkBody(data, size);

  if (size == 0) return 0;
  size_t cut = 1 + (size > 1 ? data[0] % (size - 1) : 0);
  gs::FrameReader reader;
  std::vector<std::vector<uint8_t>> bodies;
  if (reader.feed(data + 1, cut - 1, bodies)) reader.feed(data + cut, size - cut, bodies);
  for (const auto& body : bodies) {
    if (body.size() > gs::FrameLimits::kMaxFrameBytes) std::abort();
    checkBody(body.data(), body.size());
  }
  return 0;
}
