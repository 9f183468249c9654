#pragma once
// The saved record of a city's terrain and forests. The grids travel
// through two properties: the height grid column by column
// (heightMapSerialization) and the tree maps one after the other in tile-key
// order (treeMapSerialization). Both setters size their grids from
// heightMapSize, which the text holds before them. The terrain's float
// mirror and the soil map are rebuilt by every generation and never stored;
// a copy shares the soil map (generation replaces it, never writes into it).
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "world/records/RandomDistributionType.h"

namespace City {

class WorldData {
 public:
  float heightPerTile = 1.0f;  // one height step, in tile widths
  int tileWidth = 2;
  int heightMapSize = 33;  // N, height vertices per side
  RandomDistributionType heightRandomType = RandomDistributionType::Linear;
  float hillyness = 1.0f;
  float treeyness = 0.5f;
  float wateryness = 0.5f;
  float soilFertility = 0.5f;
  bool regrowGrass = false;
  float timeToRegrowGrass = 20.0f;
  float treeRegrowChance = 0.1f;
  float minimumAdjacentTreeSizeForRegrowth = 0.1f;
  float maxHeightForSoilFertility = 5.0f;
  std::vector<float> heightMapFloats;  // N x N like heightMap: the terrain's normalised heights
  std::vector<int> heightMap;          // N x N, vertex (x, y) at y * N + x
  int soilFertilityRandomSeed = 0;
  int treeMapsRandomSeed = 0;
  std::shared_ptr<const std::vector<float>> soilFertilityMap;  // T x T by tile key, -1..1
  std::vector<std::vector<float>> treeMaps;                    // per tree type, T x T by tile key x + y * T
  std::set<int> removedTrees;                                  // tile keys that may regrow
  int waterLevel = 0;
  int maskHeight = std::numeric_limits<int>::max();  // not set

  int TileMapSize() const { return heightMapSize - 1; }

  // Element x * N + y is the height of vertex (x, y).
  // An empty list stands for no grid yet.
  std::vector<int> HeightMapSerialization() const {
    const int64_t n = heightMapSize;
    if (heightMap.empty()) return {};
    if (static_cast<int64_t>(heightMap.size()) != n * n)
      throw std::logic_error("height map does not match heightMapSize " + std::to_string(n));
    std::vector<int> out(heightMap.size());
    for (int64_t i = 0; i < static_cast<int64_t>(out.size()); ++i) out[i] = heightMap[(i % n) * n + i / n];
    return out;
  }
  void SetHeightMapSerialization(const std::vector<int>& values) {
    const int64_t n = heightMapSize;
    if (values.empty() || n * n < 1) {
      heightMap.clear();
      return;
    }
    if (static_cast<int64_t>(values.size()) != n * n)
      throw std::invalid_argument("heightMapSerialization: " + std::to_string(values.size()) +
                                  " values for a grid of " + std::to_string(n) + " x " + std::to_string(n));
    std::vector<int> grid(values.size());
    for (int64_t i = 0; i < n * n; ++i) grid[(i % n) * n + i / n] = values[i];
    heightMap = std::move(grid);
  }

  std::vector<float> TreeMapSerialization() const {
    std::vector<float> out;
    for (const auto& map : treeMaps) out.insert(out.end(), map.begin(), map.end());
    return out;
  }
  void SetTreeMapSerialization(const std::vector<float>& values) {
    treeMaps.clear();
    const int64_t t = TileMapSize();
    if (t < 1) return;
    const int64_t cells = t * t;
    const int64_t count = static_cast<int64_t>(values.size()) / cells;
    for (int64_t m = 0; m < count; ++m)
      treeMaps.emplace_back(values.begin() + m * cells, values.begin() + (m + 1) * cells);
  }

  // Written as a sequence of tile keys.
  std::vector<int> RemovedTreesSerialization() const { return {removedTrees.begin(), removedTrees.end()}; }
  void SetRemovedTreesSerialization(const std::vector<int>& keys) { removedTrees = {keys.begin(), keys.end()}; }

  bool operator==(const WorldData&) const = default;

  static void DescribeType(Reflect::TypeBuilder<WorldData>& t) {
    t.Field("heightPerTile", &WorldData::heightPerTile);
    t.Field("tileWidth", &WorldData::tileWidth);
    t.Field("heightMapSize", &WorldData::heightMapSize);
    t.Field("heightRandomType", &WorldData::heightRandomType);
    t.Field("hillyness", &WorldData::hillyness);
    t.Field("treeyness", &WorldData::treeyness);
    t.Field("wateryness", &WorldData::wateryness);
    t.Field("soilFertility", &WorldData::soilFertility);
    t.Field("regrowGrass", &WorldData::regrowGrass);
    t.Field("timeToRegrowGrass", &WorldData::timeToRegrowGrass);
    t.Field("treeRegrowChance", &WorldData::treeRegrowChance);
    t.Field("minimumAdjacentTreeSizeForRegrowth", &WorldData::minimumAdjacentTreeSizeForRegrowth);
    t.Field("maxHeightForSoilFertility", &WorldData::maxHeightForSoilFertility);
    t.Field("heightMapFloats", &WorldData::heightMapFloats).serialized = false;
    t.Field("heightMap", &WorldData::heightMap).serialized = false;
    t.Field("soilFertilityRandomSeed", &WorldData::soilFertilityRandomSeed);
    t.Field("treeMapsRandomSeed", &WorldData::treeMapsRandomSeed);
    t.Field("treeMaps", &WorldData::treeMaps).serialized = false;
    t.Property("removedTrees", &WorldData::RemovedTreesSerialization, &WorldData::SetRemovedTreesSerialization);
    t.Field("waterLevel", &WorldData::waterLevel);
    t.Field("maskHeight", &WorldData::maskHeight);
    t.Property("heightMapSerialization", &WorldData::HeightMapSerialization, &WorldData::SetHeightMapSerialization);
    t.Property("treeMapSerialization", &WorldData::TreeMapSerialization, &WorldData::SetTreeMapSerialization);
  }
};

}  // namespace City
