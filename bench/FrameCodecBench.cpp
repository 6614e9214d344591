// The frame codec on the frames a table sends most: a relayed move and a deal.
#include <benchmark/benchmark.h>

#include "gameserver/wire/FrameCodec.h"
#include "gameserver/wire/Protocol.h"
#include "gameserver/wire/SFSObject.h"

namespace {

// The move sits in an inner object with its own "cmd", separate from the frame's "cmd", so the
// codec has to handle nesting.
boost::shared_ptr<gs::SFSObject> relayedMove() {
  auto params = gs::SFSObject::NewInstance();
  params->PutInt("cmdID", 17);
  params->PutUtfString("cmd", "cmd_discard");
  params->PutInt("curDiscardCard", 413);
  auto frame = gs::proto::makeEvent(gs::proto::ev::kExtensionResponse);
  frame->PutUtfString("cmd", "playing_game_cmd_res");
  frame->PutSFSObject("params", params);
  return frame;
}

boost::shared_ptr<gs::SFSObject> deal() {
  auto start = gs::SFSObject::NewInstance();
  start->PutInt("playTurnTime", 15000);
  start->PutInt("firstPlayTurnTime", 20000);
  start->PutInt("dealerID", 12);
  start->PutInt("firstDiscardCard", 105);
  start->PutBool("isDataForNewGame", true);
  start->PutInt("aiLevel", 1);
  // Parentheses matter here: they give 31 copies of 201, where braces would give two elements.
  // With the two lists of 10 and firstDiscardCard, the deal carries 52 card values.
  start->PutIntArray("listDeckCard", std::vector<int32_t>(31, 201));
  start->PutIntArray("uCards12", std::vector<int32_t>(10, 302));
  start->PutIntArray("uCards40", std::vector<int32_t>(10, 403));
  auto params = gs::SFSObject::NewInstance();
  params->PutSFSObject("start_game_res", start);
  auto frame = gs::proto::makeEvent(gs::proto::ev::kExtensionResponse);
  frame->PutUtfString("cmd", "start_game_res");
  frame->PutSFSObject("params", params);
  return frame;
}

void encode(benchmark::State& state, boost::shared_ptr<gs::SFSObject> frame) {
  for (auto _ : state) benchmark::DoNotOptimize(gs::encodeFrame(*frame));
}

void decode(benchmark::State& state, boost::shared_ptr<gs::SFSObject> frame) {
  // Encoding happens once, ahead of the loop, so only decoding is timed.
  std::vector<uint8_t> bytes = gs::encodeFrame(*frame).bytes;
  for (auto _ : state) {
    // The decoder takes the body alone, so the pointer moves past the header and the length
    // shrinks by the same amount.
    benchmark::DoNotOptimize(gs::decodeFrameBody(bytes.data() + gs::FrameLimits::kHeaderBytes,
                                                 bytes.size() - gs::FrameLimits::kHeaderBytes));
  }
  // The byte rate counts whole frames, header included.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The first relayedMove only names the case; the second is a call that builds the frame before the
// timed loop begins.
BENCHMARK_CAPTURE(encode, relayedMove, relayedMove());
BENCHMARK_CAPTURE(decode, relayedMove, relayedMove());
BENCHMARK_CAPTURE(encode, deal, deal());
BENCHMARK_CAPTURE(decode, deal, deal());

}  // namespace
