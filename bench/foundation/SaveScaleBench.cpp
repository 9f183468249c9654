// Saving and loading stores of 50,000 to 2,000,000 entries: the file's text
// written and flushed, then read and parsed, as the store does. Loading
// should stay within a small factor of saving at every size ("load/save").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "foundation/persistence/SaveFile.h"

namespace {

// A third of the entries in each table, with keys like the game's counters.
DataCache StoreOf(int64_t entries) {
  DataCache store;
  for (int64_t i = 0; i < entries; ++i) {
    std::string key = "Count_" + std::to_string(i);
    switch (i % 3) {
      case 0: store.ints.emplace(std::move(key), static_cast<int32_t>(i)); break;
      case 1: store.floats.emplace(std::move(key), static_cast<float>(i) * 0.25f); break;
      default: store.strings.emplace(std::move(key), "City " + std::to_string(i)); break;
    }
  }
  return store;
}

std::filesystem::path ScaleFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("disaster-city-scale-bench-" + std::to_string(::getpid()));
  return path;
}

double SecondsToSave(const DataCache& store) {
  auto start = std::chrono::steady_clock::now();
  Files::WriteAllText(ScaleFile(), SaveFile::Write(store));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveStoreOfEntries(benchmark::State& state) {
  const DataCache store = StoreOf(state.range(0));
  for (auto _ : state) SecondsToSave(store);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Files::Delete(ScaleFile());
}
BENCHMARK(BM_SaveStoreOfEntries)->Arg(50'000)->Arg(200'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

void BM_LoadStoreOfEntries(benchmark::State& state) {
  const DataCache store = StoreOf(state.range(0));
  const double save = SecondsToSave(store);
  double load = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    DataCache back = SaveFile::Parse(Files::ReadAllText(ScaleFile()));
    load += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The save measured once in this run is the baseline.
  state.counters["load/save"] = load / static_cast<double>(state.iterations()) / save;
  Files::Delete(ScaleFile());
}
BENCHMARK(BM_LoadStoreOfEntries)->Arg(50'000)->Arg(200'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
