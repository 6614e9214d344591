// The key-value store's two hot paths: every persisted setter of the game writes and flushes
// at once, and settings screens read typed values every time they draw.
// Goals: a setter followed by a flush, median under 1 ms; a typed read, median under 5 µs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Bytes.h"
#include "engine/base/KeyValueStore.h"
#include "tests/engine/FileTestTempDir.h"

namespace {

// Entries like the game's own: settings, profile texts and statistics blobs.
constexpr int kTypicalEntries = 200;
constexpr size_t kStatisticsBlobBytes = 8 * 4 * 4;

// A store in a fresh temporary folder, filled like a player's, removed afterwards.
struct BenchStore {
  BenchStore() {
    std::string blob(kStatisticsBlobBytes, '\x01');
    for (int i = 0; i < kTypicalEntries; ++i) {
      std::string n = std::to_string(i);
      store->setInt("int" + n, i);
      store->setString("text" + n, "FBUser" + n);
      store->setData("data" + n, eng::Bytes(blob.data(), blob.size()));
    }
    store->flush();
  }

  FileTestTempDir dir;  // first: made before the store and removed after it
  std::unique_ptr<eng::KeyValueStore> store = eng::KeyValueStore::open(dir.file("store.sqlite"));
};

// One write of the game's kinds: a coin count, a statistics record.
using Writer = void (*)(eng::KeyValueStore& store, int step);

void writeInt(eng::KeyValueStore& store, int step) {
  store.setInt("UserCoins", step);
}

void writeData(eng::KeyValueStore& store, int step) {
  std::string blob(kStatisticsBlobBytes, static_cast<char>(step));
  store.setData("level1Stats", eng::Bytes(blob.data(), blob.size()));
}

void BM_SetThenFlush(benchmark::State& state, Writer write) {
  BenchStore bench;
  int step = 0;
  for (auto _ : state) {
    write(*bench.store, ++step);
    bench.store->flush();
  }
}
BENCHMARK_CAPTURE(BM_SetThenFlush, Int, &writeInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SetThenFlush, Data, &writeData)->Repetitions(5)->ReportAggregatesOnly(true);

// One typed read of an entry of the filled store, named by its key prefix.
using Reader = void (*)(eng::KeyValueStore& store, const std::string& key);

void readInt(eng::KeyValueStore& store, const std::string& key) {
  benchmark::DoNotOptimize(store.getInt(key));
}

void readString(eng::KeyValueStore& store, const std::string& key) {
  benchmark::DoNotOptimize(store.getString(key));
}

void readData(eng::KeyValueStore& store, const std::string& key) {
  benchmark::DoNotOptimize(store.getData(key));
}

void BM_Get(benchmark::State& state, const char* keyPrefix, Reader read) {
  BenchStore bench;
  const std::string key = keyPrefix + std::to_string(kTypicalEntries / 2);
  for (auto _ : state) {
    read(*bench.store, key);
  }
}
BENCHMARK_CAPTURE(BM_Get, Int, "int", &readInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Get, String, "text", &readString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Get, Data, "data", &readData)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
