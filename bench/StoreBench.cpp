// The key-value store's two hot paths: every persisted setter of the game writes and flushes
// at once, and settings screens read typed values every time they draw.
// Goals: a setter followed by a flush, median under 1 ms; a typed read, median under 5 µs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/base/Bytes.h"
#include "engine/base/KeyValueStore.h"

namespace {

// Entries like the game's own: settings, profile texts and statistics blobs.
constexpr int kTypicalEntries = 200;
constexpr size_t kStatisticsBlobBytes = 8 * 4 * 4;

// A store in a fresh temporary folder, filled like a player's, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gr-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      _dir = made;
    }
    store = eng::KeyValueStore::open(_dir + "/store.sqlite");
    std::string blob(kStatisticsBlobBytes, '\x01');
    for (int i = 0; i < kTypicalEntries; ++i) {
      std::string n = std::to_string(i);
      store->setInt("int" + n, i);
      store->setString("text" + n, "FBUser" + n);
      store->setData("data" + n, eng::Bytes(blob.data(), blob.size()));
    }
    store->flush();
  }
  ~BenchStore() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }

  std::unique_ptr<eng::KeyValueStore> store;

 private:
  std::string _dir;
};

void BM_SetIntThenFlush(benchmark::State& state) {
  BenchStore bench;
  int value = 0;
  for (auto _ : state) {
    bench.store->setInt("UserCoins", ++value);
    bench.store->flush();
  }
}
BENCHMARK(BM_SetIntThenFlush)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SetDataThenFlush(benchmark::State& state) {
  BenchStore bench;
  std::string blob(kStatisticsBlobBytes, '\x02');
  for (auto _ : state) {
    blob[0] = static_cast<char>(blob[0] + 1);
    bench.store->setData("level1Stats", eng::Bytes(blob.data(), blob.size()));
    bench.store->flush();
  }
}
BENCHMARK(BM_SetDataThenFlush)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  const std::string key = "int" + std::to_string(kTypicalEntries / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->getInt(key));
  }
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetString(benchmark::State& state) {
  BenchStore bench;
  const std::string key = "text" + std::to_string(kTypicalEntries / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->getString(key));
  }
}
BENCHMARK(BM_GetString)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetData(benchmark::State& state) {
  BenchStore bench;
  const std::string key = "data" + std::to_string(kTypicalEntries / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->getData(key));
  }
}
BENCHMARK(BM_GetData)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
