// Loading and saving a save store that holds 60 saved cities (12 cities of
// 5 levels, each with its world, buildings, layout and result), and one
// world record as XML text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SerializationHelpers.h"
#include "foundation/persistence/SessionDetails.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace {

// The heights stand on tile corners, so 65 a side bound 64 tiles: a world holds 65 × 65 = 4225
// heights, but its tree maps have 64 × 64 = 4096 values each.
constexpr int kHeightMapSize = 65;
constexpr int kTreeTypes = 3;
constexpr int kBuildings = 150;

// Draws from the caller's generator and moves it on, so successive calls give different worlds
// while the same seed gives the same sequence of them.
City::WorldData MakeWorld(RandomGenerator& random) {
  City::WorldData world;
  world.heightMapSize = kHeightMapSize;
  world.heightMap.resize(kHeightMapSize * kHeightMapSize);
  for (int& h : world.heightMap) h = random.Range(-4, 12);
  const int tiles = (kHeightMapSize - 1) * (kHeightMapSize - 1);
  for (int t = 0; t < kTreeTypes; ++t) {
    std::vector<float> map(tiles);
    for (float& v : map) v = random.Value();
    world.treeMaps.push_back(std::move(map));
  }
  // The forty draws can hit the same tile twice, so 40 is an upper bound.
  for (int i = 0; i < 40; ++i) world.removedTrees.insert(random.Range(0, tiles));
  return world;
}

// Positions are drawn independently of each other and of the world, so two buildings can share a
// tile; these are records to store, not a playable city.
std::vector<City::BuildingInstance> MakeBuildings(RandomGenerator& random) {
  std::vector<City::BuildingInstance> buildings;
  for (int i = 0; i < kBuildings; ++i) {
    City::BuildingInstance b(static_cast<Direction>(random.Range(0, 4)), random.Range(0, 30));
    b.x = random.Range(0, 64);
    b.y = random.Range(0, 64);
    b.height = random.Range(0, 6);
    b.textureIndex = random.Range(-1, 8);
    buildings.push_back(b);
  }
  return buildings;
}

// The benchmarks' own save directory, removed when the program ends.
struct BenchDirectory {
  // The process id in the name keeps benchmark programs that run at the same time out of each
  // other's store.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("disaster-city-bench-" + std::to_string(::getpid()));
  // The error_code form of remove_all does not throw on a file system error, which in a destructor
  // would end the program.
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The store of a player who has played every story city.
void FillStore() {
  // Three benchmarks call this, and the library may enter each of them several times while it
  // settles the iteration count; only the first call does the work.
  static bool filled = false;
  if (filled) return;
  filled = true;
  // Being static, it outlives this call and is destroyed at program exit, so the file stays on
  // disk for all the benchmarks.
  static BenchDirectory directory;
  Files::SetPersistentDataPath(directory.path);
  RandomGenerator random(7);
  // Off while the records go in, then on again before the single explicit save that writes the
  // finished store.
  SaveState::automaticallySaveChanges = false;
  for (int level = 1; level <= 5; ++level) {
    for (int city = 1; city <= 12; ++city) {
      SaveState::Save(MakeWorld(random), city, level);
      SaveState::Save(MakeBuildings(random), city, level);
      SaveState::Save(CityGenerationData(random.Range(10.0f, 50.0f), random.Range(10.0f, 50.0f)), city, level);
      SessionDetails details;
      // One reading of the clock goes into all three times, so they are equal.
      details.firstFinishTime = details.lastFinishTime = details.bestFinishTime = DateTime::Now();
      details.score = random.Range(1, 4);
      SaveState::Save(details, city, level);
      // Level comes first here, while the Save calls above take the city first; both are plain
      // integers, so a swap would compile.
      SaveState::MarkCityIntroduced(level, city);
    }
    SaveState::MarkCinematicPlayed(level);
    SaveState::SetHighestCityUnlocked(level, 12);
  }
  SaveState::SetHighestLevelUnlocked(5);
  SaveState::SetVolume(0.8f);
  SaveState::automaticallySaveChanges = true;
  SaveData::Save();
}

void BM_SaveStoreOf60Cities(benchmark::State& state) {
  FillStore();
  for (auto _ : state) SaveData::Save();
  // The size is read after the loop, when the file surely exists, and multiplied by the
  // iterations: 10 saves of a 2,000,000-byte file count as 20,000,000 bytes.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Files::PersistentDataPath() / "data")));
}
BENCHMARK(BM_SaveStoreOf60Cities)->Unit(benchmark::kMillisecond);

void BM_LoadStoreOf60Cities(benchmark::State& state) {
  FillStore();
  for (auto _ : state) {
    // The store is dropped first so that the key query has to load it again; without this, later
    // iterations would time a look-up in memory.
    SaveData::Unload();
    benchmark::DoNotOptimize(SaveData::HasKey("HighestLevelUnlocked"));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Files::PersistentDataPath() / "data")));
}
BENCHMARK(BM_LoadStoreOf60Cities)->Unit(benchmark::kMillisecond);

// Reading every record back, as a level start reads one city's.
void BM_ReadCityRecordsOf60Cities(benchmark::State& state) {
  FillStore();
  for (auto _ : state) {
    // One iteration makes 120 loads, two records for each of 60 cities, so the cost of one city is
    // the reported time divided by 60.
    for (int level = 1; level <= 5; ++level)
      for (int city = 1; city <= 12; ++city) {
        benchmark::DoNotOptimize(SaveState::Load<City::WorldData>(city, level));
        benchmark::DoNotOptimize(SaveState::Load<std::vector<City::BuildingInstance>>(city, level));
      }
  }
}
BENCHMARK(BM_ReadCityRecordsOf60Cities)->Unit(benchmark::kMillisecond);

void BM_WriteWorldXml(benchmark::State& state) {
  // The same seed as in BM_ReadWorldXml, so both directions work on the same world.
  RandomGenerator random(3);
  City::WorldData world = MakeWorld(random);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = SerializationHelpers::SerializeObjectToString(world);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteWorldXml)->Unit(benchmark::kMicrosecond);

void BM_ReadWorldXml(benchmark::State& state) {
  RandomGenerator random(3);
  // The text is made before the loop, which leaves only the parsing in the measured time.
  std::string text = SerializationHelpers::SerializeObjectToString(MakeWorld(random));
  for (auto _ : state)
    benchmark::DoNotOptimize(SerializationHelpers::DeserializeObjectFromString<City::WorldData>(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadWorldXml)->Unit(benchmark::kMicrosecond);

}  // namespace
